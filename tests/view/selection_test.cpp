/*
 * Tests the selection on small maps built by hand in TheMap: comparing items, picking by
 * rectangle, tapping, snapping a point and planning the highlight. The helpers fill TheMap, the
 * fixtures add known objects and a view of 100 pixels per degree, and the tests then read the
 * global Selection that SelectInRect and ClickSelect leave behind. Repaints are checked through
 * the calls recorded by the service fakes, so a fixture or step must not leave calls over for the
 * next check. TheMap, TheView, Selection and the option globals are shared, so the base fixture
 * has to run first in SetUp.
 */
#include "view/selection.h"

#include <cmath>
#include <string>

#include "foundation/geometry.h"
#include "model/attachments.h"
#include "shell/shell_services.h"
#include "view_fixture.h"

namespace {

using trova_test::TakeServiceCalls;
using view_test::ViewTest;
using Calls = std::vector<std::string>;

// Adds an object straight to TheMap, as a loader would. Each element's box is grown from its
// points and the object's box from those, because nothing else here computes them. The callers
// keep the returned pointer while adding more objects of the same kind, so they rely on the list
// not moving its objects.
map_object_t *AddObject(unsigned kind, std::vector<object_element_t> elements, uint8_t flags = 0) {
  map_object_t *o = AddNewObject(TheMap, kind);
  o->kind = static_cast<uint8_t>(kind);
  o->type = FindTypeDesc(TheMap.type_set, 0, kind);
  o->flags = flags;
  for (object_element_t &e : elements) {
    for (const point_t &p : e.points) ExtendRectByPoint(e.bbox, p);
    ExtendRectByRect(o->bbox, e.bbox);
    AddObjectElement(o->elements, e);
  }
  return o;
}

object_element_t Element(std::vector<point_t> points, uint8_t level = 0) {
  object_element_t e;
  e.points = std::move(points);
  e.level = level;
  return e;
}

// Point objects carry their positions as point items instead of elements, so the element list is
// empty and each point grows the object's box directly.
map_object_t *AddPoints(std::vector<point_t> points, uint8_t flags = 0) {
  map_object_t *o = AddObject(kKindPoint, {}, flags);
  for (const point_t &p : points) {
    object_point_t item;
    item.x = p.x;
    item.y = p.y;
    AddObjectPointItem(o->points, item);
    ExtendRectByPoint(o->bbox, p);
  }
  return o;
}

// Element -1 stands for the whole object; 0 and up index its elements or, for a point object, its
// point items. The kind must index TheMap.lists.
selection_item_t Item(map_object_t *o, int32_t element, point_t at = {0.0f, 0.0f}) {
  return {&TheMap.lists[o->kind], o, element, at, nullptr};
}

class SelectionTest : public ViewTest {};

TEST_F(SelectionTest, ItemsAreEqualByImageOrByObjectAndElement) {
  map_object_t *a = AddPoints({{1, 1}});
  map_object_t *b = AddPoints({{2, 2}});
  image_t img1, img2;
  const selection_item_t image1 = {nullptr, nullptr, -1, {0, 0}, &img1};
  // The hit position never decides equality, and the element counts only between object items: the
  // same image with elements -1 and 3 is equal, and so are two empty items with elements 1 and 2.
  // Each pair is compared both ways round to keep the operator symmetric.
  const struct {
    const char *what;
    selection_item_t x, y;
    bool equal;
  } cases[] = {
      {"same object, hit points differ", Item(a, 0, {1, 1}), Item(a, 0, {5, 5}), true},
      {"whole object and its element", Item(a, -1), Item(a, 0), false},
      {"two objects", Item(a, 0), Item(b, 0), false},
      {"same image", image1, {nullptr, nullptr, 3, {1, 2}, &img1}, true},
      {"two images", image1, {nullptr, nullptr, -1, {0, 0}, &img2}, false},
      {"image against object", image1, Item(a, -1), false},
      {"two empty items", {nullptr, nullptr, 1, {0, 0}, nullptr}, {nullptr, nullptr, 2, {0, 0}, nullptr}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.x == c.y, c.equal);
    EXPECT_EQ(c.y == c.x, c.equal);
  }
}

TEST_F(SelectionTest, ClearingRepaintsOnlyWhenSomethingWasSelected) {
  ClearSelection();
  EXPECT_TRUE(TakeServiceCalls().empty());
  map_object_t *a = AddPoints({{1, 1}});
  // Pushing directly into Selection records no service call, so the pair of calls expected below
  // can only come from ClearSelection.
  Selection.push_back(Item(a, -1));
  EXPECT_TRUE(IsSelected(Item(a, -1)));
  // Selecting the whole object does not make its element 0 count as selected.
  EXPECT_FALSE(IsSelected(Item(a, 0)));
  ClearSelection();
  EXPECT_TRUE(IsSelectionEmpty());
  EXPECT_EQ(TakeServiceCalls(), (Calls{"RepaintMapWindow", "UpdateMenuState"}));
}

// A polygon square (0,0)-(1,1), a polyline along the diagonal of (2,0)-(3,1), a point object
// of two items, a hidden polyline and a track.
class SelectInRectTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // The ring is given open; its last edge, from (1,0) back to (0,0), is implied by the kind.
    polygon_ = AddObject(kKindPolygon, {Element({{0, 0}, {0, 1}, {1, 1}, {1, 0}})});
    line_ = AddObject(kKindPolyline, {Element({{2, 0}, {3, 1}}), Element({{2, 2}, {3, 2}})});
    points_ = AddPoints({{5, 5}, {5.5f, 5.5f}});
    // This diagonal runs through the first two rectangles of the picking test, so it would turn up
    // there if the deleted flag were ignored.
    hidden_ = AddObject(kKindPolyline, {Element({{0, 0}, {1, 1}})}, kObjDeleted);
    track_ = AddObject(kKindPolyline, {Element({{0.5f, 0.5f}, {0.6f, 0.6f}})}, kObjTrack);
  }
  // Passes add as false, so each call starts from an empty selection, and returns a copy that a
  // later pick cannot change.
  std::vector<selection_item_t> Picked(const rect_t &r, bool elements) {
    SelectInRect(r, false, elements);
    return Selection;
  }
  map_object_t *polygon_, *line_, *points_, *hidden_, *track_;
};

