// The select mode over a small map: taps, frames, drags, its menus and their commands, with
// scripted dialogs.
#include "view/modes/select_mode.h"

#include <atomic>
#include <functional>

#include "editing/undo_history.h"
#include "foundation/cs_lock.h"
#include "model/object_extra.h"
#include "model/postal_items.h"
#include "mode_fixture.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"

namespace {

using namespace view_test;
using trova_test::QueueTextAnswer;

// Runs the pointer and command entry points with the select mode installed. Tests fill Selection
// directly or by taps, queue the answers of dialogs in advance, and then read the undo history,
// the recorded service calls and the menus noted by host.
class SelectModeTest : public ModeTest {
 protected:
  void SetUp() override {
    ModeTest::SetUp();
    Use(kSelectMode, SelectModeObject);
  }
  // A line across the pixel, 40 pixels long.
  static map_object_t *LineThrough(screen_point_t p) {
    // The ends are converted from pixels, so the line is 40 pixels long at whatever scale the view
    // has, and a press at its middle hits it.
    point_t a, b;
    ScreenToMap(p.x - 20, p.y, a);
    ScreenToMap(p.x + 20, p.y, b);
    return Line({a, b});
  }
  void OpenMenu() {
    // Cleared first, so that what host holds afterwards comes from this opening alone.
    host.menus.clear();
    ForwardContextMenuToMode(10, 10);
  }
};

// The dialog starts with the label the objects share. An object without a label does not count as
// different: "A", empty and "A" still offer "A".
TEST_F(SelectModeTest, ACommonLabelIsEditedForEveryObjectAsOneEntry) {
  map_object_t *a = Point(10.1f, 50.1f), *b = Point(10.11f, 50.1f), *c = Point(10.12f, 50.1f);
  a->label = u"A";
  c->label = u"A";
  Selection = {Whole(a), Whole(b), Whole(c)};
  // The answer is queued before the command, because the scripted dialog returns at once from
  // inside it.
  QueueTextAnswer(true, u"X");
  EXPECT_TRUE(ForwardCommandToMode(kCmdObjectLabel));
  const Calls calls = TakeServiceCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "EditTextDialog [Edit label]: A");
  EXPECT_EQ(History(), (std::vector<std::string>{"change label [multiple objects]"}));
  for (const map_object_t *o : {a, b, c}) EXPECT_EQ(editing_test::Label(*o), "X");
  // One undo step gives every object back its own former label, including the empty one of the
  // middle object.
  UndoLastAction();
  EXPECT_EQ(editing_test::Label(*a), "A");
  EXPECT_EQ(editing_test::Label(*b), "");
  EXPECT_EQ(editing_test::Label(*c), "A");

  // Labels that differ offer an empty text; Cancel changes nothing.
  b->label = u"B";
  ClearActionHistory();
  // No answer is queued this time, so the dialog returns as cancelled. The command still counts as
  // handled.
  EXPECT_TRUE(ForwardCommandToMode(kCmdObjectLabel));
  EXPECT_EQ(TakeServiceCalls()[0], "EditTextDialog [Edit label]: ");
  EXPECT_TRUE(UndoList.empty());

  // One whole object: the label editor.
  Selection = {Whole(a)};
  EXPECT_TRUE(ForwardCommandToMode(kCmdObjectLabel));
  EXPECT_EQ(TakeServiceCalls(), (Calls{"ShowLabelEditor"}));
}

// The selection points into the map while the dialog is open, so other threads must be kept from
// the map until the answer has been applied.
TEST_F(SelectModeTest, TheLockIsHeldWhileTheDialogIsUp) {
  map_object_t *a = Point(10.1f, 50.1f), *b = Point(10.11f, 50.1f);
  Selection = {Whole(a), Whole(b)};
  // Static, because the lambdas below capture nothing. It starts at -1, so the test also fails if
  // the hook never runs.
  static std::atomic<int> taken_elsewhere{-1};
  // The hook is called for every recorded service call, so it first filters for the dialog.
  trova_test::SetServiceCallHook([](const std::string &line) {
    if (line.rfind("EditTextDialog", 0) != 0) return;
    std::thread other([] {
      // A try and not a wait: the thread that holds the lock is blocked in the join below, so
      // waiting here would never end.
      const bool got = TryEnterLock(&MapLock);
      if (got) LeaveLock(&MapLock);
      taken_elsewhere = got;
    });
    // Joined inside the hook, so the attempt is over before the dialog returns.
    other.join();
  });
  QueueTextAnswer(true, u"X");
  ForwardCommandToMode(kCmdObjectLabel);
  // Removed at once, so that service calls made later do not run it.
  trova_test::SetServiceCallHook(nullptr);
  EXPECT_EQ(taken_elsewhere.load(), 0);
}

