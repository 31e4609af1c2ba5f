/*
 * Feeds map text in the Polish format to CTxtLoader and checks the objects, header values and
 * exact warnings that come out. Nearly every test goes through Load, which empties the shared
 * message log, loads into a new map and returns map, result and log together. Objects then lists
 * the map's objects in file order, and Offset builds the prefix of an expected warning.
 * NewSectionNames is a global that each load may change, so it has to be checked before the next
 * one. The last test goes through the file type registry to find the loader.
 */
#include "formats/polish/txt_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/message_log.h"
#include "foundation/codepage.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/transformation.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "support/test_paths.h"

namespace {

// The log as 8-bit text (every unit narrowed), lines separated by "\n".
std::string LogText() {
  // Narrowing undoes the widening of logged bytes, so FFE9 becomes E9 again and can be compared
  // with the bytes of the input. Dropping "\r" leaves one "\n" between lines.
  std::string out;
  for (char16_t u : CopyMessageLog()) {
    if (u == u'\r') continue;
    out += static_cast<char>(u & 0xFF);
  }
  return out;
}

// Owns the map. The pointers that Objects returns are valid only while this value lives. The
// result starts at -1 so that a load that never ran cannot pass for the 0 of success.
struct loaded_t {
  std::unique_ptr<map_data_t> map = std::make_unique<map_data_t>();
  int32_t result = -1;
  std::string log;
};

loaded_t Load(const std::string &text) {
  loaded_t r;
  // The log is global, so it is emptied first and copied right after the load. A test can then
  // load several texts and still compare the log of each.
  ClearMessageLog();
  CTxtLoader loader;
  r.result = loader.Load(reinterpret_cast<const unsigned char *>(text.data()), text.size(), u"test.mp", r.map.get());
  r.log = LogText();
  return r;
}

// Exactly 30 bytes long (10 + 6 + 14), so the first line after it has offset 30. Many expected
// offsets below count on this, so a change here shifts them all.
const std::string kHeader = "[IMG ID]\r\nID=1\r\n[END-IMG ID]\r\n";
// 27 bytes long (10 + 10 + 7). The four levels are 0 to 3, and the last must stay empty, so data
// may use levels 0 to 2.
const std::string kFourLevels = "[IMG ID]\r\nLevels=4\r\n[END]\r\n";

// Follows the chain that links objects of all kinds in the order of the file. The map's lists hold
// them by kind instead.
std::vector<map_object_t *> Objects(map_data_t &map) {
  std::vector<map_object_t *> out;
  for (map_object_t *o = map.first_in_file; o; o = o->next_in_file) out.push_back(o);
  return out;
}

std::string Offset(size_t offset) {
  char buf[32];
  // Upper-case hexadecimal without leading zeros, as the log prints it: Offset(30) gives "WARNING
  // (offset 1Eh): ".
  std::snprintf(buf, sizeof buf, "WARNING (offset %llXh): ", static_cast<unsigned long long>(offset));
  return buf;
}

// ---- Real files ------------------------------------------------------------------------------

TEST(TxtLoader, MapsWrittenForTheCompilerLoadWithoutAWarning) {
  for (const char *file : {"img/town.mp", "img/pampa.mp", "img/grid/grid.mp"}) {
    SCOPED_TRACE(file);
    std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData(file));
    std::string text(bytes.begin(), bytes.end());
    CTxtLoader loader;
    EXPECT_TRUE(loader.IsValid(bytes.data(), bytes.size()));
    loaded_t r = Load(text);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.log, "");
    // Every object section of the file became an object of its kind.
    size_t sections[3] = {0, 0, 0};
    // A section header counts only at the start of a line, so the search includes the line break
    // before it. The three counters stand in the order of the map's lists: points, polylines,
    // polygons.
    for (size_t pos = 0; (pos = text.find("\n[", pos)) != std::string::npos; ++pos) {
      if (text.compare(pos + 1, 5, "[POI]") == 0) ++sections[0];
      if (text.compare(pos + 1, 10, "[POLYLINE]") == 0) ++sections[1];
      if (text.compare(pos + 1, 9, "[POLYGON]") == 0) ++sections[2];
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.map->lists[k].objects.size(), sections[k]) << k;
    EXPECT_FALSE(r.map->header_is_default);
    EXPECT_EQ(r.map->header.code_page, 1252);
    EXPECT_EQ(r.map->header.label_coding, 9);  // a code page turns label coding 6 into 9
    EXPECT_TRUE(r.map->header.other_keys.empty());  // Datum=W84 is applied and dropped
    EXPECT_TRUE(NewSectionNames);
    for (map_object_t *o : Objects(*r.map)) {
      EXPECT_EQ(o->source_file, &r.map->source_files.back());
      // Kind 0 is a point object and keeps its coordinates in points; the other kinds keep theirs
      // in elements.
      if (o->kind != 0) {
        EXPECT_FALSE(o->elements.empty());
      } else {
        EXPECT_FALSE(o->points.empty());
      }
    }
  }
}

