#pragma once
// Narrowing of UTF-16 units to map bytes, and the decoding of map text for display.
#include <cstdint>

// One unit to the byte a saver writes. Units that widening produces (U+0000..U+007F and
// U+FF80..U+FFFF) keep their low byte; any other unit goes through the code page, so a
// typed letter never becomes a control byte; '?' when the page cannot hold it.
unsigned char NarrowUnit(char16_t unit, unsigned codepage = 1252);
