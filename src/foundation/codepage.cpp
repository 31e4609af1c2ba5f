#include "foundation/codepage.h"

#include <string>

#include "foundation/format_text.h"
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

// UTF-8 map bytes as characters; bytes that are no valid UTF-8 keep their units.
pstring DecodeUtf8MapText(const pstring &text) {
  const char16_t *units = text.c_str();
  const size_t n = text.length();
  std::u16string out;
  std::string bytes;
  auto flush = [&] {
    if (bytes.empty()) return;
    std::u16string chars(bytes.size() + 1, u'\0');
    chars.resize(Utf8ToUnits(bytes.data(), bytes.size(), chars.data(), chars.size()));
    out += chars;
    bytes.clear();
  };
  for (size_t i = 0; i < n; ++i) {
    if (IsByteUnit(units[i])) {
      bytes += static_cast<char>(units[i] & 0xFF);
    } else {
      flush();
      out += units[i];
    }
  }
  flush();
  return pstring(out.data(), out.data() + out.size());
}

// Typed characters as the widened units of their UTF-8 bytes.
pstring EncodeUtf8MapText(const pstring &typed) {
  const char16_t *units = typed.c_str();
  const size_t n = typed.length();
  std::u16string out;
  for (size_t i = 0; i < n; ++i) {
    if (IsByteUnit(units[i])) {
      out += units[i];
      continue;
    }
    const std::string bytes = ToUtf8(std::u16string(units + i, (i + 1 < n && units[i] >= 0xD800 && units[i] < 0xDC00 &&
                                                                units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
                                                                   ? 2
                                                                   : 1)
                                          .c_str());
    if (bytes.size() > 3) ++i;
    for (unsigned char b : bytes) out += static_cast<char16_t>(b < 0x80 ? b : 0xFF00 | b);
  }
  return pstring(out.data(), out.data() + out.size());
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
  if (codepage == kUtf8CodePage) return DecodeUtf8MapText(text);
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
  if (codepage == kUtf8CodePage) return EncodeUtf8MapText(typed);
  std::u16string u(typed.c_str(), n);
  for (size_t i = 0; i < n; ++i) {
    if (IsByteUnit(u[i])) continue;
    int b = PageByte(u[i], codepage);
    if (b >= 0) u[i] = static_cast<char16_t>(0xFF00 | b);
  }
  return pstring(u.data(), u.data() + n);
}
