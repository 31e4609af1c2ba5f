/*
 * Builds the code page list and checks its ASCII entry, the filter on page numbers and the row
 * names. Names come from the system on Windows; elsewhere the whole list is compared as text.
 */
#include "model/codepage_list.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/format_text.h"

namespace {

TEST(CodePageList, AsciiFirstThenSupportedPagesFiltered) {
  // Building twice shows that the list is replaced, not extended: doubled rows would break the
  // exact comparison at the end.
  for (int round = 0; round < 2; ++round) {
    BuildCodePageList();
    ASSERT_FALSE(CodePageList.empty());
    EXPECT_EQ(CodePageList[0].codepage, 0u);
    EXPECT_EQ(ToUtf8(CodePageList[0].name.c_str()), "0 (7-bit ASCII)");
    bool has_1252 = false;
    for (size_t i = 1; i < CodePageList.size(); ++i) {
      const uint32_t cp = CodePageList[i].codepage;
      // Pages from 1000 to 1200 and above 1300 must be gone, so 932 and 1252 pass.
      EXPECT_TRUE(cp <= 1300 && (cp < 1000 || cp > 1200)) << cp;
      EXPECT_FALSE(CodePageList[i].name.empty()) << cp;
      has_1252 |= cp == 1252;
    }
    EXPECT_TRUE(has_1252);
  }
#ifdef _WIN32
  // The system names its pages (GetCPInfoExA, looked up at run time).
  for (const codepage_entry_t &e : CodePageList) {
    if (e.codepage == 1252) {
      // More than four characters means more than the bare number.
      EXPECT_GT(e.name.length(), 4u) << ToUtf8(e.name.c_str());
    }
  }
#else
  // The native system list: the filter drops 1200, 20127 and 65001; an unnamed page shows its number.
  std::string rows;
  for (const codepage_entry_t &e : CodePageList)
    rows += std::to_string(e.codepage) + "=" + ToUtf8(e.name.c_str()) + "\n";
  EXPECT_EQ(rows,
            "0=0 (7-bit ASCII)\n"
            "437=437   (OEM - United States)\n"
            "850=850   (OEM - Multilingual Latin I)\n"
            "874=874\n"
            "932=932   (ANSI/OEM - Japanese Shift-JIS)\n"
            "1250=1250  (ANSI - Central Europe)\n"
            "1251=1251  (ANSI - Cyrillic)\n"
            "1252=1252  (ANSI - Latin I)\n");
#endif
}

}  // namespace
