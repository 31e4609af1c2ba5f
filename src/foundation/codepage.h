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
// Page 65001 is UTF-8: a label's bytes are a UTF-8 sequence, decoded and encoded here on both
// builds. For other pages the native build knows 1250, 1251 and 1252 (any other page has no
// characters above 0x7F); Win32 asks the system, with the same results for those three.
//
// Code that shows a map's text or stores typed text into a map uses the overloads that take the
// map (model/map_text.h): they pick the page the map's labels are meant in.
#include "foundation/pstring.h"

constexpr unsigned kDefaultCodePage = 1252;
constexpr unsigned kUtf8CodePage = 65001;

// One unit to the byte a saver writes. Units that widening produces (U+0000..U+007F and
// U+FF80..U+FFFF) keep their low byte; any other unit becomes its byte in the code page, or '?'
// when the page cannot hold it. A non-ASCII unit never gives a byte below 0x80.
unsigned char NarrowUnit(char16_t unit, unsigned codepage = kDefaultCodePage) noexcept;

// Map text for display: U+FF80..U+FFFF become the characters of bytes 0x80..0xFF in the code
// page (in UTF-8, of the byte sequences they spell). A byte the page leaves undefined, or that
// is no part of a valid UTF-8 sequence, keeps its unit, so EncodeMapText gives it back.
pstring DecodeMapText(const pstring &text, unsigned codepage = kDefaultCodePage);

// Units DecodeMapText gives for the text, counted without making it.
size_t DecodedMapTextLength(const pstring &text, unsigned codepage = kDefaultCodePage);

// Typed text for storing: characters the code page has above 0x7F become the units
// U+FF80..U+FFFF of their bytes (in UTF-8 every character does, as its byte sequence). ASCII and
// U+FF80..U+FFFF stay; characters the page lacks stay too (the saver narrows them to '?').
pstring EncodeMapText(const pstring &typed, unsigned codepage = kDefaultCodePage);