TEST(TxtLoader, TownMapDetails) {
  std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData("img/town.mp"));
  loaded_t r = Load(std::string(bytes.begin(), bytes.end()));
  map_data_t &m = *r.map;
  EXPECT_EQ(m.header.id, pstring(u"11000001"));
  EXPECT_EQ(m.header.elevation_unit, 1);
  EXPECT_EQ(m.header.tre_size, 1500);
  EXPECT_EQ(m.header.region_limit, 1024);
  EXPECT_EQ(m.bits, (std::vector<uint32_t>{24, 22, 20}));
  EXPECT_EQ(m.zoom, (std::vector<uint32_t>{0, 1, 2}));
  std::vector<map_object_t *> objects = Objects(m);
  ASSERT_FALSE(objects.empty());
  map_object_t &city = *objects[0];
  EXPECT_EQ(city.label, pstring(u"Neustadt"));
  EXPECT_EQ(city.type_code, 0x0800);
  EXPECT_TRUE(city.flags & kObjCity);
  EXPECT_EQ(city.end_level, 1);
  ASSERT_EQ(city.points.size(), 1u);
  // Data0= gives latitude first, which lands in y, and the longitude lands in x.
  EXPECT_FLOAT_EQ(city.points[0].y, 50.5f);
  EXPECT_FLOAT_EQ(city.points[0].x, 12.11f);
  // The town's comment lines stand before the header, so they belong to no object.
  EXPECT_TRUE(city.comment.empty());
  ASSERT_TRUE(city.extra && city.extra->city);
  EXPECT_EQ(city.extra->city->name, pstring(u"Neustadt"));
  ASSERT_TRUE(city.extra->city->region);
  EXPECT_EQ(city.extra->city->region->name, pstring(u"Sachsen"));
  // The cafe names the same city, region and country: one city record.
  map_object_t &cafe = *objects[1];
  ASSERT_TRUE(cafe.extra);
  // Compares pointers: both objects must share one record, not hold two equal ones.
  EXPECT_EQ(cafe.extra->city, city.extra->city);
  EXPECT_EQ(cafe.label, pstring("Caf\xe9 M\xfcller", 11));  // bytes widened one by one
  EXPECT_EQ(cafe.extra->house_number, pstring(u"5"));
  EXPECT_EQ(m.cities.size(), 1u);
}

// CityIdx=, ZipIdx= and HighwayIdx= pick the item of that number in their own list.
TEST(TxtLoader, PostalNumbersPickTheirItems) {
  const std::string file =
      kHeader + "[Regions]\r\nRegion1=R\r\n[END]\r\n[Cities]\r\nCity1=C1\r\nCity2=C2\r\n[END]\r\n"
      "[ZipCodes]\r\nZipCode1=Z1\r\nZipCode2=Z2\r\n[END]\r\n"
      "[Highways]\r\nHighway1=H1\r\nRegionIdx1=1\r\nHighway2=H2\r\nRegionIdx2=1\r\n[END]\r\n"
      "[POLYLINE]\r\nCityIdx=2\r\nZipIdx=1\r\nHighwayIdx=2\r\nData0=(1,1),(1,2)\r\n[END]\r\n"
      "[POLYLINE]\r\nHighwayIdx=3\r\nZipIdx=x\r\nData0=(1,1),(1,2)\r\n[END]\r\n";
  loaded_t r = Load(file);
  std::vector<map_object_t *> o = Objects(*r.map);
  // ASSERT and not EXPECT, because the lines below index the list and would read past its end.
  ASSERT_EQ(o.size(), 2u);
  ASSERT_TRUE(o[0]->extra && o[0]->extra->city && o[0]->extra->zip && o[0]->extra->highway);
  EXPECT_EQ(o[0]->extra->city->name, pstring(u"C2"));
  EXPECT_EQ(o[0]->extra->zip->name, pstring(u"Z1"));
  EXPECT_EQ(o[0]->extra->highway->name, pstring(u"H2"));
  EXPECT_EQ(o[0]->extra->highway->region, &r.map->regions.front());
  // An index that could not be used leaves the object without that item. Whether extra exists at
  // all is left open.
  EXPECT_TRUE(!o[1]->extra || (!o[1]->extra->highway && !o[1]->extra->zip));
  // Searching the text for the key gives the start of its line, so these offsets need no counting
  // by hand. HighwayIdx=3 is one past the two highways.
  EXPECT_EQ(r.log, Offset(file.find("HighwayIdx=3")) + "Unexpected value of 'HighwayIdx'.\n" +
                       Offset(file.find("ZipIdx=x")) + "Decimal expected for 'ZipIdx'.");
}

TEST(TxtLoader, ByteOrderMarks) {
  // These two bytes mark little-endian UTF-16. The load stops with result 3 before it touches the
  // map.
  loaded_t unicode = Load("\xFF\xFE" + kHeader);
  EXPECT_EQ(unicode.result, 3);
  EXPECT_EQ(unicode.log, "ERROR: Input file is in Unicode.");
  EXPECT_TRUE(unicode.map->source_files.empty());  // nothing changed

  // A UTF-8 mark is skipped: the text is UTF-8 unless the header names a code page, and
  // offsets still count from the start of the file.
  const std::string poi = "[POI]\r\nType=0x2f00\r\nLabel=\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\r\n"
                          "Data0=(55.75,37.62)\r\n[END]\r\n";
  const struct {
    std::string header;
    uint16_t code_page;
    // Null where only the code page is checked: the label's bytes are UTF-8 and would not decode
    // to the same word in 1251.
    const char16_t *label;
  } cases[] = {
      {kHeader, kUtf8CodePage, u"\u041c\u043e\u0441\u043a\u0432\u0430"},
      {"[IMG ID]\r\nID=1\r\nCodePage=1251\r\n[END-IMG ID]\r\n", 1251, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code_page);
    const std::string text = "\xEF\xBB\xBF" + c.header + poi + " x\r\n";
    loaded_t r = Load(text);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.map->header.code_page, c.code_page);
    // The line " x\r\n" is the last four bytes of the text. Its offset includes the three bytes of
    // the mark, because text.size() does.
    EXPECT_EQ(r.log, Offset(text.size() - 4) + "Line begins with white space. It will be ignored.");
    std::vector<map_object_t *> objects = Objects(*r.map);
    ASSERT_EQ(objects.size(), 1u);
    if (c.label) EXPECT_EQ(DecodeMapText(objects[0]->label, r.map->header.code_page), pstring(c.label));
  }
}

