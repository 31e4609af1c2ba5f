// The colour and width settings as the renderer and the options pages read them.
#include "view/drawing_settings.h"

#include "foundation/settings.h"
#include "model/object_extra.h"
#include "render_fixture.h"

namespace {

// Holds every setting these tests write. One that is written but not listed would keep its value
// into later tests, where a default is expected.
constexpr const char16_t *kNames[] = {u"Color_BG", u"TrackColor", u"TrackWidth", u"RouteColor",
                                      u"RouteWidth", u"Color_New",  u"Width_New"};

class DrawingSettings : public view_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    OpenSettingsKey();
    // Needs the key opened just above; values left by earlier tests would hide the defaults.
    Forget();
  }
  void TearDown() override {
    Forget();
    // A test that stops between the night and day calls would otherwise leave the night colours
    // on.
    ApplyDayColors();
    RenderTest::TearDown();
  }
  static void Forget() {
    for (const char16_t *name : kNames) PlatformDeleteSetting(SettingsKey, name);
  }
};

// Of the two defaults read again at night only the route's changes, from 0xFF0000 to 0x80FFFF; the
// track's stays 0x808080.
TEST_F(DrawingSettings, DefaultsFollowTheSchemeAndOnlyFourByteDwordsCount) {
  EXPECT_EQ(ReadBackgroundColor(), 0xFFFFFFu);
  EXPECT_EQ(ReadTrackColor(), 0x808080u);
  EXPECT_EQ(ReadTrackWidth(), 3u);
  EXPECT_EQ(ReadRouteColor(), 0xFF0000u) << "by day";
  EXPECT_EQ(ReadRouteWidth(), 3u);
  EXPECT_EQ(ReadNewObjectColor(), 0x808080u);
  EXPECT_EQ(ReadNewObjectWidth(), 1u);
  ApplyNightColors();
  EXPECT_EQ(ReadRouteColor(), 0x80FFFFu) << "at night";
  EXPECT_EQ(ReadTrackColor(), 0x808080u);
  ApplyDayColors();

  const char16_t text[] = u"255";
  PlatformWriteSetting(SettingsKey, u"TrackColor", kSettingTypeString, text, sizeof text);
  EXPECT_EQ(ReadTrackColor(), 0x808080u) << "REG_SZ reads as the default";
  const uint16_t narrow = 9;
  // The type is right but the size is 2 bytes, so the stored 9 is ignored and the default 1 comes
  // back.
  PlatformWriteSetting(SettingsKey, u"Width_New", kSettingTypeDword, &narrow, sizeof narrow);
  EXPECT_EQ(ReadNewObjectWidth(), 1u) << "two bytes read as the default";
  // The readers do not clamp: a width the pages never store is used as it is.
  WriteSettingDword(u"TrackWidth", 40);
  EXPECT_EQ(ReadTrackWidth(), 40u);
}

// Both lines have the same type code, so only the flags tell them apart. The route is added first
// and drawn first, hence lines[0]; all stored values differ, so a swap would show.
TEST_F(DrawingSettings, TheRendererDrawsTracksAndRoutesInTheStoredColoursAndWidths) {
  map_object_t &route = Add(kKindPolyline, 0x06, {At(10, 20), At(200, 20)});
  route.flags |= kObjRoute;
  map_object_t &track = Add(kKindPolyline, 0x06, {At(10, 30), At(200, 30)});
  track.flags |= kObjTrack;
  WriteSettingDword(u"TrackColor", 0x00FF00);
  WriteSettingDword(u"TrackWidth", 5);
  WriteSettingDword(u"RouteColor", 0x0000FF);
  WriteSettingDword(u"RouteWidth", 7);
  WriteSettingDword(u"Color_BG", 0x102030);
  // The options are read after the writes, because they carry the values found at that moment.
  const view_test::CRecordingCanvas canvas = Render(ReadRenderOptions());
  const auto lines = canvas.Of("line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].color, 0x0000FFu);
  EXPECT_EQ(lines[0].width, 7);
  EXPECT_EQ(lines[1].color, 0x00FF00u);
  EXPECT_EQ(lines[1].width, 5);
  EXPECT_EQ(ReadRenderOptions().background, 0x102030u);
}

}  // namespace
