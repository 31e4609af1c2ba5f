// The Options pages that show the map: Statistics, Levels with Level Settings, Attachments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/attachments_page.h"
#include "dialogs/levels_page.h"
#include "dialogs/statistics_page.h"
#include "editing/actions/attachment_actions.h"
#include "editing/editing_fixture.h"
#include "editing/editing_maps.h"
#include "editing/level_fixture.h"
#include "geodesy/units.h"
#include "model/garmin_types.h"
#include "view/view_state.h"

using namespace editing_test;

namespace {

// The view, the sort orders and the type set are globals. The fixture puts the view and the sort
// orders back after each test, so a header tapped in one test does not affect the next.
class MapPagesTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The type table is built before the set is registered, and the map is pointed at the set
    // last, after the base fixture has prepared the map.
    BuildGarminTypeTable();
    RegisterGarminTypeSet();
    TheMap.type_set = &GarminTypeSet;
    saved_view_ = TheView;
    // Expected texts such as "9.5 m" and "1.2 - 3 km" depend on the unit setting, so it is fixed
    // here.
    UnitSettings.distance_unit = 0;
  }
  void TearDown() override {
    TheView = saved_view_;
    StatisticsSort = {};
    AttachmentsSort = {};
    EditingTest::TearDown();
  }
  view_state_t saved_view_;
};

// Each cell is produced by StatisticsCell in a buffer of kListCellUnits, so the tests compare the
// displayed text and not the numbers behind it.
std::vector<std::string> Cells(const statistics_t &s, int column) {
  std::vector<std::string> out;
  for (const statistics_row_t &row : s.rows) {
    char16_t cell[kListCellUnits];
    StatisticsCell(row, column, cell);
    out.push_back(ToUtf8(cell));
  }
  return out;
}

// Puts points, polylines and polygons into one string in that order, so "7 7 5" checks all three
// totals at once.
std::string Totals(const statistics_t &s) {
  return std::to_string(s.points) + " " + std::to_string(s.polylines) + " " + std::to_string(s.polygons);
}

// ---- Statistics -----------------------------------------------------------------------------

TEST_F(MapPagesTest, AnItemCountsUpToItsObjectsEndLevel) {
  TheMap.bits = {24, 22, 20, 18};
  map_object_t *upto2 = Feature(TheMap, kKindPolyline, 0x06, u"a", {Line(0, 0, 1, 1, 0)});
  // The line starts at level 0 and now counts at levels 0, 1 and 2, while the one labelled b
  // counts at level 0 alone. That gives 2, 1, 1 and 0 polylines for levels 0 to 3.
  upto2->end_level = 2;
  Feature(TheMap, kKindPolyline, 0x06, u"b", {Line(0, 0, 1, 1, 0)});
  // Deleted at the only level it has: not counted at all.
  map_object_t *gone = Feature(TheMap, kKindPolygon, 0x17, u"c", {Box(0, 0, 1, 1)});
  // The flag is set on the single element and not on the object, so the object is still live but
  // has nothing left to count.
  gone->elements[0].deleted = 1;
  const struct {
    int32_t level;
    uint32_t polylines;
  } cases[] = {{-1, 2}, {0, 2}, {1, 1}, {2, 1}, {3, 0}};
  for (const auto &c : cases) {
    // Level -1 means all levels together, and an object reaching over several levels still counts
    // once there: 2 polylines, not 4.
    const statistics_t s = CountStatistics(c.level);
    EXPECT_EQ(s.polylines, c.polylines) << "level " << c.level;
    EXPECT_EQ(s.polygons, 0u) << "level " << c.level;
    // Each line has two points, so two polylines make 4 nodes.
    EXPECT_EQ(s.nodes, 2 * c.polylines);
  }
  // A type with objects only at other levels gets no row.
  EXPECT_TRUE(CountStatistics(3).rows.empty());
}

