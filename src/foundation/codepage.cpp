#include "foundation/codepage.h"

unsigned char NarrowUnit(char16_t unit, unsigned codepage) {
  (void)codepage;
  if (unit < 0x80 || unit >= 0xFF80) return static_cast<unsigned char>(unit & 0xFF);
  return '?';
}
