/*
 * Formats printf-style text into fixed UTF-16 buffers and turns UTF-16 back into UTF-8. Formatting
 * runs in bytes first, so the format and its string arguments are read as UTF-8, and the finished
 * bytes are then decoded into the caller's buffer. Output that does not fit is cut at a character
 * boundary and still terminated. The two directions treat malformed input differently: stray bytes
 * are widened singly, lone surrogates are replaced.
 */
#include "foundation/format_text.h"

#include <cstdio>
#include <vector>

#include "foundation/pstring.h"

namespace {

// Length of the valid UTF-8 sequence at s (n bytes left), or 0 when it is not one.
size_t SequenceLength(const unsigned char *s, size_t n, uint32_t *code) {
  unsigned char b = s[0];
  size_t len;
  uint32_t c;
  if (b < 0x80) {
    *code = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    c = b & 0x07;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are read, so a sequence cut off by the end of the input
  // is never read past it.
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (s[i] & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  *code = c;
  return len;
}

}  // namespace

// Returns the units written without the terminator, so a cut text gives the shortened length. With
// `units` 0 the buffer is not touched, not even terminated.
size_t Utf8ToUnits(const char *utf8, size_t bytes, char16_t *buffer, size_t units) {
  if (units == 0) return 0;
  const auto *s = reinterpret_cast<const unsigned char *>(utf8);
  size_t out = 0;
  size_t i = 0;
  while (i < bytes && out + 1 < units) {
    uint32_t code;
    size_t len = SequenceLength(s + i, bytes - i, &code);
    if (len == 0) {
      // Only one byte is consumed, so decoding picks up again at the very next byte.
      buffer[out++] = WidenByte(s[i]);
      ++i;
    } else if (code >= 0x10000) {
      // A pair that does not fit whole is not split.
      if (out + 2 >= units) break;
      // U+1F600 leaves 0xF600 here, giving the pair 0xD83D, 0xDE00.
      code -= 0x10000;
      buffer[out++] = static_cast<char16_t>(0xD800 + (code >> 10));
      buffer[out++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
      i += len;
    } else {
      buffer[out++] = static_cast<char16_t>(code);
      i += len;
    }
  }
  buffer[out] = 0;
  return out;
}

size_t FormatTextV(char16_t *buffer, size_t units, const char *format, va_list args) {
  if (units == 0) return 0;
  char small[1024];
  va_list again;
  // The first vsnprintf uses up `args`; a second pass needs its own copy.
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  size_t length;
  if (n < 0) {
    length = 0;
  } else if (static_cast<size_t>(n) < sizeof small) {
    length = Utf8ToUnits(small, static_cast<size_t>(n), buffer, units);
  } else {
    // `n` excludes the terminator, hence the extra byte; a result of exactly 1024 bytes already
    // comes here.
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    length = Utf8ToUnits(big.data(), static_cast<size_t>(n), buffer, units);
  }
  va_end(again);
  // On a formatting error nothing was decoded, so the terminator is written here.
  if (n < 0) buffer[0] = 0;
  return length;
}

size_t FormatText(char16_t *buffer, size_t units, const char *format, ...) {
  va_list args;
  va_start(args, format);
  size_t length = FormatTextV(buffer, units, format, args);
  va_end(args);
  return length;
}

std::string ToUtf8(const char16_t *text) {
  std::string out;
  if (!text) return out;
  for (size_t i = 0; text[i]; ++i) {
    uint32_t c = text[i];
    // Reading `text[i + 1]` stays in bounds: `text[i]` is not the terminator, so at worst the next
    // unit is.
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
