#include "platform/system_codepage.h"

#include <windows.h>

#include <cstdlib>

#include "platform/win32/guarded_proc.h"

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

unsigned SystemCodePageMaxCharSize(unsigned codepage) noexcept {
  CPINFO info;
  return IsNamedPage(codepage) && GetCPInfo(codepage, &info) ? info.MaxCharSize : 0;
}

namespace {

std::vector<std::u16string> *EnumeratedPages = nullptr;

BOOL CALLBACK CollectCodePage(LPWSTR number) {
  if (EnumeratedPages && number) EnumeratedPages->push_back(reinterpret_cast<const char16_t *>(number));
  return TRUE;
}

// A failure stops the enumeration with what was collected.
BOOL CALLBACK GuardedEnumProc(LPWSTR number) {
  return GuardedCall<BOOL>(FALSE, [&] { return CollectCodePage(number); });
}

}  // namespace

std::vector<system_codepage_t> SupportedSystemCodePages() {
  // Older systems lack GetCPInfoExA; look it up rather than link it.
  using get_cp_info_ex_t = BOOL(WINAPI *)(UINT, DWORD, LPCPINFOEXA);
  HMODULE kernel = LoadLibraryW(L"Kernel32.dll");
  const auto get_info =
      kernel ? reinterpret_cast<get_cp_info_ex_t>(reinterpret_cast<void *>(GetProcAddress(kernel, "GetCPInfoExA")))
             : nullptr;
  std::vector<std::u16string> numbers;
  EnumeratedPages = &numbers;
  EnumSystemCodePagesW(GuardedEnumProc, CP_SUPPORTED);
  EnumeratedPages = nullptr;
  std::vector<system_codepage_t> pages;
  for (const std::u16string &number : numbers) {
    system_codepage_t page{number, false, {}};
    const UINT value = static_cast<UINT>(wcstoul(reinterpret_cast<const wchar_t *>(number.c_str()), nullptr, 10));
    CPINFOEXA info;
    if (get_info && get_info(value, 0, &info)) {
      page.named = true;
      page.name = info.CodePageName;
    }
    pages.push_back(std::move(page));
  }
  if (kernel) FreeLibrary(kernel);
  return pages;
}
