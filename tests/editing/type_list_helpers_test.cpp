/*
 * Checks how a typed type code is read and shown, how the cells of the type list are ordered, and
 * when the selection may change its type. The text functions work on plain buffers here, without a
 * window. Ordering depends on the global TypeListSortAscending, and the selection check on
 * Selection and LoaderBusy, so the fixtures put the sort direction and the busy flag back after
 * each test.
 */
#include "editing/actions/type_list_helpers.h"

#include <string>

#include "editing_fixture.h"
#include "formats/loader_flags.h"

using namespace editing_test;

namespace {

bool Read(const std::u16string &text, uint16_t &code) { return ReadTypeCodeText(text.data(), text.size(), code); }

TEST(TypeCodeField, ReadsHexAfterLowerCaseXElseDecimal) {
  struct Case {
    std::u16string text;
    bool reads;
    uint16_t code;
    const char *why;
  };
  // Two rows wrap: 70000 - 65536 = 4464, and 4294967297 is 2^32 + 1, which leaves 1 in 32 bits. In
  // the rows that give 0 for an x prefix, decimal reading takes the 0 and stops at the x.
  const Case cases[] = {
      {u"0x2f06", true, 0x2F06, "hexadecimal after 0x"},
      {u"0x2F06", true, 0x2F06, "upper-case hex digits"},
      {u"  47", true, 47, "leading blanks"},
      {u"0X10", true, 0, "upper-case X is no prefix: decimal 0"},
      {u"  0x10", true, 0, "the prefix counts only at the start"},
      {u"x12", false, 0, "no digit"},
      {u"70000", true, 4464, "low 16 bits"},
      {u"12abc", true, 12, "stops at the first non-digit"},
      {u"", false, 0, "empty"},
      {u"0x", false, 0, "prefix without digits"},
      {u"0xg", false, 0, "prefix and no hex digit"},
      {u"\t5", false, 0, "only spaces are blanks"},
      {u"4294967297", true, 1, "accumulated in 32 bits"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    // No row expects this value, so finding it afterwards proves that a failed read left the
    // output alone.
    uint16_t code = 0xBEEF;
    EXPECT_EQ(Read(c.text, code), c.reads);
    if (c.reads) {
      EXPECT_EQ(code, c.code);
    } else {
      EXPECT_EQ(code, 0xBEEF);
    }
  }
}

TEST(TypeCodeField, ReadsAtMostThirtyNineUnits) {
  uint16_t code = 0;
  // Leading blanks count towards the limit. In the second text the 7 is unit 40, so only blanks
  // are read and there is no digit.
  const std::u16string at_39 = std::u16string(38, u' ') + u"7", at_40 = std::u16string(39, u' ') + u"7";
  EXPECT_TRUE(Read(at_39, code));
  EXPECT_EQ(code, 7);
  EXPECT_FALSE(Read(at_40, code));
}

TEST(TypeCodeField, ShowLeavesAFieldThatReadsAsTheCode) {
  struct Case {
    std::u16string current;
    uint16_t code;
    bool writes;
    std::string text;
  };
  // What matters is the value, not the spelling: both 47 and 0x2f are left for code 47. Anything
  // else is replaced by lower-case hex of at least two digits, so 5 becomes 0x05.
  const Case cases[] = {
      {u"47", 47, false, ""},
      {u"", 5, true, "0x05"},
      {u"0x2f", 47, false, ""},
      {u"48", 47, true, "0x2f"},
      {u"junk", 0x2f06, true, "0x2f06"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(ToUtf8(pstring(c.current.c_str()).c_str()));
    pstring text;
    EXPECT_EQ(TypeCodeFieldText(c.current.data(), c.current.size(), c.code, text), c.writes);
    if (c.writes) {
      EXPECT_EQ(ToUtf8(text.c_str()), c.text);
    }
  }
}

class TypeListOrder : public ::testing::Test {
 protected:
  // The direction is a global that later tests would inherit.
  void TearDown() override { TypeListSortAscending = true; }
};

TEST_F(TypeListOrder, UnitOrderWithPrefixFirstAndDescendingReversed) {
  struct Case {
    const char16_t *a, *b;
    int ascending;
  };
  // Expected results are exactly -1, 0 or 1. For the 0xff80 row, a signed 16-bit comparison would
  // make the first unit negative and turn the order round.
  const Case cases[] = {
      {u"Road", u"Roads", -1},   // a prefix sorts first
      {u"Roads", u"Road", 1},
      {u"abc", u"abc", 0},
      {u"B", u"a", -1},          // units, not letters: 'B' is 0x42
      {u"\u00e9", u"z", 1},      // above ASCII
      {u"\uff80", u"\u0100", 1}, // unsigned units
      {u"", u"a", -1},
  };
  for (bool ascending : {true, false}) {
    TypeListSortAscending = ascending;
    for (const Case &c : cases) {
      SCOPED_TRACE(ToUtf8(c.a) + " vs " + ToUtf8(c.b));
      EXPECT_EQ(CompareTypeListCells(c.a, c.b), ascending ? c.ascending : -c.ascending);
    }
  }
}

TEST_F(TypeListOrder, ComparesTheFirstSixtyThreeUnits) {
  std::u16string a(63, u'x'), b(63, u'x');
  a += u"a";
  b += u"b";
  EXPECT_EQ(CompareTypeListCells(a.c_str(), b.c_str()), 0);
  // Index 62 is the 63rd unit, the last one compared; the differing units at index 63 were ignored
  // above.
  b[62] = u'y';
  EXPECT_EQ(CompareTypeListCells(a.c_str(), b.c_str()), -1);
}

class SelectionTypeTest : public EditingTest {
 protected:
  void TearDown() override {
    // Left at 1, the flag would make CanChangeSelectionType refuse in later tests.
    LoaderBusy = 0;
    EditingTest::TearDown();
  }
  map_object_t *Polygon() { return AddObject(TheMap, kKindPolygon, {Square(0, 0, 1)}); }
  map_object_t *Polyline() { return AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}})}); }
};

