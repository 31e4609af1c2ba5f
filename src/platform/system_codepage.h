#pragma once
#include <string>
#include <vector>

// The system's knowledge of 8-bit code pages, for the upper half (bytes 0x80..0xFF) only.
// Win32 asks MultiByteToWideChar/WideCharToMultiByte (exact mappings, no best fit); the native
// build knows 1250, 1251 and 1252. Callers filter the answers (foundation/codepage.cpp).

// The character of a byte 0x80..0xFF in the code page; 0 when the page does not define it or
// the page is unknown.
char16_t SystemCodePageChar(unsigned codepage, unsigned char byte) noexcept;

// The single byte that holds the character in the code page, or -1 when there is none (no
// approximations: a character the page lacks is not replaced by a similar one).
int SystemCodePageByte(unsigned codepage, char16_t ch) noexcept;

// The most bytes one character takes in the code page (GetCPInfo); 0 when the system does not
// know the page. The native build knows its listed pages.
unsigned SystemCodePageMaxCharSize(unsigned codepage) noexcept;

// One code page the system supports: its number as the decimal text the system gives, and the
// system's name for it (8-bit text) when it reports one.
struct system_codepage_t {
  std::u16string number;
  bool named = false;
  std::string name;
};

// Every supported code page in the system's order. Win32 enumerates the supported pages and
// names them through GetCPInfoExA when the system has it; the native build gives a fixed list.
std::vector<system_codepage_t> SupportedSystemCodePages();
