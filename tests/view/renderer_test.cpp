// What the renderer draws, where and with which resource, on a recording canvas.
#include <thread>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_map.h"
#include "formats/loader_flags.h"
#include "model/post_load.h"
#include "support/test_paths.h"
#include "view/scales.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "render_fixture.h"

namespace {

using view_test::CRecordingCanvas;

class Renderer : public view_test::RenderTest {};

constexpr unsigned kDining = 0x2a00, kStreet = 0x06, kPark = 0x17;

TEST_F(Renderer, LabelsAreThinnedToAboutOnePer2000SquarePixels) {
  // The window counts as 241 x 269 = 64829 pixels, and 64829 / 2000 gives D = 32. With 31 objects
  // 31 / 32 is 0 and no label is dropped; with 100, 100 / 32 is 3 and one key in 4 is kept. The
  // small window has 1681 pixels, fewer than 2000, so D is 0 and no label is drawn.
  const struct {
    int32_t width, height;
    int objects;
    size_t labels;
  } cases[] = {
      {240, 268, 31, 31},   // D = 32, step 0: every label
      {240, 268, 100, 25},  // step 3: keys divisible by 4
      {40, 40, 10, 0},      // 41 x 41 pixels: D = 0
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.objects);
    ClearMapData(TheMap);
    TheMap.type_set = &GarminTypeSet;
    SetBounds({0.0f, 0.0f, 1.0f, 1.0f});
    // The size must be set before Add, since At turns rows into latitudes with the client height.
    TheView.client_width = c.width;
    TheView.client_height = c.height;
    size_t divisible = 0;
    for (int i = 0; i < c.objects; ++i) {
      // Columns 5 to 34 and rows 10 to 34 lie inside even the 40 x 40 window, so every icon is
      // expected in all three cases. The pair of remainders repeats only after 150 objects, so no
      // two share a position.
      const map_object_t &o = Add(kKindPoint, kDining, {At(5 + i % 30, 10 + i % 25)}, u"Cafe");
      divisible += o.thinning_key % 4 == 0;
    }
    const CRecordingCanvas canvas = Render();
    EXPECT_EQ(canvas.fill_w, c.width + 1);
    EXPECT_EQ(canvas.fill_h, c.height + 1);
    EXPECT_EQ(canvas.Of("icon").size(), static_cast<size_t>(c.objects));
    EXPECT_EQ(canvas.Of("text").size(), c.labels);
    if (c.objects == 100) {
      // Confirms that the keys given to these objects hold exactly 25 multiples of 4, on which the
      // expected label count rests.
      EXPECT_EQ(divisible, 25u);
    }
  }
}

TEST_F(Renderer, NoLabelsWithShowLabelsOffOrForObjectsShorterThanTheirLabel) {
  Add(kKindPoint, kDining, {At(50, 50)}, u"Cafe");
  render_options_t off;
  off.show_labels = false;
  EXPECT_TRUE(Render(off).Of("text").empty());
  // 2 pixels long, label of 4 characters: not listed.
  Add(kKindPolyline, kStreet, {At(100, 100), At(102, 100)}, u"Main Street");
  const CRecordingCanvas canvas = Render();
  // The one text is the cafe's. The street's label could come out as plain or turned text, so both
  // are checked.
  ASSERT_EQ(canvas.Of("text").size(), 1u);
  EXPECT_TRUE(canvas.Of("turned").empty());
}