// A street applies only to points of an indexed type such as 0x2a00, so the line in the same
// selection is passed over without an error. A zip code applies to both.
TEST_F(SelectModeTest, StreetGoesToIndexedPointsOnlyZipToEveryObject) {
  map_object_t *shop = Point(10.1f, 50.1f, 0x2a00);
  map_object_t *road = Line({{10.1f, 50.11f}, {10.12f, 50.11f}});
  zip_t &zip = TheMap.zips.emplace_back();
  zip.name = u"12345";
  Selection = {Whole(shop), Whole(road)};
  QueueTextAnswer(true, u"Main");
  EXPECT_TRUE(ForwardCommandToMode(kCmdObjectStreet));
  // An assertion that stops the test, since the next line reads through extra, which an object may
  // lack.
  ASSERT_TRUE(shop->extra);
  EXPECT_EQ(ToUtf8(shop->extra->street_desc.c_str()), "Main");
  EXPECT_TRUE(!road->extra || road->extra->street_desc.empty());

  trova_test::QueueZipAnswer(true, &zip);
  EXPECT_TRUE(ForwardCommandToMode(kCmdObjectZip));
  ASSERT_TRUE(road->extra);
  // Objects refer to the map's zip entry by address and hold no copy of it.
  EXPECT_EQ(shop->extra->zip, &zip);
  EXPECT_EQ(road->extra->zip, &zip);
  const std::vector<std::string> history = History();
  ASSERT_EQ(history.size(), 2u);
  // The street changed one object, so the entry names that object in brackets; the zip changed two
  // and gets the collective text.
  EXPECT_EQ(history[0].rfind("change street for [", 0), 0u) << history[0];
  EXPECT_EQ(history[1], "change zip code [multiple objects]");
}

// The typed number is limited to the last level, here 3. 260 does not even fit the uint8_t it is
// stored in, where it would wrap to 4, and it ends as 3 as well.
TEST_F(SelectModeTest, TheEndLevelTypedStaysWithinTheMapsLevels) {
  TheMap.bits = {24, 22, 20, 18};
  TheMap.zoom = {0, 1, 2, 3};
  map_object_t *a = Point(10.1f, 50.1f), *b = Point(10.11f, 50.1f);
  a->end_level = 1;
  Selection = {Whole(a), Whole(b)};
  const struct {
    uint32_t typed;
    uint8_t stored;
  } kCases[] = {{2, 2}, {3, 3}, {9, 3}, {260, 3}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.typed);
    trova_test::QueueNumberAnswer(true, c.typed);
    EXPECT_TRUE(ForwardCommandToMode(kCmdExtendToLevel));
    EXPECT_EQ(a->end_level, c.stored);
    EXPECT_EQ(b->end_level, c.stored);
    EXPECT_EQ(UndoList.size(), 1u);
    EXPECT_EQ(History().back(), "set levels for [multiple objects]");
    // Takes the change back, so that the next case again starts from one undo entry to come and
    // from the old end levels.
    UndoLastAction();
  }
  // The box shows the largest end level of the objects.
  trova_test::QueueNumberAnswer(false);
  // Drops the calls of the loop, so that index 0 below is the input box.
  TakeServiceCalls();
  ForwardCommandToMode(kCmdExtendToLevel);
  // The undo steps brought back end level 1 on the first object, and that is the largest of the
  // two.
  EXPECT_EQ(TakeServiceCalls()[0], "RunInputBox [Extend all elements up to level:]: 1");
}

