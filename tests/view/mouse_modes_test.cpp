// Tool-mode framework: the move filter, routing of presses, switching modes, the drag and
// zoom modes over the view.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "view/map_scroll.h"
#include "view/modes/mouse_modes.h"
#include "view/modes/nav_modes.h"
#include "fake_mode_host.h"
#include "view_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class FakeHost : public view_test::FakeModeHost {
 public:
  // Brushes made (their colours) and objects deleted; a brush is its 1-based number.
  std::vector<uint32_t> brushes;
  std::vector<uintptr_t> deleted;
  void *MakeSolidBrush(uint32_t color) override {
    brushes.push_back(color);
    return reinterpret_cast<void *>(static_cast<uintptr_t>(brushes.size()));
  }
  void DeleteDrawObject(void *object) override { deleted.push_back(reinterpret_cast<uintptr_t>(object)); }
};

// Records what reaches it; stands in for mode 2.
class ProbeMode : public CMouseMode {
 public:
  Calls seen;
  bool Init() override { return true; }
  void Activate() override { seen.push_back("Activate"); }
  void Deactivate() override { seen.push_back("Deactivate"); }
  void OnButtonDown(int32_t x, int32_t y, uint32_t) override { Note("Down", x, y); }
  void OnButtonUp(int32_t x, int32_t y, uint32_t) override { Note("Up", x, y); }
  void OnTapAndHold(int32_t x, int32_t y, uint32_t) override { Note("Hold", x, y); }
  void OnMove(int32_t x, int32_t y, uint32_t) override { Note("Move", x, y); }

 private:
  void Note(const char *what, int32_t x, int32_t y) {
    seen.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  }
};

class MouseModesTest : public view_test::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    if (!SettingsKey) OpenSettingsKey();
    ModeHost = &host;
    std::copy(MouseModes, MouseModes + kMouseModeCount, saved);
    MouseModes[kDragMode] = &DragModeObject;
    MouseModes[kZoomMode] = &ZoomModeObject;
    MouseModes[kSelectMode] = &probe;
    CurrentMouseMode = nullptr;
    MouseState = mouse_state_t{};
    ASSERT_TRUE(InitMouseModes());
    SetBounds({10.0f, 50.0f, 11.0f, 51.0f}, 0.64f);
    TheView.scale = 100.0f;
    UpdateViewTransform();
    probe.seen.clear();
    host.repaints = 0;
    trova_test::ResetServiceFakes();
  }
  void TearDown() override {
    EndModeCapture();
    std::copy(saved, saved + kMouseModeCount, MouseModes);
    CurrentMouseMode = nullptr;
    ModeHost = nullptr;
    ViewTest::TearDown();
  }
  FakeHost host;
  ProbeMode probe;
  CMouseMode *saved[kMouseModeCount] = {};
};

TEST_F(MouseModesTest, MoveFilterDropsJitterOfTheFirstSecondOnly) {
  SetMouseMode(kSelectMode);
  probe.seen.clear();
  host.ticks = 0;
  MapPointerDown(100, 100, 0);
  host.ticks = 500;
  MapPointerMove(102, 102, 0);  // within 2 px, within the second: dropped
  host.ticks = 600;
  MapPointerMove(103, 100, 0);  // 3 px away: seen, and the filter ends
  host.ticks = 700;
  MapPointerMove(101, 101, 0);  // back near the press: seen now
  EXPECT_EQ(probe.seen, (Calls{"Down 100,100", "Move 103,100", "Move 101,101"}));

  probe.seen.clear();
  host.ticks = 10000;
  MapPointerDown(50, 50, 0);
  host.ticks = 11001;
  MapPointerMove(51, 50, 0);  // close, but after 1000 ms
  EXPECT_EQ(probe.seen, (Calls{"Down 50,50", "Move 51,50"}));
}

TEST_F(MouseModesTest, HeldPressIsTapAndHoldOutsideTheDragMode) {
  host.gesture = kGestureContextMenu;
  SetMouseMode(kSelectMode);
  probe.seen.clear();
  MapPointerDown(40, 60, 0);
  EXPECT_EQ(probe.seen, (Calls{"Hold 40,60"}));
  EXPECT_FALSE(MapTapFlag);

  // The zoom mode zooms out one step about the held point, no band begins.
  SetMouseMode(kZoomMode);
  const float before = TheView.scale;
  MapPointerDown(120, 134, 0);
  EXPECT_FALSE(MouseState.captured);
  EXPECT_GT(TheView.scale, before);

  // The drag mode never asks the recogniser: a held press begins a drag.
  SetMouseMode(kDragMode);
  MapPointerDown(120, 134, 0);
  EXPECT_TRUE(MouseState.captured);
  EXPECT_TRUE(MapTapFlag);
}

TEST_F(MouseModesTest, SwitchingModes) {
  SetMouseMode(kSelectMode);
  EXPECT_EQ(probe.seen, (Calls{"Activate"}));
  EXPECT_EQ(host.repaints, 1);
  EXPECT_EQ(ReadSettingDword(u"SelectMode", 99), 2u);
  // The current mode again: nothing at all.
  probe.seen.clear();
  SetMouseMode(kSelectMode);
  EXPECT_TRUE(probe.seen.empty());
  EXPECT_EQ(host.repaints, 1);
  // Above 5 is the drag mode, recorded as 0.
  SetMouseMode(9);
  EXPECT_EQ(probe.seen, (Calls{"Deactivate"}));
  EXPECT_EQ(CurrentMouseMode, MouseModes[kDragMode]);
  EXPECT_EQ(CurrentMouseModeIndex, 0);
  EXPECT_EQ(ReadSettingDword(u"SelectMode", 99), 0u);
}

