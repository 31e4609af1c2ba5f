// The editing modes in the real main and map windows over town.mp, driven with stylus messages
// as the system sends them; pixels read back from the composition buffer that every paint puts
// on the screen. Dialogs and menus run modally on this thread while a second thread reads and
// answers them. Pictures of the screen go beside the test (modes_*.bmp): the handheld's screen
// when the test runs in its virtual desktop (wine explorer /desktop=TROVA,240x320
// test_ui_modes.exe); outside it a full-screen dialog lays the main window out for the whole
// display, and later pictures show only its corner.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "editing/action_groups.h"
#include "editing/operations/selection_type.h"
#include "editing/undo_history.h"
#include "editing/editing_maps.h"
#include "foundation/geometry.h"
#include "foundation/settings.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "support/ui_windows.h"
#include "view/drawing_resources.h"
#include "view/map_window_win32.h"
#include "view/modes/mode_menus.h"
#include "view/modes/mouse_modes.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_win32.h"

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

LPARAM At(screen_point_t p) { return MAKELPARAM(p.x, p.y); }


// A press and a release as the stylus gives them: queued, so that the hold recogniser sees the
// release coming.
void PostTap(screen_point_t p) {
  PostMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(p));
  PostMessageW(MapWindow, WM_LBUTTONUP, 0, At(p));
  Pump();
}

void PostDrag(screen_point_t from, screen_point_t to) {
  PostMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
  PostMessageW(MapWindow, WM_MOUSEMOVE, MK_LBUTTON, At({(from.x + to.x) / 2, (from.y + to.y) / 2}));
  PostMessageW(MapWindow, WM_MOUSEMOVE, MK_LBUTTON, At(to));
  PostMessageW(MapWindow, WM_LBUTTONUP, 0, At(to));
  Pump();
}

void Command(UINT command) {
  SendMessageW(MainWindow, WM_COMMAND, command, 0);
  Pump();
}

COLORREF Shown(int x, int y) { return GetPixel(CompositionDC, x, y); }
COLORREF Rendered(int x, int y) { return GetPixel(BackBufferDC, x, y); }

// Pixels of the colour in the composition within r pixels of p.
int CountNear(screen_point_t p, int r, COLORREF color) {
  int n = 0;
  for (int y = p.y - r; y <= p.y + r; ++y)
    for (int x = p.x - r; x <= p.x + r; ++x) n += Shown(x, y) == color;
  return n;
}

// The visible popup menu of the thread, waited for up to two seconds. Only the class is read:
// reading a caption would send to the thread, which is in the menu's loop or waiting.
HWND WaitForPopupMenu(DWORD thread) {
  for (int waited = 0; waited < 2000; waited += 20) {
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM lparam) -> BOOL {
          wchar_t name[16];
          GetClassNameW(hwnd, name, 16);
          if (!IsWindowVisible(hwnd) || std::wstring(name) != L"#32768") return TRUE;
          *reinterpret_cast<HWND *>(lparam) = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found) return found;
    Sleep(20);
  }
  return nullptr;
}

map_object_t *ObjectLabelled(unsigned kind, const char16_t *label) {
  for (map_object_t &o : TheMap.lists[kind].objects)
    if (o.label == pstring(label)) return &o;
  return nullptr;
}

screen_point_t PixelOf(const point_t &p) { return {MapXToScreen(p.x), MapYToScreen(p.y)}; }

bool InWindow(screen_point_t p, int margin) {
  return p.x >= margin && p.y >= margin && p.x < TheView.client_width - margin &&
         p.y < TheView.client_height - margin;
}

class ModesUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    OpenSettingsKeyForTest();
    CreateGdiObjects();
    InitTypeSets();
    ASSERT_TRUE(RegisterMainWindowClass(GetModuleHandleW(nullptr)));
    MainWindow = CreateWindowExW(0, kMainWindowClass, L"TROVA", WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(MainWindow);
    ASSERT_TRUE(CreateMapWindow(MainWindow, GetModuleHandleW(nullptr)));
    ASSERT_TRUE(InitMouseModes());
    RECT client;
    GetClientRect(MainWindow, &client);
    MoveWindow(MapWindow, 0, 0, client.right, client.bottom, TRUE);
    Pump();
  }
  static void TearDownTestSuite() {
    DestroyWindow(MainWindow);
    MainWindow = nullptr;
  }
  static void OpenSettingsKeyForTest();
  void SetUp() override {
    OptionStick = 0;
    OptionSnapToGrid = 0;
    ClearActionHistory();
    ActionGroupLevel = 0;
    Selection.clear();
    MaskRect = kEmptyRect;
    editing_test::LoadIntoTheMap("img/town.mp");
    SetMouseMode(kDragMode);
    ZoomFullMap();
    // The most detailed level, where every object of the town shows.
    SetShownLevel(0);
    RedrawMap();
    Pump();
    road = ObjectLabelled(kKindPolyline, u"~[0x2a]72");
    ASSERT_NE(road, nullptr);
    on_road = PixelOnRoad();
    ASSERT_NE(on_road.x, 0);
  }
  // The middle of a segment of the road inside the window, where a tap finds the road; (0, 0)
  // when there is none.
  screen_point_t PixelOnRoad() const {
    const point_vector &points = road->elements[0].points;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const screen_point_t a = PixelOf(points[i]), b = PixelOf(points[i + 1]);
      const screen_point_t m = {(a.x + b.x) / 2, (a.y + b.y) / 2};
      if (InWindow(m, 40) && HitTestAt(m.x, m.y, nullptr).object == road) return m;
    }
    return {0, 0};
  }
  void TearDown() override {
    Pump();
    SetMouseMode(kDragMode);
    ClearActionHistory();
    Selection.clear();
    OptionStick = 1;
    OptionSnapToGrid = 1;
  }
  // Runs `drive` on a second thread against the window of that class and caption that `open`
  // shows on this one.
  template <class Open, class Drive>
  static void WithWindow(const wchar_t *window_class, const wchar_t *caption, Open open, Drive drive) {
    const DWORD ui = GetCurrentThreadId();
    std::thread driver([&] {
      HWND window = trova_test::WaitForThreadWindow(ui, window_class, caption);
      if (window) drive(window);
    });
    open();
    driver.join();
    Pump();
  }

  map_object_t *road = nullptr;
  screen_point_t on_road = {0, 0};
};

void ModesUiTest::OpenSettingsKeyForTest() {
  OpenSettingsKey();
  WriteSettingBool(u"ShowMiniMap", false);
  WriteSettingBool(u"ShowRuler", false);
  WriteSettingBool(u"ShowCompass", false);
}

