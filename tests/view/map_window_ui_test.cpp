// The map window over mkgmap's town.img, driven with stylus messages; pixels read back from
// the composition buffer that every paint puts on the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_map.h"
#include "foundation/cs_lock.h"
#include "foundation/settings.h"
#include "model/attachments.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/post_load.h"
#include "model/type_set.h"
#include "ink_win32.h"
#include "model/map_text.h"
#include "support/test_paths.h"
#include "view/map_scroll.h"
#include "view/selection.h"
#include "view/map_window_win32.h"
#include "view/modes/mouse_modes.h"
#include "view/view_services.h"
#include "view/view_win32.h"
#include "view/drawing_resources.h"

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class MapWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OpenSettingsKey();
    WriteSettingBool(u"ShowMiniMap", false);
    WriteSettingBool(u"ShowRuler", false);
    WriteSettingBool(u"ShowCompass", false);
    CreateGdiObjects();
    CreateMapDrawingResources();
    BuildGarminTypeTable();
    RegisterGarminTypeSet();
    CreateTypeSetResources(GarminTypeSet);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"map_window_test_main";
    RegisterClassW(&wc);
    RECT r = {0, 0, 240, 268};
    AdjustWindowRect(&r, WS_POPUP, FALSE);
    Main = CreateWindowExW(0, L"map_window_test_main", L"main", WS_POPUP | WS_VISIBLE, 0, 0, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(Main);
    ASSERT_TRUE(CreateMapWindow(Main, wc.hInstance));
    ASSERT_TRUE(InitMouseModes());
    Pump();
    ASSERT_EQ(TheView.client_width, 240);
    ASSERT_EQ(TheView.client_height, 268);
  }
  void SetUp() override {
    ClearMapData(TheMap);
    TheMap.rotation_angle = 0.0f;
    const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData("img/town.img"));
    img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
    ASSERT_EQ(image.submaps.size(), 1u);
    static file_ref_t source;
    source.name = u"town.img";
    BuildImgSubmapMap(image.submaps[0], image.description, static_cast<int32_t>(image.data_offset), &source, TheMap);
    ASSERT_EQ(FinishLoadedMap(TheMap), 0);
    SetMouseMode(kDragMode);
    ZoomFullMap();
    // Closer in, so that the map is larger than the window both ways.
    ZoomAround(TheView.scale / 4, 120, 134, true);
    Pump();
  }
  static COLORREF Shown(int x, int y) { return GetPixel(CompositionDC, x, y); }
  static COLORREF Rendered(int x, int y) { return GetPixel(BackBufferDC, x, y); }
  // The rendered picture, row by row.
  static std::vector<COLORREF> RenderedPicture() {
    std::vector<COLORREF> p(240 * 268);
    for (int y = 0; y < 268; ++y)
      for (int x = 0; x < 240; ++x) p[static_cast<size_t>(y * 240 + x)] = Rendered(x, y);
    return p;
  }
  // Pixels of `now` that differ from the old picture at (x + dx, y + dy), over the part of
  // the window that both cover.
  static int Mismatches(const std::vector<COLORREF> &old, int dx, int dy, COLORREF (*now)(int, int)) {
    int bad = 0, varied = 0;
    for (int y = 0; y < 268; ++y)
      for (int x = 0; x < 240; ++x) {
        const int ox = x + dx, oy = y + dy;
        if (ox < 0 || oy < 0 || ox >= 240 || oy >= 268) continue;
        const COLORREF want = old[static_cast<size_t>(oy * 240 + ox)];
        varied += want != old[0];
        bad += now(x, y) != want;
      }
    EXPECT_GT(varied, 500);  // the picture has something in it to follow
    return bad;
  }
  static HWND Main;
};
HWND MapWindowTest::Main = nullptr;

