#include "foundation/pstring.h"

#include <gtest/gtest.h>

namespace {

TEST(PstringConstruction, EmptyInputsGiveNull) {
  const char16_t empty[] = u"";
  EXPECT_TRUE(pstring().is_null());
  EXPECT_TRUE(pstring(empty).is_null());
  EXPECT_TRUE(pstring(static_cast<const char16_t *>(nullptr)).is_null());
  EXPECT_TRUE(pstring(empty, empty).is_null());
  EXPECT_TRUE(pstring("abc", size_t{0}).is_null());
  EXPECT_EQ(pstring().length(), 0u);
  EXPECT_EQ(pstring().c_str()[0], u'\0');
}

TEST(PstringWidening, EveryByteSurvivesWideningAndNarrowing) {
  const char bytes[] = {'\x41', '\xE9', '\x00', '\xFF'};
  pstring s(bytes, 4);
  ASSERT_EQ(s.length(), 4u);
  EXPECT_EQ(s.c_str()[0], u'\x0041');
  EXPECT_EQ(s.c_str()[1], u'\xFFE9');
  EXPECT_EQ(s.c_str()[2], u'\x0000');
  EXPECT_EQ(s.c_str()[3], u'\xFFFF');
  for (int b = 1; b < 256; ++b) {
    char in[2] = {static_cast<char>(b), 0};
    char16_t wide[2];
    char out[2];
    NarrowToWide(in, wide);
    WideToNarrow(wide, out);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), b) << "byte " << b;
  }
}

}  // namespace
