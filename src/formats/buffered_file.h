#pragma once
// CBufferedFile: the output side of every writer (Polish saver, MPS and GDB exporters, the
// track recorder). Small writes collect in one 64 KiB buffer that goes to the file in large
// blocks; it counts the text lines written and the bytes handed over, and writes numbers in
// the exact forms the formats need.
//
// The caller opens the file, hands it in, calls Flush after the last write, reads Error()
// and closes the file. The destructor does not flush. A short buffered write logs
// "Write error: 0x%x." with the system's code; the block is dropped and writing goes on.
#include <cstdint>
#include <memory>

#include "platform/file_io.h"

class CBufferedFile {
 public:
  static constexpr uint32_t kBufferSize = 65536;
  // Printf formats into a stack buffer of this size first; longer output takes a heap copy.
  static constexpr uint32_t kPrintfBufferSize = 512;

  explicit CBufferedFile(COutputFile &file);
  CBufferedFile(const CBufferedFile &) = delete;
  CBufferedFile &operator=(const CBufferedFile &) = delete;

  // Fraction digits of WriteFraction and WriteReal; every writer sets them before its
  // first real number.
  void SetDecimals(uint32_t n);
  void Flush();
  // Flushes, then continues writing at position bytes from the start of the file.
  void Seek(uint32_t position);

  // 8-bit text; line feeds are counted.
  void Write(const char *bytes, uint32_t count);
  // UTF-16 text narrowed to the low byte of each unit; line feeds are counted.
  void WriteText(const char16_t *text, uint32_t count);
  // Binary data; no line counting.
  void WriteRaw(const void *bytes, uint32_t count);
  void Write8Bytes(const void *bytes);

  void WriteUnsigned(uint32_t n);
  // Lower-case hexadecimal without leading zeros.
  void WriteHex(uint32_t n);
  // Exactly decimals digits of floor(f * 10^decimals), with leading zeros.
  void WriteFraction(float f);
  // Fixed-point form of the format's coordinates: "-" when negative, integer part, ".",
  // decimals digits, rounded at the last digit. 13. for 12.7 with no decimals. The float is
  // rounded as the double it stands for, so that reading the text back gives the same float.
  void WriteReal(float v);
  void Printf(const char *format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  // Bytes handed to the writers so far (after Seek: the position plus what followed); the
  // binary writers read it as the file position.
  uint32_t Total() const { return total_; }
  // Number of the line being written, from 1.
  int32_t Line() const { return line_; }
  // Set by the first failed write or seek and kept: a later good write does not clear it.
  bool Error() const { return error_; }
  uint32_t Buffered() const { return buffered_; }
  uint32_t Decimals() const { return decimals_; }

 private:
  // Up to this many decimals WriteReal rounds in double; the scaled value stays below 2^53.
  static constexpr uint32_t kExactDecimals = 9;
  static constexpr double kExactLimit = 9007199254740992.0;

  void WriteFractionDigits(uint32_t v);
  void Append(const void *bytes, uint32_t count);
  void WriteDirect(const void *bytes, uint32_t count);

  COutputFile &file_;
  std::unique_ptr<unsigned char[]> buffer_;
  uint32_t buffered_ = 0;
  uint32_t total_ = 0;
  int32_t line_ = 1;
  bool error_ = false;
  uint32_t decimals_ = 0;
  float scale_ = 1.0f;
  double scale_exact_ = 1.0;
};
