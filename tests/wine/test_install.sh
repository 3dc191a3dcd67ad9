#!/usr/bin/env bash
# The help file and the installer under Wine: the .chm holds every page of its sources; a silent
# install puts the saver, the help file and the collection of programs (in Programs) into a folder
# of their own and InstallPath and Programs into the settings key; the first start writes the
# defaults and keeps Programs; installing again keeps a folder the user chose; the uninstaller
# removes its files and the key, and leaves a user's own programs.
. "$(dirname "$0")/lib.sh"
need "$HELP_CHM"
# The help sources as the help file gets them (the settings page is written by the build).
help_built=$(dirname "$HELP_CHM")

# ---- the help file ----
chm_files=$(chmls list "$HELP_CHM" 2>/dev/null | awk '$NF ~ /^\// {print substr($NF, 2)}' | LC_ALL=C sort)
[ -n "$chm_files" ] || fail "chmls lists nothing in $HELP_CHM"
project_files=$(sed -n '/^\[FILES\]/,/^\[/p' "$help_built/OrvaneHelpFile.hhp" | tr -d '\r' | grep -v '^\[' | grep -v '^$')
for f in $project_files toc.hhc index.hhk; do
    grep -qx "$f" <<<"$chm_files" || fail "help file lacks $f"
done
for page in "$help_built"/*.html; do
    name=$(basename "$page")
    grep -qx "$name" <<<"$project_files" || fail "$name is not in the help project"
    # Pictures and links of every page lead to files inside the help file.
    for target in $(grep -o -i -E '(src|href)="[^"#:]+' "$page" | sed 's/^[^"]*"//' | sort -u); do
        grep -qx "$target" <<<"$chm_files" || fail "$name refers to $target, which the help file lacks"
    done
done
grep -qx 'Title=Orvane v1.2 Help' <(tr -d '\r' < "$help_built/OrvaneHelpFile.hhp") || fail "help title"

# ---- silent install ----
wine_setup
built_saver=$SAVER
install_silently
programs=s:Programs=${install_path}Programs
expect_key s:InstallPath="$install_path" "$programs"
case "$install_path" in *\\) ;; *) fail "InstallPath $install_path does not end with a backslash" ;; esac
[ "$(ls "$install_dir" | LC_ALL=C sort | tr '\n' ' ')" = "Orvane.scr OrvaneHelpFile.chm Programs Uninstall.exe " ] ||
    fail "installed files: $(ls "$install_dir" | tr '\n' ' ')"
collection=$(cd "$ORVANE_ROOT/resources/programs" && ls -- *.isf | LC_ALL=C sort | tr '\n' ' ')
[ "$(ls "$install_dir/Programs" | LC_ALL=C sort | tr '\n' ' ')" = "$collection" ] ||
    fail "installed programs: $(ls "$install_dir/Programs" | tr '\n' ' ')"
for program in "$ORVANE_ROOT"/resources/programs/*.isf; do
    cmp -s "$program" "$install_dir/Programs/$(basename "$program")" || fail "installed $(basename "$program") differs"
done
cmp -s "$install_dir/Orvane.scr" "$built_saver" || fail "installed Orvane.scr differs from the build"
cmp -s "$install_dir/OrvaneHelpFile.chm" "$HELP_CHM" || fail "installed help file differs from the build"
current=$(wine reg query 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *SCRNSAVE.EXE *REG_SZ *//p')
[ -n "$current" ] && [ "$(readlink -f "$(winepath -u "$current" | tr -d '\r')")" = "$(readlink -f "$install_dir/Orvane.scr")" ] ||
    fail "Orvane is not the current screen saver ($current)"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane v1.2' /v UninstallString >/dev/null 2>&1 ||
    fail "no uninstall entry"

# ---- first start: the defaults; HelpPath names the installed help file ----
start_saver /a 1
wait_exit 30
[ "$SAVER_EXIT" -eq 0 ] || fail "first start exit code $SAVER_EXIT"
expect_key s:InstallPath="$install_path" defaults "$programs"
[ -f "$(winepath -u "${install_path}OrvaneHelpFile.chm" | tr -d '\r')" ] || fail "InstallPath + OrvaneHelpFile.chm is not the help file"
start_saver /a 1
wait_exit 30
expect_key s:InstallPath="$install_path" defaults "$programs"

# ---- installing again keeps the folder the user chose ----
wine reg add "$KEY" /v Programs /t REG_SZ /d 'D:\My Textures' /f >/dev/null 2>&1
install_silently
expect_key s:InstallPath="$install_path" defaults s:Programs='D:\My Textures'

# ---- uninstall ----
uninstall() {
    timeout 120 wine "$install_dir/Uninstall.exe" /S || fail "uninstaller"
    wineserver -w  # the uninstaller runs on from a copy of itself
    [ ! -e "$install_dir" ] || fail "folder left behind: $(ls "$install_dir" | tr '\n' ' ')"
    if wine reg query "$KEY" >/dev/null 2>&1; then fail "settings key left behind"; fi
    if wine reg query 'HKCU\Software\Kestrin' >/dev/null 2>&1; then fail "maker key left behind"; fi
    if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane v1.2' >/dev/null 2>&1; then
        fail "uninstall entry left behind"
    fi
}
uninstall
if wine reg query 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE >/dev/null 2>&1; then
    fail "the removed saver is still the current screen saver"
fi

# ---- a folder of the user's choice ----
install_silently 'C:\Tools\Orvane'
[ "$install_path" = 'C:\Tools\Orvane\' ] || fail "InstallPath $install_path for /D=C:\\Tools\\Orvane"
[ -f "$install_dir/Orvane.scr" ] && [ -f "$install_dir/OrvaneHelpFile.chm" ] || fail "files not in the chosen folder"
expect_key s:InstallPath="$install_path" s:Programs='C:\Tools\Orvane\Programs'
# A program of the user's own in the folder stays when Orvane goes, and so does its folder.
cp "$ORVANE_ROOT/resources/programs/Marble.isf" "$install_dir/Programs/Mine.isf"
timeout 120 wine "$install_dir/Uninstall.exe" /S || fail "uninstaller"
wineserver -w
[ "$(cd "$install_dir" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" = "./Programs ./Programs/Mine.isf " ] ||
    fail "after uninstalling, the folder holds: $(cd "$install_dir" && find . -mindepth 1 | tr '\n' ' ')"
if wine reg query "$KEY" >/dev/null 2>&1; then fail "settings key left behind"; fi
rm -rf "$install_dir"

echo "test_install: ok"