// Both distance and time decide between a tap and a move. 4 by 3 pixels in 200 ticks stays within
// the 4 by 4 pixels and 500 ticks set below; 30 pixels in 1000 ticks does not.
TEST_F(SelectModeTest, AQuickSmallDragIsATapALongerOneMovesTheSelection) {
  TheMap.type_set = &NullTypeSet;
  map_object_t *road = LineThrough({100, 100});
  // A copy, because the drag changes the point itself.
  const point_t first = road->elements[0].points[0];
  Selection = {Whole(road)};
  host.double_click_size = {4, 4};
  host.double_click_time = 500;

  host.ticks = 0;
  MapPointerDown(100, 100, 0);
  host.ticks = 200;
  MapPointerMove(104, 103, 0);
  // The offset already follows the stylus while it is down, although the release then turns out to
  // be a tap. Map points change only on release.
  EXPECT_EQ(SelectionDragOffset.x, 4);
  EXPECT_EQ(SelectionDragOffset.y, 3);
  MapPointerUp(104, 103, 0);
  EXPECT_TRUE(UndoList.empty());
  // The offset must return to zero after a tap too, or the selection would go on being drawn 4 by
  // 3 pixels away from its place.
  EXPECT_EQ(SelectionDragOffset.x, 0);
  EXPECT_TRUE(PointsEqual(road->elements[0].points[0], first));

  // The clock moves far past the double-click time, which keeps this press apart from the first
  // one.
  host.ticks = 5000;
  MapPointerDown(100, 100, 0);
  host.ticks = 6000;
  MapPointerMove(130, 100, 0);
  MapPointerUp(130, 100, 0);
  ASSERT_EQ(History().size(), 1u);
  EXPECT_EQ(History()[0].rfind("move [", 0), 0u);
  // Pixels become degrees through the horizontal factor: 30 pixels to the right add 30 /
  // pixels_per_degree_x and leave y exactly as it was.
  EXPECT_EQ(road->elements[0].points[0].x, first.x + 30.0f / TheView.pixels_per_degree_x);
  EXPECT_EQ(road->elements[0].points[0].y, first.y);
  EXPECT_EQ(SelectionDragOffset.x, 0);
  // The selection stays what it was.
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, road);
}

TEST_F(SelectModeTest, APartOfAnObjectSelectedWholeMovesOnce) {
  map_object_t *ring = Ring({{10.1f, 50.1f}, {10.1f, 50.11f}, {10.11f, 50.11f}});
  map_object_t *line = Line({{10.2f, 50.1f}, {10.21f, 50.1f}});
  const float x0 = ring->elements[0].points[0].x, x1 = line->elements[0].points[0].x;
  // The ring is selected whole and again by its element 0, and the line's element 0 is there
  // twice. Moved once per entry, their points would shift by 1.0 instead of 0.5.
  Selection = {Whole(ring), Whole(ring, 0), Whole(line, 0), Whole(line, 0)};
  MoveSelectedItems({0.5f, 0.0f});
  EXPECT_EQ(ring->elements[0].points[0].x, x0 + 0.5f);
  EXPECT_EQ(line->elements[0].points[0].x, x1 + 0.5f);
  EXPECT_EQ(History(), (std::vector<std::string>{"move [multiple objects]"}));
  // A single step takes back both objects, as the move is recorded as one entry.
  UndoLastAction();
  EXPECT_EQ(ring->elements[0].points[0].x, x0);
  EXPECT_EQ(line->elements[0].points[0].x, x1);
}

// The move passes over waypoints and deleted objects even when they are selected. An image has no
// object in its selection entry, only the pointer in the last field.
TEST_F(SelectModeTest, WaypointsAndHiddenObjectsStayImagesMove) {
  map_object_t *waypoint = model_test::AddPoint(TheMap, 10.1f, 50.1f, kObjWaypoint);
  map_object_t *gone = Point(10.12f, 50.1f);
  gone->flags |= kObjDeleted;
  image_t &image = TheMap.attachments.emplace_back();
  image.bounds = {10.1f, 50.1f, 10.2f, 50.2f};
  Selection = {Whole(waypoint), Whole(gone), selection_item_t{nullptr, nullptr, -1, {0, 0}, &image}};
  MoveSelectedItems({0.25f, 0.5f});
  EXPECT_EQ(waypoint->points[0].x, 10.1f);
  EXPECT_EQ(gone->points[0].x, 10.12f);
  EXPECT_EQ(image.bounds.x0, 10.1f + 0.25f);
  // The image also keeps the distance it was moved, x in value1 and y in value2, which is what
  // lets the correction be reverted later.
  EXPECT_EQ(image.value1, 0.25f);
  EXPECT_EQ(image.value2, 0.5f);
}

