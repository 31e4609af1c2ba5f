#pragma once
// Upper and lower case of one UTF-16 unit, the same on every build: a table made from python3's
// Unicode data (scripts/make_case_tables.py), so that a label converted on the handheld and in
// the native tests comes out alike. Only one-to-one changes count: a character whose other case
// is several characters ("ß" -> "SS") or lies outside the BMP stays as it is; surrogates stay.
char16_t UpperCaseUnit(char16_t unit) noexcept;
char16_t LowerCaseUnit(char16_t unit) noexcept;
