/*
 * Converts UTF-8 in two passes, measuring and then filling; null, empty or failed input gives an
 * empty string.
 */
#include "platform/win32/wide_text.h"

#include <cstring>

std::wstring Utf8ToWide(const char *utf8) {
  if (!utf8 || !*utf8) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
  // The count includes the terminator: "ab" gives 3, cut to 2.
  out.resize(static_cast<size_t>(n - 1));
  return out;
}
