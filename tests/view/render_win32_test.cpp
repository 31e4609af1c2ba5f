// The renderer on a 240 x 268 memory bitmap under Wine: where its pixels land, in which colours,
// by day and by night, and a map written by another program.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_map.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/post_load.h"
#include "ink_win32.h"
#include "support/test_paths.h"
#include "view/dd_bitmap_win32.h"
#include "program_drawing_win32.h"
#include "view/drawing_resources.h"
#include "view/drawing_settings.h"
#include "view/renderer.h"
#include "view/scales.h"
#include "view/view_state.h"
#include "view/view_win32.h"

namespace {

using view_test::DrawnByTheSystem;
using view_test::ink_t;
using view_test::InkOf;
using view_test::Widened;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class RenderPixels : public ::testing::Test {
 protected:
  // Runs once for the suite, before its first test; the drawing objects are then shared by the
  // tests.
  static void SetUpTestSuite() { view_test::CreateProgramDrawing(); }
  void SetUp() override {
    ClearMapData(TheMap);
    TheMap.rotation_angle = 0.0f;
    TheMap.type_set = &GarminTypeSet;
    // With the origin at 0 and 100 pixels per degree, map x = 1.2 falls on pixel column 120.
    TheMap.bounds = {0.0f, 0.0f, 1.0f, 1.0f};
    TheView = view_state_t{};
    TheView.client_width = 240;
    TheView.client_height = 268;
    TheView.pixels_per_degree_x = TheView.pixels_per_degree_y = 100.0f;
  }
  void TearDown() override {
    // Night view is global state, so a test that leaves it on would change the colours of the next
    // one.
    SetNightView(false);
    ClearMapData(TheMap);
    TheView = view_state_t{};
  }
  // The inverse of the view set in SetUp: rows count down from the top while latitude grows
  // upward. Pixel (120, 133) gives the map point (1.2, 1.34).
  static point_t At(int32_t x, int32_t y) { return {x / 100.0f, (267 - y) / 100.0f}; }
  static map_object_t &Add(unsigned kind, unsigned code, std::initializer_list<point_t> points,
                           const char16_t *label = u"") {
    map_object_t &o = *AddNewObject(TheMap, kind);
    o.kind = static_cast<uint8_t>(kind);
    AssignObjectType(o, &GarminTypeSet, code, kind);
    o.label = label;
    if (kind == kKindPoint) {
      for (const point_t &p : points) AddObjectPointItem(o.points, {p.x, p.y, -1, 0, 0});
    } else {
      object_element_t e;
      e.points.assign(points.begin(), points.end());
      AddObjectElement(o.elements, e);
    }
    // Must follow the adding of points or elements, since the geometry is worked out from them.
    RefreshObjectGeometry(o, TheMap, false);
    return o;
  }
  void Render() {
    rect_t visible;
    GetVisibleMapRect(visible);
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    RenderMap(TheMap, bitmap_.dc(), visible);
  }
  COLORREF Pixel(int x, int y) { return GetPixel(bitmap_.dc(), x, y); }
  // Row by row from the top, so pixel (x, y) is entry y * 240 + x of 64320.
  std::vector<COLORREF> Picture() {
    std::vector<COLORREF> p;
    for (int y = 0; y < 268; ++y)
      for (int x = 0; x < 240; ++x) p.push_back(Pixel(x, y));
    return p;
  }

  // The same size as the client area in SetUp. The test framework makes a new fixture object for
  // each test, so no test draws on another's bitmap.
  CDDBitmap bitmap_{240, 268};
};

TEST_F(RenderPixels, PolygonIconAndRouteLandWhereTheViewPutsThem) {
  Add(kKindPolygon, 0x17, {At(10, 47), At(230, 47), At(230, 219), At(10, 219)});
  Add(kKindPoint, 0x2a00, {At(120, 133)});
  map_object_t &route = Add(kKindPolyline, 0x06, {At(20, 240), At(200, 240)});
  // The flag, not the type code, gives the line the route's pen.
  route.flags |= kObjRoute;
  Render();

  // The park's colour is read from its first corner and then compared with the far one, so the
  // test needs no fixed value for it, only that it is not white.
  const COLORREF park = Pixel(10, 47);
  EXPECT_NE(park, kWhite);
  EXPECT_EQ(Pixel(229, 218), park);
  EXPECT_EQ(Pixel(9, 100), kWhite);
  EXPECT_EQ(Pixel(231, 100), kWhite);
  EXPECT_EQ(Pixel(100, 46), kWhite);
  EXPECT_EQ(Pixel(100, 220), kWhite);

  // The icon's hotspot pixel is black and sits on the point; its body lies around it.
  EXPECT_EQ(Pixel(120, 133), RGB(0, 0, 0));
  EXPECT_NE(Pixel(122, 135), park);
  EXPECT_EQ(Pixel(122, 135), Pixel(123, 136));
  EXPECT_EQ(Pixel(112, 133), park);  // left of the icon

  // A pen 3 pixels wide centred on row 240 covers rows 239 to 241, so rows 238 and 242 must stay
  // white.
  for (int y : {239, 240, 241}) EXPECT_EQ(Pixel(100, y), kBlue) << y;
  EXPECT_EQ(Pixel(100, 238), kWhite);
  EXPECT_EQ(Pixel(100, 242), kWhite);
}

TEST_F(RenderPixels, NightViewRebuildsTheSetAndTheInvertedPictureShowsTheRouteInItsColour) {
  Add(kKindPolygon, 0x17, {At(10, 47), At(230, 47), At(230, 219), At(10, 219)});
  map_object_t &route = Add(kKindPolyline, 0x06, {At(20, 240), At(200, 240)});
  route.flags |= kObjRoute;
  // Taken before the switch, to compare with the handle after the set has been rebuilt.
  const draw_handle icon = PointIcons[kIconDining];
  ASSERT_TRUE(SetNightView(true));
  EXPECT_EQ(PointIcons[kIconDining], icon);  // icons are loaded once
  EXPECT_NE(*FindTypeDesc(&GarminTypeSet, 0x17, kKindPolygon)->brush, nullptr);
  Render();
  // DSTINVERT replaces each pixel of the bitmap by its complement. The checks below therefore see
  // what the screen would show, not what the renderer drew.
  PatBlt(bitmap_.dc(), 0, 0, 240, 268, DSTINVERT);  // as the map window shows it at night
  EXPECT_EQ(Pixel(5, 5), RGB(0, 0, 0));             // the white background shows black
  // The route shows in its colour: the stored one, or the night scheme's.
  EXPECT_EQ(Pixel(100, 240), ReadRouteColor());
  const COLORREF night = kNightSchemeColors[20];
  // Subtracting from 0xFFFFFF complements the three channels with no borrow between them, for
  // example 0x80FFFF gives 0x7F0000.
  EXPECT_EQ(Pixel(100, 100), 0xFFFFFFu - night);    // the park in the night value, inverted
}

TEST_F(RenderPixels, TurnedLabelsTurn) {
  // A vertical street: its label is written top to bottom with a turned font.
  Add(kKindPolyline, 0x06, {At(120, 20), At(120, 240)}, u"Long Street Name");
  Render();
  // The box starts inside out, so if no ink is found x1 stays at -1 and the assertion below stops
  // the test. Column 120 is left out of the scan because the street itself runs there.
  int x0 = 240, x1 = -1, y0 = 268, y1 = -1;
  for (int y = 0; y < 268; ++y)
    for (int x = 0; x < 240; ++x)
      if (x != 120 && Pixel(x, y) != kWhite) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0) << "no label ink";
  EXPECT_GT(y1 - y0, 3 * (x1 - x0));
}

