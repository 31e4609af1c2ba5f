/*
 * Tests the data half of the object property sheet by calling its functions directly on objects
 * put into the global TheMap. The load functions fill a page struct with texts, numbers and flags;
 * ApplyObjectPage turns edits back into undoable actions, and only for fields that really differ.
 * Results are read from the object, from the names in UndoList and from the recorded service
 * calls. Those records are shared, so a test that counts redraws or errors empties them with
 * TakeServiceCalls just before the apply.
 */
#include "dialogs/object_sheet.h"

#include "dialogs/change_type_page.h"
#include "editing/actions/object_attributes.h"
#include "model/wtr_records.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

class ObjectSheetTest : public SheetTest {};

// Each entry's name up to its "[".
std::vector<std::string> Phrases() {
  std::vector<std::string> out;
  // The cut keeps the space before the bracket, so "rename [Main]" gives "rename "; a name without
  // a bracket stays whole, since substr takes npos as its length.
  for (const std::string &name : Entries()) out.push_back(name.substr(0, name.find('[')));
  return out;
}

map_object_t *Line(uint16_t code) { return Add(kKindPolyline, code, {Element({{0, 0}, {1, 1}})}); }

// A track, route or waypoint gets its own short page list, whatever its type code is. For other
// objects line code 0x0006 brings page 586 and point code 0x2100 page 520, but with NullTypeSet
// both fall back to the same four pages. A flag counts only with its fitting kind: the waypoint
// flag on a line gives neither the waypoint pages nor the full list.
TEST_F(ObjectSheetTest, PagesFollowTheObjectAndTheTypeSet) {
  struct row_t {
    const char *what;
    unsigned kind;
    uint16_t code;
    uint8_t flags;
    bool null_set;
    std::vector<int> pages;
  };
  const std::vector<row_t> rows = {
      {"Garmin polygon", kKindPolygon, 0x0003, 0, false, {103, 122, 574, 121, 124}},
      {"routable road", kKindPolyline, 0x0006, 0, false, {103, 122, 574, 586, 121, 124}},
      {"road code 22", kKindPolyline, 0x0016, 0, false, {103, 122, 574, 586, 121, 124}},
      {"line 0x0D is no road", kKindPolyline, 0x000D, 0, false, {103, 122, 574, 121, 124}},
      {"exit point", kKindPoint, 0x2100, 0, false, {103, 122, 574, 520, 121, 124}},
      {"Null set", kKindPolyline, 0x0006, 0, true, {103, 122, 121, 124}},
      {"Null set exit", kKindPoint, 0x2100, 0, true, {103, 122, 121, 124}},
      {"track", kKindPolyline, 0x0006, kObjTrack, false, {594, 587, 121}},
      {"waypoint", kKindPoint, 0x2100, kObjWaypoint, false, {588, 121}},
      {"route of a road code has no routing", kKindPolyline, 0x0006, kObjRoute, false, {591, 121}},
      {"waypoint flag on a line", kKindPolyline, 0x0006, kObjWaypoint, false, {103, 121}},
  };
  for (const row_t &row : rows) {
    ClearMapData(TheMap);
    TheMap.type_set = row.null_set ? &NullTypeSet : &GarminTypeSet;
    map_object_t *o = row.kind == kKindPoint ? AddPointOf(row.code)
                                             : Add(row.kind, row.code, {Element({{0, 0}, {1, 1}, {1, 0}})});
    o->flags = row.flags;
    EXPECT_EQ(ObjectSheetPages(*o), row.pages) << row.what;
  }
}

// Captions 36 to 38 need flag and kind to agree: waypoint with a point, track or route with a
// line. A mismatch such as a track flag on a point gives 0, not the plain caption 35.
TEST_F(ObjectSheetTest, CaptionNamesWhatTheObjectIs) {
  struct row_t {
    unsigned kind;
    uint8_t flags;
    uint32_t caption;
  } rows[] = {{kKindPolygon, 0, 35},      {kKindPoint, kObjWaypoint, 36},   {kKindPolyline, kObjTrack, 37},
              {kKindPolyline, kObjRoute, 38}, {kKindPoint, kObjTrack, 0}, {kKindPolyline, kObjWaypoint, 0}};
  for (const row_t &row : rows) {
    map_object_t *o = row.kind == kKindPoint ? AddPointOf(0x2100) : Line(0x0006);
    o->flags = row.flags;
    EXPECT_EQ(ObjectSheetCaption(*o), row.caption) << int(row.kind) << " " << int(row.flags);
  }
}

TEST_F(ObjectSheetTest, TypeTextNamesTypeCodeAndKind) {
  map_object_t *road = Line(0x0006);
  EXPECT_EQ(Utf8(ObjectTypeText(*road, 0x0006)), "Residential street (0x6, polyline)");
  // The page's code, not the object's: the type button changes only the page.
  EXPECT_EQ(Utf8(ObjectTypeText(*road, 0x0001)).substr(Utf8(ObjectTypeText(*road, 0x0001)).find('(')), "(0x1, polyline)");
  road->flags = kObjTrack;
  EXPECT_EQ(Utf8(ObjectTypeText(*road, 0x0006)), "track");
  road->flags = kObjRoute;
  EXPECT_EQ(Utf8(ObjectTypeText(*road, 0x0006)), "route");
  map_object_t *wpt = AddPointOf(0x2100);
  wpt->flags = kObjWaypoint;
  const std::string text = Utf8(WaypointTypeText(*wpt, 0x2100));
  EXPECT_EQ(text.substr(text.find('(')), "(0x2100, waypoint)");
}

