// Runs natively on the in-memory store and under Wine on the real registry.
#include "foundation/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDefault = 77;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenSettingsKey();
    ASSERT_NE(SettingsKey, nullptr);
    Forget();
  }
  void TearDown() override {
    Forget();
  }
  void Forget() {
    for (const char16_t *name : {kName, kOther}) PlatformDeleteSetting(SettingsKey, name);
  }
  // A raw value of any type and size, as another program or an older version may leave it.
  void Plant(uint32_t type, const void *data, uint32_t size) {
    ASSERT_EQ(PlatformWriteSetting(SettingsKey, kName, type, data, size), kSettingsOk);
  }
  void PlantText(const std::u16string &text, bool with_zero) {
    Plant(kSettingTypeString, text.c_str(), static_cast<uint32_t>((text.size() + (with_zero ? 1 : 0)) * 2));
  }
  static constexpr const char16_t *kName = u"TestSettingValue";
  static constexpr const char16_t *kOther = u"TestSettingOther";
};

// Reads a text into a buffer of `units` that starts full of 'X', so a missing zero shows.
std::u16string ReadText(const char16_t *name, size_t units, const char16_t *def) {
  std::vector<char16_t> buffer(units + 1, u'X');
  ReadSettingString(name, buffer.data(), units * 2, def);
  EXPECT_EQ(buffer[units], u'X') << "wrote past the buffer";
  size_t n = 0;
  while (n < units && buffer[n]) ++n;
  EXPECT_LT(n, units) << "text not terminated within the buffer";
  return std::u16string(buffer.data(), n);
}

TEST_F(SettingsTest, DwordTakesOnlyFourByteDwords) {
  const uint32_t five = 5;
  const uint64_t wide = 5;
  const uint16_t narrow = 5;
  const char16_t text[] = u"1234";
  struct Case {
    const char *what;
    uint32_t type;
    const void *data;
    uint32_t size;
    uint32_t expected;
  } cases[] = {
      {"REG_DWORD of 4 bytes", kSettingTypeDword, &five, 4, 5},
      {"REG_DWORD of 2 bytes", kSettingTypeDword, &narrow, 2, kDefault},
      {"REG_DWORD of 8 bytes", kSettingTypeDword, &wide, 8, kDefault},
      {"REG_DWORD of 0 bytes", kSettingTypeDword, &five, 0, kDefault},
      {"REG_SZ holding digits", kSettingTypeString, text, sizeof text, kDefault},
      {"REG_BINARY of 4 bytes", kSettingTypeBinary, &five, 4, kDefault},
  };
  for (const Case &c : cases) {
    Plant(c.type, c.data, c.size);
    EXPECT_EQ(ReadSettingDword(kName, kDefault), c.expected) << c.what;
  }
  EXPECT_EQ(ReadSettingDword(kOther, kDefault), kDefault) << "missing value";
}

TEST_F(SettingsTest, BoolIsAnyNonZeroDword) {
  const uint32_t five = 5;
  const uint32_t zero = 0;
  Plant(kSettingTypeDword, &five, 4);
  EXPECT_TRUE(ReadSettingBool(kName, false));
  Plant(kSettingTypeDword, &zero, 4);
  EXPECT_FALSE(ReadSettingBool(kName, true));
  EXPECT_TRUE(ReadSettingBool(kOther, true)) << "missing value gives the default";
  const char16_t text[] = u"0";
  Plant(kSettingTypeString, text, sizeof text);
  EXPECT_TRUE(ReadSettingBool(kName, true)) << "REG_SZ gives the default";
}

