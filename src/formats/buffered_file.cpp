/*
 * Turns text, numbers and binary data into one ordered byte stream. Number and Printf output is
 * built as characters and sent through Write, so it shares the line count; the binary calls bypass
 * that count. total_ grows once per byte, in the outermost writer, and not in Append or
 * WriteDirect, which must therefore not be called without it. Data larger than the buffer goes
 * straight to the file, but only after a flush, since earlier bytes must land first.
 */
#include "formats/buffered_file.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/message_log.h"

namespace {

// floor as a signed 32-bit integer; NaN gives 0 and values out of range saturate, so no
// float a map holds can make the conversion undefined.
int32_t FloorFloatToInt(float x) {
  if (!(x == x)) return 0;
  // 2^31 is exact as a float while INT32_MAX is not, hence >= here; -2^31 itself is in range and
  // converts normally.
  if (x >= 2147483648.0f) return INT32_MAX;
  if (x < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(std::floor(x));
}

uint32_t CountLineFeeds(const char *bytes, uint32_t count) {
  uint32_t n = 0;
  for (const char *p = bytes, *end = bytes + count; (p = static_cast<const char *>(std::memchr(p, '\n', end - p)));
       ++p)
    ++n;
  return n;
}

}  // namespace

CBufferedFile::CBufferedFile(COutputFile &file) : file_(file), buffer_(new unsigned char[kBufferSize]) {}

void CBufferedFile::SetDecimals(uint32_t n) {
  decimals_ = n;
  scale_exact_ = std::pow(10.0, static_cast<double>(n));
  scale_ = static_cast<float>(scale_exact_);
}

void CBufferedFile::Flush() {
  if (buffered_ == 0) return;
  uint32_t written = file_.Write(buffer_.get(), buffered_);
  if (written < buffered_) {
    error_ = true;
    LogWarning("Write error: 0x%x.", static_cast<unsigned>(file_.LastError()));
  }
  buffered_ = 0;
}

void CBufferedFile::Seek(uint32_t position) {
  // Pending bytes belong at the old position, so they go out before the move.
  Flush();
  total_ = position;
  // Writing on at the old position would put every later byte in the wrong place.
  if (!file_.Seek(position)) error_ = true;
}

void CBufferedFile::Append(const void *bytes, uint32_t count) {
  // Written as a subtraction so that the sum cannot wrap. Callers pass at most kBufferSize bytes,
  // which fit once the buffer is empty.
  if (buffered_ != 0 && count > kBufferSize - buffered_) Flush();
  std::memcpy(buffer_.get() + buffered_, bytes, count);
  buffered_ += count;
}

void CBufferedFile::WriteDirect(const void *bytes, uint32_t count) {
  Flush();
  if (file_.Write(bytes, count) < count) error_ = true;
}

void CBufferedFile::WriteRaw(const void *bytes, uint32_t count) {
  total_ += count;
  if (count > kBufferSize)
    WriteDirect(bytes, count);
  else
    Append(bytes, count);
}

void CBufferedFile::Write(const char *bytes, uint32_t count) {
  line_ += static_cast<int32_t>(CountLineFeeds(bytes, count));
  WriteRaw(bytes, count);
}

void CBufferedFile::WriteText(const char16_t *text, uint32_t count) {
  total_ += count;
  if (count > kBufferSize) {
    std::vector<char> narrowed(count);
    for (uint32_t i = 0; i < count; ++i) narrowed[i] = static_cast<char>(text[i] & 0xFF);
    // Counted after narrowing, as in the short path: a unit such as U+010A becomes the byte 0x0A
    // and counts as a line feed.
    line_ += static_cast<int32_t>(CountLineFeeds(narrowed.data(), count));
    WriteDirect(narrowed.data(), count);
    return;
  }
  if (buffered_ != 0 && count > kBufferSize - buffered_) Flush();
  unsigned char *out = buffer_.get() + buffered_;
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = static_cast<unsigned char>(text[i] & 0xFF);
    if (out[i] == '\n') ++line_;
  }
  buffered_ += count;
}