TEST_F(SelectInRectTest, PicksWhatTheRectangleTouches) {
  // Edges are tested, not boxes or areas. The corner case lies inside the line's box, but at x =
  // 2.7 the diagonal is already at y = 0.7, above the rectangle's top of 0.2. Touching counts: a
  // rectangle starting at x = 1.0 picks the polygon edge at x = 1. The rectangle from 5.2 to 6.0
  // holds the item at 5.5 but not the one at 5.
  const struct {
    const char *what;
    rect_t r;
    bool elements;
    std::vector<selection_item_t> picked;
  } cases[] = {
      {"across the polygon's edge and the track", {0.5f, 0.5f, 1.2f, 0.7f}, false, {Item(polygon_, -1), Item(track_, -1)}},
      {"inside the polygon, meeting no edge", {0.4f, 0.4f, 0.7f, 0.7f}, false, {Item(track_, -1)}},
      {"the line's box corner only", {2.7f, 0.0f, 3.0f, 0.2f}, false, {}},
      {"across the line", {2.4f, 0.4f, 2.6f, 0.6f}, false, {Item(line_, -1)}},
      {"touching the polygon's edge", {1.0f, 0.5f, 1.5f, 0.6f}, false, {Item(polygon_, -1)}},
      {"both line elements", {2.4f, 0.4f, 2.6f, 2.1f}, true, {Item(line_, 0), Item(line_, 1)}},
      {"one point item", {5.2f, 5.2f, 6.0f, 6.0f}, true, {Item(points_, 1)}},
      {"both point items, whole object", {4.0f, 4.0f, 6.0f, 6.0f}, false, {Item(points_, -1)}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<selection_item_t> picked = Picked(c.r, c.elements);
    ASSERT_EQ(picked.size(), c.picked.size());
    // Items are compared by index, so the order is part of the expectation: the polygon comes
    // before the track, which is a polyline.
    for (size_t i = 0; i < picked.size(); ++i) {
      EXPECT_TRUE(picked[i] == c.picked[i]) << i;
      // Equality ignores the position, so it is checked on its own: a rectangle pick has no hit
      // point and leaves it at zero.
      EXPECT_EQ(picked[i].position.x, 0.0f);
      EXPECT_EQ(picked[i].image, nullptr);
    }
  }
  EXPECT_TRUE(TakeServiceCalls().empty());  // the caller repaints
}

TEST_F(SelectInRectTest, AddingTheSameRectangleAgainAddsNothing) {
  for (bool elements : {false, true}) {
    SCOPED_TRACE(elements);
    // This rectangle covers every object of the fixture. Without add it also drops what the
    // previous round selected.
    SelectInRect({0.0f, 0.0f, 6.0f, 6.0f}, false, elements);
    const size_t once = Selection.size();
    // Without this check an empty pick would pass, as nothing added to nothing is still nothing.
    ASSERT_GT(once, 0u);
    SelectInRect({0.0f, 0.0f, 6.0f, 6.0f}, true, elements);
    EXPECT_EQ(Selection.size(), once);
  }
  // In elements mode each point item comes once.
  size_t items = 0;
  // Selection still holds the result of the last round, the one with elements set to true.
  for (const selection_item_t &s : Selection)
    if (s.object == points_) ++items;
  EXPECT_EQ(items, 2u);
}

TEST_F(SelectInRectTest, SkipsWhatIsNotShown) {
  ShowImagesAndWtr = 0;
  EXPECT_EQ(Picked({0.5f, 0.5f, 1.2f, 0.7f}, false).size(), 1u);  // the track is off
  ShowImagesAndWtr = 1;
  // At a chosen level the level-0 polygon is not shown; the track shows at every level.
  TheMap.bits = {24, 22, 20};
  TheMap.zoom = {0, 1, 2};
  // The polygon's only element has level 0, so showing level 1 hides it. The track's element has
  // level 0 too and is still expected.
  TheView.shown_level = 1;
  const std::vector<selection_item_t> picked = Picked({0.5f, 0.5f, 1.2f, 0.7f}, false);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].object, track_);
  // An element of a shown level in an object of the same kind is picked.
  polygon_->elements[0].level = 1;
  EXPECT_EQ(Picked({0.5f, 0.5f, 1.2f, 0.7f}, false).size(), 2u);
}

