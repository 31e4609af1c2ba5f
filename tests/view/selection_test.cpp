#include "view/selection.h"

#include <string>

#include "foundation/geometry.h"
#include "model/attachments.h"
#include "view_fixture.h"

namespace {

using trova_test::TakeServiceCalls;
using view_test::ViewTest;
using Calls = std::vector<std::string>;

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

selection_item_t Item(map_object_t *o, int32_t element, point_t at = {0.0f, 0.0f}) {
  return {&TheMap.lists[o->kind], o, element, at, nullptr};
}

class SelectionTest : public ViewTest {};

TEST_F(SelectionTest, ItemsAreEqualByImageOrByObjectAndElement) {
  map_object_t *a = AddPoints({{1, 1}});
  map_object_t *b = AddPoints({{2, 2}});
  image_t img1, img2;
  const selection_item_t image1 = {nullptr, nullptr, -1, {0, 0}, &img1};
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
  Selection.push_back(Item(a, -1));
  EXPECT_TRUE(IsSelected(Item(a, -1)));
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
    polygon_ = AddObject(kKindPolygon, {Element({{0, 0}, {0, 1}, {1, 1}, {1, 0}})});
    line_ = AddObject(kKindPolyline, {Element({{2, 0}, {3, 1}}), Element({{2, 2}, {3, 2}})});
    points_ = AddPoints({{5, 5}, {5.5f, 5.5f}});
    hidden_ = AddObject(kKindPolyline, {Element({{0, 0}, {1, 1}})}, kObjDeleted);
    track_ = AddObject(kKindPolyline, {Element({{0.5f, 0.5f}, {0.6f, 0.6f}})}, kObjTrack);
  }
  std::vector<selection_item_t> Picked(const rect_t &r, bool elements) {
    SelectInRect(r, false, elements);
    return Selection;
  }
  map_object_t *polygon_, *line_, *points_, *hidden_, *track_;
};

TEST_F(SelectInRectTest, PicksWhatTheRectangleTouches) {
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
    for (size_t i = 0; i < picked.size(); ++i) {
      EXPECT_TRUE(picked[i] == c.picked[i]) << i;
      EXPECT_EQ(picked[i].position.x, 0.0f);
      EXPECT_EQ(picked[i].image, nullptr);
    }
  }
  EXPECT_TRUE(TakeServiceCalls().empty());  // the caller repaints
}

TEST_F(SelectInRectTest, AddingTheSameRectangleAgainAddsNothing) {
  for (bool elements : {false, true}) {
    SCOPED_TRACE(elements);
    SelectInRect({0.0f, 0.0f, 6.0f, 6.0f}, false, elements);
    const size_t once = Selection.size();
    ASSERT_GT(once, 0u);
    SelectInRect({0.0f, 0.0f, 6.0f, 6.0f}, true, elements);
    EXPECT_EQ(Selection.size(), once);
  }
  // In elements mode each point item comes once.
  size_t items = 0;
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
  TheView.shown_level = 1;
  const std::vector<selection_item_t> picked = Picked({0.5f, 0.5f, 1.2f, 0.7f}, false);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].object, track_);
  // An element of a shown level in an object of the same kind is picked.
  polygon_->elements[0].level = 1;
  EXPECT_EQ(Picked({0.5f, 0.5f, 1.2f, 0.7f}, false).size(), 2u);
}

TEST_F(SelectInRectTest, WithoutAddStartsAfreshAndWithAddKeeps) {
  SelectInRect({4.0f, 4.0f, 6.0f, 6.0f}, false, false);
  SelectInRect({2.4f, 0.4f, 2.6f, 0.6f}, true, false);
  EXPECT_EQ(Selection.size(), 2u);
  SelectInRect({2.4f, 0.4f, 2.6f, 0.6f}, false, false);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, line_);
  SelectInRect({10.0f, 10.0f, 11.0f, 11.0f}, false, false);
  EXPECT_TRUE(Selection.empty());
}

}  // namespace
