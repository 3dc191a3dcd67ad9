/* Ids of the Setup dialog and its controls, shared by setup_dialog.rc and the dialog code.
   Plain #defines: the resource compiler reads this file too. */
#ifndef ORVANE_SETUP_DIALOG_IDS_H
#define ORVANE_SETUP_DIALOG_IDS_H

#define IDD_SETUP 103

#define IDC_SPEED_BAR 1003
#define IDC_FULLNESS_BAR 1006
#define IDC_MOUSE_BAR 1007
#define IDC_RESET 1011
#define IDC_SPEED_VALUE 1012
#define IDC_FULLNESS_VALUE 1013
#define IDC_MOUSE_VALUE 1014
#define IDC_SHOWTIME_VALUE 1015
#define IDC_SHOWTIME_BAR 1016
#define IDC_HELP_BUTTON 1017
#define IDC_TEXT_EDIT 1018
#define IDC_SHOW3DTEXT_CHECK 1020
#define IDC_BLEND_CHECK 1021
#define IDC_TIMEMODE_CHECK 1024
#define IDC_PROGRAMS_EDIT 1030
#define IDC_PROGRAMS_BROWSE 1031
#define IDC_EMBEDDED_CHECK 1032

#endif
