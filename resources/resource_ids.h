#pragma once
// Ids of the program's resources; read by windres and by the C++ code.

// Dialogs.
#define IDD_MESSAGE_LOG 110
#define IDD_FILTER_LABEL 559

// Controls.
#define IDC_MESSAGE_LOG_TEXT 1007
#define IDC_FILTER_LABEL_CASE 1152
#define IDC_FILTER_LABEL_REGEX 1153
#define IDC_FILTER_LABEL_TEXT 1154

// Strings.
#define IDS_READY 2
#define IDS_READY_MODIFIED 3
#define IDS_KIND_POINT 1130
#define IDS_KIND_POLYLINE 1131
#define IDS_KIND_POLYGON 1132