TEST_F(MapWindowTest, DragPansTheViewByTheDraggedDistance) {
  const int32_t sx = TheView.scroll_x, sy = TheView.scroll_y;
  const std::vector<COLORREF> before = RenderedPicture();
  SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 100));
  SendMessageW(MapWindow, WM_MOUSEMOVE, MK_LBUTTON, At(130, 110));
  Pump();
  // The old picture moved 30 right and 10 down; grey where the shift uncovered nothing.
  EXPECT_EQ(TheView.pending_pan_x, -30);
  EXPECT_EQ(TheView.pending_pan_y, 10);
  EXPECT_EQ(Mismatches(before, -30, -10, Shown), 0);
  // The grey brush: scheme colour 2.
  EXPECT_EQ(Shown(5, 150), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Shown(150, 5), RGB(0x80, 0x80, 0x80));
  SendMessageW(MapWindow, WM_LBUTTONUP, 0, At(130, 110));
  Pump();
  EXPECT_EQ(TheView.scroll_x, sx - 30);
  EXPECT_EQ(TheView.scroll_y, sy + 10);
  EXPECT_EQ(TheView.pending_pan_x, 0);
  // Rendered again at the new place: the old picture shifted by the drag matches best (some
  // edges round to the neighbouring pixel at the new origin).
  const int moved = Mismatches(before, -30, -10, Rendered);
  EXPECT_LT(moved * 2, Mismatches(before, 0, 0, Rendered));
  EXPECT_LT(moved * 2, Mismatches(before, -20, -10, Rendered));
}

TEST_F(MapWindowTest, ZoomModeRectangleZoomsToIt) {
  SetMouseMode(kZoomMode);
  const float scale = TheView.scale;
  point_t middle;
  ScreenToMap(120, 90, middle);
  PostMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(60, 60));
  PostMessageW(MapWindow, WM_MOUSEMOVE, MK_LBUTTON, At(180, 120));
  PostMessageW(MapWindow, WM_LBUTTONUP, 0, At(180, 120));
  Pump();
  // 120 of 240 pixels wide is the larger ratio: half the scale, about the band's middle.
  EXPECT_FLOAT_EQ(TheView.scale, RoundScale(scale * 0.5f));
  point_t centre;
  ScreenToMap(120, 134, centre);
  EXPECT_NEAR(centre.x, middle.x, 2 / TheView.pixels_per_degree_x);
  EXPECT_NEAR(centre.y, middle.y, 2 / TheView.pixels_per_degree_y);
  EXPECT_FALSE(MouseState.captured);
  EXPECT_EQ(Shown(120, 134), Rendered(120, 134));
}

TEST_F(MapWindowTest, ZoomBandIsARedLineUntilEscape) {
  SetMouseMode(kZoomMode);
  // The move is queued behind the press, so the recogniser sees no hold.
  PostMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(60, 60));
  PostMessageW(MapWindow, WM_MOUSEMOVE, MK_LBUTTON, At(180, 120));
  Pump();
  ASSERT_TRUE(MouseState.captured);
  const COLORREF red = SchemeColors[4];
  // The closed line from (61, 61) to (180, 120), one pixel wide.
  for (const POINT p : {POINT{61, 61}, POINT{120, 61}, POINT{180, 90}, POINT{120, 120}, POINT{61, 90}})
    EXPECT_EQ(Shown(p.x, p.y), red) << p.x << "," << p.y;
  EXPECT_EQ(Shown(120, 62), Rendered(120, 62));
  EXPECT_EQ(Shown(120, 90), Rendered(120, 90));
  ForwardEscapeToMode();
  EXPECT_FALSE(MouseState.captured);
  for (const POINT p : {POINT{61, 61}, POINT{120, 61}, POINT{180, 90}}) EXPECT_EQ(Shown(p.x, p.y), Rendered(p.x, p.y));
  SendMessageW(MapWindow, WM_LBUTTONUP, 0, At(180, 120));
}

TEST_F(MapWindowTest, DoubleTapInZoomModeZoomsIn) {
  SetMouseMode(kZoomMode);
  const float scale = TheView.scale;
  PostMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(120, 134));
  PostMessageW(MapWindow, WM_LBUTTONUP, 0, At(120, 134));
  PostMessageW(MapWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, At(120, 134));
  PostMessageW(MapWindow, WM_LBUTTONUP, 0, At(120, 134));
  Pump();
  // The tap and the double tap each zoom in one step.
  EXPECT_FLOAT_EQ(TheView.scale, RoundScale(RoundScale(scale * kZoomInFactor) * kZoomInFactor));
}

TEST_F(MapWindowTest, HeldPressInZoomModeZoomsOut) {
  SetMouseMode(kZoomMode);
  const float scale = TheView.scale;
  // Nothing follows the press: the recogniser calls it a hold after the hold time.
  SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(120, 134));
  EXPECT_FALSE(MouseState.captured);
  EXPECT_FLOAT_EQ(TheView.scale, RoundScale(scale * kZoomOutFactor));
  SendMessageW(MapWindow, WM_LBUTTONUP, 0, At(120, 134));
  EXPECT_FLOAT_EQ(TheView.scale, RoundScale(scale * kZoomOutFactor));
}

