/*
 * Exercises the list of an object's elements: building its rows, sorting them, removing and
 * copying elements, setting the end level, turning points into text and back, and locating one
 * element. Rows refer to elements by index, and the operations take those indices. Edits go
 * through the undo history, so several tests count the entries and then undo to compare with the
 * state before. Sort order, position format and shown level are globals, which have to be put back
 * after use.
 */
#include "dialogs/elements_page.h"

#include "editing/undo_history.h"
#include "sheet_fixture.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_state.h"

using namespace sheet_test;

namespace {

class ElementsPageTest : public SheetTest {
 protected:
  // The page's sort order and the position format outlive a test, so they are reset here before
  // the base class cleans up; otherwise the next test would start with the settings of this one.
  void TearDown() override {
    ElementSortColumn = -1;
    ElementSortAscending = true;
    UnitSettings.position_format = 2;
    SheetTest::TearDown();
  }
  // The live elements as (first x, hole).
  static std::vector<std::pair<float, int>> Live(const map_object_t &o) {
    // Removed elements stay in the vector with a mark and are skipped. The first point is read
    // unchecked, so a live element passed here must have at least one point.
    std::vector<std::pair<float, int>> out;
    for (const object_element_t &e : o.elements)
      if (!e.deleted) out.emplace_back(e.points[0].x, e.hole);
    return out;
  }
  // Row indices sorted by the page's comparison, stably as the list keeps equal rows.
  static std::vector<int32_t> Sorted(const map_object_t &o, int32_t column, bool ascending) {
    std::vector<int32_t> rows;
    for (const element_row_t &r : ElementRows(o)) rows.push_back(r.index);
    // A negative comparison means "a before b". Equal rows compare as not less, and the stable
    // sort then leaves them in their earlier order.
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
      return CompareElementRows(o, column, ascending, a, b) < 0;
    });
    return rows;
  }
};

TEST_F(ElementsPageTest, RemovingSeveralRowsActsOnTheRowsChosen) {
  // A (0) with its hole B (1), C (2) with its hole D (3).
  map_object_t *o = Add(kKindPolygon, 0x0003,
                        {Square(0, 0, 10), Square(2, 2, 2, 1), Square(20, 0, 10), Square(22, 2, 2, 1)});
  const std::vector<std::pair<float, int>> before = Live(*o);
  ASSERT_EQ(before, (std::vector<std::pair<float, int>>{{0, 0}, {2, 1}, {20, 0}, {22, 1}}));
  // Both indices refer to the list as it was before the call. If removing A shifted the rest,
  // index 2 would mean D (22) instead of C (20).
  RemoveElements(o, {0, 2});
  // B and D are left, now outer rings of their own.
  EXPECT_EQ(Live(*o), (std::vector<std::pair<float, int>>{{2, 0}, {22, 0}}));
  // Two removals make one entry, so a single undo brings back both rings and also the hole marks
  // of B and D.
  EXPECT_EQ(Entries(), std::vector<std::string>{"delete [multiple objects]"});
  UndoLastAction();
  EXPECT_EQ(Live(*o), before);
}

TEST_F(ElementsPageTest, CopiesGoToEveryLevelButTheirOwnAndTheLast) {
  map_object_t *o = Add(kKindPolyline, 0x0006, {Element({{0, 0}, {1, 1}}, 0, 0), Element({{2, 2}, {3, 3}}, 0, 1)});
  // Five levels: 4 is the last.
  CopyElementsToLevels(o, {0, 1}, {1, 2, 4});
  std::vector<std::pair<float, int>> copies;
  // Copies are appended behind the two originals, so reading starts at index 2.
  for (size_t i = 2; i < o->elements.size(); ++i) copies.emplace_back(o->elements[i].points[0].x, o->elements[i].level);
  EXPECT_EQ(copies, (std::vector<std::pair<float, int>>{{0, 1}, {0, 2}, {2, 2}}));
  EXPECT_EQ(Entries(), std::vector<std::string>{"copy [multiple elements]"});
  UndoLastAction();
  EXPECT_EQ(ElementRows(*o).size(), 2u);
}