TEST_F(ObjectSheetTest, PageShowsDecodedTextsAndCountsLiveParts) {
  map_object_t *o = Add(kKindPolyline, 0x0006, {Element({{0, 0}, {1, 1}}), Element({{2, 2}, {3, 3}, {4, 4}})});
  // A deleted element stays in the list but must not be counted: of two elements with 2 and 3
  // points the page shows 1 and 3.
  o->elements[0].deleted = 1;
  // The literal is split after \xDF because the hex escape would swallow the following e as
  // another digit. The percent signs have to come out unchanged, which shows that the label is not
  // used as a format string.
  o->label = MapBytes("Stra\xDF" "e %s%n%x");
  o->comment = MapBytes("caf\xE9");
  o->flags |= kObjDirIndicator;
  object_page_t page;
  LoadObjectPage(*o, o->type_code, page);
  EXPECT_EQ(Utf8(page.label), "Straße %s%n%x");
  EXPECT_EQ(Utf8(page.comment), "café");
  EXPECT_EQ(page.elements, 1);
  EXPECT_EQ(page.points, 3);
  EXPECT_TRUE(page.direction);
  EXPECT_TRUE(page.direction_enabled);
  EXPECT_FALSE(page.wtr);

  map_object_t *lake = Add(kKindPolygon, 0x003C, {Square(0, 0, 1)});
  LoadObjectPage(*lake, lake->type_code, page);
  EXPECT_FALSE(page.direction_enabled);
  map_object_t *poi = AddPointOf(0x2A00);
  object_point_t second;
  AddObjectPointItem(poi->points, second);
  LoadObjectPage(*poi, poi->type_code, page);
  EXPECT_EQ(page.elements, 2);
  EXPECT_EQ(page.points, 2);
  Line(0x0006)->flags = kObjTrack;
  LoadObjectPage(TheMap.lists[kKindPolyline].objects.back(), 0, page);
  EXPECT_TRUE(page.wtr);
  EXPECT_FALSE(page.direction_enabled);
}

TEST_F(ObjectSheetTest, ChangedFieldsBecomeOneEntryEachInPageOrder) {
  map_object_t *o = Line(0x0006);
  o->label = u"Main";
  object_page_edits_t edits;
  edits.label = Typed("Mühlweg");
  edits.comment = Typed("paved");
  edits.type_code = 0x0005;
  edits.direction = true;
  trova_test::TakeServiceCalls();
  EXPECT_EQ(ApplyObjectPage(o, edits), page_apply_t::kApplied);
  // One apply gives four separate entries, in the order label, comment, type and direction, yet
  // only one redraw.
  EXPECT_EQ(Phrases(), (std::vector<std::string>{"rename ", "change comment ", "change type ", "set direction for "}));
  EXPECT_EQ(o->label, MapBytes("M\xFChlweg"));
  EXPECT_EQ(o->type_code, 0x0005);
  EXPECT_EQ(CallsStartingWith("RedrawMap").size(), 1u);
}

TEST_F(ObjectSheetTest, UntouchedOrUnchangedFieldsApplyNothingButTheMapIsRedrawn) {
  map_object_t *o = Line(0x0006);
  o->label = MapBytes("Stra\xDF" "e");
  object_page_edits_t edits;
  edits.type_code = 0x0006;
  // Typed back as it was shown: the same bytes.
  edits.comment = Typed("");
  edits.label = Typed("Straße");
  trova_test::TakeServiceCalls();
  EXPECT_EQ(ApplyObjectPage(o, edits), page_apply_t::kApplied);
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(CallsStartingWith("RedrawMap").size(), 1u);
}

TEST_F(ObjectSheetTest, ARenameMadeInTheTypeDialogSurvivesOk) {
  map_object_t *o = Line(0x0006);
  o->label = u"Old";
  object_page_t page;
  LoadObjectPage(*o, o->type_code, page);
  // The type dialog renames the selected object at once.
  RenameObject(o, pstring(u"New"));
  // The label stays unset in the edits, so the page's stale "Old" cannot overwrite the new name.
  object_page_edits_t edits;
  edits.type_code = 0x0005;
  ApplyObjectPage(o, edits);
  EXPECT_EQ(Utf8(o->label), "New");
  EXPECT_EQ(Phrases(), (std::vector<std::string>{"rename ", "change type "}));
}

