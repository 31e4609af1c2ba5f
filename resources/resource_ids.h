#pragma once
// Ids of the program's resources; read by windres and by the C++ code.

// Dialogs.
#define IDD_ABOUT 100
#define IDD_CHANGE_TYPE 101
#define IDD_EDIT_TEXT_MULTI 126
#define IDD_GO_TO_POSITION 502
#define IDD_RECTANGLE 503
#define IDD_EDIT_TEXT 513
#define IDD_INPUT_BOX 557
#define IDD_FILTER_TYPE 558
#define IDD_FIND_ADDRESS 633
#define IDD_FIND_PLACE 634
#define IDD_FILE_BROWSER 676
#define IDD_MESSAGE_LOG 110
#define IDD_FILTER_LABEL 559
#define IDD_SLICE_MAP 579
#define IDD_CONVERT_LABELS 573
#define IDD_SAVE_AS 665
#define IDD_GPS_PANEL 504
#define IDD_NAVI_BAR 672
#define IDD_ALTITUDE_PROFILE 593
#define IDM_DIALOG_MENU_BAR 664

// Controls. The browser's tree is made at run time with this id.
#define IDC_BROWSER_TREE 101
#define IDC_ABOUT_TITLE 1023
#define IDC_ABOUT_NOTICE 1261
#define IDC_FIND_AREA 1400
#define IDC_FIND_TEXT 1401
#define IDC_FIND_ANY_PART 1402
#define IDC_FIND_LOCATE 1403
#define IDC_FIND_LIST 1404
#define IDC_FIND_CATEGORY 1405
#define IDC_INPUT_PROMPT 1410
#define IDC_INPUT_VALUE 1411
#define IDC_EDIT_TEXT 1415
#define IDC_GOTO_LATITUDE 1420
#define IDC_GOTO_LONGITUDE 1421
#define IDC_RECT_WEST 1425
#define IDC_RECT_SOUTH 1426
#define IDC_RECT_EAST 1427
#define IDC_RECT_NORTH 1428
#define IDC_FILTER_KIND 1430
#define IDC_FILTER_TYPE_TEXT 1431
#define IDC_FILTER_TYPE_CHOOSE 1432
#define IDC_MESSAGE_LOG_TEXT 1007
#define IDC_FILTER_LABEL_CASE 1152
#define IDC_FILTER_LABEL_REGEX 1153
#define IDC_FILTER_LABEL_TEXT 1154
#define IDC_SAVE_AS_BROWSE 1221
#define IDC_SAVE_AS_PATH 1265
// "Slice Map": the cell's width and height in degrees.
#define IDC_SLICE_WIDTH 1440
#define IDC_SLICE_HEIGHT 1441
// "Start GPS" and "Stop GPS" of the GPS panel.
#define IDC_GPS_START 1243
#define IDC_GPS_STOP 1221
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
#define IDB_BROWSER_TREE 630
#define IDI_PROGRAM 610