TEST_F(ModesUiTest, SelectModeTapsDragsFramesAndHolds) {
  Command(kCmdSelectButton);
  ASSERT_EQ(CurrentMouseModeIndex, kSelectMode);
  const COLORREF red = SchemeColors[4];
  const int red_before = CountNear(on_road, 12, red);

  // A tap selects the road, and its highlight shows in red.
  PostTap(on_road);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, road);
  EXPECT_GT(CountNear(on_road, 12, red), red_before + 10);
  trova_test::SaveScreen("modes_select_tap.bmp");

  // A drag moves it: one entry, the points shifted, the road drawn where it went.
  const COLORREF road_color = Rendered(on_road.x, on_road.y);
  const point_t first = road->elements[0].points[0];
  const screen_point_t to = {on_road.x + 30, on_road.y};
  PostDrag(on_road, to);
  ASSERT_EQ(UndoList.size(), 1u);
  pstring name;
  UndoList[0]->GetName(name);
  EXPECT_EQ(ToUtf8(name.c_str()).rfind("move [", 0), 0u);
  EXPECT_EQ(road->elements[0].points[0].x, first.x + 30.0f / TheView.pixels_per_degree_x);
  EXPECT_EQ(road->elements[0].points[0].y, first.y);
  EXPECT_EQ(Rendered(to.x, to.y), road_color);
  EXPECT_GT(CountNear(to, 6, red), 5);
  trova_test::SaveScreen("modes_select_drag.bmp");

  // A frame from empty ground around the fuel station picks it and what else it touches.
  map_object_t *station = ObjectLabelled(kKindPoint, u"Tankstelle Nord");
  ASSERT_NE(station, nullptr);
  const screen_point_t s = PixelOf({station->points[0].x, station->points[0].y});
  screen_point_t start = {0, 0};
  for (const screen_point_t c : {screen_point_t{s.x + 15, s.y - 15}, screen_point_t{s.x - 15, s.y - 15},
                                 screen_point_t{s.x + 15, s.y + 15}, screen_point_t{s.x - 15, s.y + 15}})
    if (IsEmptyItem(HitTestAt(c.x, c.y, nullptr))) start = c;
  ASSERT_NE(start.x, 0);
  const screen_point_t end = {2 * s.x - start.x, 2 * s.y - start.y};
  PostMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(start));
  PostMessageW(MapWindow, WM_MOUSEMOVE, MK_LBUTTON, At(end));
  Pump();
  EXPECT_TRUE(Selection.empty());
  // The frame is drawn in grey while the stylus is down.
  EXPECT_EQ(Shown(start.x, (start.y + end.y) / 2), SchemeColors[2]);
  trova_test::SaveScreen("modes_select_frame.bmp");
  PostMessageW(MapWindow, WM_LBUTTONUP, 0, At(end));
  Pump();
  point_t a, b;
  ScreenToMap(start.x, start.y, a);
  ScreenToMap(end.x, end.y, b);
  const rect_t frame = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  bool has_station = false;
  for (const selection_item_t &item : Selection) {
    has_station |= item.object == station;
    EXPECT_TRUE(RectsIntersect(item.object->bbox, frame));
  }
  EXPECT_TRUE(has_station);

  // A held press on the road, where it went, selects it and opens the object menu; its grey
  // items are read.
  struct {
    bool opened = false;
    bool move_points = false, properties = false, edit_type = false, to_polygon = false;
    bool extract = true, to_polyline = true, street = true, join = true;
  } menu;
  const screen_point_t held = PixelOnRoad();
  ASSERT_NE(held.x, 0);
  // The menu opens at the cursor: where the stylus is held.
  POINT cursor = {held.x, held.y};
  ClientToScreen(MapWindow, &cursor);
  SetCursorPos(cursor.x, cursor.y);
  // The move the system makes of it comes first, not in the middle of the hold.
  Sleep(100);
  Pump();
  const DWORD ui = GetCurrentThreadId();
  std::thread driver([&] {
    HWND popup = WaitForPopupMenu(ui);
    if (popup) {
      menu.opened = true;
      HMENU m = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
      auto enabled = [m](UINT command) { return !(GetMenuState(m, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)); };
      menu.move_points = enabled(kCmdMovePoints);
      menu.properties = enabled(kCmdProperties);
      menu.edit_type = enabled(kCmdEditType);
      menu.to_polygon = enabled(kCmdToPolygon);
      menu.extract = enabled(kCmdExtractElement);
      menu.to_polyline = enabled(kCmdToPolyline);
      menu.street = enabled(kCmdObjectStreet);
      menu.join = enabled(kCmdJoinObjects);
      Sleep(200);
      trova_test::SaveScreen("modes_select_menu.bmp");
      PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
      for (int i = 0; i < 50 && IsWindowVisible(popup); ++i) Sleep(20);
    }
    // Whatever was seen, no menu may stay up for this thread to wait in.
    PostMessageW(MainWindow, WM_CANCELMODE, 0, 0);
  });
  SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(held));
  driver.join();
  Pump();
  SendMessageW(MapWindow, WM_LBUTTONUP, 0, At(held));
  ASSERT_TRUE(menu.opened);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, road);
  EXPECT_TRUE(menu.move_points);
  EXPECT_TRUE(menu.properties);
  EXPECT_TRUE(menu.edit_type);
  EXPECT_TRUE(menu.to_polygon);
  EXPECT_FALSE(menu.extract);
  EXPECT_FALSE(menu.to_polyline);
  EXPECT_FALSE(menu.street);
  EXPECT_FALSE(menu.join);
}

TEST_F(ModesUiTest, PointsModeMarksTheVerticesAndMovesOneDragged) {
  Command(kCmdSelectButton);
  PostTap(on_road);
  ASSERT_EQ(Selection.size(), 1u);
  // A vertex away from the others and the window's edges.
  const point_vector &points = road->elements[0].points;
  size_t k = 0;
  for (size_t i = 1; i < points.size() && !k; ++i) {
    const screen_point_t p = PixelOf(points[i]);
    bool alone = InWindow(p, 20);
    for (size_t j = 0; j < points.size(); ++j) {
      const screen_point_t q = PixelOf(points[j]);
      alone &= j == i || std::abs(q.x - p.x) > 14 || std::abs(q.y - p.y) > 14;
    }
    if (alone) k = i;
  }
  ASSERT_NE(k, 0u);
  const screen_point_t v = PixelOf(points[k]);
  const COLORREF below[2] = {Shown(v.x + 2, v.y + 2), Shown(v.x + 2, v.y - 2)};
  Command(kCmdMovePoints);
  ASSERT_EQ(CurrentMouseModeIndex, kPointsMode);
  // An X in XOR over the vertex: its strokes invert what is under them, its centre stays.
  EXPECT_EQ(Shown(v.x + 2, v.y + 2), below[0] ^ SchemeColors[10]);
  EXPECT_EQ(Shown(v.x + 2, v.y - 2), below[1] ^ SchemeColors[10]);
  trova_test::SaveScreen("modes_points_marks.bmp");

  const screen_point_t to = {v.x + 20, v.y + 12};
  PostDrag(v, to);
  point_t expected;
  ScreenToMap(to.x, to.y, expected);
  EXPECT_TRUE(PointsEqual(road->elements[0].points[k], expected));
  ASSERT_EQ(UndoList.size(), 1u);
  pstring name;
  UndoList[0]->GetName(name);
  EXPECT_EQ(ToUtf8(name.c_str()).rfind("move point [", 0), 0u);
  trova_test::SaveScreen("modes_points_drag.bmp");
}