TEST_F(ObjectSheetTest, SixBitCodingRefusesLettersItCannotHold) {
  map_object_t *o = Line(0x0006);
  o->label = u"Main";
  TheMap.header.label_coding = 6;
  object_page_edits_t edits;
  edits.label = Typed("Straße");
  edits.comment = Typed("x");
  edits.type_code = 0x0006;
  trova_test::TakeServiceCalls();
  // One bad field refuses the whole page: the valid comment is not applied either, and the call
  // list holds the error alone, with no redraw.
  EXPECT_EQ(ApplyObjectPage(o, edits), page_apply_t::kRefused);
  EXPECT_EQ(trova_test::TakeServiceCalls(), (std::vector<std::string>{std::string("ShowError: ") + kNotAscii7Error}));
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(Utf8(o->label), "Main");

  edits.label = Typed("~[0x2a]I-5 EXIT 12");
  EXPECT_EQ(ApplyObjectPage(o, edits), page_apply_t::kApplied);
  EXPECT_EQ(Utf8(o->label), "~[0x2a]I-5 EXIT 12");
  // Other codings take any letter of the code page.
  TheMap.header.label_coding = 9;
  edits.label = Typed("Straße");
  EXPECT_EQ(ApplyObjectPage(o, edits), page_apply_t::kApplied);
  EXPECT_EQ(o->label, MapBytes("Stra\xDF" "e"));
}

TEST_F(ObjectSheetTest, LabelMenuCommandsInsertTheCodesOfTheLabelCoding) {
  struct row_t {
    uint32_t command;
    const char16_t *six, *other;
  } rows[] = {
      {34012, u"~[0x1e]", u"~[0x1e]"},     {34013, u"~[0x1f]", u"~[0x1f]"},     {34014, u"~[0x1b]", u"~[0x1b]"},
      {34015, u"~[0x1b2b]", u"~[0x1b2b]"}, {34016, u"~[0x1b2c]", u"~[0x1b2c]"}, {34017, u"~[0x2a]", u"~[0x01]"},
      {34020, u"~[0x2d]", u"~[0x04]"},     {34022, u"~[0x2f]", u"~[0x06]"},
  };
  // From 34017 on the code depends on the coding and steps with the command: 34020 is three
  // further, so 0x2a becomes 0x2d in 6-bit coding and 0x01 becomes 0x04 in the other. The five
  // commands before give the same code in both.
  for (const row_t &row : rows) {
    EXPECT_EQ(pstring(LabelCodeOfCommand(row.command, 6)), pstring(row.six)) << row.command;
    EXPECT_EQ(pstring(LabelCodeOfCommand(row.command, 9)), pstring(row.other)) << row.command;
  }
  // Commands just outside the range give null, so a caller has to test the result before inserting
  // it.
  EXPECT_EQ(LabelCodeOfCommand(34011, 6), nullptr);
  EXPECT_EQ(LabelCodeOfCommand(34023, 9), nullptr);
}

bool SummerTime(const calendar_time_t &utc, calendar_time_t &local) {
  local = utc;
  // Adds to the hour without carrying into the next day, so test times must stay clear of
  // midnight; 10:00 UTC in July becomes 12:00.
  local.hour += utc.month >= 4 && utc.month <= 9 ? 2 : 1;
  return true;
}

TEST_F(ObjectSheetTest, WaypointPageShowsTheValuesItsRecordHas) {
  UtcToLocalTimeHook = SummerTime;
  UnitSettings.elevation_unit = 1;
  UnitSettings.distance_unit = 0;
  map_object_t *w = AddPointOf(0x2F00, 7.5f, 46.25f);
  w->flags = kObjWaypoint;
  w->label = MapBytes("Gipfel %s");
  auto *record = new waypoint_info_t;
  // Only altitude and time are flagged as present, so depth, proximity and their units stay empty
  // on the page. The 2 comes back as page.show.
  record->flags = kWptAltitude | kWptTime | 2;
  record->altitude = 1234.0f;
  // 2021-07-01 10:00:00 UTC.
  record->time = 44378.0 + 10.0 / 24.0;
  record->link = u"http://example.org/";
  GetObjectExtra(&w->extra).wtr = record;
  waypoint_page_t page;
  LoadWaypointPage(*w, page);
  EXPECT_EQ(Utf8(page.label), "Gipfel %s");
  EXPECT_EQ(Utf8(page.altitude) + " " + Utf8(page.altitude_unit), "1234 m");
  EXPECT_TRUE(page.depth.empty());
  EXPECT_TRUE(page.depth_unit.empty());
  EXPECT_TRUE(page.proximity_unit.empty());
  char16_t date[64], time[64];
  // The expected text comes from the same formatters, so the test does not depend on the regional
  // date format. Noon is the hook's local time for 10:00 UTC.
  FormatUserDate(calendar_time_t{2021, 7, 1, 12, 0, 0}, true, date, 64);
  FormatUserTime(calendar_time_t{2021, 7, 1, 12, 0, 0}, time, 64);
  EXPECT_EQ(Utf8(page.time), ToUtf8(date) + " " + ToUtf8(time));
  EXPECT_TRUE(page.has_record);
  EXPECT_EQ(page.show, 2);
  EXPECT_EQ(Utf8(page.link), "http://example.org/");
  EXPECT_FALSE(page.latitude.empty());

  ApplyLabelAndComment(w, std::nullopt, Typed("view"));
  EXPECT_EQ(Phrases(), (std::vector<std::string>{"change comment "}));
}

}  // namespace
