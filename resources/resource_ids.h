#pragma once
// Ids of the program's resources; read by windres and by the C++ code.

// Dialogs.
#define IDD_CHANGE_TYPE 101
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
// "Code:" field of the "Change Object Type" dialog.
#define IDC_CHANGE_TYPE_CODE 1280
#define IDC_CHANGE_TYPE_LABEL 1281
#define IDC_CHANGE_TYPE_LIST 1282
#define IDC_CHANGE_TYPE_APPLY 1283

// Strings.
#define IDS_READY 2
#define IDS_READY_MODIFIED 3
#define IDS_KIND_POINT 1130
#define IDS_KIND_POLYLINE 1131
#define IDS_KIND_POLYGON 1132
#define IDS_UNDO 7
#define IDS_REDO 8
#define IDS_UNDO_KEY 9
#define IDS_REDO_KEY 10
#define IDS_POLYLINE_ITEM 12
#define IDS_POLYGON_ITEM 13
#define IDS_DELETE_GROUP 17
#define IDS_CHANGE_TYPE_GROUP 40
#define IDS_MOVE_GROUP 28
#define IDS_SET_LEVELS_GROUP 29
#define IDS_CHANGE_CITY_GROUP 30
#define IDS_CONVERT_GROUP 31
#define IDS_EXTEND_LEVEL_PROMPT 32
#define IDS_CHANGE_LABEL_GROUP 41
#define IDS_CHANGE_STREET_GROUP 42
#define IDS_CHANGE_ZIP_GROUP 43
#define IDS_METRES 1100
#define IDS_FEET 1101
#define IDS_KILOMETRES 1102
#define IDS_NAUTICAL_MILES 1103
#define IDS_MILES 1104

// Menu bars, menus, bitmaps and icons.
#define IDM_MAIN_MENU_BAR 620
// The tool modes' context menus (view/modes/mode_menus.h names the submenus).
#define IDM_MODE_MENUS 101
#define IDB_MENU_BAR 100
#define IDI_PROGRAM 610