TEST_F(Renderer, DirectionArrowsSitOnTheLastSegmentAndEvery70Pixels) {
  map_object_t &line = Add(kKindPolyline, kStreet, {At(20, 100), At(120, 100)});
  line.flags |= kObjDirIndicator;
  CRecordingCanvas canvas = Render();
  ASSERT_EQ(canvas.Of("triangle").size(), 1u);
  // The tip is 8 pixels before the end of the line at 120, and the base 8 further back at 104,
  // reaching 3 pixels to each side.
  EXPECT_EQ(canvas.Of("triangle")[0].points,
            (std::vector<screen_point_t>{{112, 100}, {104, 97}, {104, 103}}));

  // Three points 50 pixels apart: the last segment only (50 < 70 on the first).
  ClearMapData(TheMap);
  TheMap.type_set = &GarminTypeSet;
  SetBounds({0.0f, 0.0f, 1.0f, 1.0f});
  map_object_t &three = Add(kKindPolyline, kStreet, {At(20, 150), At(70, 150), At(120, 150)});
  three.flags |= kObjDirIndicator;
  canvas = Render();
  ASSERT_EQ(canvas.Of("triangle").size(), 1u);
  // The last segment also ends at 120, so its tip is at 112 again; an arrow on the first segment
  // would have raised the count to 2.
  EXPECT_EQ(canvas.Of("triangle")[0].points[0].x, 112);

  // No flag, no arrow.
  three.flags &= static_cast<uint8_t>(~kObjDirIndicator);
  EXPECT_TRUE(Render().Of("triangle").empty());
}

TEST_F(Renderer, ElementsUnderTwoPixelsAreNotDrawn) {
  // dx and dy are the extents in pixels. A 100 x 1 polyline is drawn because one long side is
  // enough, while a 1 x 1 polyline has none.
  const struct {
    unsigned kind, code;
    int32_t dx, dy;
    size_t drawn;
  } cases[] = {
      {kKindPolyline, kStreet, 1, 1, 0},
      {kKindPolyline, kStreet, 100, 1, 1},
      {kKindPolyline, kStreet, 0, 3, 1},
      {kKindPolygon, kPark, 100, 1, 0},  // a polygon needs both
      {kKindPolygon, kPark, 100, 3, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.dx << "x" << c.dy);
    ClearMapData(TheMap);
    TheMap.type_set = &GarminTypeSet;
    SetBounds({0.0f, 0.0f, 1.0f, 1.0f});
    if (c.kind == kKindPolygon)
      Add(c.kind, c.code, {At(50, 50), At(50 + c.dx, 50), At(50 + c.dx, 50 + c.dy), At(50, 50 + c.dy)});
    else
      Add(c.kind, c.code, {At(50, 50), At(50 + c.dx, 50 + c.dy)});
    const CRecordingCanvas canvas = Render();
    EXPECT_EQ(canvas.Of(c.kind == kKindPolygon ? "polygon" : "polyline").size(), c.drawn);
  }
}

TEST_F(Renderer, PolygonPenAndBrushFollowTheTransparencySettings) {
  map_object_t &park = Add(kKindPolygon, kPark, {At(10, 10), At(100, 10), At(100, 100), At(10, 100)});
  object_element_t hole;
  hole.points = {At(20, 20), At(30, 20), At(30, 30), At(20, 30)};
  // Marks the element as a hole; it comes second in the list, so its call is polygons[1] below.
  hole.hole = 1;
  AddObjectElement(park.elements, hole);
  // Add worked out the geometry before the hole was there, so it has to be done again.
  RefreshObjectGeometry(park, TheMap, false);
  type_desc_t &type = *park.type;
  // Pens and brushes are compared by the address of their handle variable. That tells the type's
  // shared pen from its own plain_pen even if the handles were equal.
  const struct {
    bool transparent, fill;
    const void *pen, *brush, *hole_brush;
  } cases[] = {
      {false, true, type.pen, type.brush, nullptr},  // own brush, the render's background for holes
      {true, true, &type.plain_pen, &type.plain_brush, &HoleBrush},
      {true, false, &type.plain_pen, &HollowBrush, &HollowBrush},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.transparent << c.fill);
    render_options_t options;
    options.transparent_polygons = c.transparent;
    options.transparent_fill = c.fill;
    const auto polygons = Render(options).Of("polygon");
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].pen, c.pen);
    EXPECT_EQ(polygons[0].brush, c.brush);
    EXPECT_EQ(polygons[1].brush, c.hole_brush);
  }
}

