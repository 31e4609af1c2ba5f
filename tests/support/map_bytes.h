#pragma once
// Map text as the loaders keep it: file bytes 0x80..0xFF widened to the units U+FF80..U+FFFF.
#include <string>

namespace trova_test {

inline std::u16string WidenedBytes(const std::string &bytes) {
  std::u16string units;
  for (unsigned char b : bytes) units += static_cast<char16_t>(b < 0x80 ? b : 0xFF00 | b);
  return units;
}

}  // namespace trova_test
