#pragma once
// Ids of the program's resources; read by windres and by the C++ code.

// Dialogs.
#define IDD_MESSAGE_LOG 110

// Controls.
#define IDC_MESSAGE_LOG_TEXT 1007

// Strings.
#define IDS_READY 2
#define IDS_READY_MODIFIED 3
#define IDS_KIND_POINT 1130
#define IDS_KIND_POLYLINE 1131
#define IDS_KIND_POLYGON 1132