TEST_F(SettingsTest, StringRules) {
  const std::u16string three_hundred(300, u'a');
  const std::u16string thirty_two(32, u'b');
  const uint32_t number = 0x00410041;  // "AA" if it were taken as text
  struct Case {
    const char *what;
    std::u16string stored;
    bool with_zero;
    size_t units;
    std::u16string expected;
  } cases[] = {
      {"plain text", u"C:\\Tracks", true, 260, u"C:\\Tracks"},
      {"empty text", u"", true, 32, u""},
      {"300 characters into 260 units", three_hundred, true, 260, u"def"},
      {"31 characters and zero fill 32 units", thirty_two.substr(0, 31), true, 32, thirty_two.substr(0, 31)},
      {"32 characters and zero into 32 units", thirty_two, true, 32, u"def"},
      {"no zero, shorter than the buffer", u"abcd", false, 32, u"abcd"},
  };
  for (const Case &c : cases) {
    PlantText(c.stored, c.with_zero);
    EXPECT_EQ(ReadText(kName, c.units, u"def"), c.expected) << c.what;
  }
  // A text without its zero that fills the buffer: the store hands it over whole and it is
  // ended at the last unit. Wine's registry instead asks room for the zero it would add, which
  // reads as the default; either way the text ends within the buffer (ReadText checks).
  PlantText(thirty_two, false);
  std::u16string full = ReadText(kName, 32, u"def");
#ifdef _WIN32
  if (full != u"def")
#endif
    EXPECT_EQ(full, thirty_two.substr(0, 31)) << "no zero, filling the buffer";
  Plant(kSettingTypeDword, &number, 4);
  EXPECT_EQ(ReadText(kName, 32, u"def"), u"def") << "REG_DWORD read as text";
  EXPECT_EQ(ReadText(kOther, 32, u"Garmin"), u"Garmin") << "missing value";
}

TEST_F(SettingsTest, WritesStoreRegistryTypesAndRoundTrip) {
  EXPECT_EQ(WriteSettingString(kName, u""), 0);
  uint32_t type = 0;
  uint32_t size = 16;
  char16_t raw[8];
  ASSERT_EQ(PlatformQuerySetting(SettingsKey, kName, &type, raw, &size), kSettingsOk);
  EXPECT_EQ(type, kSettingTypeString);
  EXPECT_EQ(size, 2u) << "empty text is its terminating zero";

  EXPECT_EQ(WriteSettingString(kName, u"Völker"), 0);
  EXPECT_EQ(ReadText(kName, 32, u"def"), u"Völker");

  EXPECT_EQ(WriteSettingBool(kOther, true), 0);
  uint32_t value = 0;
  size = 4;
  ASSERT_EQ(PlatformQuerySetting(SettingsKey, kOther, &type, &value, &size), kSettingsOk);
  EXPECT_EQ(type, kSettingTypeDword);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(value, 1u);

  EXPECT_EQ(WriteSettingDword(kOther, 0xFFFFFFFFu), 0);
  EXPECT_EQ(ReadSettingDword(kOther, kDefault), 0xFFFFFFFFu);
}

// The GPS protocol is written as "GPSProt" by the I/O options page and read as "GpsProt".
TEST_F(SettingsTest, NamesIgnoreCase) {
  EXPECT_EQ(WriteSettingDword(u"TESTSETTINGVALUE", 1), 0);
  EXPECT_EQ(ReadSettingDword(kName, kDefault), 1u);
  EXPECT_EQ(WriteSettingDword(u"testsettingvalue", 2), 0);
  EXPECT_EQ(ReadSettingDword(u"TestSETTINGValue", kDefault), 2u) << "one value, whatever the spelling";
  EXPECT_EQ(PlatformDeleteSetting(SettingsKey, u"TESTsettingVALUE"), kSettingsOk);
  EXPECT_EQ(ReadSettingDword(kName, kDefault), kDefault);
}

TEST_F(SettingsTest, WithoutKeyReadsGiveDefaultsAndWritesDoNothing) {
  const settings_key_t key = SettingsKey;
  SettingsKey = nullptr;
  EXPECT_EQ(WriteSettingDword(kName, 5), 0);
  EXPECT_EQ(WriteSettingString(kOther, u"x"), 0);
  EXPECT_EQ(ReadSettingDword(kName, kDefault), kDefault);
  EXPECT_TRUE(ReadSettingBool(kName, true));
  EXPECT_EQ(ReadText(kOther, 32, u"Garmin"), u"Garmin");
  SettingsKey = key;
  EXPECT_EQ(ReadSettingDword(kName, kDefault), kDefault) << "nothing was written";
  EXPECT_EQ(ReadText(kOther, 32, u"def"), u"def");
}

}  // namespace