TEST_F(SelectModeTest, ADraggedImageShowsItsPreviewAnObjectNone) {
  image_t &image = TheMap.attachments.emplace_back();
  image.bounds = {10.09f, 50.09f, 10.11f, 50.11f};
  Point(10.15f, 50.1f);
  const struct {
    point_t at;
    int previews;
  } kCases[] = {{{10.1f, 50.1f}, 1}, {{10.15f, 50.1f}, 0}};
  for (const auto &c : kCases) {
    const screen_point_t p = At(c.at);
    // Reset for each case, so that a preview shown for the image is not counted against the point.
    host.previews = 0;
    MapPointerDown(p.x, p.y, 0);
    ASSERT_EQ(Selection.size(), 1u);
    // Holding for 1000 ticks makes the drag count as a move and not as a tap, so both cases leave
    // an undo entry.
    host.ticks += 1000;
    MapPointerMove(p.x + 20, p.y, 0);
    EXPECT_EQ(host.previews, c.previews);
    MapPointerUp(p.x + 20, p.y, 0);
  }
  EXPECT_EQ(UndoList.size(), 2u);
  EXPECT_NEAR(image.bounds.x0, 10.09f + 20.0f / TheView.pixels_per_degree_x, 1e-5f);
}

// A press that hits nothing starts a selection frame instead of a drag. The release picks what the
// frame touches and gives up the capture.
TEST_F(SelectModeTest, AFrameFromEmptyGroundPicksWhatItTouches) {
  map_object_t *inside = Point(10.1f, 50.1f);
  map_object_t *outside = Point(10.15f, 50.1f);
  const screen_point_t p = At(10.1f, 50.1f);
  // A press on nothing clears and starts the frame; releasing where it began picks nothing.
  Selection = {Whole(outside)};
  Tap({p.x - 20, p.y - 20});
  EXPECT_TRUE(Selection.empty());
  EXPECT_FALSE(MouseState.captured);

  MapPointerDown(p.x - 20, p.y - 20, 0);
  host.ticks += 100;
  MapPointerMove(p.x + 20, p.y + 20, 0);
  // The frame through the corners, drawn while the stylus is down.
  const auto frame = Paint(SchemeColors[2]);
  ASSERT_EQ(frame.size(), 1u);
  // Four corners and the first again to close the outline; index 2 is the corner opposite the
  // start.
  EXPECT_EQ(frame[0].size(), 5u);
  EXPECT_EQ(frame[0][0].x, p.x - 20);
  EXPECT_EQ(frame[0][2].x, p.x + 20);
  MapPointerUp(p.x + 20, p.y + 20, 0);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, inside);
  // Once the stylus is up the frame must no longer be drawn.
  EXPECT_TRUE(Paint(SchemeColors[2]).empty());
  // With Shift the next frame adds.
  const screen_point_t q = At(10.15f, 50.1f);
  Drag({q.x - 5, q.y - 5}, {q.x + 5, q.y + 5}, 100, kShiftFlag);
  EXPECT_EQ(Selection.size(), 2u);
}

// The tap has to be turned back before it is looked up in the map. Two points make the difference
// visible: one is shown at the pixel, the other would be there if the map were not turned.
TEST_F(SelectModeTest, TapsOnATurnedMapHitWhatIsShownThere) {
  // East of the centre; turned a quarter clockwise it shows south of it.
  map_object_t *shop = Point(10.12f, 50.1f);
  TheMap.rotation_angle = 1.5707964f;
  TheView.rotate = 1;
  const screen_point_t shown = TurnToScreen(At(10.12f, 50.1f));
  point_t under;
  // Gives the map point that the pixel has without the turn, which is where a lookup that forgot
  // the angle would search.
  ScreenToMap(shown.x, shown.y, under);
  map_object_t *beneath = Point(under.x, under.y);
  // Makes sure that the turn moved the point by more than 10 pixels; otherwise both points could
  // lie under the tap.
  ASSERT_GT(std::abs(shown.y - At(10.12f, 50.1f).y), 10);
  Tap(shown);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, shop);
  EXPECT_NE(Selection[0].object, beneath);
}

