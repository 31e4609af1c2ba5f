// Point icons written into a DIB section's pixels against DrawIconEx under Wine: the same
// picture, pixel for pixel, for every icon of the program and every way an icon meets an edge;
// and the renderer's picture is the same in the back buffer as in a bitmap where every icon goes
// through DrawIconEx.
#include "view/icon_pixels_win32.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/garmin_types.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "program_drawing_win32.h"
#include "view/drawing_resources.h"
#include "view/renderer.h"
#include "view/view_services.h"
#include "view/view_state.h"
#include "view/view_win32.h"

namespace {

// Checks a direct pixel writer against the system's own icon drawing. Each comparison paints the
// same thing into two picture_t objects, one per method, then compares their Pixels() as top-down
// arrays of colours. A second test sorts the device contexts that GetIconTarget must accept from
// those it must refuse. The last one renders a whole random map into an accepted and a refused
// kind of bitmap, using the global TheMap and TheView, which it resets when done.
constexpr int kW = 240, kH = 320;

// Owns its bitmap from construction on, so a handle may be given to one picture only. The members
// are initialised in the order they are declared: dc has to come before old, whose initialiser
// selects the bitmap into it.
struct picture_t {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  explicit picture_t(HBITMAP b) : dc(CreateCompatibleDC(nullptr)), bitmap(b), old(SelectObject(dc, b)) {}
  ~picture_t() {
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Every pixel's colour, the unused fourth byte left out.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
    BITMAPINFO bi = {};
    // The negative height asks for rows from the top down, so top-down and bottom-up bitmaps give
    // arrays that compare index for index.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    GetDIBits(dc, bitmap, 0, kH, out.data(), &bi, DIB_RGB_COLORS);
    for (uint32_t &v : out) v &= 0xFFFFFF;
    return out;
  }
  // A background no icon could leave unnoticed.
  void FillNoise() {
    std::vector<uint32_t> noise(static_cast<size_t>(kW) * kH);
    // The seed is fixed, so two pictures filled separately start out identical; the comparison
    // after drawing rests on that.
    uint32_t s = 24;
    for (uint32_t &v : noise) v = (s = s * 1664525u + 1013904223u) >> 8;
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBits(dc, bitmap, 0, kH, noise.data(), &bi, DIB_RGB_COLORS);
  }
};

// Rows from the bottom up, as a DIB of positive height has them.
HBITMAP BottomUpDib32() {
  // The caller owns the result; here it goes straight to a picture_t, which deletes it.
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
}

class IconPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { view_test::CreateProgramDrawing(); }
};

TEST_F(IconPixels, EveryIconAtEveryEdgeIsWhatDrawIconExDraws) {
  std::vector<HICON> icons = {static_cast<HICON>(UnknownPointIcon), static_cast<HICON>(WaypointIcon)};
  for (draw_handle icon : PointIcons) icons.push_back(static_cast<HICON>(icon));
  // At {225, 300} only 15 columns and 20 rows are left inside, at {239, 319} a single pixel, and
  // {500, 10} lies wholly outside.
  const POINT places[] = {{100, 100}, {-10, 50}, {50, -12}, {225, 300}, {-31, -31}, {239, 319}, {500, 10}, {0, 0}};
  for (const bool top_down : {true, false}) {
    SCOPED_TRACE(top_down ? "top down" : "bottom up");
    picture_t by_system(CreateMapPictureBitmap(kW, kH));
    picture_t in_memory(top_down ? CreateMapPictureBitmap(kW, kH) : BottomUpDib32());
    // The state the renderer's canvas leaves: mask colours must not come from it.
    for (HDC dc : {by_system.dc, in_memory.dc}) {
      SetBkColor(dc, RGB(0x12, 0x34, 0x56));
      SetTextColor(dc, RGB(0x65, 0x43, 0x21));
      SetBkMode(dc, TRANSPARENT);
    }
    dib_pixels_t target;
    // Taken once for all icons: the same bitmap stays selected, and FillNoise rewrites its
    // contents without replacing it.
    ASSERT_TRUE(GetIconTarget(in_memory.dc, target));
    for (size_t i = 0; i < icons.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(icons[i], nullptr);
      by_system.FillNoise();
      in_memory.FillNoise();
      for (const POINT &p : places) {
        // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so nothing is
        // stretched.
        DrawIconEx(by_system.dc, p.x, p.y, icons[i], 0, 0, 0, nullptr, DI_NORMAL);
        // Success is expected even where no pixel of the icon falls inside the picture.
        ASSERT_TRUE(DrawIconPixels(target, icons[i], p.x, p.y));
      }
      ASSERT_EQ(in_memory.Pixels(), by_system.Pixels());
    }
  }
}