// ---- Warnings: exact texts and offsets ---------------------------------------------------

TEST(TxtLoader, Warnings) {
  // Offsets are counted by hand: kHeader is 30 bytes, "[POI]\r\n" adds 7 and "[POLYLINE]\r\n" 12,
  // so a first key sits at 37 or 42. Some warnings point into the line. The broken point is at 42
  // + 18 = 60, its own bracket, and the speed at 42 + 11 = 53, the start of the value. A section
  // left open is reported at the last byte of the file: 50 bytes give 49.
  const struct {
    const char *what;
    std::string file;
    std::string log;
  } cases[] = {
      {"white space", kHeader + " Type=1\r\n", Offset(30) + "Line begins with white space. It will be ignored."},
      {"text out of section", kHeader + "Type=1 \r\n", Offset(30) + "Some text is out of section: 'Type=1'."},
      {"end without section", kHeader + "[END]\r\n", Offset(30) + "[END] has no matching section."},
      {"header twice", kHeader + kHeader, Offset(30) + "[IMG ID] section is already defined."},
      {"no header", "[POI]\r\n[END]\r\n",
       Offset(0) + "[IMG ID] section should be defined first.\nWARNING: No [IMG ID] section found."},
      {"unclosed section", kHeader + "[POI]\r\n[POLYLINE]\r\n[END]\r\n",
       Offset(37) + "Previous section has no closing [END]."},
      {"unknown section", kHeader + "[Shapes] \r\n[END]\r\n", Offset(30) + "Unknown section type: '[Shapes]'."},
      {"unsupported section", kHeader + "[WPT]\r\n[END]\r\n", Offset(30) + "[WPT] section is not supported."},
      {"section open at the end", kHeader + "[POI]\r\nData0=(1,2)\r\n",
       Offset(49) + "Section is not closed with [END]."},
      {"levels too large", "[IMG ID]\r\nLevels=20\r\n[END]\r\n",
       Offset(10) + "Value of 'Levels' is too large. Reset to 16."},
      {"levels too small", "[IMG ID]\r\nLevels=1\r\n[END]\r\n",
       Offset(10) + "Value of 'Levels' is unexpected. Should be at least 2."},
      {"level discarded", "[IMG ID]\r\nLevels=4\r\nLevel4=10\r\n[END]\r\n",
       Offset(20) + "Level4 is discarded. Please check Levels definition."},
      {"level bits", "[IMG ID]\r\nLevels=4\r\nLevel0=25\r\n[END]\r\n", Offset(20) + "Level0 has incorrect value 25."},
      {"zoom too large", "[IMG ID]\r\nLevels=4\r\nZoom1=9\r\n[END]\r\n",
       Offset(20) + "Zoom1 has incorrect value 9. Reset to 7."},
      {"zoom discarded", "[IMG ID]\r\nZoom1=1\r\n[END]\r\n",
       Offset(10) + "Zoom1 is discarded. Please check Levels definition."},
      {"elevation", "[IMG ID]\r\nElevation=X\r\n[END]\r\n",
       Offset(10) + "Unknown units for elevation are defined. Feets will be assumed."},
      {"preprocess", "[IMG ID]\r\nPreprocess=f\r\n[END]\r\n",
       Offset(10) + "Unexpected value of 'Preprocess'. It will be treated as full preprocessing."},
      {"tre margin", "[IMG ID]\r\nTreMargin=x\r\n[END]\r\n", Offset(10) + "'TreMargin' value should be a real number."},
      {"region limit", "[IMG ID]\r\nRgnLimit=2000\r\n[END]\r\n", Offset(10) + "RgnLimit is too large. Should be < 1024."},
      {"label coding", "[IMG ID]\r\nLblCoding=7\r\n[END]\r\n",
       Offset(10) + "Unexpected value of LblCoding. Should be 6, 9 or 10."},
      {"type set", "[IMG ID]\r\nTypeSet=Foo\r\n[END]\r\n", Offset(10) + "Unknown type set."},
      {"datum", "[IMG ID]\r\nDatum=Potsdam\r\n[END]\r\n",
       Offset(10) + "The specified datum is not supported. This may cause some inaccuracy."},
      {"custom datum", "[IMG ID]\r\nDatum=Custom:1,2\r\n[END]\r\n",
       Offset(10) + "Invalid format of the custom datum. No datum convesrion will be made."},
      {"data on the last level", kFourLevels + "[POLYLINE]\r\nData3=(1,2),(3,4)\r\n[END]\r\n",
       Offset(39) + "Level3 should be empty. The element will be ignored."},
      {"data on no level", kFourLevels + "[POLYLINE]\r\nData7=(1,2),(3,4)\r\n[END]\r\n",
       Offset(39) + "Incorrect level: Data7. The element will be ignored."},
      {"level 10 without Levels=", kHeader + "[POI]\r\nData10=(1,2)\r\n[END]\r\n",
       Offset(37) + "Incorrect level: Data10. The element will be ignored."},
      {"origin on the last level", kFourLevels + "[POI]\r\nOrigin3=(1,2)\r\n[END]\r\n",
       Offset(34) + "Level3 should be empty. The point will be ignored."},
      {"origin in a polyline", kHeader + "[RGN40]\r\nOrigin0=(1,2)\r\n[END]\r\n",
       Offset(39) + "Key 'Origin' is unexpected for [RGN40]. It will be ignored."},
      {"origin in a polygon", kHeader + "[POLYGON]\r\nOrigin0=(1,2)\r\n[END]\r\n",
       Offset(41) + "Key 'Origin' is unexpected for [RGN80]. It will be ignored."},
      {"broken point", kHeader + "[POLYLINE]\r\nData0=(1,2),(3,4),(5,6\r\n[END]\r\n",
       Offset(60) + "Closing bracket for point is expected. The point will be ignored."},
      {"type", "[IMG ID]\r\nTypeSet=Null\r\n[END]\r\n[POI]\r\nType=zz\r\n[END]\r\n",
       Offset(38) + "Can't parse type.\n" + Offset(38) + "Unknown type 0x0 (point)."},
      {"unknown type", "[IMG ID]\r\nTypeSet=Null\r\n[END]\r\n[RGN40]\r\nType=0x2F\r\n[END]\r\n",
       Offset(40) + "Unknown type 0x2f (polyline)."},
      {"end level", kHeader + "[POI]\r\nEndLevel=x\r\n[END]\r\n", Offset(37) + "Decimal expected for 'Levels'."},
      {"city index", kHeader + "[POI]\r\nCityIdx=0\r\n[END]\r\n", Offset(37) + "Unexpected value of 'CityIdx'."},
      {"zip index", kHeader + "[POI]\r\nZipIdx=\r\n[END]\r\n", Offset(37) + "Decimal expected for 'ZipIdx'."},
      {"road id", kHeader + "[RGN40]\r\nRoadID=x\r\n[END]\r\n", Offset(39) + "Decimal expected for 'RoadID'."},
      {"route param", kHeader + "[POLYLINE]\r\nRouteParam=3,2,1,0,0,0,0,0,0,0\r\n[END]\r\n",
       Offset(42) + "Invalid format of 'RouteParam'."},
      {"speed", kHeader + "[POLYLINE]\r\nRouteParam=9,2,1,0,0,0,0,0,0,0,0,0\r\n[END]\r\n",
       Offset(53) + "'RouteParam' - unexpected value for speed limit. Reset to 7 (no limit)."},
      {"nod before data", kHeader + "[POLYLINE]\r\nNod1=0,5,0\r\nData0=(1,2),(3,4)\r\n[END]\r\n",
       Offset(42) + "Unexpected index of point."},
      {"nod past the points", kHeader + "[POLYLINE]\r\nData0=(1,2),(3,4)\r\nNod1=2,5\r\n[END]\r\n",
       Offset(61) + "Unexpected index of point."},
      {"nod format", kHeader + "[POLYLINE]\r\nNod1=x\r\n[END]\r\n", Offset(42) + "Unexpected format of 'NodX'."},
      {"restrict order", kHeader + "[Restrict]\r\nTraffRoads=1,2\r\n[END]\r\n",
       Offset(56) + "Unexpected order of attributes in [RESTRICT].\n" + Offset(30) +
           "[RESTRICT] without 'TraffPoints'. It will be ignored."},
      {"traff points", kHeader + "[Restrict]\r\nTraffPoints=1,2\r\n[END]\r\n",
       Offset(59) + "Unexpected format of 'TraffPoints'."},  // where reading stopped, past the blanks
      {"restrict road", kHeader + "[Restrict]\r\nTraffPoints=1,2,3\r\nTraffRoads=1,2\r\n[END]\r\n",
       "WARNING: Some [RESTRICT] refers to incorrect RoadID. It will be ignored."},
      {"country index", kHeader + "[Countries]\r\nCountry2=A\r\nCountry1=B\r\n[END]\r\n",
       Offset(43) + "Unexpected index of 'Country'."},
      {"region index", kHeader + "[Regions]\r\nRegion1=A\r\nCountryIdx1=1\r\n[END]\r\n",
       Offset(52) + "Unexpected value of 'CountryIdx'."},
      {"attachment", kHeader + ";@FILE,\"a.gdb\"\r\n",
       "Loading attached files is not available in this version.\n"},  // an empty line before and after
      {"attachment format", kHeader + ";@IMAGE,\"a.bmp\r\n", Offset(30) + "Unexpected format of attachment definition."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    loaded_t r = Load(c.file);
    // Even a file full of mistakes loads with result 0; the problems show only in the log.
    EXPECT_EQ(r.result, 0);
    // Compares the whole log, so an additional warning fails a case just as a missing one does.
    EXPECT_EQ(r.log, c.log);
  }
}

TEST(TxtLoader, EachWarningTextHasALimitOfItsOwn) {
  // Eleven bad country indices, then one bad region index: the country warning stops at ten,
  // and the region warning still comes.
  std::string file = kHeader + "[Countries]\r\n";
  // Numbering starts at 1, so Country9 is wrong as the first item, and since no item is accepted,
  // it is wrong on all eleven lines.
  for (int i = 0; i < 11; ++i) file += "Country9=A\r\n";
  file += "[END]\r\n[Regions]\r\nRegion9=B\r\n[END]\r\n";
  loaded_t r = Load(file);
  size_t countries = 0;
  for (size_t at = r.log.find("Unexpected index of 'Country'."); at != std::string::npos;
       at = r.log.find("Unexpected index of 'Country'.", at + 1))
    ++countries;
  EXPECT_EQ(countries, 10u);
  EXPECT_NE(r.log.find("Unexpected index of 'Region'."), std::string::npos) << r.log;
}

// ---- Sections and objects ----------------------------------------------------------------

TEST(TxtLoader, NamingsAndCityPoints) {
  // Section names are matched without regard to case, and old and new names may be mixed in one
  // file. The three points differ in how they are named, how their type is written and whether
  // they are cities.
  loaded_t r = Load(kHeader +
                    "[rgn20]\r\nType=0x0d\r\nLabel=Tigre\r\nData0=(1,2)\r\n[end-rgn20]\r\n"
                    "[POI]\r\nType=0x2f06\r\nCity=Y\r\nOrigin0=(3,4)\r\n[END]\r\n"
                    "[RGN10]\r\nType=47\r\nData0=(5,6)\r\n[END-RGN10]\r\n");
  std::vector<map_object_t *> objects = Objects(*r.map);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]->type_code, 0x0d00);  // a one-byte point code in the Garmin set
  EXPECT_TRUE(objects[0]->flags & kObjCity);
  // A code that already has two bytes is kept as it is.
  EXPECT_EQ(objects[1]->type_code, 0x2f06);
  EXPECT_TRUE(objects[1]->flags & kObjCity);
  ASSERT_EQ(objects[1]->points.size(), 1u);  // Origin in a new-naming file
  // Type=47 is decimal, which is 0x2f, and as a one-byte code it moves up to 0x2f00.
  EXPECT_EQ(objects[2]->type_code, 0x2f00);
  EXPECT_FALSE(objects[2]->flags & kObjCity);
  EXPECT_FALSE(NewSectionNames);  // the last object header decides
  EXPECT_EQ(r.log, "");

  // The same section name and type as the first object above. With the Null set the code is not
  // shifted and the city flag stays off, so [RGN20] alone does not make a city.
  loaded_t null_set = Load("[IMG ID]\r\nTypeSet=Null\r\n[END]\r\n[RGN20]\r\nType=0x0d\r\n[END]\r\n");
  map_object_t *o = Objects(*null_set.map).at(0);
  EXPECT_EQ(o->type_code, 0x0d);
  EXPECT_FALSE(o->flags & kObjCity);
  EXPECT_TRUE(NewSectionNames == false);
}

