// Recent lists over the settings store (in memory natively, the registry under Wine).
#include "shell/recent_list.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings.h"

namespace {

constexpr const char16_t *kPrefix = u"TestRecent";

// One character follows the prefix, so 3 gives "TestRecent3", while 10 and 11 give ':' and ';',
// the characters after '9'.
std::u16string Name(int i) { return std::u16string(kPrefix) + static_cast<char16_t>(u'0' + i); }

std::u16string Stored(int i) {
  char16_t text[kRecentEntryUnits];
  ReadSettingString(Name(i).c_str(), text, sizeof text, u"<none>");
  return text;
}

class RecentListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenSettingsKey();
    ASSERT_NE(SettingsKey, nullptr);
    // Clears values that an interrupted earlier run may have left behind.
    Forget();
  }
  void TearDown() override { Forget(); }
  void Forget() {
    // Twelve slots cover the ten stored entries and two beyond them.
    for (int i = 0; i < 12; ++i) PlatformDeleteSetting(SettingsKey, Name(i).c_str());
  }
  void Store(int i, const std::u16string &text) { WriteSettingString(Name(i).c_str(), text.c_str()); }
};

TEST_F(RecentListTest, ReadingStopsAtTheFirstMissingOrEmptyValue) {
  Store(0, u"a.mp");
  Store(1, u"b.mp");
  Store(2, u"c.mp");
  Store(4, u"e.mp");  // hidden behind the missing 3
  recent_list_t list(kPrefix);
  list.Load();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2], u"c.mp");

  // Slot 2 still holds c.mp but can't be reached past the empty slot 1. The size of 1 also shows
  // that a second Load replaces the earlier entries instead of appending.
  Store(1, u"");
  list.Load();
  EXPECT_EQ(list.size(), 1u);
  // A text that is not REG_SZ reads as empty and ends the list.
  const uint32_t number = 5;
  PlatformWriteSetting(SettingsKey, Name(0).c_str(), kSettingTypeDword, &number, 4);
  list.Load();
  EXPECT_EQ(list.size(), 0u);
}

TEST_F(RecentListTest, AnEntryAddedAgainMovesToTheFrontAndTheListIsRewrittenInOrder) {
  for (int i = 0; i < 6; ++i) Store(i, u"map" + std::u16string(1, u'0' + i) + u".mp");
  recent_list_t list(kPrefix);
  list.Load();
  // The order becomes 3, 0, 1, 2, 4, 5: entries ahead of the old place move down by one, those
  // behind it stay.
  list.Add(u"map3.mp");
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], u"map3.mp");
  EXPECT_EQ(list[1], u"map0.mp");
  EXPECT_EQ(list[3], u"map2.mp");
  EXPECT_EQ(list[4], u"map4.mp");
  EXPECT_EQ(Stored(0), u"map3.mp");
  EXPECT_EQ(Stored(3), u"map2.mp");
  EXPECT_EQ(Stored(4), u"map4.mp");
  EXPECT_EQ(Stored(5), u"map5.mp");
}

TEST_F(RecentListTest, ElevenMapsKeepElevenInMemoryAndTenInTheSettings) {
  recent_list_t list(kPrefix);
  // Adds "ma" to "mk", each at the front, so "mb" lands in slot 9 and "ma", the eleventh, is kept
  // in memory only.
  for (int i = 0; i < 11; ++i) list.Add((u"m" + std::u16string(1, u'a' + i)).c_str());
  EXPECT_EQ(list.size(), 11u);
  EXPECT_EQ(list[0], u"mk");
  EXPECT_EQ(Stored(9), u"mb");
  EXPECT_EQ(Stored(10), u"<none>");
  // Comparison is exact: another case is another entry.
  list.Add(u"MK");
  EXPECT_EQ(list.size(), 12u);
}

TEST_F(RecentListTest, LongTextsAreCutTo259UnitsAndA200UnitPathReadsBackWhole) {
  recent_list_t list(kPrefix);
  list.Add(std::u16string(300, u'x').c_str());
  EXPECT_EQ(list[0].size(), 259u);
  // 3 units of drive prefix and 197 of name make 200.
  std::u16string path = u"C:\\" + std::u16string(197, u'p');
  list.Add(path.c_str());
  // A second list has nothing in memory, so what it shows must come from the settings.
  recent_list_t again(kPrefix);
  again.Load();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0], path);
  EXPECT_EQ(again[1].size(), 259u);
}

TEST(RecentFileExists, ShortPathsCountAsExistingWithoutAsking) {
  // Static, so that the lambda can count without a capture.
  static int asked = 0;
  auto never = [](const char16_t *) {
    ++asked;
    return false;
  };
  EXPECT_TRUE(RecentFileExists(u"", never));
  EXPECT_TRUE(RecentFileExists(u"C:", never));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(RecentFileExists(u"C:\\gone.mp", never));
  EXPECT_EQ(asked, 1);
}

}  // namespace
