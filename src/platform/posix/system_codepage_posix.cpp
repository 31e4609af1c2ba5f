#include "platform/system_codepage.h"

#include "foundation/codepage_tables.h"

char16_t SystemCodePageChar(unsigned codepage, unsigned char byte) noexcept {
  const char16_t *table = SingleByteCodePageTable(codepage);
  return (table && byte >= 0x80) ? table[byte - 0x80] : 0;
}

int SystemCodePageByte(unsigned codepage, char16_t ch) noexcept {
  const char16_t *table = SingleByteCodePageTable(codepage);
  if (!table || ch == 0) return -1;
  for (int i = 0; i < 128; ++i)
    if (table[i] == ch) return 0x80 + i;
  return -1;
}
