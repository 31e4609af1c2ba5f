#pragma once
// Map bytes and the code page they are meant in.
//
// A map's 8-bit text is kept widened: bytes 0x80..0xFF as the units U+FF80..U+FFFF, so that every
// byte survives a load and a save. Narrowing a unit that widening cannot produce (typed text) goes
// through a code page, so a typed letter never becomes a control byte (U+010D would otherwise be
// CR). Where map text meets a person it is decoded through the map's code page, and typed text is
// encoded back before it is stored.
//
// Code page 0 (a map header's "7-bit ASCII", i.e. no page named) uses the default page 1252.
// The native build knows 1250, 1251 and 1252 (any other page has no characters above 0x7F);
// Win32 asks the system, with the same results for those three.
#include "foundation/pstring.h"

constexpr unsigned kDefaultCodePage = 1252;
// Map text in UTF-8: its bytes are kept widened like any other, and decoded as sequences.
constexpr unsigned kUtf8CodePage = 65001;

// One unit to the byte a saver writes. Units that widening produces (U+0000..U+007F and
// U+FF80..U+FFFF) keep their low byte; any other unit becomes its byte in the code page, or '?'
// when the page cannot hold it. A non-ASCII unit never gives a byte below 0x80.
unsigned char NarrowUnit(char16_t unit, unsigned codepage = kDefaultCodePage) noexcept;

// Map text for display: U+FF80..U+FFFF become the characters of bytes 0x80..0xFF in the code
// page. A byte the page leaves undefined keeps its unit, so EncodeMapText gives it back.
pstring DecodeMapText(const pstring &text, unsigned codepage = kDefaultCodePage);

// Typed text for storing: characters the code page has above 0x7F become the units
// U+FF80..U+FFFF of their bytes. ASCII and U+FF80..U+FFFF stay; characters the page lacks stay
// too (the saver narrows them to '?').
pstring EncodeMapText(const pstring &typed, unsigned codepage = kDefaultCodePage);