TEST_F(ElementsPageTest, CopiesOfAPolygonsRingsAreTheRingsChosen) {
  // A hole B inside A: each copy lands on level 1, then the holes are refreshed once.
  map_object_t *o = Add(kKindPolygon, 0x0003, {Square(0, 0, 10), Square(2, 2, 2, 1)});
  CopyElementsToLevels(o, {0, 1}, {1});
  std::vector<std::pair<float, int>> copies;
  for (const object_element_t &e : o->elements)
    if (e.level == 1 && !e.deleted) copies.emplace_back(e.points[0].x, e.hole);
  // Sorted because the test is about which rings arrive, not in what order they land.
  std::sort(copies.begin(), copies.end());
  // The copy of B is a hole again on level 1, since the copy of A lies around it there.
  EXPECT_EQ(copies, (std::vector<std::pair<float, int>>{{0, 0}, {2, 1}}));
}

TEST_F(ElementsPageTest, EndLevelAboveNineIsNine) {
  map_object_t *o = Add(kKindPolyline, 0x0006, {Element({{0, 0}, {1, 1}})});
  // 15 is cut to 9 and recorded once.
  ApplyElementsEndLevel(o, Typed("15"));
  EXPECT_EQ(o->end_level, 9);
  ASSERT_EQ(Entries().size(), 1u);
  // Neither the value already set nor an empty field may add an entry; the count stays at 1.
  ApplyElementsEndLevel(o, Typed("9"));
  ApplyElementsEndLevel(o, Typed(""));
  EXPECT_EQ(Entries().size(), 1u);
  ApplyElementsEndLevel(o, Typed("3"));
  EXPECT_EQ(o->end_level, 3);
}

TEST_F(ElementsPageTest, RowsOfALineAPolygonAndAPoint) {
  UnitSettings.position_format = 0;
  // The first element runs 0.01 degrees north, at about 111 km a degree, which gives the "1.11 km"
  // below. The second has no points and must show "-" for its position instead of reading a first
  // point.
  map_object_t *line = Add(kKindPolyline, 0x0006, {Element({{1, 2}, {1, 2.01f}}, 0, 3), Element({}, 0, 0)});
  const std::vector<element_row_t> rows = ElementRows(*line);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Utf8(rows[0].cells[0]), "1");
  EXPECT_EQ(Utf8(rows[0].cells[1]), "3");
  // The text puts latitude first while the point stores x first, so {1, 2} appears as 2 and then
  // 1.
  EXPECT_EQ(Utf8(rows[0].cells[2]), "2.00000 1.00000");
  EXPECT_EQ(Utf8(rows[0].cells[3]), "2");
  EXPECT_EQ(Utf8(rows[0].cells[4]), "1.11 km");
  EXPECT_EQ(Utf8(rows[1].cells[2]), "-");
  EXPECT_EQ(ElementColumnTitles(*line)[4], std::u16string(u"Length"));

  // Polygons show an area in place of a length and have one more cell that tells outer rings from
  // inner ones.
  map_object_t *lake = Add(kKindPolygon, 0x003C, {Square(0, 0, 0.01f), Square(0.002f, 0.002f, 0.001f, 1)});
  EXPECT_EQ(Utf8(ElementRows(*lake)[1].cells[5]), "Inner");
  EXPECT_EQ(Utf8(ElementRows(*lake)[0].cells[5]), "Outer");
  EXPECT_EQ(ElementColumnTitles(*lake)[4], std::u16string(u"Area"));
  EXPECT_TRUE(ElementButtons(*lake, 0).refresh_holes);
  // For 2 editing is off, but removing stays on.
  EXPECT_FALSE(ElementButtons(*line, 2).edit);
  EXPECT_TRUE(ElementButtons(*line, 2).remove);

  map_object_t *poi = AddPointOf(0x2A00, 7, 46);
  EXPECT_EQ(ElementColumnTitles(*poi).size(), 3u);
  EXPECT_EQ(Utf8(ElementRows(*poi)[0].cells[2]), "46.00000 7.00000");
}