TEST_F(RenderPixels, CompassDartPointsItsWay) {
  // The arrow is drawn directly, without Render, so the test has to lay the white background
  // itself.
  RECT all = {0, 0, 240, 268};
  FillRect(bitmap_.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(bitmap_.dc(), GetStockObject(NULL_PEN));
  // The tip is at row 104, so (120, 110) is inside the dart, while (120, 150), behind the centre,
  // and (140, 134), to its side, stay white.
  DrawDirectionArrow(bitmap_.dc(), 120, 134, 0.0f, 30);  // north: the tip 30 pixels up
  EXPECT_EQ(Pixel(120, 110), kBlue);
  EXPECT_EQ(Pixel(120, 150), kWhite);
  EXPECT_EQ(Pixel(140, 134), kWhite);
}

TEST_F(RenderPixels, AMapWrittenByAnotherProgramDraws) {
  const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData("img/town.img"));
  img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.submaps.size(), 1u);
  file_ref_t source;
  source.name = u"town.img";
  BuildImgSubmapMap(image.submaps[0], image.description, static_cast<int32_t>(image.data_offset), &source, TheMap);
  ASSERT_EQ(FinishLoadedMap(TheMap), 0);
  TheView.scale = FitScaleToRect(TheMap.bounds);
  // Needed before the origin is set, because the next two lines divide by the pixels per degree
  // that follow from the new scale.
  UpdateViewTransform();
  // The origin is measured from the map's corner: half the map's extent less half the window, 120
  // of 240 pixels, puts the middle of the map in the middle of the window.
  TheView.origin_x = (TheMap.bounds.x1 - TheMap.bounds.x0) / 2 - 120.0f / TheView.pixels_per_degree_x;
  TheView.origin_y = (TheMap.bounds.y1 - TheMap.bounds.y0) / 2 - 134.0f / TheView.pixels_per_degree_y;
  UpdateViewTransform();
  Render();
  int inked = 0;
  for (int y = 0; y < 268; ++y)
    for (int x = 0; x < 240; ++x) inked += Pixel(x, y) != kWhite;
  EXPECT_GT(inked, 200);  // lines, areas and icons of the three kinds
  // The map was given the address of source, a local, so it is cleared here while source still
  // exists; TearDown runs only after that.
  ClearMapData(TheMap);
}