TEST(TxtLoader, ElementsHolesAndLevels) {
  loaded_t r = Load(kFourLevels +
                    "[POLYGON]\r\nData0=(0,0),(0,10),(10,10),(10,0)\r\nData0=(2,2),(2,3),(3,3)\r\n"
                    "Data1=(20,20),(20,30),(30,30)\r\n[END]\r\n");
  map_object_t *o = Objects(*r.map).at(0);
  ASSERT_EQ(o->elements.size(), 3u);
  EXPECT_EQ(o->elements[0].hole, 0);
  EXPECT_EQ(o->elements[1].hole, 1);  // inside the first ring
  EXPECT_EQ(o->elements[2].hole, 0);  // outside both: an outer element again
  EXPECT_EQ(o->elements[2].level, 1);
  EXPECT_EQ(o->elements[0].points.size(), 4u);
  EXPECT_FLOAT_EQ(o->elements[0].points[1].x, 10.0f);  // (lat, lon): x is the longitude
  // 27 bytes of header, 11 of "[POLYGON]\r\n" and 35 of the first Data0 line make 73, the start of
  // the second Data0 line.
  EXPECT_EQ(o->elements[1].source_offset, 73);
  EXPECT_EQ(r.log, "");
}

TEST(TxtLoader, ManyLevelsReadBack) {
  // What the saver writes for maps of more than ten levels.
  std::string header = "[IMG ID]\r\nLevels=12\r\n";
  // Writes Level0=24 down to Level11=13. The two-digit keys must be read whole: Level10 taken as
  // Level1 would put its 14 in the wrong place.
  for (int i = 0; i < 12; ++i) header += "Level" + std::to_string(i) + "=" + std::to_string(24 - i) + "\r\n";
  header += "Zoom10=7\r\n[END-IMG ID]\r\n";
  loaded_t r = Load(header + "[POLYLINE]\r\nData10=(1,2),(3,4)\r\n[END]\r\n");
  EXPECT_EQ(r.log, "");
  ASSERT_EQ(r.map->bits.size(), 12u);
  EXPECT_EQ(r.map->bits[10], 14u);
  EXPECT_EQ(r.map->bits[11], 13u);
  // Default zooms stop at 7, so a save writes nothing a load would change.
  EXPECT_EQ(r.map->zoom, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7}));
  map_object_t *o = Objects(*r.map).at(0);
  ASSERT_EQ(o->elements.size(), 1u);
  // Level 10 is allowed here because 12 levels are declared and only the last, 11, must stay
  // empty. Without Levels= the same key is refused, as the table of warnings shows.
  EXPECT_EQ(o->elements[0].level, 10);
}