TEST_F(ElementsPageTest, SortsNumbersAsNumbersAndLengthsByTheirValue) {
  std::vector<object_element_t> parts;
  // 10 points, 9 points; 1.2 km, then 900 m, then 1.7 km.
  std::vector<point_t> ten, nine;
  // Ten points spread over 0.0108 degrees make 1.20 km; the nine below cover 0.0081 degrees, which
  // is 900 m. The counts and lengths are chosen so that sorting by text would give another order.
  for (int i = 0; i < 10; ++i) ten.push_back({0, i * 0.0108f / 9});
  for (int i = 0; i < 9; ++i) nine.push_back({1, i * 0.0081f / 8});
  object_element_t a, b, c;
  a.points = ten;
  b.points = nine;
  c.points = {{2, 0}, {2, 0.0153f}};
  map_object_t *o = Add(kKindPolyline, 0x0006, {a, b, c});
  // The counts are 10, 9 and 2, so ascending gives c, b, a. Compared as text, "10" would come
  // before "2".
  EXPECT_EQ(Sorted(*o, 3, true), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(Sorted(*o, 3, false), (std::vector<int32_t>{0, 1, 2}));
  // By text "900 m" would come last.
  EXPECT_EQ(Utf8(ElementRows(*o)[0].cells[4]), "1.20 km");
  EXPECT_EQ(Utf8(ElementRows(*o)[1].cells[4]), "900 m");
  EXPECT_EQ(Sorted(*o, 4, true), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(Sorted(*o, 0, false), (std::vector<int32_t>{2, 1, 0}));
  // Texts unit by unit.
  EXPECT_EQ(Sorted(*o, 2, false), (std::vector<int32_t>{2, 1, 0}));
}

TEST_F(ElementsPageTest, PointsAsTextInEveryPositionFormat) {
  // -0.125 has no whole degrees, so its sign would be lost if it hung on the degree number alone.
  // The other values cover both hemispheres and a longitude near the limit.
  const point_vector points = {{7.5f, 46.25f}, {-0.125f, -33.875f}, {179.5f, 0}};
  for (int format = 0; format < 4; ++format) {
    UnitSettings.position_format = format;
    point_vector back;
    ASSERT_TRUE(ParsePointsText(PointsText(points), back)) << format << " " << Utf8(PointsText(points));
    ASSERT_EQ(back.size(), 3u) << format;
    for (size_t i = 0; i < 3; ++i) {
      // The text is rounded and a float near 179.5 has steps of about 0.000015, so an exact match
      // cannot be asked for.
      EXPECT_NEAR(back[i].x, points[i].x, 2e-5) << format;
      EXPECT_NEAR(back[i].y, points[i].y, 2e-5) << format;
    }
  }
  // One line is one point with two coordinates. Blank lines are skipped and empty text is a valid
  // list of none, but one incomplete line fails the whole text. The point count is checked only
  // where parsing succeeds.
  struct row_t {
    const char *text;
    bool ok;
    size_t points;
  } rows[] = {
      {"1 2\r\n3 4\r\n5 6\r\n7 8\r\n", true, 4},
      {"1 2\r\n3\r\n", false, 0},
      {"1 2\r\n\r\n \r\n\t", true, 1},
      {"", true, 0},
      {"N1 E2\r\nS3 W4", true, 2},
      {"N45 30 15 E7 30 0", true, 1},
      {"N1 E2\r\nW4", false, 0},
  };
  for (const row_t &row : rows) {
    point_vector out;
    EXPECT_EQ(ParsePointsText(Typed(row.text), out), row.ok) << row.text;
    if (row.ok) {
      EXPECT_EQ(out.size(), row.points) << row.text;
    }
  }
  point_vector out;
  ASSERT_TRUE(ParsePointsText(Typed("S3 W4"), out));
  // South and west become negative, and the second coordinate of the line goes to x.
  EXPECT_EQ(out[0].x, -4.0f);
  EXPECT_EQ(out[0].y, -3.0f);
}

TEST_F(ElementsPageTest, LocatingAnElementShowsItsLevel) {
  map_object_t *o = Add(kKindPolyline, 0x0006, {Element({{0, 0}, {1, 1}}, 0, 0), Element({{5, 5}, {5.1f, 5.1f}}, 0, 2)});
  // -1 is the level of neither element, so the 2 expected below can only come from locating
  // element 1.
  TheView.shown_level = -1;
  LocateElement(*o, 1);
  EXPECT_EQ(TheView.shown_level, 2);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, o);
  EXPECT_EQ(Selection[0].element, 1);
  TheView.shown_level = -1;
}

}  // namespace
