/*
 * Runs the hole refresh of polygons over a table of ring layouts and checks ring order, hole flags
 * and modified marks after do, undo and redo. Expected orders are index lists into the input, so
 * ExpectElements serves the refreshed and the restored polygon alike. Some tests go through
 * RefreshHoles and the undo list; the others drive a CRefreshHolesAction directly to see its
 * effect on the selection, its name and its handling of elements appended later.
 */
#include "editing/actions/refresh_holes.h"

#include "editing_fixture.h"
#include "model/label_text.h"

using namespace editing_test;

namespace {

object_element_t Ring(float x, float y, float s, uint8_t hole = 0, uint8_t level = 0, uint8_t deleted = 0) {
  object_element_t e = Square(x, y, s, hole);
  e.level = level;
  e.deleted = deleted;
  return e;
}

struct RefreshCase {
  const char *what;
  std::vector<object_element_t> elements;
  // Position i after the refresh holds the element that was at from[i], with hole flag holes[i].
  std::vector<int32_t> from;
  std::vector<uint8_t> holes;
  bool changes;
};

// Nesting depth decides the flag in these layouts: a ring inside an odd number of others is a
// hole. With nested squares of side 4, 6 and 8 the innermost has two around it, so it is an outer
// ring again and keeps its place, while the middle one moves behind the ring of side 8.
std::vector<RefreshCase> Cases() {
  return {
      {"a ring inside another becomes its hole and follows it",
       {Ring(1, 1, 1), Ring(0, 0, 4)}, {1, 0}, {0, 1}, true},
      {"three nested rings: only the middle one is a hole",
       {Ring(2, 2, 4), Ring(1, 1, 6), Ring(0, 0, 8)}, {0, 2, 1}, {0, 0, 1}, true},
      {"two outer rings each get their hole behind them",
       {Ring(1, 1, 1), Ring(11, 1, 1), Ring(0, 0, 4), Ring(10, 0, 4)}, {2, 0, 3, 1}, {0, 1, 0, 1}, true},
      {"a ring of another level never contains one",
       {Ring(1, 1, 1, 1, 1), Ring(0, 0, 4)}, {0, 1}, {0, 0}, true},
      {"deleted rings keep their flags and go to the end",
       {Ring(20, 20, 1, 1, 0, 1), Ring(1, 1, 1), Ring(0, 0, 4)}, {2, 1, 0}, {0, 1, 1}, true},
      {"without holes deleted rings keep their place",
       {Ring(20, 20, 1, 1, 0, 1), Ring(0, 0, 4), Ring(10, 0, 4)}, {0, 1, 2}, {1, 0, 0}, false},
      {"an ordered polygon does not change",
       {Ring(0, 0, 4), Ring(1, 1, 1, 1)}, {0, 1}, {0, 1}, false},
  };
}

// Each ring is told apart by its whole point list.
void ExpectElements(const map_object_t &object, const std::vector<object_element_t> &input,
                    const std::vector<int32_t> &from, const std::vector<uint8_t> &holes) {
  ASSERT_EQ(object.elements.size(), from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    SCOPED_TRACE(i);
    const object_element_t &was = input[static_cast<size_t>(from[i])];
    const object_element_t &now = object.elements[i];
    // The four-iterator form of equal compares the lengths too, so a ring that lost or gained
    // points fails here.
    EXPECT_TRUE(std::equal(now.points.begin(), now.points.end(), was.points.begin(), was.points.end(),
                           [](const point_t &p, const point_t &q) { return p.x == q.x && p.y == q.y; }));
    EXPECT_EQ(now.hole, holes[i]);
    EXPECT_EQ(now.deleted, was.deleted);
    EXPECT_EQ(now.level, was.level);
  }
}

class RefreshHolesTest : public EditingTest {};

TEST_F(RefreshHolesTest, DoUndoRedo) {
  for (const RefreshCase &c : Cases()) {
    SCOPED_TRACE(c.what);
    ResetEditingState();
    map_object_t *poly = AddPolygon(c.elements);
    std::vector<int32_t> same(c.elements.size());
    std::vector<uint8_t> old_holes;
    for (size_t i = 0; i < same.size(); ++i) {
      // The identity order: undo has to bring back the input order along with the flags the rings
      // came with.
      same[i] = static_cast<int32_t>(i);
      old_holes.push_back(c.elements[i].hole);
    }
    ASSERT_TRUE(RefreshHoles(poly));
    ExpectElements(*poly, c.elements, c.from, c.holes);
    EXPECT_EQ(poly->flags & kObjModified, c.changes ? kObjModified : 0);
    // The map is marked for an unchanged polygon too, since the action is recorded either way; the
    // object's own flag tells whether the refresh altered it.
    EXPECT_EQ(MapModified, 1);

    UndoLastAction();
    ExpectElements(*poly, c.elements, same, old_holes);
    EXPECT_EQ(poly->flags & kObjModified, 0);
    EXPECT_EQ(MapModified, 0);

    RedoLastAction();
    ExpectElements(*poly, c.elements, c.from, c.holes);
    EXPECT_EQ(poly->flags & kObjModified, c.changes ? kObjModified : 0);
  }
}

TEST_F(RefreshHolesTest, UnchangedPolygonKeepsAnEarlierModifiedFlagThroughUndo) {
  map_object_t *poly = AddPolygon({Ring(0, 0, 4), Ring(1, 1, 1, 1)});
  poly->flags = kObjModified;
  ASSERT_TRUE(RefreshHoles(poly));
  UndoLastAction();
  EXPECT_EQ(poly->flags, kObjModified);
  // A changing refresh of an already modified polygon keeps the flag on undo as well.
  std::swap(poly->elements[0], poly->elements[1]);
  // The swap has put the hole before its outer ring, so this refresh does have to reorder.
  ASSERT_TRUE(RefreshHoles(poly));
  UndoLastAction();
  EXPECT_EQ(poly->flags, kObjModified);
}

// A highlighted ring stays the same ring when the refresh moves it, and back on undo.
TEST_F(RefreshHolesTest, SelectedElementsFollowTheirRing) {
  map_object_t *poly = AddPolygon({Ring(1, 1, 1), Ring(11, 1, 1), Ring(0, 0, 4), Ring(10, 0, 4)});
  map_object_t *other = AddPolygon({Ring(30, 30, 1), Ring(31, 31, 1)});
  const std::vector<selection_item_t> before = {WholeObject(poly, 1), WholeObject(poly, 2), WholeObject(poly),
                                                WholeObject(other, 1)};
  Selection = before;
  CRefreshHolesAction action(poly);
  ASSERT_TRUE(action.Do());
  // Old position 1 is now 3 and old position 2 is now 0, as in the table's layout of two outer
  // rings. Items for the whole object or for another polygon stay as they are.
  EXPECT_EQ(Selection, (std::vector<selection_item_t>{WholeObject(poly, 3), WholeObject(poly, 0), WholeObject(poly),
                                                      WholeObject(other, 1)}));
  action.Undo();
  EXPECT_EQ(Selection, before);
  action.Redo();
  EXPECT_EQ(Selection[0].element, 3);
}

TEST_F(RefreshHolesTest, NameAndGroupTag) {
  map_object_t *poly = AddPolygon({Ring(0, 0, 4)});
  poly->label = u"Lake";
  CRefreshHolesAction action(poly);
  pstring expected(u"refresh holes [");
  // GetObjectDisplayName appends to the string, hence the opening part before the call and the
  // bracket after it.
  GetObjectDisplayName(*poly, expected);
  expected += u"]";
  EXPECT_EQ(NameOf(action), ToUtf8(expected.c_str()));
  EXPECT_EQ(NameOf(action).substr(0, 19), "refresh holes [Lake");
  EXPECT_EQ(action.GetGroupTag(), -1);
  EXPECT_EQ(action.GetUndoMode(), kUndoSelf);
}

}  // namespace

namespace {

// An element appended after the refresh (a copy, undone and so deleted) keeps its place and its
// points when the refresh is undone.
TEST_F(RefreshHolesTest, UndoKeepsElementsAppendedSince) {
  map_object_t *poly = AddPolygon({Ring(1, 1, 1), Ring(0, 0, 4)});
  CRefreshHolesAction action(poly);
  ASSERT_TRUE(action.Do());
  // By now the refresh has swapped the first two rings. The undo puts those two back and must
  // leave index 2 alone, although there were two elements when the action was done.
  AddObjectElement(poly->elements, Ring(20, 20, 1, 0, 0, 1));
  action.Undo();
  ASSERT_EQ(poly->elements.size(), 3u);
  EXPECT_EQ(poly->elements[0].points[0].x, 1.0f);
  EXPECT_EQ(poly->elements[1].points[0].x, 0.0f);
  ASSERT_EQ(poly->elements[2].points.size(), 4u);
  EXPECT_EQ(poly->elements[2].points[0].x, 20.0f);
  EXPECT_EQ(poly->elements[2].deleted, 1);
}

}  // namespace
