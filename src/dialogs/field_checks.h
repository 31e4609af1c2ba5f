#pragma once
// What the dialogs accept in their number and coordinate fields. A field is valid when the whole
// text is one value; the getters read what the leading part gives (0 for no number).
#include <cstdint>

#include "foundation/geometry_types.h"
#include "foundation/pstring.h"
#include "foundation/text_scan.h"

// One real number: blanks, one sign, digits, optionally '.' and digits; nothing after.
bool IsRealText(const pstring &text);
float RealTextValue(const pstring &text);

// One coordinate: hemisphere letter or sign, degrees, optional minutes and seconds.
bool IsCoordinateText(const pstring &text, coordinate_kind kind);
float CoordinateTextValue(const pstring &text, coordinate_kind kind);

// The input box's whole number: blanks, decimal digits, blanks; at most 4294967295. No sign.
bool ReadUnsignedText(const pstring &text, uint32_t *value);

// A coordinate in the user's position format: N/S for a latitude, E/W for a longitude.
pstring CoordinateText(float degrees, coordinate_kind kind);

// Go to Position: OK needs both fields to read as coordinates.
bool ReadPositionFields(const pstring &latitude, const pstring &longitude, point_t *point);
// Rectangle Properties: all four sides read, west below east and south below north.
bool ReadRectangleFields(const pstring &west, const pstring &south, const pstring &east, const pstring &north,
                         rect_t *rect);