TEST(TxtLoader, OtherKeysTravelWithTheirObject) {
  loaded_t r = Load(kHeader +
                    "[POLYLINE]\r\nDataSource=survey\r\nNodeInfo=1\r\nData0=(1,2),(3,4)\r\nMarine=Y\r\nCity=N\r\n[END]\r\n");
  map_object_t *o = Objects(*r.map).at(0);
  ASSERT_TRUE(o->extra);
  // Keys with no field of their own are kept as text, in file order and each with its line break,
  // even when Data0= stands between them. City=N belongs to them in a polyline.
  EXPECT_EQ(o->extra->other_keys, pstring(u"DataSource=survey\r\nNodeInfo=1\r\nMarine=Y\r\nCity=N\r\n"));
  EXPECT_EQ(o->elements.size(), 1u);
  EXPECT_EQ(r.log, "");
}

TEST(TxtLoader, SectionOpenAtTheEndKeepsItsData) {
  loaded_t r = Load(kHeader + "[POLYLINE]\r\nLabel=Main\r\nData0=(1,2),(3,4)");
  map_object_t *o = Objects(*r.map).at(0);
  ASSERT_EQ(o->elements.size(), 1u);
  EXPECT_EQ(o->elements[0].points.size(), 2u);
  // The end offset is the length of the text: 30 + 12 + 12 + 17 = 71. The warning names the last
  // byte, 70. The final line has no line break and must still be read.
  EXPECT_EQ(o->source_end_offset, 71);
  EXPECT_EQ(r.log, Offset(70) + "Section is not closed with [END].");

  loaded_t raw = Load(kHeader + "[Shapes]\r\nx=1\r\n");
  ASSERT_EQ(raw.map->preserved_sections.size(), 1u);
  // An unknown section that is cut off by the end of the file keeps the lines it has, and no [END]
  // is added.
  EXPECT_EQ(raw.map->preserved_sections.front(), pstring(u"[Shapes]\r\nx=1\r\n"));
}