TEST_F(MouseModesTest, NothingReachesTheModeWhileLoadingOrWithoutMap) {
  SetMouseMode(kSelectMode);
  probe.seen.clear();
  LoaderBusy = 1;
  MapPointerDown(10, 10, 0);
  MapPointerMove(30, 30, 0);
  MapPointerUp(30, 30, 0);
  EXPECT_TRUE(probe.seen.empty());
  LoaderBusy = 0;
  SetBounds(kEmptyRect);
  MapPointerDown(10, 10, 0);
  MapPointerMove(40, 40, 0);
  EXPECT_FALSE(ForwardCommandToMode(kCmdDragMap));
  EXPECT_TRUE(probe.seen.empty());
}

TEST_F(MouseModesTest, DoubleTapDefaultsToASecondPress) {
  SetMouseMode(kSelectMode);
  probe.seen.clear();
  MapPointerDoubleTap(7, 8, 0);
  EXPECT_EQ(probe.seen, (Calls{"Down 7,8"}));
}

TEST_F(MouseModesTest, DragPansByTheDraggedDistanceAndRendersOnceAtTheEnd) {
  SetScrollPosition(200, 200);
  SetScrollRecordsFromView();
  const int32_t sx = TheView.scroll_x, sy = TheView.scroll_y;
  host.ticks = 0;
  MapPointerDown(100, 100, 0);
  host.ticks = 50;
  MapPointerMove(130, 90, 0);  // 30 right, 10 up
  EXPECT_EQ(TheView.pending_pan_x, -30);
  EXPECT_EQ(TheView.pending_pan_y, -10);
  EXPECT_TRUE(PanPending);
  EXPECT_EQ(trova_test::TakeServiceCalls(), (Calls{"RepaintMapWindow"}));
  EXPECT_TRUE(MapPointerUp(130, 90, 0) == false);  // the move cleared the tap
  EXPECT_EQ(TheView.scroll_x, sx - 30);
  EXPECT_EQ(TheView.scroll_y, sy - 10);
  EXPECT_EQ(TheView.pending_pan_x, 0);
  EXPECT_EQ(trova_test::TakeServiceCalls(), (Calls{"RedrawMap"}));
}

TEST_F(MouseModesTest, ZoomModeTapBandAndEscape) {
  SetMouseMode(kZoomMode);
  const float start = TheView.scale;
  // A tap: one step in about the tapped point.
  MapPointerDown(60, 60, 0);
  MapPointerUp(60, 60, 0);
  EXPECT_NEAR(TheView.scale, RoundScale(start * kZoomInFactor), 1e-3);

  // A band drawn either way: centred on its middle, zoomed by the larger ratio (the width).
  struct band_t { int32_t x0, y0, x1, y1; };
  float scales[2];
  point_t centres[2];
  const band_t bands[2] = {{20, 40, 140, 70}, {140, 70, 20, 40}};
  for (int i = 0; i < 2; ++i) {
    TheView.scale = 100.0f;
    UpdateViewTransform();
    SetScrollPosition(0, 0);
    point_t expected;
    ScreenToMap(80, 55, expected);
    MapPointerDown(bands[i].x0, bands[i].y0, 0);
    host.ticks += 2000;
    MapPointerMove(bands[i].x1, bands[i].y1, 0);
    MapPointerUp(bands[i].x1, bands[i].y1, 0);
    scales[i] = TheView.scale;
    ScreenToMap(120, 134, centres[i]);
    EXPECT_NEAR(centres[i].x, expected.x, 2.0f / TheView.pixels_per_degree_x) << i;
    EXPECT_NEAR(centres[i].y, expected.y, 2.0f / TheView.pixels_per_degree_y) << i;
  }
  EXPECT_FLOAT_EQ(scales[0], RoundScale(100.0f * 0.5f));
  EXPECT_FLOAT_EQ(scales[0], scales[1]);

  // Escape during a band: no zoom.
  const float before = TheView.scale;
  MapPointerDown(10, 10, 0);
  host.ticks += 2000;
  MapPointerMove(100, 100, 0);
  ForwardEscapeToMode();
  MapPointerUp(100, 100, 0);
  EXPECT_FALSE(MouseState.captured);
  EXPECT_EQ(TheView.scale, before);
}

TEST_F(MouseModesTest, ZoomModeOwnsOneGreyBrushFromInitToDestroy) {
  DestroyMouseModes();  // what SetUp's initialisation made
  host.brushes.clear();
  host.deleted.clear();
  // Initialised twice and destroyed twice: one brush, deleted once; a new one after that.
  ASSERT_TRUE(InitMouseModes());
  ASSERT_TRUE(InitMouseModes());
  EXPECT_EQ(host.brushes, std::vector<uint32_t>{0x808080u});
  DestroyMouseModes();
  DestroyMouseModes();
  EXPECT_EQ(host.deleted, std::vector<uintptr_t>{1u});
  ASSERT_TRUE(InitMouseModes());
  EXPECT_EQ(host.brushes.size(), 2u);
}

TEST(ZoomBand, ClosedLineInsideTheCorners) {
  screen_point_t p[5];
  ZoomBandPolyline({50, 10}, {20, 40}, p);
  const screen_point_t want[5] = {{21, 11}, {50, 11}, {50, 40}, {21, 40}, {21, 11}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p[i].x, want[i].x) << i;
    EXPECT_EQ(p[i].y, want[i].y) << i;
  }
}

}  // namespace