TEST_F(SelectionTypeTest, OneKindOfWholeLiveMapObjects) {
  map_object_t *p1 = Polygon(), *p2 = Polygon(), *line = Polyline();
  map_object_t *waypoint = AddPoint(TheMap, 1, 1, kObjWaypoint);
  map_object_t *deleted_line = Polyline();
  deleted_line->flags |= kObjDeleted;
  file_ref_t &file = TheMap.source_files.emplace_back();
  file.detached = 1;
  map_object_t *detached_line = Polyline();
  detached_line->source_file = &file;
  image_t &image = TheMap.attachments.emplace_back();
  // An image item carries no map object, so the check must not look for a kind on it.
  selection_item_t image_item{nullptr, nullptr, -1, {0, 0}, &image};

  struct Case {
    std::vector<selection_item_t> selection;
    bool can;
    const char *why;
  };
  // At least one whole object must count, and those that count must share one kind. Waypoints,
  // images and hidden objects are passed over: a polygon with a deleted and a detached polyline is
  // accepted, though counting them would make two kinds.
  const Case cases[] = {
      {{}, false, "empty"},
      {{WholeObject(line), WholeObject(p1)}, false, "polyline and polygon"},
      {{WholeObject(p1, 0)}, false, "one element"},
      {{WholeObject(p1), WholeObject(p2, 0)}, false, "an element among whole objects"},
      {{WholeObject(p1), WholeObject(p2), WholeObject(waypoint)}, true, "a waypoint is passed over"},
      {{WholeObject(p1), WholeObject(deleted_line), WholeObject(detached_line)}, true, "hidden objects too"},
      {{image_item, WholeObject(line)}, true, "and images"},
      {{image_item, WholeObject(waypoint)}, false, "nothing counted"},
      {{WholeObject(waypoint, 0)}, false, "a W/T/R item with an element counts for nothing"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    Selection = c.selection;
    EXPECT_EQ(CanChangeSelectionType(), c.can);
  }
  // Two whole polygons would be accepted, so the refusal below is due to LoaderBusy alone.
  Selection = {WholeObject(p1), WholeObject(p2)};
  LoaderBusy = 1;
  EXPECT_FALSE(CanChangeSelectionType());
}

}  // namespace
