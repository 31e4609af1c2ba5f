// The map drawing set made from the program's own resources under Wine: every object and icon,
// the cursors' hotspots, the tinted patterns and the night switch.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "view/drawing_resources.h"
#include "view/drawing_resources_win32.h"
#include "view/view_services.h"
#include "view/view_win32.h"

namespace {

// The drawing set is made once for the suite and every test shares its handles, so a test deletes
// only objects it made itself.
class DrawingResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CreateGdiObjects();
    CreateMapDrawingResources();
  }
  // Runs even when an ASSERT stops the night test halfway, so the next test still starts with the
  // day colours.
  void TearDown() override { SetNightView(false); }

  // GetObjectW returns the number of bytes it filled, so a bad handle fails the size check; the
  // zeroed structure then makes the result black.
  static COLORREF BrushColor(draw_handle brush) {
    LOGBRUSH lb = {};
    EXPECT_EQ(GetObjectW(static_cast<HGDIOBJ>(brush), sizeof lb, &lb), static_cast<int>(sizeof lb));
    return lb.lbColor;
  }
};

// A 16 x 16 memory picture compatible with the screen, filled by a brush or a bitmap.
class Picture {
 public:
  Picture() {
    HDC screen = GetDC(nullptr);
    // A new memory DC holds a 1 x 1 monochrome bitmap. The colour bitmap is therefore made from
    // the screen's DC; made from the memory DC it would be monochrome too.
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Picture() {
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // The pattern starts at the picture's corner, so an 8 x 8 brush repeats twice each way.
  void Fill(HBRUSH brush) {
    const RECT all = {0, 0, 16, 16};
    FillRect(dc_, &all, brush);
  }
  // Copies only the top left 8 x 8, one tile of a pattern; pixels beyond that are not set and must
  // not be compared. The bitmap is deselected before returning, so the caller can delete it.
  void Draw(HBITMAP picture) {
    HDC source = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(source, picture);
    BitBlt(dc_, 0, 0, 8, 8, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST_F(DrawingResources, EveryObjectAndIconIsMadeAsTheSetLists) {
  for (int i = 0; i < kMapDrawingObjectCount; ++i) {
    SCOPED_TRACE(testing::Message() << "object " << i + 1);
    const map_drawing_object_t &object = kMapDrawingObjects[i];
    HGDIOBJ handle = static_cast<HGDIOBJ>(MapDrawingObjects[i]);
    ASSERT_NE(handle, nullptr);
    if (object.kind == kDrawPen) {
      LOGPEN pen = {};
      // The type is checked first because GetObjectW fills a different structure for each kind of
      // object.
      ASSERT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_PEN));
      ASSERT_EQ(GetObjectW(handle, sizeof pen, &pen), static_cast<int>(sizeof pen));
      EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(object.dashed ? PS_DASH : PS_SOLID));
      EXPECT_EQ(pen.lopnWidth.x, object.width);
      EXPECT_EQ(pen.lopnColor, MapDrawingObjectColor(object));
    } else {
      ASSERT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_BRUSH));
      LOGBRUSH brush = {};
      ASSERT_EQ(GetObjectW(handle, sizeof brush, &brush), static_cast<int>(sizeof brush));
      EXPECT_EQ(brush.lbStyle, static_cast<UINT>(object.kind == kDrawSolidBrush ? BS_SOLID : BS_PATTERN));
      // A pattern brush carries no colour of its own in lbColor, so only solid brushes are
      // compared.
      if (object.kind == kDrawSolidBrush) {
        EXPECT_EQ(brush.lbColor, MapDrawingObjectColor(object));
      }
    }
  }
  // A cursor listed twice is loaded twice: 180 handles of their own.
  std::set<draw_handle> icons;
  for (int i = 0; i < kPointIconCount; ++i) {
    EXPECT_NE(PointIcons[i], nullptr) << "cursor " << kPointIconResources[i];
    // Equal handles collapse in the set, so a size below kPointIconCount would mean that two
    // entries share one cursor.
    icons.insert(PointIcons[i]);
  }
  EXPECT_EQ(icons.size(), static_cast<size_t>(kPointIconCount));
  EXPECT_NE(UnknownPointIcon, nullptr);
  for (draw_handle font : LabelFonts) EXPECT_NE(font, nullptr);
}

// GetObjectW gives back the font as it was requested, even where another face is substituted; the
// test after this one looks at the faces really used. A positive height counts the whole character
// cell.
TEST_F(DrawingResources, SharedFontsHaveTheirFacesAndHeights) {
  struct font_case_t {
    draw_handle *font;
    const wchar_t *face;
    LONG height;
  };
  const font_case_t cases[] = {{&UiFont, L"Arial", 13}, {&FixedFont, L"Courier New", 15}};
  for (const font_case_t &c : cases) {
    LOGFONTW font = {};
    ASSERT_EQ(GetObjectW(static_cast<HGDIOBJ>(*c.font), sizeof font, &font), static_cast<int>(sizeof font)) << c.face;
    EXPECT_STREQ(font.lfFaceName, c.face);
    EXPECT_EQ(font.lfHeight, c.height) << c.face;
  }
}