TEST_F(MapPagesTest, TypesTheSetDoesNotDescribeGetARowPerKindAndCode) {
  map_object_t *line = Feature(TheMap, kKindPolyline, 0x60, u"", {Line(0, 0, 1, 1)});
  map_object_t *area = Feature(TheMap, kKindPolygon, 0x60, u"", {Box(0, 0, 1, 1)});
  // A code the set does not describe falls back to the first record. Line and area share that
  // record, so the rows have to be told apart by kind and code and not by type pointer.
  ASSERT_TRUE(line->type == GarminTypeSet.records && area->type == GarminTypeSet.records);
  // The size is the distance between the offsets in the source, 50 - 10 = 40. The other objects
  // have no offsets set and show 0.
  line->source_offset = 10;
  line->source_end_offset = 50;
  Feature(TheMap, kKindPolyline, 0x06, u"", {Line(0, 0, 1, 1)});
  // Waypoints and tracks are left out.
  map_object_t *track = Feature(TheMap, kKindPolyline, 0x06, u"", {Line(0, 0, 1, 1)});
  // The track has the same code as the line before it; were it counted, that row would show 2 and
  // the total 3 polylines.
  track->flags |= kObjTrack;
  const statistics_t s = CountStatistics(-1);
  EXPECT_EQ(Cells(s, kStatCode), (std::vector<std::string>{"0x0006", "0x0060", "0x0060"}));
  EXPECT_EQ(Cells(s, kStatKind), (std::vector<std::string>{"polyline", "polyline", "polygon"}));
  EXPECT_EQ(Cells(s, kStatCount), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(Cells(s, kStatSize), (std::vector<std::string>{"0", "40", "0"}));
  EXPECT_EQ(s.rows[1].description, GarminTypeSet.records[0].name);
  EXPECT_EQ(Totals(s), "0 2 1");
}

// The per-level counts mkgmap wrote beside town.img, less the background polygon it adds.
TEST_F(MapPagesTest, TownCountsAsTheCompiledMapHoldsIt) {
  LoadIntoTheMap("img/town.mp");
  const struct {
    int32_t level;
    const char *totals;
  } cases[] = {{0, "7 7 5"}, {1, "1 3 3"}, {2, "0 0 0"}, {-1, "7 7 5"}};
  for (const auto &c : cases) EXPECT_EQ(Totals(CountStatistics(c.level)), c.totals) << "level " << c.level;
  const statistics_t all = CountStatistics(-1);
  EXPECT_EQ(all.max_elements_per_object, 2u) << "Hauptstraße, the lake, the forest";
  EXPECT_EQ(all.max_points_per_element, 8u) << "the lake's outline";
  uint32_t rows = 0;
  // The row counts must add up to the totals, 7 + 7 + 5 = 19: an object missing from the rows or
  // counted in two of them would change the sum.
  for (const statistics_row_t &row : all.rows) rows += row.count;
  EXPECT_EQ(rows, 19u);
}

TEST_F(MapPagesTest, StatisticsSortByTextOrByNumberInTheChosenDirection) {
  // The counts 12, 9 and 1 tell the two ways of sorting apart: as text they would run 1, 12, 9.
  for (int i = 0; i < 12; ++i) Feature(TheMap, kKindPolyline, 0x06, u"", {Line(0, 0, 1, 1)});
  for (int i = 0; i < 9; ++i) Feature(TheMap, kKindPolyline, 0x04, u"", {Line(0, 0, 1, 1)});
  map_object_t *river = Feature(TheMap, kKindPolyline, 0x1f, u"", {Line(0, 0, 1, 1)});
  // The start offset is left alone, so this line alone has a size, and a descending sort by size
  // must put it first.
  river->source_end_offset = 1000;
  statistics_t s = CountStatistics(-1);
  // StatisticsSort is read anew at each call, so every tap before a call takes effect. The rows
  // are sorted in place, and a stable sort keeps rows with equal keys in their previous order.
  auto order = [&] {
    std::stable_sort(s.rows.begin(), s.rows.end(), [](const statistics_row_t &a, const statistics_row_t &b) {
      return CompareStatisticsRows(a, b, StatisticsSort) < 0;
    });
    return Cells(s, kStatCode);
  };
  TapSortColumn(StatisticsSort, kStatCount);
  EXPECT_EQ(order(), (std::vector<std::string>{"0x001f", "0x0004", "0x0006"})) << "1, 9, 12 by number";
  // The same column again turns the direction round, whereas the tap on another column further
  // down keeps it.
  TapSortColumn(StatisticsSort, kStatCount);
  EXPECT_EQ(order(), (std::vector<std::string>{"0x0006", "0x0004", "0x001f"})) << "descending";
  TapSortColumn(StatisticsSort, kStatSize);
  EXPECT_FALSE(StatisticsSort.ascending) << "another column keeps the direction";
  EXPECT_EQ(order().front(), "0x001f");
}

// ---- Levels ---------------------------------------------------------------------------------

TEST_F(MapPagesTest, LevelRowsNameBitsAndZooms) {
  UseLevels(TheMap, {24, 22, 20}, &GarminTypeSet);
  // One zoom for each of the three levels. The valid ones run from 0 to 8, so the 9 has to show as
  // invalid.
  TheMap.zoom = {0, 1, 9};
  const std::vector<level_row_t> rows = ListLevels();
  ASSERT_EQ(rows.size(), 3u);
  std::vector<std::string> row1;
  for (const pstring &cell : rows[1].cells) row1.push_back(ToUtf8(cell.c_str()));
  EXPECT_EQ(row1, (std::vector<std::string>{"Level1=", "22", "9.5 m", "500 m", "Zoom1=1 (1.2 - 3 km)"}));
  EXPECT_EQ(ToUtf8(rows[2].cells[kLevelMapSourceZoom].c_str()), "(INVALID)") << "zoom 9";
  // 27 bits are more than the lists of choices ever offer, so the GPS zoom has no text for it.
  TheMap.bits[0] = 27;
  EXPECT_EQ(ToUtf8(ListLevels()[0].cells[kLevelGpsZoom].c_str()), "(INVALID)");
}

TEST_F(MapPagesTest, LevelButtonsFollowTheLevelCountAndTheRow) {
  // Insert is off at ten levels. Remove needs more than two levels and a marked row other than the
  // last. Change needs nothing but a level to exist, so it stays on even with row -1.
  const struct {
    std::vector<uint32_t> bits;
    int32_t row;
    bool insert, remove, change;
  } cases[] = {
      {{24, 22, 20}, 0, true, true, true},
      {{24, 22, 20}, 2, true, false, true},   // the last level
      {{24, 22}, 0, true, false, true},       // two levels are the fewest
      {{24, 22, 20}, -1, true, false, true},  // no selection mark
      {{}, -1, true, false, false},
      {{24, 23, 22, 21, 20, 19, 18, 17, 16, 15}, 3, false, true, true},
  };
  for (const auto &c : cases) {
    // The levels are rebuilt for each case, since the buttons depend on their number as well as on
    // the row.
    UseLevels(TheMap, c.bits, &GarminTypeSet);
    const level_buttons_t b = LevelButtonsForSelection(c.row);
    EXPECT_EQ(b.insert, c.insert) << c.bits.size() << " levels, row " << c.row;
    EXPECT_EQ(b.remove, c.remove) << c.bits.size() << " levels, row " << c.row;
    EXPECT_EQ(b.change, c.change) << c.bits.size() << " levels, row " << c.row;
  }
}

TEST_F(MapPagesTest, LevelSettingsListsRunFromTheSetsHighestBits) {
  std::vector<level_choice_t> bits = LevelBitsChoices();
  // The list runs down from the highest bits of the type set to 10, both included: 24 - 10 + 1 =
  // 15 entries.
  ASSERT_EQ(bits.size(), 15u);
  EXPECT_EQ(bits.front().value, 24u);
  EXPECT_EQ(ToUtf8(bits.front().text.c_str()), "24 (120 m)");
  EXPECT_EQ(bits.back().value, 10u);
  EXPECT_EQ(ToUtf8(bits.back().text.c_str()), "10 (1200 km)");
  // Another set gives another upper end, here 26, so the choices have to be asked for again after
  // the change.
  TheMap.type_set = &NullTypeSet;
  bits = LevelBitsChoices();
  EXPECT_EQ(bits.front().value, 26u);
  const std::vector<level_choice_t> zooms = LevelZoomChoices();
  ASSERT_EQ(zooms.size(), 9u);
  // The entries stand in order of their value from 0, so the index is also the zoom.
  EXPECT_EQ(ToUtf8(zooms[8].text.c_str()), "8 (unknown)");

  // Level 0 gets 25 bits, one more than this set's list offers. The settings are still readable,
  // although no entry of the list matches them.
  UseLevels(TheMap, {25, 22, 20}, &GarminTypeSet);
  uint32_t level_bits = 0, zoom = 0;
  ASSERT_TRUE(LevelSettingsOf(0, level_bits, zoom));
  EXPECT_TRUE(std::none_of(LevelBitsChoices().begin(), LevelBitsChoices().end(),
                           [&](const level_choice_t &c) { return c.value == level_bits; }))
      << "25 bits opens without a bits selection";
  // With three levels the last valid index is 2, so 3 is refused.
  EXPECT_FALSE(LevelSettingsOf(3, level_bits, zoom));
}

// ---- Attachments ----------------------------------------------------------------------------

class AttachmentsPageTest : public MapPagesTest {
 protected:
  // The attached mark is what makes ListAttachments give the file a row; a test clears it again
  // for the map's own file.
  file_ref_t &File(const char16_t *name) {
    file_ref_t &file = TheMap.source_files.emplace_back();
    file.name = name;
    file.attached = 1;
    return file;
  }
  // A waypoint becomes a point at (x, x); a route or track becomes a short line starting there.
  // The source file is linked by address, which is how the object is counted for that file. The
  // geometry is refreshed last, after the flags are set.
  map_object_t *Wtr(file_ref_t &file, uint8_t flag, float x) {
    map_object_t *o = flag == kObjWaypoint ? AddPoint(TheMap, x, x) : Feature(TheMap, kKindPolyline, 0, u"", {Line(x, x, 0.1f, 0.1f)});
    o->flags |= flag;
    o->source_file = &file;
    RefreshObjectGeometry(*o, TheMap, false);
    return o;
  }
  // The rows are taken by value, so sorting works on a copy and the caller's rows keep their
  // listed order for the next check. Rows that compare equal stay in that order too.
  static std::vector<std::string> Column(std::vector<attachment_row_t> rows, int column) {
    std::stable_sort(rows.begin(), rows.end(), [](const attachment_row_t &a, const attachment_row_t &b) {
      return CompareAttachmentRows(a, b, AttachmentsSort) < 0;
    });
    std::vector<std::string> out;
    for (const attachment_row_t &row : rows) {
      char16_t cell[kListCellUnits];
      AttachmentCell(row, column, cell);
      out.push_back(ToUtf8(cell));
    }
    return out;
  }
};

TEST_F(AttachmentsPageTest, RoutesSortAsTextAndTracksAsNumbers) {
  file_ref_t &map_file = File(u"map.mp");
  map_file.attached = 0;  // the map itself is no attachment
  file_ref_t &ten = File(u"ten.gdb");
  file_ref_t &nine = File(u"nine.gdb");
  // Each pass adds one route and one track, so both counts are 10 for the first file and 9 for the
  // second.
  for (int i = 0; i < 10; ++i) Wtr(ten, kObjRoute, 1), Wtr(ten, kObjTrack, 1);
  for (int i = 0; i < 9; ++i) Wtr(nine, kObjRoute, 2), Wtr(nine, kObjTrack, 2);
  Wtr(nine, kObjWaypoint, 2);
  image_t &image = TheMap.attachments.emplace_back();
  image.name = u"photo.jpg";
  image_t &piece = TheMap.attachments.emplace_back();
  // A piece made for an overlap gets no row of its own, so three rows are expected and not four.
  piece.overlap_piece = 1;

  const std::vector<attachment_row_t> rows = ListAttachments();
  EXPECT_EQ(Column(rows, kAttachType), (std::vector<std::string>{"vector", "vector", "raster"}));
  EXPECT_EQ(Column(rows, kAttachWaypoints), (std::vector<std::string>{"0", "1", "0"}));
  // The raster row shows "0" waypoints but leaves the routes cell empty, and an empty text sorts
  // ahead of both numbers.
  EXPECT_EQ(Column(rows, kAttachRoutes), (std::vector<std::string>{"10", "9", ""}));
  TapSortColumn(AttachmentsSort, kAttachRoutes);
  EXPECT_EQ(Column(rows, kAttachPath), (std::vector<std::string>{"photo.jpg", "ten.gdb", "nine.gdb"}))
      << "\"10\" before \"9\"";
  // The same counts now compare as numbers: 0 for the picture, then 9, then 10.
  TapSortColumn(AttachmentsSort, kAttachTracks);
  EXPECT_EQ(Column(rows, kAttachPath), (std::vector<std::string>{"photo.jpg", "nine.gdb", "ten.gdb"}))
      << "9 before 10";
}

TEST_F(AttachmentsPageTest, DetachTakesTheRowAwayAndUndoBringsItBack) {
  file_ref_t &file = File(u"trip.gdb");
  Wtr(file, kObjTrack, 1);
  ASSERT_EQ(ListAttachments().size(), 1u);
  ASSERT_TRUE(DetachFile(&file));
  EXPECT_TRUE(ListAttachments().empty());
  UndoLastAction();
  ASSERT_EQ(ListAttachments().size(), 1u);
  // The count is checked along with the row, so undo has to bring back the track as well as the
  // file.
  EXPECT_EQ(ListAttachments()[0].tracks, 1u);
}

TEST_F(AttachmentsPageTest, LocateSelectsTheFilesObjectsAndCentresOnThem) {
  TheView.client_width = 240;
  TheView.client_height = 268;
  // The transform is derived from the client size, so it is updated after the size is set and
  // before anything is located.
  UpdateViewTransform();
  file_ref_t &file = File(u"trip.gdb");
  map_object_t *a = Wtr(file, kObjTrack, 1.0f);
  map_object_t *b = Wtr(file, kObjWaypoint, 1.3f);
  // This line has no link to the file and lies far away; if it were included, the selection would
  // hold three objects and the centre would move.
  Feature(TheMap, kKindPolyline, 0x06, u"", {Line(5, 5, 1, 1)});
  LocateAttachment(&file);
  ASSERT_EQ(Selection.size(), 2u);
  // The waypoint was created after the track, so the order comes from the kind of object and not
  // from when it was added.
  EXPECT_EQ(Selection[0].object, b) << "points first";
  EXPECT_EQ(Selection[1].object, a);
  EXPECT_EQ(Selection[1].element, -1) << "the whole object";
  rect_t visible;
  GetVisibleMapRect(visible);
  // The track starts at 1.0 and the waypoint stands at 1.3, so the middle is 1.15 on both axes.
  EXPECT_NEAR((visible.x0 + visible.x1) / 2, 1.15f, 0.01f);
  EXPECT_NEAR((visible.y0 + visible.y1) / 2, 1.15f, 0.01f);
  EXPECT_LE(visible.x0, 1.0f);
  EXPECT_GE(visible.x1, 1.3f);

  // With nothing live to show the view stays where it was.
  a->flags |= kObjDeleted;
  b->flags |= kObjDeleted;
  const view_state_t before = TheView;
  trova_test::TakeServiceCalls();
  LocateAttachment(&file);
  // The earlier selection is dropped even though nothing replaces it, while the view must match
  // its copy exactly, with no tolerance.
  EXPECT_TRUE(Selection.empty());
  EXPECT_EQ(TheView.scale, before.scale);
  EXPECT_EQ(TheView.origin_x, before.origin_x);
  EXPECT_EQ(TheView.origin_y, before.origin_y);
}

}  // namespace
