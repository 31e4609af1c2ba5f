#pragma once
// Ids of the program's resources; read by windres and by the C++ code.

// Dialogs.
#define IDD_MESSAGE_LOG 110
#define IDD_FILTER_LABEL 559
#define IDD_SAVE_AS 665
#define IDM_DIALOG_MENU_BAR 664

// Controls.
#define IDC_MESSAGE_LOG_TEXT 1007
#define IDC_FILTER_LABEL_CASE 1152
#define IDC_FILTER_LABEL_REGEX 1153
#define IDC_FILTER_LABEL_TEXT 1154
#define IDC_SAVE_AS_BROWSE 1221
#define IDC_SAVE_AS_PATH 1265

// Strings.
#define IDS_READY 2
#define IDS_READY_MODIFIED 3
#define IDS_KIND_POINT 1130
#define IDS_KIND_POLYLINE 1131
#define IDS_KIND_POLYGON 1132
