#pragma once
// The single-byte code pages the program knows without the system's help (Central European 1250,
// Cyrillic 1251, Western 1252): the native build narrows and decodes through these, and the
// Win32 tests check the system's answers against them.

// The characters of bytes 0x80..0xFF (index byte - 0x80), 0 for a byte the page leaves
// undefined; null for any other code page.
const char16_t *SingleByteCodePageTable(unsigned codepage) noexcept;