TEST(TxtLoader, CommentsAndRawSections) {
  // The comment before the header belongs to nothing. The others go with the section that follows
  // them: one into a raw section, two lines into the point.
  loaded_t r = Load("; file comment\r\n" + kHeader +
                    "\r\n\r\n; before the raw\r\n[DICTIONARY]\r\nx=1\r\n[END]\r\n"
                    "\r\n; station\r\n;second\r\n[POI]\r\nData0=(1,2)\r\n[END]\r\n"
                    "[Shapes]\r\n[END]\r\n");
  ASSERT_EQ(r.map->preserved_sections.size(), 2u);
  // The empty lines a save writes between sections do not join the raw text.
  EXPECT_EQ(r.map->preserved_sections.front(), pstring(u"; before the raw\r\n[DICTIONARY]\r\nx=1\r\n[END]\r\n"));
  EXPECT_EQ(r.map->preserved_sections.back(), pstring(u"[Shapes]\r\n[END]\r\n"));
  map_object_t *o = Objects(*r.map).at(0);
  EXPECT_EQ(o->comment, pstring(u"; station\r\n;second\r\n"));
  // 46 bytes up to the end of the header, 4 of empty lines, 44 of the raw section with its comment
  // and 2 of another empty line make 96. Lines are counted from 1, while offsets start at 0.
  EXPECT_EQ(o->source_offset, 96);  // from the comment's first line
  EXPECT_EQ(o->source_line, 14);  // the line of its header
}

TEST(TxtLoader, AddressesKeepEmptyPartsApart) {
  // City and region are separate parts of the address by which records are shared. If they were
  // joined with a "|", the first two points would look alike and end up with one city.
  loaded_t r = Load("[IMG ID]\r\nDefaultCityCountry=Land\r\n[END]\r\n"
                    "[POI]\r\nCityName=X\r\nRegionName=Y\r\n[END]\r\n"
                    "[POI]\r\nCityName=X|Y\r\n[END]\r\n"
                    "[POI]\r\nRegionName=Only\r\n[END]\r\n"
                    "[POI]\r\nCityName=X\r\nRegionName=Y\r\n[END]\r\n");
  std::vector<map_object_t *> o = Objects(*r.map);
  ASSERT_EQ(o.size(), 4u);
  ASSERT_TRUE(o[0]->extra && o[1]->extra);
  EXPECT_NE(o[0]->extra->city, o[1]->extra->city);  // "X" in "Y" is not "X|Y"
  EXPECT_FALSE(o[2]->extra && o[2]->extra->city);  // a region alone gives no city
  EXPECT_EQ(o[3]->extra->city, o[0]->extra->city);
  // No point names a country, so it comes from DefaultCityCountry in the header.
  EXPECT_EQ(o[0]->extra->city->region->country->name, pstring(u"Land"));
  // The first and last points share one record, the name "X|Y" has its own, and the point with
  // only a region adds none.
  EXPECT_EQ(r.map->cities.size(), 2u);
}

TEST(TxtLoader, PostalSections) {
  loaded_t r = Load(kHeader +
                    "[Countries]\r\nCountry1=Deutschland~[0x1d]DE\r\n[END-Countries]\r\n"
                    "[Regions]\r\nRegion1=Sachsen\r\nCountryIdx1=1\r\n[END-Regions]\r\n"
                    "[Cities]\r\nCity1=Plauen\r\nRegionIdx1=1\r\n[END-Cities]\r\n"
                    "[ZipCodes]\r\nZipCode1=08523\r\n[END-ZipCodes]\r\n"
                    "[POI]\r\nCityName=Plauen\r\nCityIdx=1\r\nZipIdx=1\r\n[END]\r\n");
  EXPECT_EQ(r.log, "");
  ASSERT_EQ(r.map->countries.size(), 1u);
  EXPECT_EQ(r.map->countries.front().name, pstring(u"Deutschland"));
  // The marker ~[0x1d] in the file separates the full name from the abbreviation and appears in
  // neither.
  EXPECT_EQ(r.map->countries.front().abbreviation, pstring(u"DE"));
  EXPECT_EQ(r.map->regions.front().country, &r.map->countries.front());
  map_object_t *o = Objects(*r.map).at(0);
  ASSERT_TRUE(o->extra);
  EXPECT_EQ(o->extra->city, &r.map->cities.front());  // CityIdx cancels the CityName
  // Had CityName= been used as well, a second Plauen without a region could have been added to the
  // list.
  EXPECT_EQ(r.map->cities.size(), 1u);
  EXPECT_EQ(o->extra->zip, &r.map->zips.front());
}