TEST_F(SelectInRectTest, WithoutAddStartsAfreshAndWithAddKeeps) {
  // The first rectangle holds only the point object and the second crosses only the line, so
  // adding gives two. Repeating the second without add leaves the line alone, and a rectangle over
  // empty ground leaves nothing.
  SelectInRect({4.0f, 4.0f, 6.0f, 6.0f}, false, false);
  SelectInRect({2.4f, 0.4f, 2.6f, 0.6f}, true, false);
  EXPECT_EQ(Selection.size(), 2u);
  SelectInRect({2.4f, 0.4f, 2.6f, 0.6f}, false, false);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, line_);
  SelectInRect({10.0f, 10.0f, 11.0f, 11.0f}, false, false);
  EXPECT_TRUE(Selection.empty());
}

// 100 pixels per degree from the map's corner (0, 0): HitTestAt's pixel (x, y) is the map
// point (x / 100, (268 - y) / 100). A polyline (0.5, 1)-(1.5, 1) at pixel row 168, a point
// object at (2, 2) = pixel (200, 68) over an image, and an image alone at (0, 1.5)-(0.4, 1.9).
class TapTest : public SelectionTest {
 protected:
  // The bounds and the scale must be set before UpdateViewTransform, which derives the pixels per
  // degree from them. image_ is kept across the second emplace_back, so the attachments must not
  // move when one is added. The fakes are reset last, to drop any call made while setting up.
  void SetUp() override {
    SelectionTest::SetUp();
    SetBounds({0.0f, 0.0f, 10.0f, 10.0f});
    TheView.scale = kMetresPerDegree / 100.0f;
    UpdateViewTransform();
    line_ = AddObject(kKindPolyline, {Element({{0.5f, 1.0f}, {1.5f, 1.0f}})});
    point_ = AddPoints({{2.0f, 2.0f}});
    image_t &lone = TheMap.attachments.emplace_back();
    lone.bounds = {0.0f, 1.5f, 0.4f, 1.9f};
    image_ = &lone;
    image_t &under = TheMap.attachments.emplace_back();
    under.bounds = {1.9f, 1.9f, 2.1f, 2.1f};
    trova_test::ResetServiceFakes();
  }
  void TearDown() override {
    // The snapping test changes this option and the base fixture does not restore it.
    OptionStick = 1;
    SelectionTest::TearDown();
  }
  map_object_t *line_, *point_;
  image_t *image_;
};

