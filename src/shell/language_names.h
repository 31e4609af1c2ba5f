#pragma once
// Language-module file names: "0407.rll" names language 0x407.
#include <cstdint>

// Leading blanks skipped, then hexadecimal digits up to the first other character; false
// without a digit.
bool ParseHexLanguageId(const char16_t *name, uint32_t &id);