void CBufferedFile::Write8Bytes(const void *bytes) {
  total_ += 8;
  if (buffered_ + 8 > kBufferSize) Flush();
  std::memcpy(buffer_.get() + buffered_, bytes, 8);
  buffered_ += 8;
}

void CBufferedFile::WriteUnsigned(uint32_t n) {
  // Ten digits hold 4294967295. The digits are filled from the end, and the do loop gives zero its
  // one digit.
  char digits[10];
  char *p = digits + sizeof digits;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  Write(p, static_cast<uint32_t>(digits + sizeof digits - p));
}

void CBufferedFile::WriteHex(uint32_t n) {
  char digits[8];
  char *p = digits + sizeof digits;
  do {
    *--p = "0123456789abcdef"[n & 15];
    n >>= 4;
  } while (n);
  Write(p, static_cast<uint32_t>(digits + sizeof digits - p));
}

void CBufferedFile::WriteFraction(float f) {
  if (decimals_ == 0) return;
  WriteFractionDigits(static_cast<uint32_t>(FloorFloatToInt(f * scale_)));
}

void CBufferedFile::WriteFractionDigits(uint32_t v) {
  // The last decimals digits of v: at most ten are non-zero, the rest are leading zeros.
  char digits[10];
  // With 5 decimals, v = 123 fills the array as 0000000123 and the last five, 00123, are written.
  // With 12 decimals, two zeros go out ahead of all ten.
  for (int k = 9; k >= 0; --k) {
    digits[k] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  static const char kZeros[16] = {'0', '0', '0', '0', '0', '0', '0', '0',
                                  '0', '0', '0', '0', '0', '0', '0', '0'};
  uint32_t pad = decimals_ > 10 ? decimals_ - 10 : 0;
  while (pad) {
    uint32_t n = pad < sizeof kZeros ? pad : static_cast<uint32_t>(sizeof kZeros);
    Write(kZeros, n);
    pad -= n;
  }
  uint32_t shown = decimals_ < 10 ? decimals_ : 10;
  Write(digits + 10 - shown, shown);
}

void CBufferedFile::WriteReal(float v) {
  if (v < 0) {
    Write("-", 1);
    v = -v;
  }
  // Rounded in double: half a step of the last digit added in float is lost above 128, and
  // the float nearest the written digits must be the float that was written.
  if (decimals_ <= kExactDecimals) {
    // For 12.7f and 5 decimals, the double 12.6999998... scales to 1269999.98..., and adding 0.5
    // and flooring gives 1270000: whole 12, fraction 70000, text 12.70000. Rounding before the
    // split lets a carry reach the integer part.
    const double q = std::floor(static_cast<double>(v) * scale_exact_ + 0.5);
    // Below 2^53 a double holds every integer exactly, so the split loses nothing. NaN fails this
    // test too and comes out as zero through the float path.
    if (q < kExactLimit) {
      const double whole = std::floor(q / scale_exact_);
      WriteUnsigned(whole < 4294967295.0 ? static_cast<uint32_t>(whole) : UINT32_MAX);
      Write(".", 1);
      if (decimals_) WriteFractionDigits(static_cast<uint32_t>(q - whole * scale_exact_));
      return;
    }
  }
  float q = v + 0.5f / scale_;
  int32_t i = FloorFloatToInt(q);
  WriteUnsigned(static_cast<uint32_t>(i));
  Write(".", 1);
  WriteFraction(q - static_cast<float>(i));
}

void CBufferedFile::Printf(const char *format, ...) {
  char text[kPrintfBufferSize];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy, made beforehand.
  va_copy(again, args);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // n excludes the terminator: 511 characters still fit, 512 do not. A negative n, a formatting
  // error, writes nothing.
  if (n >= 0 && static_cast<uint32_t>(n) < sizeof text) {
    Write(text, static_cast<uint32_t>(n));
  } else if (n >= 0) {
    // Longer output is written whole: a name cut short would corrupt the line.
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    Write(big.data(), static_cast<uint32_t>(n));
  }
  va_end(again);
}