TEST_F(TapTest, HitTestAtFindsObjectsBeforeImages) {
  // Pixel (100, 169) is map point (1.0, 0.99), just below the line. The position expected back has
  // y = 1.0, so it is the nearest point on the line and not the tap itself.
  const selection_item_t on_line = HitTestAt(100, 169, nullptr);
  EXPECT_EQ(on_line.object, line_);
  EXPECT_EQ(on_line.element, 0);
  EXPECT_NEAR(on_line.position.y, 1.0f, 1e-6f);
  // Pixel (203, 66) is (2.03, 2.02), near the point object and also inside the image around it.
  // The object wins; once it is passed as excluded, the image is found.
  EXPECT_EQ(HitTestAt(203, 66, nullptr).object, point_);
  EXPECT_EQ(HitTestAt(203, 66, point_).image, &TheMap.attachments.back());
  EXPECT_EQ(HitTestAt(20, 98, nullptr).image, image_);
  EXPECT_TRUE(IsEmptyItem(HitTestAt(150, 30, nullptr)));
  // While the loader is busy even a tap right on the line finds nothing.
  LoaderBusy = 1;
  EXPECT_TRUE(IsEmptyItem(HitTestAt(100, 168, nullptr)));
}

TEST_F(TapTest, ClickSelectRules) {
  const selection_item_t whole = Item(line_, -1), element = Item(line_, 0);
  const selection_item_t image = {nullptr, nullptr, -1, {0, 0}, image_};
  // The steps run in sequence on one Selection, each starting from what the one before left, so
  // they cannot be reordered. The result tells whether the tapped item ends up selected:
  // add-tapping an item already there removes it and gives false. A plain tap on the sole selected
  // item repaints nothing, while a plain tap on nothing repaints even when the selection was
  // already empty.
  const struct {
    const char *what;
    int32_t x, y;
    bool add, keep_element;
    bool result;
    std::vector<selection_item_t> after;
    bool repainted;
  } steps[] = {
      {"tap the line", 100, 168, false, false, true, {whole}, true},
      {"tap it again", 100, 168, false, false, true, {whole}, false},
      {"add-tap its element", 100, 168, true, true, true, {whole, element}, true},
      {"add-tap the whole object", 100, 168, true, false, false, {element}, true},
      {"add-tap the point", 200, 68, true, false, true, {element, Item(point_, -1)}, true},
      {"add-tap nothing", 150, 30, true, false, false, {element, Item(point_, -1)}, false},
      {"tap the image", 20, 98, false, false, true, {image}, true},
      {"tap nothing", 150, 30, false, false, false, {}, true},
      {"tap nothing again", 150, 30, false, false, false, {}, true},
  };
  for (const auto &c : steps) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClickSelect(c.x, c.y, c.add, c.keep_element, true), c.result);
    ASSERT_EQ(Selection.size(), c.after.size());
    for (size_t i = 0; i < Selection.size(); ++i) EXPECT_TRUE(Selection[i] == c.after[i]) << i;
    // Taking the calls in every step keeps one step's repaint from being counted in the next.
    EXPECT_EQ(TakeServiceCalls(), (c.repainted ? Calls{"RepaintMapWindow", "UpdateMenuState"} : Calls{}));
  }
  // Without repaint nothing is called.
  EXPECT_TRUE(ClickSelect(100, 168, false, false, false));
  EXPECT_TRUE(TakeServiceCalls().empty());
}