TEST_F(Renderer, DrawsPolygonsThenPolylinesThenPointsWithIconHotspots) {
  // The objects are added in the reverse of the drawing order, points first and polygon last, so
  // the order of the calls cannot come from the order in the map.
  Add(kKindPoint, kDining, {At(120, 133)});
  map_object_t &wpt = Add(kKindPoint, kDining, {At(60, 60)});
  wpt.flags |= kObjWaypoint;
  Add(kKindPolyline, kStreet, {At(10, 10), At(200, 10)});
  Add(kKindPolygon, kPark, {At(10, 47), At(230, 47), At(230, 219), At(10, 219)});
  const CRecordingCanvas canvas = Render();
  ASSERT_EQ(canvas.calls.size(), 4u);
  EXPECT_EQ(canvas.calls[0].op, "polygon");
  EXPECT_EQ(canvas.calls[0].points[0].x, 10);
  EXPECT_EQ(canvas.calls[0].points[0].y, 47);
  EXPECT_EQ(canvas.calls[1].op, "polyline");
  EXPECT_EQ(canvas.calls[2].op, "icon");
  EXPECT_EQ(canvas.calls[2].pen, &PointIcons[kIconDining]);
  // An icon is placed by its top left corner, so the hotspot is subtracted: the point at (120,
  // 133) puts this icon at (114, 126).
  EXPECT_EQ(canvas.calls[2].points[0].x, 120 - 6);
  EXPECT_EQ(canvas.calls[2].points[0].y, 133 - 7);
  // The waypoint has the same type code as the first point; its flag alone changes the icon and
  // the hotspot.
  EXPECT_EQ(canvas.calls[3].pen, &WaypointIcon);
  EXPECT_EQ(canvas.calls[3].points[0].x, 60 - kWaypointHotspotX);
  EXPECT_EQ(canvas.calls[3].points[0].y, 60 - kWaypointHotspotY);
}

TEST_F(Renderer, HiddenLevelsAreSkippedButTracksAreNot) {
  TheMap.bits = {24, 22, 20};
  TheView.shown_level = 1;
  map_object_t &street = Add(kKindPolyline, kStreet, {At(10, 10), At(200, 10)});
  // Level 2 is not shown while the view is at level 1, so the street drops out. The track's
  // element has the same level and is still drawn.
  street.elements[0].level = 2;
  street.end_level = 2;
  map_object_t &track = Add(kKindPolyline, kStreet, {At(10, 20), At(200, 20)});
  track.flags |= kObjTrack;
  track.elements[0].level = 2;
  const CRecordingCanvas canvas = Render();
  EXPECT_TRUE(canvas.Of("polyline").empty());
  // Tracks are drawn with an explicit colour and width, which the canvas records as "line" and not
  // "polyline".
  ASSERT_EQ(canvas.Of("line").size(), 1u);
  EXPECT_EQ(canvas.Of("line")[0].color, 0x808080u);
  EXPECT_EQ(canvas.Of("line")[0].width, 3);
}

TEST_F(Renderer, TrackAndRoutePensAndTheNightRoute) {
  map_object_t &route = Add(kKindPolyline, kStreet, {At(10, 20), At(200, 20)});
  route.flags |= kObjRoute;
  map_object_t &track = Add(kKindPolyline, kStreet, {At(10, 30), At(200, 30)});
  track.flags |= kObjTrack;
  auto *info = new track_info_t;
  // The flags say which of the fields below are set; the track then uses them in place of the
  // grey, 3 pixels wide, of the test above.
  info->flags = kTrackColor | kTrackWidth;
  info->color = 0x123456;
  info->width = 7;
  GetObjectExtra(&track.extra).wtr = info;

  auto lines = Render().Of("line");
  ASSERT_EQ(lines.size(), 2u);
  // Colours are stored with blue in the high byte, so 0xFF0000 is blue.
  EXPECT_EQ(lines[0].color, 0xFF0000u);
  EXPECT_EQ(lines[0].width, 3);
  EXPECT_EQ(lines[1].color, 0x123456u);
  EXPECT_EQ(lines[1].width, 7);

  render_options_t night;
  night.route_color = 0x80FFFF;  // the night default
  // Set directly, without SetNightView, so the scheme colours and the drawing set stay as they
  // are. It goes back to 0 right after the render, before the checks.
  NightView = 1;
  lines = Render(night).Of("line");
  NightView = 0;
  // 0xFFFFFF - 0x80FFFF = 0x7F0000.
  EXPECT_EQ(lines[0].color, 0x7F0000u);  // inverted on the way to the screen, shows 0x80FFFF
  EXPECT_EQ(lines[1].color, 0x123456u);  // tracks are not pre-inverted
}

