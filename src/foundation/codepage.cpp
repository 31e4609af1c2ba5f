#include "foundation/codepage.h"

#include <string>

#include "platform/system_codepage.h"

namespace {

unsigned PageOrDefault(unsigned codepage) { return codepage ? codepage : kDefaultCodePage; }

// Units that widening of a byte produces; they are map bytes already.
bool IsByteUnit(char16_t unit) { return unit < 0x80 || unit >= 0xFF80; }

// The byte 0x80..0xFF that holds a non-byte unit in the page, or -1. C1 controls (U+0080..U+009F)
// are never characters: the system maps some of them to the page's undefined bytes.
int PageByte(char16_t unit, unsigned codepage) {
  if (unit < 0xA0) return -1;
  int b = SystemCodePageByte(PageOrDefault(codepage), unit);
  return b >= 0x80 && b <= 0xFF ? b : -1;
}

}  // namespace

unsigned char NarrowUnit(char16_t unit, unsigned codepage) noexcept {
  if (IsByteUnit(unit)) return static_cast<unsigned char>(unit & 0xFF);
  int b = PageByte(unit, codepage);
  return b < 0 ? '?' : static_cast<unsigned char>(b);
}

pstring DecodeMapText(const pstring &text, unsigned codepage) {
  size_t n = text.length();
  if (!n) return text;
  unsigned page = PageOrDefault(codepage);
  std::u16string u(text.c_str(), n);
  char16_t chars[128];
  bool known[128] = {};
  for (size_t i = 0; i < n; ++i) {
    if (u[i] < 0xFF80) continue;
    unsigned index = u[i] - 0xFF80u;
    if (!known[index]) {
      char16_t ch = SystemCodePageChar(page, static_cast<unsigned char>(0x80 + index));
      // Undefined bytes come back as 0 or as C1 controls; neither is shown. A character in
      // U+FF80..U+FFFF (halfwidth forms of a far-eastern page) would read back as another
      // byte, so that byte keeps its unit too.
      chars[index] = (ch >= 0xA0 && ch < 0xFF80) ? ch : u[i];
      known[index] = true;
    }
    u[i] = chars[index];
  }
  return pstring(u.data(), u.data() + n);
}

pstring EncodeMapText(const pstring &typed, unsigned codepage) {
  size_t n = typed.length();
  if (!n) return typed;
  std::u16string u(typed.c_str(), n);
  for (size_t i = 0; i < n; ++i) {
    if (IsByteUnit(u[i])) continue;
    int b = PageByte(u[i], codepage);
    if (b >= 0) u[i] = static_cast<char16_t>(0xFF00 | b);
  }
  return pstring(u.data(), u.data() + n);
}