TEST_F(IconPixels, OnlyAPlainThirtyTwoBitDibSectionIsWrittenInMemory) {
  HDC screen = GetDC(nullptr);
  BITMAPINFO bi16 = {};
  bi16.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, kH, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  // Each bitmap is made once in the table and then handed to a picture_t, which deletes it.
  // prepare runs after the bitmap is selected and spoils one property of the context at a time.
  const struct {
    const char *what;
    HBITMAP bitmap;
    void (*prepare)(HDC);
    bool expected;
  } cases[] = {
      {"32-bit DIB section", CreateMapPictureBitmap(kW, kH), [](HDC) {}, true},
      {"bottom-up 32-bit DIB section", BottomUpDib32(), [](HDC) {}, true},
      {"bitmap compatible with the screen", CreateCompatibleBitmap(screen, kW, kH), [](HDC) {}, false},
      {"16-bit DIB section", CreateDIBSection(nullptr, &bi16, DIB_RGB_COLORS, &bits, nullptr, 0), [](HDC) {}, false},
      {"clipping region", CreateMapPictureBitmap(kW, kH), [](HDC dc) { IntersectClipRect(dc, 0, 0, 10, 10); }, false},
      {"viewport origin", CreateMapPictureBitmap(kW, kH), [](HDC dc) { SetViewportOrgEx(dc, 5, 0, nullptr); }, false},
      {"mirrored", CreateMapPictureBitmap(kW, kH), [](HDC dc) { SetLayout(dc, LAYOUT_RTL); }, false},
  };
  ReleaseDC(nullptr, screen);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    picture_t picture(c.bitmap);
    c.prepare(picture.dc);
    dib_pixels_t target;
    EXPECT_EQ(GetIconTarget(picture.dc, target), c.expected);
  }
}

TEST_F(IconPixels, TheMapPictureIsTheSameAsWithDrawIconEx) {
  ClearMapData(TheMap);
  TheMap.type_set = &GarminTypeSet;
  TheMap.bounds = {0.0f, 0.0f, 1.0f, 1.0f};
  TheView = view_state_t{};
  TheView.client_width = kW;
  TheView.client_height = kH;
  // With the coordinates chosen below, objects start from -10 to about 250 pixels across and -10
  // to about 330 along the other axis, so some cross every edge of the picture.
  TheView.pixels_per_degree_x = TheView.pixels_per_degree_y = 200.0f;
  const uint16_t codes[] = {0x2a00, 0x2f06, 0x0600, 0x2c06, 0x2e00, 0x6400};
  uint32_t s = 7;
  auto next = [&s] { return (s = s * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < 300; ++i) {
    // Of every five objects one is a polygon, one a polyline and three are points, which makes 180
    // icons.
    const unsigned kind = i % 5 == 0 ? kKindPolygon : i % 5 == 1 ? kKindPolyline : kKindPoint;
    map_object_t &o = *AddNewObject(TheMap, kind);
    o.kind = static_cast<uint8_t>(kind);
    const float x = static_cast<float>(next() % 1300) / 1000.0f - 0.05f, y = static_cast<float>(next() % 1700) / 1000.0f - 0.05f;
    if (kind == kKindPoint) {
      AssignObjectType(o, &GarminTypeSet, codes[next() % 6], kind);
      if (i % 17 == 0) o.flags |= kObjWaypoint;
      AddObjectPointItem(o.points, {x, y, -1, 0, 0});
      o.label = i % 3 ? u"" : u"Café";
    } else {
      AssignObjectType(o, &GarminTypeSet, kind == kKindPolygon ? 0x17 : 0x06, kind);
      object_element_t e;
      e.points = {{x, y}, {x + 0.1f, y + 0.02f}, {x + 0.05f, y + 0.12f}};
      AddObjectElement(o.elements, e);
    }
    RefreshObjectGeometry(o, TheMap, false);
  }
  HDC screen = GetDC(nullptr);
  // The compatible bitmap needs the screen's context: one made for a fresh memory context would be
  // monochrome.
  picture_t back_buffer(CreateMapPictureBitmap(kW, kH)), compatible(CreateCompatibleBitmap(screen, kW, kH));
  ReleaseDC(nullptr, screen);
  rect_t visible;
  GetVisibleMapRect(visible);
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    RenderMap(TheMap, back_buffer.dc, visible);
    RenderMap(TheMap, compatible.dc, visible);
  }
  const std::vector<uint32_t> a = back_buffer.Pixels(), b = compatible.Pixels();
  size_t inked = 0;
  for (uint32_t v : a) inked += v != 0xFFFFFF;
  // Two blank pictures would compare equal too, so a fair amount of the picture must differ from
  // white.
  EXPECT_GT(inked, 5000u);
  EXPECT_EQ(a, b);
  ClearMapData(TheMap);
  TheView = view_state_t{};
}

}  // namespace