TEST_F(Renderer, ATurnedMapCullsWithTheRectangleCoveringTheTurnedWindow) {
  // Just right of the unturned window, inside the window turned by 45 degrees.
  Add(kKindPoint, kDining, {At(260, 134)});
  EXPECT_TRUE(Render().Of("icon").empty());
  TheMap.rotation_angle = 0.7853982f;
  const auto icons = Render().Of("icon");
  ASSERT_EQ(icons.size(), 1u);
  // Turned about (120, 134): 140 pixels right of the centre go 99 right and 99 down.
  EXPECT_EQ(icons[0].points[0].x, 120 + 98 - 6);
  EXPECT_EQ(icons[0].points[0].y, 134 + 98 - 7);
}

TEST_F(Renderer, AttachedImagesAreLeftOutWhileTheMapIsTurned) {
  TheMap.attachments.emplace_back();
  TheMap.attachments.back().bounds = {0.1f, 0.1f, 0.5f, 0.5f};
  EXPECT_EQ(Render().Of("image").size(), 1u);
  TheMap.rotation_angle = 0.5f;
  EXPECT_TRUE(Render().Of("image").empty());
  // With rotate off the angle no longer counts, so the image comes back although the angle is
  // still 0.5.
  TheView.rotate = 0;
  EXPECT_EQ(Render().Of("image").size(), 1u);
}