DWORD WINAPI RedrawOffThread(LPVOID) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    SetScrollPosition(TheView.scroll_x + 40, TheView.scroll_y);
  }
  RedrawMap();
  return 0;
}

TEST_F(MapWindowTest, RedrawOffTheWindowThreadPostsTheSwap) {
  const std::vector<COLORREF> before = RenderedPicture();
  HANDLE thread = CreateThread(nullptr, 0, RedrawOffThread, nullptr, 0, nullptr);
  // This thread pumps no message meanwhile: a redraw that waited for the window would hang.
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  CloseHandle(thread);
  // Nor could the lock be held by anyone now.
  ASSERT_TRUE(TryEnterLock(&MapLock));
  LeaveLock(&MapLock);
  EXPECT_EQ(Mismatches(before, 0, 0, Rendered), 0);  // not swapped in yet
  Pump();
  EXPECT_LT(Mismatches(before, 40, 0, Rendered) * 2, Mismatches(before, 0, 0, Rendered));
  EXPECT_EQ(Mismatches(before, 40, 0, Shown), Mismatches(before, 40, 0, Rendered));
}

TEST_F(MapWindowTest, GpsRepaintTimerStopsWithoutAGpsLink) {
  ASSERT_TRUE(SetTimer(MapWindow, 101, 300, nullptr));
  SendMessageW(MapWindow, WM_TIMER, 101, 0);
  // No link runs: the tick repainted and killed the timer, so there is none left to kill.
  EXPECT_FALSE(KillTimer(MapWindow, 101));
}

TEST_F(MapWindowTest, CompositionFollowsTheWindowSize) {
  MoveWindow(MapWindow, 0, 0, 320, 300, TRUE);
  Pump();
  RedrawMap();
  Pump();
  BITMAP bm = {};
  GetObjectW(GetCurrentObject(CompositionDC, OBJ_BITMAP), sizeof bm, &bm);
  EXPECT_GE(bm.bmWidth, 320);
  EXPECT_GE(bm.bmHeight, 300);
  EXPECT_EQ(Shown(310, 290), Rendered(310, 290));
  MoveWindow(MapWindow, 0, 0, 240, 268, TRUE);
  Pump();
}

// Squared distance from (x, y) to the nearest segment of the line.
double DistanceToLine(const std::vector<screen_point_t> &line, int x, int y) {
  double best = 1e18;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = line[i].x, ay = line[i].y, bx = line[i + 1].x, by = line[i + 1].y;
    const double len = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    double t = len > 0 ? ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double dx = ax + t * (bx - ax) - x, dy = ay + t * (by - ay) - y;
    best = std::min(best, dx * dx + dy * dy);
  }
  return best;
}

// Even-odd test of a pixel centre against a closed ring.
bool InsideRing(const std::vector<screen_point_t> &ring, int x, int y) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

bool Inside(const screen_point_t &p, int margin) {
  return p.x >= margin && p.y >= margin && p.x < 240 - margin && p.y < 268 - margin;
}

// The first object of the kind whose highlight is one shape lying wholly in the window.
selection_item_t FirstWholeInWindow(int kind, highlight_shape_t &shape) {
  for (map_object_t &o : TheMap.lists[kind].objects) {
    Selection = {{&TheMap.lists[kind], &o, -1, {0.0f, 0.0f}, nullptr}};
    std::vector<highlight_shape_t> shapes;
    PlanSelectionHighlight(shapes);
    if (shapes.size() != 1 || shapes[0].points.size() < 1) continue;
    bool inside = true;
    for (const screen_point_t &p : shapes[0].points) inside = inside && Inside(p, 12);
    if (!inside) continue;
    shape = shapes[0];
    return Selection[0];
  }
  Selection.clear();
  return {nullptr, nullptr, -1, {0.0f, 0.0f}, nullptr};
}