// What the context menu offers for a selection.
TEST_F(SelectModeTest, TheMenuFollowsWhatIsSelected) {
  image_t &plain = TheMap.attachments.emplace_back();
  plain.bounds = {10.1f, 50.1f, 10.2f, 50.2f};
  image_t &corrected = TheMap.attachments.emplace_back();
  corrected.bounds = plain.bounds;
  // A value other than zero marks the image as corrected. It is the only difference from the first
  // image, so it alone decides about the revert command.
  corrected.value1 = 0.001f;
  map_object_t *road = Line({{10.1f, 50.1f}, {10.11f, 50.1f}});
  map_object_t *road2 = Line({{10.12f, 50.1f}, {10.13f, 50.1f}});
  map_object_t *lake = Ring({{10.1f, 50.1f}, {10.1f, 50.11f}, {10.11f, 50.11f}});
  map_object_t *shop = Point(10.1f, 50.12f, 0x2a00);
  map_object_t *waypoint = model_test::AddPoint(TheMap, 10.1f, 50.1f, kObjWaypoint);
  map_object_t *track = Line({{10.1f, 50.1f}, {10.2f, 50.1f}});
  // Built as a line and made a track by its flag, which moves it from the object menu to the one
  // for waypoints and tracks.
  track->flags = kObjTrack;
  const selection_item_t plain_image{nullptr, nullptr, -1, {0, 0}, &plain};
  const selection_item_t corrected_image{nullptr, nullptr, -1, {0, 0}, &corrected};
  using states = std::vector<std::pair<uint32_t, bool>>;
  // Each case lists only the commands it is about. Conversions need a selection of one kind: a
  // line can become a polygon, but a line with a polygon can become neither. Joining needs more
  // than one line, and extracting needs a single element. Selections that mix images, objects and
  // tracks get no menu.
  const struct {
    const char *what;
    std::vector<selection_item_t> selection;
    int32_t menu;
    states expected;
  } kCases[] = {
      {"image and line", {plain_image, Whole(road)}, kNoMenu, {}},
      {"image at no offset", {plain_image}, kMenuImage, {{kCmdRevertCorrection, false}, {kCmdZoomToWindow, true}}},
      {"corrected image", {corrected_image}, kMenuImage, {{kCmdRevertCorrection, true}}},
      {"two images", {plain_image, corrected_image}, kMenuImage, {{kCmdRevertCorrection, false}}},
      {"waypoint", {Whole(waypoint)}, kMenuWtr, {{kCmdWtrToPoint, true}, {kCmdWtrToPolyline, false}}},
      {"track", {Whole(track)}, kMenuWtr, {{kCmdWtrToPoint, false}, {kCmdWtrToPolygon, true}}},
      {"waypoint and track", {Whole(waypoint), Whole(track)}, kMenuWtr,
       {{kCmdWtrToPoint, false}, {kCmdWtrToPolyline, false}}},
      {"one line",
       {Whole(road)},
       kMenuObject,
       {{kCmdMovePoints, true},
        {kCmdProperties, true},
        {kCmdExtractElement, false},
        {kCmdToPolygon, true},
        {kCmdToPolyline, false},
        {kCmdObjectStreet, false},
        {kCmdExtendToLevel, true},
        {kCmdJoinObjects, false},
        {kCmdObjectCity, false}}},
      {"one element", {Whole(lake, 0)}, kMenuObject,
       {{kCmdExtractElement, true}, {kCmdMovePoints, false}, {kCmdExtendToLevel, false}, {kCmdEditType, false}}},
      {"line and polygon", {Whole(road), Whole(lake)}, kMenuObject,
       {{kCmdToPolygon, false}, {kCmdToPolyline, false}, {kCmdEditType, false}, {kCmdMovePoints, false}}},
      {"two lines", {Whole(road), Whole(road2)}, kMenuObject, {{kCmdJoinObjects, true}, {kCmdToPolygon, true}}},
      {"indexed point", {Whole(shop)}, kMenuObject, {{kCmdObjectStreet, true}, {kCmdObjectZip, true}}},
      {"point and track", {Whole(shop), Whole(track)}, kNoMenu, {}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    Selection = c.selection;
    OpenMenu();
    // Nothing was opened, so there is no first menu for the checks below to read.
    if (c.menu == kNoMenu) {
      EXPECT_TRUE(host.menus.empty());
      continue;
    }
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(host.menus[0].submenu, c.menu);
    for (const auto &[command, enabled] : c.expected) EXPECT_EQ(host.Enabled(command), enabled) << command;
  }
  // Cities of the map enable "City...".
  TheMap.cities.emplace_back().name = u"Town";
  Selection = {Whole(road)};
  OpenMenu();
  EXPECT_TRUE(host.Enabled(kCmdObjectCity));
  // An empty selection, and a load, open nothing.
  Selection.clear();
  OpenMenu();
  EXPECT_TRUE(host.menus.empty());
}

TEST_F(SelectModeTest, AHeldPressPicksAndOpensTheMenu) {
  map_object_t *shop = Point(10.1f, 50.1f);
  host.gesture = kGestureContextMenu;
  const screen_point_t p = At(10.1f, 50.1f);
  // The press alone does it, with no release: the gesture is recognised inside the pointer-down
  // handling, after the object under the stylus has been picked.
  MapPointerDown(p.x, p.y, 0);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, shop);
  ASSERT_EQ(host.menus.size(), 1u);
  EXPECT_EQ(host.menus[0].submenu, kMenuObject);
  // The capture must not stay set, or later moves would be taken for a drag.
  EXPECT_FALSE(MouseState.captured);
}

