// The "Attached Objects" lists apart from their windows: the rows and cells of each tab, the
// columns left when nothing fills them, the sort rule on keys copied at filling, and WTR_tab.
#include "dialogs/attached_objects.h"

#include <cmath>

#include "map_data_fixture.h"
#include "model/wtr_records.h"

namespace {

using namespace map_data_test;

// OLE date of 2021-07-01 12:00 and 2021-01-15 12:00 UTC.
constexpr double kSummerNoon = 44378.5;
// The whole part of an OLE date counts days from 30 December 1899 and the fraction is the part of
// the day, so .5 is noon.
constexpr double kWinterNoon = 44211.5;

// The local time as the user's formats write it: "date time".
std::string LocalText(calendar_time_t local) {
  // The expected text goes through the same formatters as the list's cells, so a check on it tests
  // the conversion to local time and holds under any regional settings.
  char16_t date[64], time[64];
  FormatUserDate(local, false, date, 64);
  FormatUserTime(local, time, 64);
  return ToUtf8(date) + " " + ToUtf8(time);
}

// The helpers add objects to the global TheMap; a test then fills a wtr_table_t from it with
// BuildWtrTable and reads the table by column title, since dropped columns shift the indices.
class AttachedObjectsTest : public MapDataTest {
 protected:
  void SetUp() override {
    MapDataTest::SetUp();
    // WtrSort is global, so it is reset both before and after a test: no sort choice comes in from
    // an earlier test or goes on to a later one.
    for (wtr_sort_t &sort : WtrSort) sort = wtr_sort_t{};
  }
  void TearDown() override {
    for (wtr_sort_t &sort : WtrSort) sort = wtr_sort_t{};
    MapDataTest::TearDown();
  }
  // A track along the equator of `n` points `step` degrees apart, with times `seconds` apart
  // when `seconds` is not 0 and speeds when given.
  static map_object_t *Track(const char *label, size_t n, float step = 0.001f, double seconds = 0.0,
                             std::vector<float> speeds = {}) {
    object_element_t e;
    // n points span n - 1 steps: 9 points at the default step cover 0.008 degrees and 10 points
    // cover 0.009.
    for (size_t i = 0; i < n; ++i) e.points.push_back(point_t{12.0f + step * static_cast<float>(i), 0.0f});
    map_object_t *o = AddObject(TheMap, kKindPolyline, {e});
    o->flags = kObjTrack;
    o->label = MapBytes(label);
    RefreshObjectGeometry(*o, TheMap, false);
    // The record is handed to the object's extra as a raw pointer further down and is not freed
    // here.
    auto *record = new track_info_t;
    record->points.resize(n);
    for (size_t i = 0; i < n; ++i) {
      track_point_t &p = record->points[i];
      p = track_point_t{};
      // OLE dates count in days, hence the division by 86400. A zero `seconds` leaves kTptTime
      // unset, which is how a track without times is made.
      if (seconds != 0.0) {
        p.time = kSummerNoon + seconds * static_cast<double>(i) / 86400.0;
        p.flags |= kTptTime;
      }
      // Points past the end of `speeds` keep kTptSpeed unset, so they carry no speed rather than a
      // speed of 0.
      if (i < speeds.size()) {
        p.speed = speeds[i];
        p.flags |= kTptSpeed;
      }
    }
    GetObjectExtra(&o->extra).wtr = record;
    return o;
  }
  static map_object_t *Waypoint(const char *label, float x, float y) {
    map_object_t *o = AddPoint(TheMap, x, y, kObjWaypoint);
    o->label = MapBytes(label);
    return o;
  }
  static std::vector<std::string> Titles(const wtr_table_t &table) {
    std::vector<std::string> out;
    for (const wtr_column_t &c : table.columns) out.push_back(ToUtf8(c.title));
    return out;
  }
  // Returns -1 when the column is not in the table, which happens when it was dropped because
  // nothing filled it.
  static int ColumnOf(const wtr_table_t &table, const char *title) {
    for (size_t i = 0; i < table.columns.size(); ++i)
      if (ToUtf8(table.columns[i].title) == title) return static_cast<int>(i);
    return -1;
  }
  // Gives the names in sorted order. SortedWtrRowOrder returns row indices and the table stays as
  // filled, so one table can be sorted several ways in a test.
  static std::vector<std::string> Sorted(const wtr_table_t &table, const char *title, bool ascending = true) {
    const wtr_sort_t sort{ColumnOf(table, title), ascending};
    std::vector<std::string> out;
    for (size_t row : SortedWtrRowOrder(table, sort)) out.push_back(Utf8(table.rows[row].cells[0]));
    return out;
  }
  // The marker text keeps a dropped column apart from a column that is there with an empty cell.
  static std::string Cell(const wtr_table_t &table, size_t row, const char *title) {
    const int c = ColumnOf(table, title);
    return c < 0 ? "<no column>" : Utf8(table.rows[row].cells[static_cast<size_t>(c)]);
  }
};

// Points compares as text, where '1' comes before '9'. Length compares by its numeric key: at
// about 111 m to 0.001 degrees, some 889 m against 1000 m.
TEST_F(AttachedObjectsTest, TracksSortPointsAsTextAndLengthAsANumber) {
  Track("nine", 9);
  Track("ten", 10);
  wtr_table_t table;
  BuildWtrTable(kWtrTabTracks, table);
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(Utf8(table.rows[0].cells[0]), "ten") << "each entry goes in at the top";
  EXPECT_EQ(Cell(table, 0, "Points"), "10");
  EXPECT_EQ(Sorted(table, "Points"), (std::vector<std::string>{"ten", "nine"})) << "the text 10 before 9";
  EXPECT_EQ(Sorted(table, "Length"), (std::vector<std::string>{"nine", "ten"})) << "the shorter first";
  EXPECT_EQ(Sorted(table, "Length", false), (std::vector<std::string>{"ten", "nine"}));
  // No times and no speeds: those columns go; Area stays (every track fills it).
  EXPECT_EQ(Titles(table), (std::vector<std::string>{"Name", "Points", "Length", "Area", ""}));
}

TEST_F(AttachedObjectsTest, TrackTimesElapsedAndAverageSpeed) {
  // The hook replaces the system's time zone with a fixed two hours. The hour is added without a
  // carry into the next day, which is enough for times near noon.
  UtcToLocalTimeHook = [](const calendar_time_t &utc, calendar_time_t &local) {
    local = utc;
    local.hour += 2;
    return true;
  };
  // The two points are 3661 s apart, that is 1 h 1 min 1 s, and 0.01 degrees, about 1111 m, which
  // makes roughly 1.09 km/h.
  Track("timed", 2, 0.01f, 3661.0);
  // Three points but two speeds: the mean expected below is (10 + 20) / 2 = 15, not 30 / 3 = 10,
  // so the point without a speed must not be counted.
  Track("speeds only", 3, 0.001f, 0.0, {10.0f, 20.0f});
  wtr_table_t table;
  BuildWtrTable(kWtrTabTracks, table);
  EXPECT_EQ(Titles(table),
            (std::vector<std::string>{"Name", "Points", "Start time", "Elapsed time", "Length", "Area", "Avg Speed", ""}));
  // The track added first ends up in the lower row, because new entries go in at the top.
  ASSERT_EQ(Utf8(table.rows[1].cells[0]), "timed");
  EXPECT_EQ(Cell(table, 1, "Start time"), LocalText({2021, 7, 1, 14, 0, 0}));
  EXPECT_EQ(Cell(table, 1, "Elapsed time"), "01:01:01");
  // 0.01 degrees in 3661 s.
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatSpeed(value, unit, static_cast<float>(0.01f * 111111.11111111111 / 3661.0 * 3.6));
  EXPECT_EQ(Cell(table, 1, "Avg Speed"), ToUtf8(value) + " " + ToUtf8(unit));
  // Without times, the mean of the speeds the points carry.
  EXPECT_EQ(Cell(table, 0, "Elapsed time"), "");
  EXPECT_EQ(Cell(table, 0, "Avg Speed"), "15 km/h");
  // The track without times has an empty cell and comes before the one with 3661 s.
  EXPECT_EQ(Sorted(table, "Elapsed time"), (std::vector<std::string>{"speeds only", "timed"}));
}

TEST_F(AttachedObjectsTest, ElapsedTimeTexts) {
  struct row_t {
    double seconds;
    const char *text;
  };
  // 59.5 s rounds up to 60 and carries into the minutes. Hours run on past 24, as 360000 / 3600 =
  // 100, and a negative span puts its sign before the whole text. NaN and a value too large to
  // express give an empty text.
  const row_t rows[] = {
      {3661.0, "01:01:01"}, {0.0, "00:00:00"},        {59.5, "00:01:00"}, {360000.0, "100:00:00"},
      {-61.0, "-00:01:01"}, {std::nan(""), ""},        {1e300, ""},
  };
  for (const row_t &row : rows) EXPECT_EQ(Utf8(ElapsedText(row.seconds)), row.text) << row.seconds;
}

TEST_F(AttachedObjectsTest, WaypointCellsAndLocalTimesByTheRuleOfTheirDate) {
  // A zone whose summer is an hour further from UTC than its winter.
  UtcToLocalTimeHook = [](const calendar_time_t &utc, calendar_time_t &local) {
    local = utc;
    // The offset follows the month of the date being converted, not today's: noon UTC becomes
    // 14:00 in July and 13:00 in January.
    local.hour += utc.month >= 4 && utc.month <= 10 ? 2 : 1;
    return true;
  };
  map_object_t *summer = Waypoint("100% sure", 12.5f, -33.25f);
  auto *record = new waypoint_info_t;
  // The number in the low bits selects the Show text: 2 reads "symbol only" here, and 3 on the
  // other waypoint reads "hide".
  record->flags = kWptTime | kWptAltitude | kWptTemperature | 2;
  record->time = kSummerNoon;
  record->altitude = 512.0f;
  record->temperature = 21.44f;
  GetObjectExtra(&summer->extra).wtr = record;
  map_object_t *winter = Waypoint("winter", 12.0f, 50.0f);
  record = new waypoint_info_t;
  record->flags = kWptTime | 3;
  record->time = kWinterNoon;
  GetObjectExtra(&winter->extra).wtr = record;
  // A waypoint flagged as deleted stays in the map's list but gets no row, so two rows are
  // expected from three objects.
  Waypoint("deleted", 0, 0)->flags |= kObjDeleted;
  wtr_table_t table;
  BuildWtrTable(kWtrTabWaypoints, table);
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(Titles(table),
            (std::vector<std::string>{"Name", "Position", "Altitude", "Temperature", "Show", "Date and Time", ""}));
  EXPECT_EQ(Cell(table, 1, "Name"), "100% sure");
  EXPECT_EQ(Cell(table, 1, "Altitude"), "512 m");
  // The literal is split because a hex escape takes all the hex digits that follow: unsplit, the C
  // would be read as part of \xB0.
  EXPECT_EQ(Cell(table, 1, "Temperature"), "21.4\xC2\xB0" "C");
  EXPECT_EQ(Cell(table, 1, "Show"), "symbol only");
  EXPECT_EQ(Cell(table, 0, "Show"), "hide");
  EXPECT_EQ(Cell(table, 1, "Date and Time"), LocalText({2021, 7, 1, 14, 0, 0}));
  EXPECT_EQ(Cell(table, 0, "Date and Time"), LocalText({2021, 1, 15, 13, 0, 0}));
  // The column stays because the other waypoint fills it; this row's cell is just empty.
  EXPECT_EQ(Cell(table, 0, "Altitude"), "");
  // The latitude is -33.25, so the position has to name the southern hemisphere.
  EXPECT_NE(Cell(table, 1, "Position").find('S'), std::string::npos);
  EXPECT_EQ(Sorted(table, "Date and Time"), (std::vector<std::string>{"winter", "100% sure"}));
  EXPECT_EQ(Sorted(table, "Altitude"), (std::vector<std::string>{"winter", "100% sure"})) << "absent as 0";
}

TEST_F(AttachedObjectsTest, ATabNothingFillsKeepsNameAndTheLastColumn) {
  Track("t", 2);
  wtr_table_t table;
  // The map holds a track but no waypoint, so this tab gets no rows. Filling the same table again
  // below replaces its columns.
  BuildWtrTable(kWtrTabWaypoints, table);
  EXPECT_TRUE(table.rows.empty());
  EXPECT_EQ(Titles(table), (std::vector<std::string>{"Name", ""}));
  // Routes keep every column.
  BuildWtrTable(kWtrTabRoutes, table);
  EXPECT_EQ(Titles(table), (std::vector<std::string>{"Name", "Points", "Length", ""}));
}

TEST_F(AttachedObjectsTest, ASortReadsTheKeysOfTheFillingNotTheLiveTrack) {
  map_object_t *live = Track("live", 3);
  Track("other", 5);
  wtr_table_t table;
  BuildWtrTable(kWtrTabTracks, table);
  // A port thread extends the live track after the list was filled.
  for (int i = 0; i < 20; ++i) live->elements[0].points.push_back(point_t{13.0f + 0.01f * static_cast<float>(i), 0});
  // With its geometry refreshed, the live track reaches from 12.0 to 13.19 degrees, far longer
  // than the other's 0.004. A sort that read the object would now put it last; the key copied at
  // filling, for 0.002 degrees, keeps it first.
  RefreshObjectGeometry(*live, TheMap, false);
  EXPECT_EQ(Sorted(table, "Length"), (std::vector<std::string>{"live", "other"}));
  EXPECT_EQ(Cell(table, 1, "Points"), "3");
}

TEST_F(AttachedObjectsTest, TheCompareRuleAndTheTabSetting) {
  wtr_row_t a, b;
  a.cells = {pstring(u"x"), pstring(u"abc")};
  b.cells = {pstring(u"x"), pstring(u"abd")};
  // Keys run parallel to the cells: a text sort compares the cells, a length sort the keys. As a
  // float, 1e-50 becomes 0, so those two rows count as equal.
  a.keys = {0.0, 0.0};
  b.keys = {0.0, 1e-50};
  EXPECT_EQ(CompareWtrRows(a, b, 1, kWtrSortText, true), -1);
  EXPECT_EQ(CompareWtrRows(a, b, 1, kWtrSortText, false), 1);
  EXPECT_EQ(CompareWtrRows(a, b, 1, kWtrSortLength, true), 0) << "a difference below a float's reach";
  EXPECT_EQ(CompareWtrRows(a, b, 0, kWtrSortText, true), 0);
  EXPECT_EQ(CompareWtrRows(a, b, 7, kWtrSortText, true), 0) << "no such column";

  wtr_sort_t sort;
  // A click on another column keeps the direction, and a click on the current one reverses it. So
  // the second click on 2 turns to descending, and moving to 1 stays descending.
  ClickWtrColumn(sort, 2);
  EXPECT_EQ(sort.column, 2);
  EXPECT_TRUE(sort.ascending);
  ClickWtrColumn(sort, 2);
  EXPECT_FALSE(sort.ascending);
  ClickWtrColumn(sort, 1);
  EXPECT_EQ(sort.column, 1);
  EXPECT_FALSE(sort.ascending);

  // Stored values above 2 give the last tab. 0xFFFFFFFF does too, so it is not taken as -1, and
  // the result can index kWtrTabTitles.
  const uint32_t stored[] = {0, 1, 2, 3, 5, 0xFFFFFFFFu};
  const int32_t tab[] = {0, 1, 2, 2, 2, 2};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(WtrTabOfSetting(stored[i]), tab[i]) << stored[i];
  EXPECT_STREQ(ToUtf8(kWtrTabTitles[WtrTabOfSetting(5)]).c_str(), "Routes");
}

TEST_F(AttachedObjectsTest, ARowOpensOnlyWhileItsObjectIsLive) {
  map_object_t *t = Track("t", 2);
  EXPECT_EQ(FindLiveWtrObject(t), t);
  t->flags |= kObjDeleted;
  EXPECT_EQ(FindLiveWtrObject(t), nullptr);
  // A valid object that is not in the map is refused as well: what counts is being in TheMap
  // without the deleted flag, not the pointer being usable.
  map_object_t elsewhere;
  EXPECT_EQ(FindLiveWtrObject(&elsewhere), nullptr);
  EXPECT_EQ(FindLiveWtrObject(nullptr), nullptr);
}

}  // namespace