// Rounds to quarter degrees and remembers the level it was asked for.
int SnappedLevel = -1;
// Matches the type set's snap hook and edits the point in place. For 0.6 it computes floor(2.4 +
// 0.5) / 4 = 0.5, and for 0.87 floor(3.48 + 0.5) / 4 = 0.75.
void QuarterGrid(const map_data_t &, int level, point_t &p) {
  SnappedLevel = level;
  p.x = std::floor(p.x * 4.0f + 0.5f) / 4.0f;
  p.y = std::floor(p.y * 4.0f + 0.5f) / 4.0f;
}

TEST_F(TapTest, SnapPointSticksToNeighbours) {
  // Only vertices and point items attract. Pixel (100, 168) lies on the line but 50 pixels from
  // either end, so it stays. A stuck tap also moves the pixel to the target's place by
  // MapYToScreen, where latitude 1.0 is row 267 - 100 = 167, one row above the 168 that HitTestAt
  // uses. With the point excluded, the image beneath it gives nothing to stick to.
  const struct {
    const char *what;
    uint8_t stick;
    int32_t x, y;
    const map_object_t *excluded;
    bool stuck;
    point_t point;  // NaN x: ScreenToMap of the tap
    int32_t to_x, to_y;
  } cases[] = {
      {"stick off", 0, 53, 166, nullptr, false, {NAN, 0}, 53, 166},
      {"near the line's first vertex", 1, 53, 166, nullptr, true, {0.5f, 1.0f}, 50, 167},
      {"on the line, far from its vertices", 1, 100, 168, nullptr, false, {NAN, 0}, 100, 168},
      {"near the point", 1, 203, 70, nullptr, true, {2.0f, 2.0f}, 200, 67},
      {"near the point, which is excluded", 1, 203, 70, point_, false, {NAN, 0}, 203, 70},
      {"on nothing", 1, 150, 30, nullptr, false, {NAN, 0}, 150, 30},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    OptionStick = c.stick;
    int32_t x = c.x, y = c.y;
    // Starts outside the expected values, so a call that leaves the point unwritten is noticed.
    point_t p = {-1, -1};
    EXPECT_EQ(SnapPoint(0, x, y, p, c.excluded), c.stuck);
    point_t expected = c.point;
    // Uses the tap from the table, since SnapPoint may have rewritten x and y by now.
    if (std::isnan(expected.x)) ScreenToMap(c.x, c.y, expected);
    EXPECT_EQ(p.x, expected.x);
    EXPECT_EQ(p.y, expected.y);
    EXPECT_EQ(x, c.to_x);
    EXPECT_EQ(y, c.to_y);
  }
  // The type set's grid comes last, at the level asked for.
  type_set_t grid = NullTypeSet;
  grid.snap_point = QuarterGrid;
  TheMap.type_set = &grid;
  // With sticking off, only the grid can move the point.
  OptionStick = 0;
  int32_t x = 60, y = 180;  // (0.6, 0.87) -> (0.5, 0.75)
  point_t p;
  // The grid moves both the point and the pixel, yet the result is false: true is kept for
  // sticking to a neighbour.
  EXPECT_FALSE(SnapPoint(3, x, y, p, nullptr));
  EXPECT_EQ(SnappedLevel, 3);
  EXPECT_EQ(p.x, 0.5f);
  EXPECT_EQ(p.y, 0.75f);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 267 - 75);
  // The map must not keep pointing at the local type set once the test ends. The checks above are
  // EXPECT, which carry on after a failure, so this line is still reached.
  TheMap.type_set = &NullTypeSet;
}

std::vector<screen_point_t> Pixels(std::initializer_list<screen_point_t> points) { return points; }

