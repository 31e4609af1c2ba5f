#include "foundation/codepage.h"

#include <string>
#include <string_view>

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

// The byte a widened unit holds, or -1 for a unit that is no map byte.
int MapByte(char16_t unit) { return unit < 0x80 ? unit : unit >= 0xFF80 ? unit & 0xFF : -1; }

// The character of the UTF-8 sequence of map bytes at u[i], and its length in units; 0 when no
// valid sequence starts there (overlong forms, surrogates and values past U+10FFFF included).
size_t Utf8At(std::u16string_view u, size_t i, char32_t &ch) {
  const int lead = MapByte(u[i]);
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (u.size() - i < length) return 0;
  ch = static_cast<char32_t>(lead & (0x7F >> length));
  for (size_t k = 1; k < length; ++k) {
    const int b = MapByte(u[i + k]);
    if (b < 0x80 || b > 0xBF) return 0;
    ch = ch << 6 | static_cast<char32_t>(b & 0x3F);
  }
  static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < kSmallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

pstring DecodeUtf8(const pstring &text) {
  const std::u16string u(text.c_str(), text.length());
  std::u16string out;
  out.reserve(u.size());
  for (size_t i = 0; i < u.size();) {
    char32_t ch = 0;
    const size_t length = u[i] >= 0xFF80 ? Utf8At(u, i, ch) : 0;
    if (length == 0) {
      out += u[i++];
      continue;
    }
    if (ch >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(ch);
    }
    i += length;
  }
  return pstring(out.data(), out.data() + out.size());
}

pstring EncodeUtf8(const pstring &typed) {
  const std::u16string u(typed.c_str(), typed.length());
  std::u16string out;
  out.reserve(u.size());
  auto put = [&out](char32_t byte) { out += static_cast<char16_t>(0xFF00 | byte); };
  for (size_t i = 0; i < u.size(); ++i) {
    char32_t ch = u[i];
    if (IsByteUnit(u[i])) {
      out += u[i];
      continue;
    }
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    } else if (ch >= 0xD800 && ch <= 0xDFFF) {
      out += u[i];  // a lone surrogate spells no character; the saver narrows it to '?'
      continue;
    }
    if (ch < 0x800) {
      put(0xC0 | ch >> 6);
    } else if (ch < 0x10000) {
      put(0xE0 | ch >> 12);
      put(0x80 | (ch >> 6 & 0x3F));
    } else {
      put(0xF0 | ch >> 18);
      put(0x80 | (ch >> 12 & 0x3F));
      put(0x80 | (ch >> 6 & 0x3F));
    }
    put(0x80 | (ch & 0x3F));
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
  if (codepage == kUtf8CodePage) return DecodeUtf8(text);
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

size_t DecodedMapTextLength(const pstring &text, unsigned codepage) {
  const size_t n = text.length();
  if (codepage != kUtf8CodePage) return n;
  const std::u16string_view u(text.c_str(), n);
  size_t units = 0;
  for (size_t i = 0; i < n; ++units) {
    char32_t ch = 0;
    const size_t length = u[i] >= 0xFF80 ? Utf8At(u, i, ch) : 0;
    if (length == 0) {
      ++i;
      continue;
    }
    if (ch >= 0x10000) ++units;
    i += length;
  }
  return units;
}

pstring EncodeMapText(const pstring &typed, unsigned codepage) {
  size_t n = typed.length();
  if (!n) return typed;
  if (codepage == kUtf8CodePage) return EncodeUtf8(typed);
  std::u16string u(typed.c_str(), n);
  for (size_t i = 0; i < n; ++i) {
    if (IsByteUnit(u[i])) continue;
    int b = PageByte(u[i], codepage);
    if (b >= 0) u[i] = static_cast<char16_t>(0xFF00 | b);
  }
  return pstring(u.data(), u.data() + n);
}