TEST_F(MapWindowTest, SelectionIsHighlightedOverTheMap) {
  ZoomFullMap();
  Selection.clear();
  RepaintMapWindow();
  const std::vector<COLORREF> plain = RenderedPicture();
  EXPECT_EQ(Mismatches(plain, 0, 0, Shown), 0) << "nothing selected, nothing drawn";
  const COLORREF red = SchemeColors[4], white = RGB(255, 255, 255), black = RGB(0, 0, 0);

  // A polyline: a dashed red line along it, its gaps white, nothing away from it.
  highlight_shape_t line;
  ASSERT_TRUE(FirstWholeInWindow(kKindPolyline, line).object);
  ASSERT_EQ(line.kind, highlight_shape_t::kPolyline);
  RepaintMapWindow();
  int reds = 0, whites = 0, stray = 0;
  for (int y = 0; y < 268; ++y)
    for (int x = 0; x < 240; ++x) {
      const COLORREF now = Shown(x, y);
      if (now == plain[static_cast<size_t>(y * 240 + x)]) continue;
      stray += DistanceToLine(line.points, x, y) > 9.0;
      reds += now == red;
      whites += now == white;
    }
  EXPECT_GT(reds, 20);
  EXPECT_GT(whites, 5);
  EXPECT_EQ(stray, 0);

  // A polygon: its inside XORed with the selection pattern (whose white pixels invert), its
  // ring in black, nothing outside it.
  highlight_shape_t ring;
  ASSERT_TRUE(FirstWholeInWindow(kKindPolygon, ring).object);
  ASSERT_EQ(ring.kind, highlight_shape_t::kPolygon);
  RepaintMapWindow();
  int inverted = 0, outline = 0;
  stray = 0;
  for (int y = 0; y < 268; ++y)
    for (int x = 0; x < 240; ++x) {
      const COLORREF was = plain[static_cast<size_t>(y * 240 + x)], now = Shown(x, y);
      if (now == was) continue;
      const double d = DistanceToLine(ring.points, x, y);
      outline += d <= 1.0 && now == black;
      inverted += d > 1.0 && now == (~was & 0xFFFFFF);
      stray += d > 2.0 && !InsideRing(ring.points, x, y);
    }
  EXPECT_GT(inverted, 20);
  EXPECT_GT(outline, 20);
  EXPECT_EQ(stray, 0);

  // A point with an icon: a red circle round it and a black centre.
  highlight_shape_t point;
  ASSERT_TRUE(FirstWholeInWindow(kKindPoint, point).object);
  ASSERT_EQ(point.kind, highlight_shape_t::kPointItem);
  RepaintMapWindow();
  const int px = point.points[0].x, py = point.points[0].y;
  EXPECT_EQ(Shown(px, py), black);
  int circle = 0;
  for (const POINT d : {POINT{-8, 0}, POINT{7, 0}, POINT{0, -8}, POINT{0, 7}})
    for (int k = 0; k < 3; ++k) circle += Shown(px + d.x + (d.x ? k - 1 : 0), py + d.y + (d.y ? k - 1 : 0)) == red;
  EXPECT_GE(circle, 2);

  ClearSelection();
  EXPECT_EQ(Mismatches(plain, 0, 0, Shown), 0) << "the highlight goes with the selection";
}

// The dashed circle round a point keeps its gaps white over any fill, as the dashed line does.
TEST_F(MapWindowTest, PointCircleGapsAreWhiteOverAColouredMap) {
  ZoomFullMap();
  highlight_shape_t point;
  ASSERT_TRUE(FirstWholeInWindow(kKindPoint, point).object);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 240, 268);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF green = RGB(0, 160, 0), red = SchemeColors[4], white = RGB(255, 255, 255);
  HBRUSH fill = CreateSolidBrush(green);
  const RECT all = {0, 0, 240, 268};
  FillRect(dc, &all, fill);
  DeleteObject(fill);
  DrawSelection(dc);
  // The ring the 4-pixel pen covers on the circle through the box (x - 8, y - 8) to (x + 9, y + 9).
  const double cx = point.points[0].x + 0.5, cy = point.points[0].y + 0.5;
  int reds = 0, whites = 0, others = 0;
  for (int y = point.points[0].y - 12; y <= point.points[0].y + 12; ++y)
    for (int x = point.points[0].x - 12; x <= point.points[0].x + 12; ++x) {
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (r < 7.5 || r > 9.0) continue;
      const COLORREF c = GetPixel(dc, x, y);
      reds += c == red;
      whites += c == white;
      others += c != red && c != white;
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  Selection.clear();
  EXPECT_GT(reds, 10);
  EXPECT_GT(whites, 5);
  EXPECT_EQ(others, 0);
}