// Order and count matter, so a missing closing point or a reversed line is a difference.
bool SamePixels(const std::vector<screen_point_t> &a, const std::vector<screen_point_t> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

TEST_F(TapTest, HighlightShapesFollowTheDragExceptWtr) {
  map_object_t *ring = AddObject(kKindPolygon, {Element({{0.1f, 2.0f}, {0.1f, 2.2f}, {0.3f, 2.2f}}), Element({{0.5f, 2.0f}, {0.6f, 2.1f}, {0.7f, 2.0f}})});
  map_object_t *track = AddObject(kKindPolyline, {Element({{1.0f, 2.0f}, {1.5f, 2.0f}})}, kObjTrack);
  // The window spans 2.4 by 2.68 degrees, so this line lies wholly outside it and yields no shape:
  // six selected items give five shapes.
  map_object_t *far = AddObject(kKindPolyline, {Element({{5.0f, 5.0f}, {6.0f, 5.0f}})});
  draw_handle icon = nullptr;
  // The icon goes into a copy, leaving the shared type descriptor as it was. The handle it points
  // at is null, and the point item is still expected as a shape.
  type_desc_t with_icon = *point_->type;
  with_icon.icon = &icon;
  point_->type = &with_icon;
  Selection = {Item(line_, -1), Item(ring, 1), Item(track, -1), Item(far, -1), Item(point_, 0),
               {nullptr, nullptr, -1, {0, 0}, image_}};
  // The offset is in pixels. The line's start (0.5, 1.0) is pixel (50, 167) and is expected at
  // (53, 171).
  SetSelectionDragOffset(3, 4);
  std::vector<highlight_shape_t> shapes;
  PlanSelectionHighlight(shapes);
  ASSERT_EQ(shapes.size(), 5u);
  EXPECT_EQ(shapes[0].kind, highlight_shape_t::kPolyline);
  EXPECT_TRUE(SamePixels(shapes[0].points, Pixels({{53, 171}, {153, 171}})));  // open: no closing point
  EXPECT_EQ(shapes[1].kind, highlight_shape_t::kPolygon);  // only the selected element, closed
  EXPECT_TRUE(SamePixels(shapes[1].points, Pixels({{53, 71}, {63, 61}, {73, 71}, {53, 71}})));
  EXPECT_EQ(shapes[1].type, ring->type);
  EXPECT_TRUE(SamePixels(shapes[2].points, Pixels({{100, 67}, {150, 67}})));  // the track stays
  EXPECT_EQ(shapes[3].kind, highlight_shape_t::kPointItem);
  EXPECT_TRUE(SamePixels(shapes[3].points, Pixels({{203, 71}})));
  EXPECT_EQ(shapes[4].kind, highlight_shape_t::kImage);
  EXPECT_EQ(shapes[4].left, 3);
  // The top comes from the northern edge, as rows grow downwards: 267 - 190 = 77 for latitude 1.9,
  // plus the drag of 4.
  EXPECT_EQ(shapes[4].top, 77 + 4);
  EXPECT_EQ(shapes[4].width, 40);
  EXPECT_EQ(shapes[4].height, 40);

  // Nothing of what is not shown: W/T/R and images switched off, a deleted object.
  ShowImagesAndWtr = 0;
  line_->flags |= kObjDeleted;
  // The same vector is passed again and must be refilled, not appended to. The ring and the point
  // remain.
  PlanSelectionHighlight(shapes);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].type, ring->type);
  EXPECT_EQ(shapes[1].kind, highlight_shape_t::kPointItem);

  // A turned map turns every pixel about the window centre.
  SetSelectionDragOffset(0, 0);
  TheMap.rotation_angle = 0.5f;
  PlanSelectionHighlight(shapes);
  // The point object's pixel without drag, turned about (120, 134), the middle of the 240 x 268
  // window.
  screen_point_t expected = {200, 67};
  RotatePoint({0.5f, 120.0f, 134.0f}, expected);
  EXPECT_TRUE(SamePixels(shapes[1].points, Pixels({expected})));
  // With rotation switched off the angle of 0.5 stays in the map but is no longer applied.
  TheView.rotate = 0;
  PlanSelectionHighlight(shapes);
  EXPECT_TRUE(SamePixels(shapes[1].points, Pixels({{200, 67}})));
}

}  // namespace