TEST_F(RenderPixels, LabelsShowTheMapsLettersNotBoxes) {
  const struct {
    uint16_t code_page;
    int32_t coding;
    // Some literals are split, as in "\xDF" "e", because a hex escape takes in every hex digit
    // that follows and would swallow the letter e.
    std::string stored;
    std::wstring shown;
  } cases[] = {
      {1252, 9, "T\xF6\xF6l\xF6", L"T\u00F6\u00F6l\u00F6"},
      {1252, 9, "Wei\xDF" "e", L"Wei\u00DF" "e"},
      {0, 9, "\xC4" "bc", L"\u00C4" "bc"},
      {1251, 9, "\xCC\xEE\xF1\xEA\xE2\xE0", L"\u041C\u043E\u0441\u043A\u0432\u0430"},
      {65001, 10, "\xC5\x81\xC3\xB3" "d\xC5\xBA", L"\u0141\u00F3d\u017A"},  // UTF-8, beyond any one 8-bit page
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.code_page << " " << c.stored);
    ClearMapData(TheMap);
    TheMap.type_set = &GarminTypeSet;
    TheMap.bounds = {0.0f, 0.0f, 1.0f, 1.0f};
    // ClearMapData comes first in each round, so the code page and coding set here belong to this
    // case's label alone.
    TheMap.header.code_page = c.code_page;
    TheMap.header.label_coding = c.coding;
    const std::wstring stored = Widened(c.stored);
    // The icon far from its label, so that only the label is in the area read back.
    map_object_t &cafe = Add(kKindPoint, 0x2a00, {At(200, 240)}, reinterpret_cast<const char16_t *>(stored.c_str()));
    // The label goes to (20, 60) and the icon to (200, 240), outside the area read below, which is
    // columns 0 to 179 and rows 40 to 119.
    cafe.label_x = At(20, 60).x;
    cafe.label_y = At(20, 60).y;
    Render();
    const type_desc_t *type = FindTypeDesc(&GarminTypeSet, 0x2a00, kKindPoint);
    // A type may have no font pointer, or a pointer to a null handle; both cases fall back to
    // UiFont. The reference must use the label's font, or the two inks would differ for that
    // reason.
    HFONT font = static_cast<HFONT>(type->label_font && *type->label_font ? *type->label_font : UiFont);
    const ink_t drawn = InkOf(bitmap_.dc(), RECT{0, 40, 180, 120}, kWhite);
    ASSERT_GT(drawn.width, 0) << "no label drawn";
    // The system draws the expected letters in the same font and colours, so the test compares ink
    // with ink and needs no stored picture.
    const ink_t want = DrawnByTheSystem(font, type->label_color, kWhite, c.shown);
    EXPECT_TRUE(drawn == want) << drawn.width << "x" << drawn.height << " " << want.width << "x" << want.height;
    EXPECT_FALSE(drawn == DrawnByTheSystem(font, type->label_color, kWhite, stored)) << "the stored units draw otherwise";
  }
}

// mkgmap compiled one map in code page 1252 and with UTF-8 labels: the two draw one picture.
TEST_F(RenderPixels, EightBitAndUtf8ImagesOfOneMapDrawOnePicture) {
  std::vector<COLORREF> pictures[2];
  const char *files[2] = {"img/town.img", "img/town-utf8.img"};
  for (int i = 0; i < 2; ++i) {
    ClearMapData(TheMap);
    const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData(files[i]));
    img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
    ASSERT_EQ(image.submaps.size(), 1u);
    // Both rounds use this one object and give it the same name, so the source cannot be what
    // makes the pictures differ.
    static file_ref_t source;
    source.name = u"town.img";
    BuildImgSubmapMap(image.submaps[0], image.description, static_cast<int32_t>(image.data_offset), &source,
                      TheMap);
    ASSERT_EQ(FinishLoadedMap(TheMap), 0);
    TheView.scale = 4.0f;
    TheView.shown_level = 0;
    UpdateViewTransform();
    CenterViewOn({12.109f, 50.5f});
    Render();
    // Copied out now, because the next round draws over the same bitmap.
    pictures[i] = Picture();
  }
  // Differing pixels are counted rather than stopped at, so a failure tells how far apart the
  // pictures are.
  int differing = 0;
  for (size_t p = 0; p < pictures[0].size(); ++p) differing += pictures[0][p] != pictures[1][p];
  EXPECT_EQ(differing, 0);
  ClearMapData(TheMap);
}

}  // namespace