TEST_F(ModesUiTest, CreateModeMakesALineAndTheTypeDialogSetsItsType) {
  Command(kCmdCreateKindFirst + 1);
  ASSERT_EQ(CurrentMouseModeIndex, kCreateMode);
  // Where the taps are, before the dialog's activation lays the windows out again.
  point_t first;
  ScreenToMap(60, 80, first);
  for (const screen_point_t p : {screen_point_t{60, 80}, screen_point_t{120, 110}, screen_point_t{170, 90}}) PostTap(p);
  trova_test::SaveScreen("modes_create_taps.bmp");
  struct {
    bool opened = false;
    std::wstring code;
  } seen;
  WithWindow(
      L"#32770", L"Change Object Type", [] { Command(kCmdEnter); },
      [&](HWND dialog) {
        seen.opened = true;
        HWND edit = GetDlgItem(dialog, IDC_CHANGE_TYPE_CODE);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        for (const wchar_t *c = L"0x06"; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 1);
        seen.code = trova_test::ControlText(dialog, IDC_CHANGE_TYPE_CODE);
        Sleep(200);
        trova_test::SaveScreen("modes_create_dialog.bmp");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      });
  ASSERT_TRUE(seen.opened);
  ASSERT_EQ(Selection.size(), 1u);
  const map_object_t *made = Selection[0].object;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, kKindPolyline);
  ASSERT_EQ(made->elements.size(), 1u);
  EXPECT_EQ(made->elements[0].points.size(), 3u);
  EXPECT_EQ(made->type_code, 0x06);
  EXPECT_TRUE(PointsEqual(made->elements[0].points[0], first));
  trova_test::SaveScreen("modes_create_made.bmp");
}

TEST_F(ModesUiTest, MaskModeSpansTheRectangleShowsItsFrameAndTrims) {
  Command(kCmdMaskMode);
  ASSERT_EQ(CurrentMouseModeIndex, kMaskMode);
  const screen_point_t from = {50, 60}, to = {190, 200};
  PostDrag(from, to);
  point_t sw, ne;
  ScreenToMap(from.x, to.y, sw);
  ScreenToMap(to.x, from.y, ne);
  const float px = 1.0f / TheView.pixels_per_degree_x, py = 1.0f / TheView.pixels_per_degree_y;
  EXPECT_NEAR(MaskRect.x0, sw.x, px);
  EXPECT_NEAR(MaskRect.y0, sw.y, py);
  EXPECT_NEAR(MaskRect.x1, ne.x, px);
  EXPECT_NEAR(MaskRect.y1, ne.y, py);
  // The frame, closed, in the modes' grey.
  const screen_point_t corner = PixelOf({MaskRect.x0, MaskRect.y1});
  EXPECT_EQ(Shown((corner.x + PixelOf({MaskRect.x1, MaskRect.y1}).x) / 2, corner.y), SchemeColors[2]);
  EXPECT_EQ(Shown(corner.x, (corner.y + PixelOf({MaskRect.x0, MaskRect.y0}).y) / 2), SchemeColors[2]);
  trova_test::SaveScreen("modes_mask_frame.bmp");

  // "Trim Outside": what lies wholly outside goes, what crosses it is cut at it.
  auto live = [] {
    size_t n = 0;
    for (const object_list_t &list : TheMap.lists)
      for (const map_object_t &o : list.objects) n += !IsObjectHidden(o);
    return n;
  };
  const size_t before = live();
  Command(kCmdTrimOutside);
  ASSERT_EQ(UndoList.size(), 1u);
  EXPECT_LT(live(), before);
  const rect_t mask = MaskRect;
  const float slack = 1e-5f;
  for (const object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects) {
      if (IsObjectHidden(o) || IsWtrObject(o)) continue;
      EXPECT_TRUE(o.bbox.x0 >= mask.x0 - slack && o.bbox.x1 <= mask.x1 + slack && o.bbox.y0 >= mask.y0 - slack &&
                  o.bbox.y1 <= mask.y1 + slack)
          << ToUtf8(o.label.c_str());
    }
  trova_test::SaveScreen("modes_mask_trimmed.bmp");
}

}  // namespace