TEST(TxtLoader, RoutingAndRestrictions) {
  // Nod lines give the index of a point, the id of a node and a flag, which may be left out. The
  // two roads meet in node 101, the middle one of the only restriction that is complete.
  const std::string file = kHeader +
                    "[POLYLINE]\r\nData0=(1,1),(1,2),(1,3)\r\nRoadID=1\r\nNod1=0,100,0\r\nNod2=2,101,0\r\n[END]\r\n"
                    "[POLYLINE]\r\nData0=(1,3),(2,3)\r\nRoadID=2\r\nNod1=0,101,1\r\nNod2=1,102\r\n"
                    "RouteParam=3,2,1,0,0,0,0,0,0,0,0,0\r\n[END]\r\n"
                    "[Restrict]\r\nNod=101\r\nTraffPoints=100,101,102\r\nTraffRoads=1,2\r\nTime=\r\n[END-Restrict]\r\n"
                    // Without TraffPoints: dropped, and the first restriction keeps its roads.
                    "[Restrict]\r\nTraffRoads=2,1\r\nTime=night\r\n[END-Restrict]\r\n"
                    // Without TraffRoads: dropped after the load.
                    "[Restrict]\r\nTraffPoints=102,101,100\r\n[END-Restrict]\r\n";
  loaded_t r = Load(file);
  map_data_t &m = *r.map;
  std::vector<map_object_t *> o = Objects(m);
  ASSERT_EQ(o.size(), 2u);
  // Four Nod lines name only three different ids: 100, 101 and 102.
  EXPECT_EQ(m.nodes.size(), 3u);  // shared by id
  ASSERT_EQ(o[1]->extra->nodes.size(), 2u);
  EXPECT_EQ(o[0]->extra->nodes[1].node, o[1]->extra->nodes[0].node);
  EXPECT_EQ(o[0]->extra->nodes[1].node->flag, 1);  // the last line naming the node sets it
  // The first three numbers of RouteParam=3,2,1 are packed into one value: 3 in the low three
  // bits, 2 shifted by 3 and 1 shifted by 6, so 3 + 16 + 64 = 83 = 0x53.
  EXPECT_EQ(o[1]->extra->route_params, 0x53);
  // The second section is dropped while it is read, the third only after the load, when its
  // missing roads cannot be found.
  ASSERT_EQ(m.restrictions.size(), 1u);
  const restriction_t &x = m.restrictions.front();
  EXPECT_EQ(x.from_road, o[0]);
  EXPECT_EQ(x.to_road, o[1]);
  EXPECT_EQ(x.via_node->id, 101u);
  EXPECT_TRUE(x.time.empty());
  // Starting one past the first match finds the second header. The closing [END-Restrict] does not
  // match, because the search text includes the opening bracket.
  size_t second = file.find("[Restrict]", file.find("[Restrict]") + 1);
  size_t roads = file.find("TraffRoads=2,1"), time = file.find("Time=night");
  // TraffRoads warns where reading stopped (after its last id), Time at its line.
  EXPECT_EQ(r.log, Offset(roads + 14) + "Unexpected order of attributes in [RESTRICT].\n" + Offset(time) +
                       "Unexpected order of attributes in [RESTRICT].\n" + Offset(second) +
                       "[RESTRICT] without 'TraffPoints'. It will be ignored.\n"
                       "WARNING: Some [RESTRICT] refers to incorrect RoadID. It will be ignored.");
}

// Enough nodes for the id table to grow several times, with ids that share low bits, and a
// RoadID that two roads use: the restriction takes the later road, as each line overwrites.
TEST(TxtLoader, ManyRoutingNodesAndARepeatedRoadId) {
  // Node ids are multiples of 4096, so their low 12 bits are all zero, and a table that used only
  // those bits would put every node in one place. Road ids run from 1 to 2000 and then start
  // again.
  std::string file = kHeader;
  const uint32_t kRoads = 3000;
  for (uint32_t i = 0; i < kRoads; ++i)
    file += "[POLYLINE]\r\nData0=(1,1),(1,2)\r\nRoadID=" + std::to_string(i % 2000 + 1) + "\r\nNod1=0," +
            std::to_string(i << 12) + ",0\r\nNod2=1," + std::to_string((i + 1) << 12) + ",0\r\n[END]\r\n";
  file += "[Restrict]\r\nTraffPoints=0,4096,8192\r\nTraffRoads=1,2\r\n[END-Restrict]\r\n";
  loaded_t r = Load(file);
  EXPECT_EQ(r.log, "");
  map_data_t &m = *r.map;
  std::vector<map_object_t *> o = Objects(m);
  ASSERT_EQ(o.size(), kRoads);
  // Road i joins nodes i and i + 1, so 3000 roads use the ids of nodes 0 to 3000, one more than
  // there are roads.
  EXPECT_EQ(m.nodes.size(), kRoads + 1);  // each road shares its second node with the next
  // Stops one road early because each pass also looks at road i + 1.
  for (uint32_t i = 0; i + 1 < kRoads; ++i) {
    ASSERT_EQ(o[i]->extra->nodes[1].node, o[i + 1]->extra->nodes[0].node) << i;
    ASSERT_EQ(o[i]->extra->nodes[1].node->id, (i + 1) << 12) << i;
  }
  ASSERT_EQ(m.restrictions.size(), 1u);
  const restriction_t &x = m.restrictions.front();
  // Index 2000 is the second road with RoadID 1, since 2000 % 2000 + 1 = 1, and index 2001 is the
  // second with RoadID 2.
  EXPECT_EQ(x.from_road, o[2000]);
  EXPECT_EQ(x.to_road, o[2001]);
  // Nodes are found by id, independently of the roads, so they are still those of the first two
  // roads. Id 0 is an ordinary id and must be found like the others.
  EXPECT_EQ(x.from_node, o[0]->extra->nodes[0].node);
  EXPECT_EQ(x.to_node, o[1]->extra->nodes[1].node);
}