// What the prefix set-up gives the faces the program and the title bars ask for: the tap box in a
// fixed-width face, the title buttons in Marlett (not its letters in another face).
TEST_F(DrawingResources, ThePrefixHasTheFacesAskedFor) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(FixedFont));
  // Four narrow and four wide letters measure the same only when every character has the same
  // advance.
  SIZE narrow{}, wide{};
  GetTextExtentPoint32W(dc, L"iiii", 4, &narrow);
  GetTextExtentPoint32W(dc, L"WWWW", 4, &wide);
  EXPECT_EQ(narrow.cx, wide.cx) << "the tap box's face is fixed-width";
  // Marlett is a symbol face, so the symbol character set is asked for; GetTextFaceW then names
  // the face that was really selected.
  HFONT marlett = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, L"Marlett");
  SelectObject(dc, marlett);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  EXPECT_STREQ(face, L"Marlett");
  // `old` is the DC's first font, kept from the first SelectObject; putting it back frees both
  // fonts from the DC before one is deleted.
  SelectObject(dc, old);
  DeleteObject(marlett);
  ReleaseDC(nullptr, dc);
}

TEST_F(DrawingResources, CursorsAre32PixelsWithTheirHotspots) {
  const struct {
    const char *name;
    draw_handle icon;
    DWORD x, y;
  } cases[] = {
      {"waypoint", WaypointIcon, 10, 20},
      {"generic", UnknownPointIcon, 6, 7},
      {"first point icon", PointIcons[0], 6, 7},
      {"last point icon", PointIcons[kPointIconCount - 1], 6, 7},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(c.icon), &info));
    // False marks a cursor; an icon would have its hotspot at the centre instead of a stored one.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, c.x);
    EXPECT_EQ(info.yHotspot, c.y);
    BITMAP mask = {};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    // GetIconInfo makes new bitmaps that the caller must delete. A monochrome cursor has no colour
    // bitmap, and its mask is then of double height, which is why only the width is checked.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

// Tinting is a bitwise AND of each pixel with the tint: white 0xFFFFFF gives the tint, black 0
// stays 0. The expected pixels come from the bitmap drawn into a picture of the same format, so
// both sides pass through the same colour conversion.
TEST_F(DrawingResources, TintedPatternsColourTheirWhiteAndKeepTheirBlack) {
  const COLORREF tint = kDaySchemeColors[19];
  for (uint16_t number : kPatternBitmaps) {
    SCOPED_TRACE(testing::Message() << "bitmap " << number);
    HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(number));
    ASSERT_NE(bitmap, nullptr);
    Picture source;
    source.Draw(bitmap);
    DeleteObject(bitmap);
    HBRUSH plain_brush = CreatePatternBrushOf(number);
    HBRUSH tinted_brush = CreateTintedPatternBrush(number, tint);
    ASSERT_NE(tinted_brush, nullptr);
    Picture plain, tinted;
    plain.Fill(plain_brush);
    tinted.Fill(tinted_brush);
    DeleteObject(plain_brush);
    DeleteObject(tinted_brush);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The tile repeats every 8 pixels: the pixel at 11,2 must equal the bitmap's at 3,2.
        const COLORREF own = source.At(x % 8, y % 8);
        ASSERT_EQ(plain.At(x, y), own) << x << "," << y;
        ASSERT_EQ(tinted.At(x, y), own & tint) << x << "," << y;
      }
  }
  // An all-white pattern paints as the solid brush of its colour; the black crosses of another stay black.
  Picture white, solid, crosses;
  HBRUSH white_brush = CreateTintedPatternBrush(142, tint);
  // The reference is painted too, rather than compared with `tint` as a number, so rounding by the
  // screen format would affect both alike.
  HBRUSH solid_brush = CreateSolidBrush(tint);
  HBRUSH cross_brush = CreateTintedPatternBrush(141, tint);
  white.Fill(white_brush);
  solid.Fill(solid_brush);
  crosses.Fill(cross_brush);
  DeleteObject(white_brush);
  DeleteObject(solid_brush);
  DeleteObject(cross_brush);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(white.At(x, y), solid.At(x, y)) << x << "," << y;
  EXPECT_EQ(crosses.At(3, 2), RGB(0, 0, 0));
  EXPECT_EQ(crosses.At(0, 0), tint);
}

TEST_F(DrawingResources, NightOnAndOffRestoresTheDayColoursGreyBrushAndSet) {
  // Kept from before the first switch, to compare with the handle after both.
  const draw_handle icon = PointIcons[0];
  ASSERT_TRUE(SetNightView(true));
  for (int i = 0; i < kSchemeColorCount; ++i) EXPECT_EQ(SchemeColors[i], kNightSchemeColors[i]) << i;
  EXPECT_EQ(BrushColor(GreyBrush), RGB(0, 0, 0));
  // A GDI brush cannot change its colour, so a switch needs a new one; the entry is read again
  // after each switch instead of keeping its handle.
  EXPECT_EQ(BrushColor(*MapDrawingObject(32)), kNightSchemeColors[20]);

  ASSERT_TRUE(SetNightView(false));
  for (int i = 0; i < kSchemeColorCount; ++i) EXPECT_EQ(SchemeColors[i], kDaySchemeColors[i]) << i;
  EXPECT_EQ(BrushColor(GreyBrush), kDaySchemeColors[2]);
  EXPECT_EQ(BrushColor(*MapDrawingObject(32)), kDaySchemeColors[20]);
  LOGPEN pen = {};
  GetObjectW(static_cast<HGDIOBJ>(*MapDrawingObject(54)), sizeof pen, &pen);
  EXPECT_EQ(pen.lopnColor, kDaySchemeColors[34]);
  EXPECT_EQ(PointIcons[0], icon);  // icons are loaded once, not at every switch
}

}  // namespace