// Reverting subtracts the stored offset from the bounds and clears it: 10.1 - 0.01 = 10.09. It is
// one undoable step.
TEST_F(SelectModeTest, ImageCommands) {
  image_t &image = TheMap.attachments.emplace_back();
  image.bounds = {10.1f, 50.1f, 10.2f, 50.2f};
  image.value1 = 0.01f;
  image.value2 = -0.02f;
  Selection = {selection_item_t{nullptr, nullptr, -1, {0, 0}, &image}};
  EXPECT_TRUE(ForwardCommandToMode(kCmdRevertCorrection));
  EXPECT_EQ(image.value1, 0.0f);
  EXPECT_EQ(image.value2, 0.0f);
  EXPECT_FLOAT_EQ(image.bounds.x0, 10.09f);
  EXPECT_EQ(UndoList.size(), 1u);
  TakeServiceCalls();
  EXPECT_TRUE(ForwardCommandToMode(kCmdVectorizeHere));
  EXPECT_EQ(TakeServiceCalls(), (Calls{"ShowError: Sorry, the feature is not implemented."}));
  // A double tap on the image opens its sheet.
  const screen_point_t p = At(10.15f, 50.15f);
  ForwardDoubleTapToMode(p.x, p.y, 0);
  const Calls calls = TakeServiceCalls();
  // Searched for rather than compared as a whole, since the double tap may record other calls as
  // well.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ImagePropertiesSheet: "), calls.end());
}

// The union of the selected bounds is fitted and centred, so the middle of the view is at (10.3 +
// 10.5) / 2 = 10.4 and (50.4 + 50.6) / 2 = 50.5.
TEST_F(SelectModeTest, ZoomToWindowShowsEverythingSelected) {
  map_object_t *a = Point(10.3f, 50.4f), *b = Point(10.5f, 50.6f);
  Selection = {Whole(a), Whole(b)};
  EXPECT_TRUE(ForwardCommandToMode(kCmdZoomToWindow));
  rect_t visible;
  GetVisibleMapRect(visible);
  EXPECT_TRUE(RectContainsXY(visible, 10.3f, 50.4f));
  EXPECT_TRUE(RectContainsXY(visible, 10.5f, 50.6f));
  EXPECT_NEAR((visible.x0 + visible.x1) / 2, 10.4f, 0.01f);
  EXPECT_NEAR((visible.y0 + visible.y1) / 2, 50.5f, 0.01f);
  // Commands of the table need a selection; others are not the mode's.
  Selection.clear();
  EXPECT_FALSE(ForwardCommandToMode(kCmdZoomToWindow));
  EXPECT_FALSE(ForwardCommandToMode(kCmdDelete));
}

TEST_F(SelectModeTest, WaypointsBecomeObjectsOnTheChosenLevelsThenGetTheirType) {
  map_object_t *waypoint = model_test::AddPoint(TheMap, 10.1f, 50.1f, kObjWaypoint);
  Selection = {Whole(waypoint)};
  // Cancelling the levels leaves the command to the main window and changes nothing.
  EXPECT_FALSE(ForwardCommandToMode(kCmdWtrToPoint));
  EXPECT_TRUE(UndoList.empty());

  TakeServiceCalls();
  // Both dialogs need their answers now, because the one command asks for the levels and then for
  // the type.
  trova_test::QueueLevelsAnswer(true, {0, 1});
  trova_test::QueueTypeAnswer(true, 0x2f01);
  EXPECT_TRUE(ForwardCommandToMode(kCmdWtrToPoint));
  const Calls calls = TakeServiceCalls();
  EXPECT_EQ(calls[0], "SelectLevelsDialog: 0");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ChangeSelectionTypeForKind: 0"), calls.end());
  map_object_t *made = nullptr;
  // The new object is found by exclusion, as the command does not return it: it is the visible
  // point that is not the waypoint.
  for (map_object_t &o : TheMap.lists[kKindPoint].objects)
    if (&o != waypoint && !IsObjectHidden(o)) made = &o;
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(IsWtrObject(*made));
  EXPECT_EQ(made->type_code, 0x2f01);
  // Making the object and giving it a type are separate entries, so a single undo takes back only
  // the second.
  EXPECT_EQ(UndoList.size(), 2u);
}

}  // namespace
