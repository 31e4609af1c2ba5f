#include "platform/system_codepage.h"

#include <windows.h>

namespace {
// 0 to 3 name the system's current pages (ANSI, OEM, Mac, thread), which differ from machine to
// machine; a map names its page by number.
bool IsNamedPage(unsigned codepage) { return codepage > 3; }
}  // namespace

char16_t SystemCodePageChar(unsigned codepage, unsigned char byte) noexcept {
  if (!IsNamedPage(codepage) || byte < 0x80) return 0;
  char in = static_cast<char>(byte);
  wchar_t out[2];
  // A lead byte of a double-byte page alone is invalid and gives 0.
  if (MultiByteToWideChar(codepage, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) return 0;
  return static_cast<char16_t>(out[0]);
}

int SystemCodePageByte(unsigned codepage, char16_t ch) noexcept {
  if (!IsNamedPage(codepage) || ch == 0) return -1;
  wchar_t in = static_cast<wchar_t>(ch);
  char out[4];
  BOOL used_default = FALSE;
  int n = WideCharToMultiByte(codepage, WC_NO_BEST_FIT_CHARS, &in, 1, out, sizeof out, nullptr, &used_default);
  if (n != 1 || used_default) return -1;
  return static_cast<unsigned char>(out[0]);
}
