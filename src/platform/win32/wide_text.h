#pragma once
// The one crossing between the core's char16_t text and Win32's wchar_t (the same
// 16-bit representation on Windows).
#include <windows.h>

#include <string>

#include "foundation/pstring.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

inline const wchar_t *AsWide(const char16_t *text) { return reinterpret_cast<const wchar_t *>(text); }
inline wchar_t *AsWide(char16_t *text) { return reinterpret_cast<wchar_t *>(text); }
inline const char16_t *AsU16(const wchar_t *text) { return reinterpret_cast<const char16_t *>(text); }
inline char16_t *AsU16(wchar_t *text) { return reinterpret_cast<char16_t *>(text); }

// UTF-8 (formatted with snprintf) to wide text for a window.
std::wstring Utf8ToWide(const char *utf8);
