#pragma once
// Map text at the user-interface boundary. A map keeps its 8-bit text widened, byte for byte
// (foundation/codepage.h); a person reads and types characters. Every place that shows map text
// (labels, names, lists, message boxes and log lines that quote them) passes it through
// DecodeMapText, and every place that stores typed text into the map passes it through
// EncodeMapText, with the map the text belongs to. New code uses these two; a dialog's controls
// take them through SetItemMapText and GetItemMapText (dialogs/dialog_helpers_win32.h).
#include "foundation/codepage.h"
#include "foundation/pstring.h"

struct map_header_t;
struct map_data_t;

// The page the map's text is meant in: UTF-8 for label coding 10, else its code page (0 names
// none and means the default page).
unsigned MapTextCodePage(const map_header_t &header);

// The caller holds MapLock when the map is TheMap.
pstring DecodeMapText(const pstring &text, const map_data_t &map);
pstring EncodeMapText(const pstring &typed, const map_data_t &map);

// The page of TheMap, read under MapLock: for text taken out of the map earlier (action names,
// log lines) and for typed text that the map will keep.
unsigned CurrentMapTextCodePage();
