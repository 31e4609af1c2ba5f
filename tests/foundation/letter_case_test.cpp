#include "foundation/letter_case.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <cwctype>
#endif

namespace {

TEST(UpperCaseUnit, SmallLettersGetTheirCapitals) {
  struct row_t {
    char16_t small, capital;
  };
  const row_t rows[] = {
      {u'a', u'A'}, {u'z', u'Z'}, {u'é', u'É'}, {u'ü', u'Ü'}, {u'ÿ', u'Ÿ'}, {u'ł', u'Ł'},   // Latin
      {u'ž', u'Ž'}, {u'ő', u'Ő'}, {u'ı', u'I'}, {u'ж', u'Ж'}, {u'ё', u'Ё'}, {u'ґ', u'Ґ'},   // Cyrillic
      {u'α', u'Α'}, {u'ς', u'Σ'}, {u'ώ', u'Ώ'}, {u'ƒ', u'Ƒ'},
  };
  for (const row_t &row : rows) EXPECT_EQ(UpperCaseUnit(row.small), row.capital) << int(row.small);
  // Capitals, digits, signs and letters without a one-unit capital stay.
  for (char16_t same : {u'A', u'É', u'Ł', u'Ж', u'5', u'ß', u'÷', char16_t{0xFF80}, char16_t{0x4E2D}})
    EXPECT_EQ(UpperCaseUnit(same), same) << int(same);
}

// The system's own case table, where the C library's towupper would only know ASCII.
char16_t SystemUpper(char16_t unit) {
#ifdef _WIN32
  wchar_t text[1] = {static_cast<wchar_t>(unit)};
  CharUpperBuffW(text, 1);
  return static_cast<char16_t>(text[0]);
#else
  return static_cast<char16_t>(std::towupper(static_cast<wint_t>(unit)));
#endif
}

TEST(UpperCaseUnit, AgreesWithTheSystemOverLatinGreekAndCyrillic) {
#ifndef _WIN32
  const char *saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = saved ? saved : "C";
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
#endif
  for (char16_t u = 0; u < 0x530; ++u) {
    // The system also knows capitals outside these letters (Latin Extended-B but ƒ, archaic
    // Greek and Greek symbols); no map code page holds them.
    if (u >= 0x180 && u < 0x386 && u != 0x192) continue;
    if (u > 0x3CE && u < 0x400) continue;
#ifdef _WIN32
    // The Windows table leaves the micro sign, dotless i, long s and final sigma as they are;
    // the table follows Unicode (and glibc) there.
    if (u == 0xB5 || u == 0x131 || u == 0x17F || u == 0x3C2) continue;
#endif
    EXPECT_EQ(UpperCaseUnit(u), SystemUpper(u)) << std::hex << int(u);
  }
#ifndef _WIN32
  std::setlocale(LC_CTYPE, restore.c_str());
#endif
}

}  // namespace
