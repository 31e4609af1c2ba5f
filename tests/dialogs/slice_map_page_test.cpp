/*
 * Checks which cell sizes OK accepts, how the two size texts travel to the settings and back, and
 * how a line is cut into cells. The first test works on plain texts, parsing each and passing the
 * outcome to IsSliceCellSize. The others run on a fixture that deletes both stored sizes before
 * and after each test, so a first read finds the defaults.
 */
#include "dialogs/slice_map_dialog.h"

#include "editing/geometry_pass_fixture.h"
#include "foundation/settings.h"
#include "foundation/text_scan.h"

using namespace editing_test;

namespace {

// What OK accepts, from the text as the field reads it.
TEST(SliceMapPage, CellSizesAboveOneTenThousandthOfADegree) {
  struct row_t {
    const char16_t *text;
    bool accepted;
  } const rows[] = {
      {u"0.040", true}, {u"0.00011", true}, {u" 2", true},   {u"0.0001", false}, {u"0.00009", false},
      {u"0", false},    {u"-0.5", false},   {u"", false},    {u"abc", false},    {u"1.5e3", false},
      {u"0.04x", false},
  };
  for (const row_t &r : rows) {
    SCOPED_TRACE(ToUtf8(r.text));
    const pstring text(r.text);
    const char16_t *end = nullptr;
    float value = 0;
    // A number with anything after it counts as unread, which is why "0.04x" is refused although
    // 0.04 alone would pass.
    const bool real = ParseFloatW(text.c_str(), text.c_str() + text.length(), &end, &value) &&
                      end == text.c_str() + text.length();
    EXPECT_EQ(IsSliceCellSize(real, value), r.accepted);
  }
}

class SliceMapPageTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // Forget deletes through SettingsKey, so the key has to be open first.
    OpenSettingsKey();
    Forget();
  }
  void TearDown() override {
    Forget();
    EditingTest::TearDown();
  }
  static void Forget() {
    for (const char16_t *name : {u"SliceMap_Width", u"SliceMap_Height"}) PlatformDeleteSetting(SettingsKey, name);
  }
};

TEST_F(SliceMapPageTest, TextsComeFromTheSettingsAndGoBack) {
  const slice_map_texts_t defaults = ReadSliceMapTexts();
  EXPECT_EQ(ToUtf8(defaults.width.c_str()), "0.040");
  EXPECT_EQ(ToUtf8(defaults.height.c_str()), "0.040");
  WriteSettingString(u"SliceMap_Width", u"0.5");
  WriteSettingString(u"SliceMap_Height", u"0.25");
  slice_map_texts_t texts = ReadSliceMapTexts();
  EXPECT_EQ(ToUtf8(texts.width.c_str()), "0.5");
  EXPECT_EQ(ToUtf8(texts.height.c_str()), "0.25");
  texts.width = u"0.125";
  StoreSliceMapTexts(texts);
  EXPECT_EQ(ToUtf8(ReadSliceMapTexts().width.c_str()), "0.125");
  // Longer than a field holds: the default.
  WriteSettingString(u"SliceMap_Height", u"0.12345678901234567890123456789012");
  // The text has 34 characters. It is dropped whole, because cutting it short would leave a
  // readable but different size.
  EXPECT_EQ(ToUtf8(ReadSliceMapTexts().height.c_str()), "0.040");
}

TEST_F(SliceMapPageTest, SlicesFromTheOrigin) {
  // With cells 0.05 wide the pieces run from 0.01 to 0.05, 0.05 to 0.10 and 0.10 to 0.13. The
  // height of 1 adds no cut, since y stays at 0.5.
  map_object_t *line = AddLine({{0.01f, 0.5f}, {0.13f, 0.5f}});
  ASSERT_TRUE(SliceMapWithCells({0.05, 1}));
  EXPECT_EQ(LiveElements(*line).size(), 3u) << "cut at 0.05 and 0.10";
}

}  // namespace