TEST_F(Renderer, ThePointBufferIsKeptAndGrowsWithTheLongestElement) {
  for (size_t n : {40000u, 50000u}) {
    ClearMapData(TheMap);
    TheMap.type_set = &GarminTypeSet;
    SetBounds({0.0f, 0.0f, 1.0f, 1.0f});
    // Adds a polyline whose one element is empty. The long element goes in next to it, and the
    // single call expected below shows that the empty one draws nothing.
    map_object_t &line = Add(kKindPolyline, kStreet, {});
    object_element_t e;
    // Columns 0 to 199 and rows 0 to 6 keep the points in the window and the element above the two
    // pixel limit.
    for (size_t i = 0; i < n; ++i) e.points.push_back(At(static_cast<int32_t>(i % 200), static_cast<int32_t>(i % 7)));
    AddObjectElement(line.elements, e);
    RefreshObjectGeometry(line, TheMap, false);
    const auto lines = Render().Of("polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.size(), n);
    // The last point is checked to show that the whole element was converted: 39999 % 200 and
    // 49999 % 200 are both 199.
    EXPECT_EQ(lines[0].points[n - 1].x, static_cast<int32_t>((n - 1) % 200));
    EXPECT_GE(RenderPointBufferCapacity(), n);
  }
  // A smaller map keeps the buffer.
  ClearMapData(TheMap);
  TheMap.type_set = &GarminTypeSet;
  Add(kKindPolyline, kStreet, {At(0, 0), At(50, 0)});
  Render();
  EXPECT_GE(RenderPointBufferCapacity(), 50000u);
}

TEST_F(Renderer, LoadInterruptStopsBeforeTheLabelPass) {
  Add(kKindPoint, kDining, {At(50, 50)}, u"Cafe");
  // Set before the render starts, so not even the icon is drawn, yet End is still called once to
  // match Begin.
  LoadInterrupt = 1;
  const CRecordingCanvas canvas = Render();
  LoadInterrupt = 0;
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_EQ(canvas.ends, 1);
}

// mkgmap compiled one map in code page 1252 and with UTF-8 labels: at every scale both draw the
// same calls with the same letters, thinned alike.
TEST_F(Renderer, EightBitAndUtf8ImagesOfOneMapDrawTheSame) {
  // Returns false instead of asserting, since the ASSERT macros return no value and cannot be used
  // in a function that returns one. The callers assert on the result.
  auto load = [](const char *name) {
    ClearMapData(TheMap);
    TheMap.type_set = &GarminTypeSet;
    const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData(name));
    img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
    static file_ref_t source;
    if (image.submaps.size() != 1) return false;
    BuildImgSubmapMap(image.submaps[0], image.description, static_cast<int32_t>(image.data_offset), &source, TheMap);
    return FinishLoadedMap(TheMap) == 0;
  };
  // Reduces each call to its operation, the column of its first point and its text, for example
  // "icon 114" with an empty text. A call without points gets -1.
  auto draw = [this](float scale) {
    TheView.scale = scale;
    TheView.shown_level = 0;
    UpdateViewTransform();
    CenterViewOn({12.11f, 50.50f});
    std::vector<std::pair<std::string, std::u16string>> calls;
    for (const view_test::drawn_t &d : Render().calls)
      calls.emplace_back(d.op + " " + std::to_string(d.points.empty() ? -1 : d.points[0].x), d.text);
    return calls;
  };
  const float scales[] = {2.0f, 5.0f, 20.0f, 55.0f};  // at 55 m a pixel the river shows: 12 letters, 13 bytes
  std::vector<std::pair<std::string, std::u16string>> western[4];
  ASSERT_TRUE(load("img/town.img"));
  // All four western drawings are made before the second load, which replaces the map they come
  // from.
  for (int i = 0; i < 4; ++i) western[i] = draw(scales[i]);
  ASSERT_TRUE(load("img/town-utf8.img"));
  size_t letters = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(scales[i]);
    const auto unicode = draw(scales[i]);
    EXPECT_EQ(unicode, western[i]);
    // Counts the calls whose text has the letter, so that two equal but empty lists, or lists
    // without it, cannot pass.
    for (const auto &call : unicode) letters += call.second.find(u'\u00FC') != std::u16string::npos;
  }
  EXPECT_GT(letters, 0u) << "\u00FC of M\u00FCller and J\u00FCrgen drawn";
}

TEST(NightView, SwitchesColoursAndTheDrawingSetUnderMapLock) {
  // Static because the hook below is a lambda without captures, as a plain function pointer
  // requires, and such a lambda can reach only static locals.
  static bool held_elsewhere = false;
  static int rebuilds = 0;
  auto *old = RebuildMapDrawingSet;
  RebuildMapDrawingSet = [] {
    ++rebuilds;
    // The thread that holds the lock could enter it again, so only a try from another thread shows
    // whether it is held. The join makes the result final before the hook returns.
    std::thread other([] {
      const bool entered = TryEnterLock(&MapLock);
      if (entered) LeaveLock(&MapLock);
      held_elsewhere = !entered;
    });
    other.join();
  };
  EXPECT_TRUE(SetNightView(true));
  EXPECT_TRUE(held_elsewhere);
  EXPECT_EQ(SchemeColors[8], 0x80FFFFu);
  EXPECT_EQ(SchemeColors[1], 0x3F3F3Fu);
  EXPECT_FALSE(SetNightView(true));  // already on: nothing rebuilt
  EXPECT_TRUE(SetNightView(false));
  // The hook is global, so the original goes back before other tests can use it.
  RebuildMapDrawingSet = old;
  // One rebuild for switching on and one for switching off; the repeated switch on added none.
  EXPECT_EQ(rebuilds, 2);
  EXPECT_EQ(NightView.load(), 0);
  for (int i = 0; i < kSchemeColorCount; ++i) EXPECT_EQ(SchemeColors[i], kDaySchemeColors[i]) << i;
}

}  // namespace