TEST(TxtLoader, HeaderValues) {
  loaded_t empty = Load("[IMG ID]\r\n[END-IMG ID]\r\n");
  EXPECT_TRUE(empty.map->header_is_default);
  // 10 bytes of "[IMG ID]\r\n" and 14 of the closing line: the offset is that of the first byte
  // after the header.
  EXPECT_EQ(empty.map->header_end_offset, 24);
  loaded_t r = Load("[IMG ID]\r\nLblCoding=6\r\nCodePage=1250\r\nPOIIndex=y\r\nMG=Y\r\nTreMargin=0.5\r\n"
                    "Elevation=M\r\nElevation=X\r\nMyKey = v \r\nMyKey = w\r\n[END]\r\n");
  const map_header_t &h = r.map->header;
  // LblCoding=6 was read first, and the CodePage= line after it raised it to 9. The last load of
  // this test has the two in the other order, and there 6 stays, so the order of the keys matters.
  EXPECT_EQ(h.label_coding, 9);
  EXPECT_EQ(h.code_page, 1250);
  EXPECT_EQ(h.poi_index, 0);  // only an upper-case Y is yes
  EXPECT_EQ(h.mg, 1);
  EXPECT_FLOAT_EQ(h.tre_margin, 0.5f);
  EXPECT_EQ(h.elevation_unit, 0);  // the later bad value gives feet
  // The repeated key keeps one entry with the later value. The blank before "=" is not part of the
  // key, but the one after it belongs to the value.
  ASSERT_EQ(h.other_keys.size(), 1u);
  EXPECT_EQ(h.other_keys.begin()->first, pstring(u"MyKey"));
  EXPECT_EQ(h.other_keys.begin()->second, pstring(u" w"));
  loaded_t after = Load("[IMG ID]\r\nCodePage=1250\r\nLblCoding=6\r\n[END]\r\n");
  EXPECT_EQ(after.map->header.label_coding, 6);
}

}  // namespace

namespace {

TEST(TxtLoader, CustomDatum) {
  const std::string point = "[POI]\r\nData0=(50,10)\r\n[END]\r\n";
  const char kTransforming[] = "Performing custom datum transformation to WGS 84...";
  // The numbers of WGS 84 itself: applied and dropped, the point stays where it was.
  loaded_t wgs = Load("[IMG ID]\r\nDatum=Custom:0,0,0,6378137,298.257223563\r\n[END]\r\n" + point);
  // The line has no WARNING prefix: it is a plain message, and the numbers raised no complaint.
  EXPECT_EQ(wgs.log, kTransforming);
  EXPECT_TRUE(wgs.map->header.other_keys.empty());
  map_object_t *o = Objects(*wgs.map).at(0);
  EXPECT_NEAR(o->points[0].y, 50.0f, 1e-5f);
  EXPECT_NEAR(o->points[0].x, 10.0f, 1e-5f);

  // Another datum moves every point as its transformation does.
  loaded_t shifted = Load("[IMG ID]\r\nDatum=Custom:-87,-98,-121,6378388,297\r\n[END]\r\n" + point);
  ellipsoid_t international;
  // The flattening is divided in float and only then widened. The comparison below is exact, so a
  // division in double could give a point that differs in its last bits.
  InitEllipsoid(international, pstring(), 6378388.0, static_cast<double>(1.0f / 297.0f));
  CMolodensky_To_WGS84 expected(international, -87.0f, -98.0f, -121.0f);
  // In the order x, y, so longitude 10 and latitude 50, while the file writes (50,10).
  point_t p{10.0f, 50.0f};
  expected.Transform(p);
  o = Objects(*shifted.map).at(0);
  EXPECT_EQ(o->points[0].x, p.x);
  EXPECT_EQ(o->points[0].y, p.y);
  // Makes sure that the datum moves the point at all. Without this, a transformation that did
  // nothing on both sides would pass the two exact checks.
  EXPECT_GT(std::fabs(p.y - 50.0f), 1e-4f);

  // A tenth of the earth's axis warns, at the numbers, and is still applied.
  loaded_t small = Load("[IMG ID]\r\nDatum=Custom:0,0,0,637813.7,298.257\r\n[END]\r\n" + point);
  // The header line takes 10 bytes and "Datum=Custom:" 13, so 23 is the first number. The message
  // about the transformation follows the warning, which shows that the datum was still used.
  EXPECT_EQ(small.log, Offset(23) + "The semi-major axis is expected to be about 6400000 m.\n" + kTransforming);
}

}  // namespace

namespace {

TEST(TxtLoader, RegisteredForMpAndTxt) {
  std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData("img/town.mp"));
  // The second path has no folder and is in capitals: the extension must be matched without regard
  // to case.
  for (const char16_t *path : {u"c:\\maps\\town.mp", u"TOWN.TXT"}) {
    file_type_t *saver_record = nullptr;
    // Starts at 1 so that the 0 checked below must have been written by the call.
    uint8_t wtr = 1;
    // The test takes ownership of the loader it gets back; the file type record is only borrowed.
    std::unique_ptr<CMapLoader> loader(FindLoaderForFile(bytes.data(), bytes.size(), path, &saver_record, &wtr));
    EXPECT_TRUE(dynamic_cast<CTxtLoader *>(loader.get()));
    ASSERT_TRUE(saver_record);
    EXPECT_TRUE(saver_record->saver);
    EXPECT_EQ(wtr, 0);
  }
  file_type_t *polish = FindFileTypeByName(u"POLISH");
  ASSERT_TRUE(polish);
  EXPECT_EQ(polish, FindDefaultSaverType());
  // The filter holds a NUL between its description and its patterns, so the length has to be
  // given: 26 + 1 + 10 = 37. Without it the text would end at the NUL.
  EXPECT_EQ(polish->filter, pstring(u"Polish format (*.mp;*.txt)\0*.mp;*.txt", 37));
  // A text file that is no map is not taken for one.
  const std::string notes = "[notes]\r\nnothing here\r\n";
  file_type_t *record = nullptr;
  uint8_t wtr = 0;
  std::unique_ptr<CMapLoader> none(FindLoaderForFile(reinterpret_cast<const unsigned char *>(notes.data()),
                                                     notes.size(), u"notes.txt", &record, &wtr));
  // A cast of a null pointer gives null again, so this holds both when no loader is found and when
  // one of another type is.
  EXPECT_FALSE(dynamic_cast<CTxtLoader *>(none.get()));
}

}  // namespace
