// The settings store on Wine's registry, checked through the registry's own functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenSettingsKey();
    ASSERT_NE(SettingsKey, nullptr);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QUILLBERG\\TROVA", 0, KEY_ALL_ACCESS, &key_),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegDeleteValueW(key_, L"UiTestNumber");
    RegDeleteValueW(key_, L"UiTestText");
    RegCloseKey(key_);
  }
  HKEY key_ = nullptr;
};

TEST_F(RegistryTest, WritesLandUnderTheProgramKeyWithRegistryTypes) {
  ASSERT_EQ(WriteSettingDword(u"UiTestNumber", 1234), ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExW(key_, L"UiTestNumber", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(value, 1234u);

  ASSERT_EQ(WriteSettingString(u"UiTestText", u"C:\\Tracks"), ERROR_SUCCESS);
  wchar_t text[32];
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(key_, L"UiTestText", nullptr, &type, reinterpret_cast<BYTE *>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 20u) << "nine characters and the zero";
  EXPECT_EQ(std::wstring(text), L"C:\\Tracks");
}

TEST_F(RegistryTest, ValuesSetByOthersFollowTheTypeRules) {
  const wchar_t digits[] = L"1234";
  ASSERT_EQ(RegSetValueExW(key_, L"UiTestNumber", 0, REG_SZ, reinterpret_cast<const BYTE *>(digits), sizeof digits),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadSettingDword(u"UiTestNumber", 77), 77u) << "a REG_SZ read as a number";
  char16_t buffer[32];
  ReadSettingString(u"UiTestNumber", buffer, sizeof buffer, u"def");
  EXPECT_EQ(std::u16string(buffer), u"1234");

  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key_, L"UiTestText", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4),
            ERROR_SUCCESS);
  ReadSettingString(u"UiTestText", buffer, sizeof buffer, u"def");
  EXPECT_EQ(std::u16string(buffer), u"def") << "a REG_DWORD read as text";

  // 32 characters without a zero fill a 32-unit buffer exactly.
  const std::wstring full(32, L'z');
  ASSERT_EQ(RegSetValueExW(key_, L"UiTestText", 0, REG_SZ, reinterpret_cast<const BYTE *>(full.data()), 64),
            ERROR_SUCCESS);
  // Wine asks room for the zero it adds and so gives the default; Windows hands the text over
  // and it is ended at the last unit. Either way it ends within the buffer.
  buffer[31] = u'X';
  ReadSettingString(u"UiTestText", buffer, sizeof buffer, u"def");
  const std::u16string got(buffer, std::char_traits<char16_t>::length(buffer) < 32 ? std::char_traits<char16_t>::length(buffer) : 32);
  EXPECT_TRUE(got == u"def" || got == std::u16string(31, u'z')) << "length " << got.size();
}

}  // namespace
