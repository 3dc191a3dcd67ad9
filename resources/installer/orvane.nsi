; Installer of the Orvane screen saver: Orvane.scr and its help file into a folder of their own,
; and the collection of texture programs into its Programs folder, for the current user only.
; Built by resources/CMakeLists.txt:
;   makensis -DSCR_FILE=<Orvane.scr> -DCHM_FILE=<OrvaneHelpFile.chm> -DCOLLECTION_NSH=<collection.nsh>
;            -DOUT_FILE=<OrvaneSetup.exe> orvane.nsi
; The settings key receives InstallPath, and Programs unless it holds one already (a folder the
; user chose stays chosen); the saver adds its other settings on its first start.
; The saver is a 64-bit program, and so is its installer (no 32-bit Windows layer needed).
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef SCR_FILE | CHM_FILE | COLLECTION_NSH | OUT_FILE
  !error "define SCR_FILE, CHM_FILE, COLLECTION_NSH and OUT_FILE"
!endif
!include "${COLLECTION_NSH}"

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Orvane v1.2"
!define SETTINGS_KEY "Software\Kestrin\Orvane v1.2"
!define MAKER_KEY "Software\Kestrin"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane v1.2"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Orvane"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "1.2.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Orvane"
VIAddVersionKey /LANG=1033 "CompanyName" "Kestrin"
VIAddVersionKey /LANG=1033 "FileDescription" "Orvane v1.2 Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "1.2.0.0"
VIAddVersionKey /LANG=1033 "ProductVersion" "1.2"
VIAddVersionKey /LANG=1033 "LegalCopyright" "(c) Kestrin"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Orvane screen saver and help" SecFiles
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=Orvane.scr" "${SCR_FILE}"
  File "/oname=OrvaneHelpFile.chm" "${CHM_FILE}"
  ; The saver appends the help file's name directly, so the folder ends with a backslash.
  WriteRegStr HKCU "${SETTINGS_KEY}" "InstallPath" "$INSTDIR\"

  SetOutPath "$INSTDIR\Programs"
  !insertmacro INSTALL_COLLECTION
  SetOutPath "$INSTDIR"
  ClearErrors
  ReadRegStr $0 HKCU "${SETTINGS_KEY}" "Programs"
  ${If} ${Errors}
    WriteRegStr HKCU "${SETTINGS_KEY}" "Programs" "$INSTDIR\Programs"
  ${EndIf}

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "1.2"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Kestrin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Orvane.scr"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Make Orvane the current screen saver" SecCurrent
  ; The screen-saver host starts this path with its switches; the short form has no spaces.
  GetFullPathName /SHORT $0 "$INSTDIR\Orvane.scr"
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR\Orvane.scr"
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$0"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

Section "Uninstall"
  ; Leave no screen saver selected rather than one whose file is gone.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $1 "$INSTDIR\Orvane.scr"
  ${If} $0 != ""
    ${If} $0 == "$INSTDIR\Orvane.scr"
    ${OrIf} $0 == $1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}

  Delete "$INSTDIR\Orvane.scr"
  Delete "$INSTDIR\OrvaneHelpFile.chm"
  Delete "$INSTDIR\Uninstall.exe"
  !insertmacro REMOVE_COLLECTION
  RMDir "$INSTDIR\Programs"
  RMDir "$INSTDIR"

  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "${MAKER_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
