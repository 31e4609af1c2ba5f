#pragma once
// Scanners shared by the file readers and the dialogs. They work in place on a range
// [first, last) of 8-bit bytes (a mapped file) or UTF-16 units (an edit control's text), which
// is never zero-terminated by contract, and allocate nothing.
//
// 8-bit text is read as signed bytes: 0x80..0xFF are never digits, letters or blanks.
// Blanks are tab, LF, CR and space; the number parsers skip spaces only.
#include <cstddef>
#include <cstdint>

class pstring;

// ---- Numbers ------------------------------------------------------------------------------
// Each returns true when at least one digit was read, and then writes the end (the first unit
// not used) when `end` is given. The value is always written: 0 (-0 after a lone '-') when no
// digit was read. No exponent, no thousands separator, at most one sign.

// Spaces, one sign, digits, optionally '.' and digits. Digits are accumulated in the value's
// own precision (the fraction by repeated tenths), so «0.9» gives 9 x 0.1f = 0.90000004f.
bool ParseFloatW(const char16_t *first, const char16_t *last, const char16_t **end, float *value);
bool ParseFloatA(const char *first, const char *last, const char **end, float *value);
// The tenths are the float 0.1 widened: «0.1» gives 0.10000000149011612.
bool ParseDoubleA(const char *first, const char *last, const char **end, double *value);

// Spaces, then decimal or hexadecimal digits (no sign, no prefix). A value that does not fit
// in 32 bits is no number: false, value 0.
bool ParseUIntW(const char16_t *first, const char16_t *last, const char16_t **end, uint32_t *value);
bool ParseUIntA(const char *first, const char *last, const char **end, uint32_t *value);
bool ParseHexW(const char16_t *first, const char16_t *last, const char16_t **end, uint32_t *value);
bool ParseHexA(const char *first, const char *last, const char **end, uint32_t *value);

// ---- Coordinates --------------------------------------------------------------------------

enum class coordinate_kind { latitude, longitude };

// One coordinate in degrees: an optional hemisphere letter or sign (N E + / S W -, upper case),
// degrees, then optional minutes and seconds each after one sign character or blanks, as in
// «N45°30'15"», «W 7°30.5», «N45°30.500'», «-7.50833» or «45 30 15». Minutes and seconds of
// 60 or more, a second sign (as in «S-45») and a value beyond 90 (latitude) or 180 (longitude)
// degrees are errors. On success writes the value and, when given, `end`: the number of units
// used from `first`, which is one more than the range holds when only blanks followed the
// degrees. On failure writes nothing.
bool ParseCoordinateW(const char16_t *first, const char16_t *last, coordinate_kind kind, size_t *end,
                      float *value);

// The check of a coordinate field: the whole text is one coordinate.
bool ParseCoordinateField(const char16_t *first, const char16_t *last, coordinate_kind kind, float *value);

// ---- Scanning -----------------------------------------------------------------------------

// Moves the cursor past tab, LF, CR and space, never beyond end.
void SkipBlanksA(const char *&cursor, const char *end);
void SkipBlanksW(const char16_t *&cursor, const char16_t *end);

// Length of the range without its trailing blanks; 0 when last is before first.
size_t TrimmedLengthA(const char *first, const char *last);
size_t TrimmedLengthW(const char16_t *first, const char16_t *last);

// The position after the first LF, or last when there is none.
const char *NextLineA(const char *first, const char *last);
const char16_t *NextLineW(const char16_t *first, const char16_t *last);
// The position after the first ',', or last.
const char *SkipPastCommaA(const char *first, const char *last);

// True when at least n bytes remain and they equal the keyword's, ASCII letters without case.
bool StartsWithNoCaseA(const char *text, const char *end, const char *keyword, size_t n);
// The same on UTF-16 units, each pair compared by its low 8 bits with ASCII letters folded;
// the caller guarantees n units.
bool StartsWithNoCaseW(const char16_t *text, const char16_t *keyword, size_t n);

// True when at least an eighth of the bytes are control bytes other than CR and LF, or above
// 0x7F; an empty range counts as binary.
bool LooksBinary(const char *first, const char *last);

// False for input that starts with a UTF-16 or UTF-8 byte-order mark, logging
// "ERROR: Input file is in Unicode." or "ERROR: Input file is in UTF-8." unless silent.
bool CheckNoByteOrderMark(const void *data, size_t size, bool silent);

// Assigns one delimited 8-bit field to `out`: the range runs from the field's first byte to
// just after its delimiter, which is dropped with the trailing blanks. The byte 0xD1 stands
// for a comma inside the field.
void AssignTrimmedField(const char *first, const char *last, pstring &out);