TEST_F(MapWindowTest, HighlightMovesWithTheDraggedPicture) {
  ZoomFullMap();
  Pump();
  highlight_shape_t line;
  ASSERT_TRUE(FirstWholeInWindow(kKindPolyline, line).object);
  RepaintMapWindow();
  const std::vector<COLORREF> still = [] {
    std::vector<COLORREF> p(240 * 268);
    for (int y = 0; y < 268; ++y)
      for (int x = 0; x < 240; ++x) p[static_cast<size_t>(y * 240 + x)] = Shown(x, y);
    return p;
  }();
  SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 100));
  SendMessageW(MapWindow, WM_MOUSEMOVE, MK_LBUTTON, At(112, 105));
  Pump();
  ASSERT_EQ(TheView.pending_pan_x, -12);
  // The whole composition, highlight included, is the still one moved 12 right and 5 down.
  EXPECT_EQ(Mismatches(still, -12, -5, Shown), 0);
  SendMessageW(MapWindow, WM_LBUTTONUP, 0, At(112, 105));
  Pump();
  Selection.clear();
}

// With the compass and without it, the same picture: which of the two points lie on the dart.
void CompassPixels(bool &up, bool &right) {
  COLORREF plain[2], with[2];
  const POINT probe[2] = {{206, 17}, {223, 34}};  // r = 34: the dart at (206, 34), 22 long
  for (int pass = 0; pass < 2; ++pass) {
    WriteSettingBool(u"ShowCompass", pass == 1);
    RedrawMap();
    for (int i = 0; i < 2; ++i) (pass ? with : plain)[i] = GetPixel(CompositionDC, probe[i].x, probe[i].y);
  }
  WriteSettingBool(u"ShowCompass", false);
  up = with[0] != plain[0];
  right = with[1] != plain[1];
}

TEST_F(MapWindowTest, CompassFollowsTheMap) {
  bool up, right;
  TheMap.rotation_angle = 1.5708f;
  TheView.rotate = 0;  // drawn north up: the compass too
  CompassPixels(up, right);
  EXPECT_TRUE(up);
  EXPECT_FALSE(right);
  TheView.rotate = 1;  // drawn turned by a right angle: north is to the right
  CompassPixels(up, right);
  EXPECT_FALSE(up);
  EXPECT_TRUE(right);
  TheMap.rotation_angle = 0.0f;
}

TEST_F(MapWindowTest, RulerAtTheBottomLeft) {
  WriteSettingBool(u"ShowRuler", true);
  RedrawMap();
  WriteSettingBool(u"ShowRuler", false);
  // The bracket's black line along y = 268 - 25 from x = 10.
  EXPECT_EQ(GetPixel(CompositionDC, 10, 240), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(CompositionDC, 30, 243), RGB(0, 0, 0));
}

// Pixels of the tap box's light fill on the window itself.
int TapBoxPixels() {
  HDC dc = GetDC(MapWindow);
  int n = 0;
  for (int y = 0; y < 268; y += 2)
    for (int x = 0; x < 240; x += 2) n += GetPixel(dc, x, y) == RGB(0xFF, 0xFF, 0xE1);
  ReleaseDC(MapWindow, dc);
  return n;
}

TEST_F(MapWindowTest, TapBoxInTheDragMode) {
  // The whole map with its margin: a pixel on an object and one on nothing.
  ZoomFullMap();
  Pump();
  POINT on = {-1, -1}, off = {-1, -1};
  for (int y = 2; y < 266 && (on.x < 0 || off.x < 0); y += 3)
    for (int x = 2; x < 238; x += 3) {
      const selection_item_t hit = HitTestAt(x, y, nullptr);
      if (hit.object && on.x < 0 && x < 120 && y > 60 && y < 200) on = {x, y};
      if (!hit.object && !hit.image && off.x < 0) off = {x, y};
    }
  ASSERT_GE(on.x, 0);
  ASSERT_GE(off.x, 0);
  auto tap = [](POINT p) {
    SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(p.x, p.y));
    SendMessageW(MapWindow, WM_LBUTTONUP, 0, At(p.x, p.y));
    Pump();
  };
  tap(off);
  EXPECT_EQ(TapBoxPixels(), 0);
  tap(on);
  EXPECT_GT(TapBoxPixels(), 50);
  // A second tap inside the box hides it.
  tap({on.x + 3, on.y + 3});
  EXPECT_EQ(TapBoxPixels(), 0);
}

