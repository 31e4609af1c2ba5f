#pragma once
// Collects the decoder's lines for the message log: information lines and warnings with the
// offset in the image they concern.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "formats/garmin/img_records.h"

class CImgLog {
 public:
  explicit CImgLog(std::vector<img_message_t> &lines) : lines_(lines) {}

  __attribute__((format(printf, 2, 3))) void Info(const char *format, ...) {
    va_list args;
    va_start(args, format);
    Add(false, -1, format, args);
    va_end(args);
  }
  __attribute__((format(printf, 2, 3))) void Warning(const char *format, ...) {
    va_list args;
    va_start(args, format);
    Add(true, -1, format, args);
    va_end(args);
  }
  __attribute__((format(printf, 3, 4))) void WarningAt(int64_t offset, const char *format, ...) {
    va_list args;
    va_start(args, format);
    Add(true, offset, format, args);
    va_end(args);
  }

 private:
  void Add(bool warning, int64_t offset, const char *format, va_list args) {
    // The log cuts every line at 255 characters anyway.
    char buffer[256];
    vsnprintf(buffer, sizeof buffer, format, args);
    lines_.push_back(img_message_t{warning, offset, format, buffer});
  }

  std::vector<img_message_t> &lines_;
};

// 8-bit form of a decoded label for a log line (labels hold widened bytes).
inline std::string NarrowImgText(const pstring &text) {
  std::string out;
  out.reserve(text.length());
  const char16_t *p = text.c_str();
  for (size_t i = 0; i < text.length(); ++i) out += static_cast<char>(p[i] & 0xFF);
  return out;
}
