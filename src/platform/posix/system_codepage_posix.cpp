/*
 * Converts single bytes through tables of 128 characters for the bytes 0x80 to 0xFF. Bytes below
 * 0x80 are not looked up. Without a mapping, SystemCodePageChar gives 0 and SystemCodePageByte
 * gives -1. The character sizes and the list of pages are fixed here and do not depend on the
 * tables.
 */
#include "platform/system_codepage.h"

#include "foundation/codepage_tables.h"

char16_t SystemCodePageChar(unsigned codepage, unsigned char byte) noexcept {
  const char16_t *table = SingleByteCodePageTable(codepage);
  // Byte 0x80 reads entry 0 and byte 0xFF reads entry 127.
  return (table && byte >= 0x80) ? table[byte - 0x80] : 0;
}

int SystemCodePageByte(unsigned codepage, char16_t ch) noexcept {
  const char16_t *table = SingleByteCodePageTable(codepage);
  // Character 0 is refused because it stands for no mapping in the other direction.
  if (!table || ch == 0) return -1;
  // The first match wins; a character at index 5 gives byte 0x85.
  for (int i = 0; i < 128; ++i)
    if (table[i] == ch) return 0x80 + i;
  return -1;
}

// The longest character in bytes, 4 for UTF-8; 0 means the page is not known here.
unsigned SystemCodePageMaxCharSize(unsigned codepage) noexcept {
  switch (codepage) {
    case 437: case 850: case 874: case 1250: case 1251: case 1252: case 20127:
      return 1;
    case 932: case 936: case 949: case 950:
      return 2;
    case 65001:
      return 4;
    default:
      return 0;
  }
}

std::vector<system_codepage_t> SupportedSystemCodePages() {
  // A small fixed list for the native tests: pages the filter keeps and drops, one unnamed.
  return {
      {u"437", true, "437   (OEM - United States)"},
      {u"850", true, "850   (OEM - Multilingual Latin I)"},
      {u"874", false, ""},
      {u"932", true, "932   (ANSI/OEM - Japanese Shift-JIS)"},
      {u"1200", true, "1200  (Unicode UTF-16, little endian)"},
      {u"1250", true, "1250  (ANSI - Central Europe)"},
      {u"1251", true, "1251  (ANSI - Cyrillic)"},
      {u"1252", true, "1252  (ANSI - Latin I)"},
      {u"20127", true, "20127 (US-ASCII)"},
      {u"65001", true, "65001 (UTF-8)"},
  };
}