// The box over "Caf\u00E9 M\u00FCller" of the 1252 map, and over the same point of the UTF-8 map: its
// first line is the name as DrawTextW writes it from Unicode in the fixed font.
TEST_F(MapWindowTest, TapBoxShowsTheMapsLetters) {
  constexpr COLORREF kPaper = RGB(0xFF, 0xFF, 0xE1);
  const std::wstring name = L"Caf\u00E9 M\u00FCller ";
  for (const char *file : {"img/town.img", "img/town-utf8.img"}) {
    SCOPED_TRACE(file);
    ClearMapData(TheMap);
    const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData(file));
    img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
    ASSERT_EQ(image.submaps.size(), 1u);
    static file_ref_t source;
    BuildImgSubmapMap(image.submaps[0], image.description, static_cast<int32_t>(image.data_offset), &source, TheMap);
    ASSERT_EQ(FinishLoadedMap(TheMap), 0);
    ZoomFullMap();
    ZoomAround(TheView.scale / 4, 120, 134, true);
    TheView.shown_level = 0;  // where the point is
    const map_object_t *cafe = nullptr;
    for (const map_object_t &o : TheMap.lists[kKindPoint].objects)
      if (DecodeMapText(o.label, TheMap) == pstring(u"Caf\u00E9 M\u00FCller")) cafe = &o;
    ASSERT_NE(cafe, nullptr);
    CenterViewOn({cafe->points[0].x, cafe->points[0].y});
    RedrawMap();
    Pump();
    const int x = MapXToScreen(cafe->points[0].x), y = MapYToScreen(cafe->points[0].y);
    ASSERT_EQ(HitTestAt(x, y, nullptr).object, cafe);
    // The pointer where the stylus is: a move the system reports elsewhere would end the box.
    POINT screen = {x, y};
    ClientToScreen(MapWindow, &screen);
    SetCursorPos(screen.x, screen.y);
    Pump();
    SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageW(MapWindow, WM_LBUTTONUP, 0, At(x, y));
    Pump();
    HDC dc = GetDC(MapWindow);
    RECT box = {240, 268, -1, -1};
    for (int py = 0; py < 268; ++py)
      for (int px = 0; px < 240; ++px)
        if (GetPixel(dc, px, py) == kPaper)
          box = {std::min<LONG>(box.left, px), std::min<LONG>(box.top, py), std::max<LONG>(box.right, px),
                 std::max<LONG>(box.bottom, py)};
    ASSERT_GE(box.right, 0) << "no tap box";
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(FixedFont));
    SIZE line;
    GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &line);
    SelectObject(dc, old);
    const view_test::ink_t shown = view_test::InkOf(dc, RECT{box.left, box.top, box.right, box.top + line.cy}, kPaper);
    ReleaseDC(MapWindow, dc);
    const view_test::ink_t want = view_test::DrawnByTheSystem(static_cast<HFONT>(FixedFont), RGB(0, 0, 0), kPaper, name);
    EXPECT_TRUE(shown == want) << shown.width << "x" << shown.height << " " << want.width << "x" << want.height;
    SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(box.left + 3, box.top + 3));
    SendMessageW(MapWindow, WM_LBUTTONUP, 0, At(box.left + 3, box.top + 3));
    Pump();
  }
}

TEST_F(MapWindowTest, MiniMapShowsTheWholeMapAndATapMovesTheView) {
  ZoomFullMap();
  UpdateMiniMapPicture();
  RECT client;
  GetClientRect(MiniMap, &client);
  EXPECT_EQ(client.right, 60);
  EXPECT_EQ(client.bottom, 67);
  // Zoomed in, a tap at the mini-map's centre centres the view on the map's middle.
  ZoomAround(TheView.scale / 4, 30, 30, true);
  SendMessageW(MiniMap, WM_LBUTTONUP, 0, At(31, 34));
  Pump();
  point_t centre;
  ScreenToMap(120, 134, centre);
  const rect_t &b = TheMap.bounds;
  EXPECT_NEAR(centre.x, (b.x0 + b.x1) / 2, (b.x1 - b.x0) / 30);
  EXPECT_NEAR(centre.y, (b.y0 + b.y1) / 2, (b.y1 - b.y0) / 30);

  // Moved partly off the map window's left edge: its position is stored as 0.
  POINT origin = {0, 0};
  ClientToScreen(MapWindow, &origin);
  SetWindowPos(MiniMap, nullptr, origin.x - 20, origin.y + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(ReadSettingDword(u"MiniMapX", 99), 0u);
  EXPECT_EQ(ReadSettingDword(u"MiniMapY", 99), 30u);
}

}  // namespace
