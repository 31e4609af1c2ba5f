#pragma once
// Ids of the program's resources; read by windres and by the C++ code.

// Dialogs.
#define IDD_CHANGE_TYPE 101
#define IDD_MESSAGE_LOG 110
#define IDD_FILTER_LABEL 559
#define IDD_CONVERT_LABELS 573
#define IDD_SAVE_AS 665
#define IDD_ALTITUDE_PROFILE 593
#define IDM_DIALOG_MENU_BAR 664

// Controls.
#define IDC_MESSAGE_LOG_TEXT 1007
#define IDC_FILTER_LABEL_CASE 1152
#define IDC_FILTER_LABEL_REGEX 1153
#define IDC_FILTER_LABEL_TEXT 1154
#define IDC_SAVE_AS_BROWSE 1221
#define IDC_SAVE_AS_PATH 1265
// "Convert Labels": the radio buttons of modes 0 to 4 in order, then the table list.
#define IDC_CONVERT_UPPER 1350
#define IDC_CONVERT_LOWER 1351
#define IDC_CONVERT_CAPITALIZE 1352
#define IDC_CONVERT_CAPITALIZE_ALL 1353
#define IDC_CONVERT_TRANSLITERATE 1354
#define IDC_CONVERT_TABLES 1355
// The altitude profile's x and y zoom sliders and its graph.
#define IDC_ALTITUDE_PROFILE_ZOOM_X 1212
#define IDC_ALTITUDE_PROFILE_ZOOM_Y 1213
#define IDC_ALTITUDE_PROFILE_GRAPH 8844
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
#define IDS_METRES 1100
#define IDS_FEET 1101
#define IDS_KILOMETRES 1102
#define IDS_NAUTICAL_MILES 1103
#define IDS_MILES 1104

// Menu bars, menus, bitmaps and icons.
#define IDM_MAIN_MENU_BAR 620
#define IDB_MENU_BAR 100
#define IDI_PROGRAM 610
