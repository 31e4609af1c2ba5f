/*
 * Exercises the line-level syntax of Polish map text through free functions that take text and
 * return small values, so the tests share no state and can run in any order. Most tests walk a
 * table of input and expected result, with a scoped trace that names the failing row. They go from
 * classifying a line, through section and key names, to parsing the value behind the '=', and some
 * check that written text reads back the same. The last test chains these steps over real maps, as
 * a reader would: split into lines, classify, track the open section, then parse by key.
 */
#include "formats/polish/txt_syntax.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_paths.h"

using namespace polish;

namespace {

// One past the last character, for parsers that take a begin and an end pointer. The view does not
// own its text, so the result is valid only while the caller's string or literal lives.
const char *End(std::string_view s) { return s.data() + s.size(); }

// ---- Lines and values ----------------------------------------------------------------

TEST(TxtSyntax, LineKinds) {
  // The first byte decides the kind, with two refinements: a leading blank makes the line
  // white_space even if a key follows, and ";@" separates an attachment from a plain comment. Rows
  // with and without a line ending are mixed because the last line of a file may lack one.
  const struct {
    const char *line;
    line_kind_t kind;
  } cases[] = {
      {"\r\n", line_kind_t::empty},
      {"\n", line_kind_t::empty},
      {" Type=0x01\r\n", line_kind_t::white_space},
      {"\tType=0x01\r\n", line_kind_t::white_space},
      {"; comment\r\n", line_kind_t::comment},
      {";", line_kind_t::comment},
      {";@FILE,\"a.gdb\"\r\n", line_kind_t::attachment},
      {"[POI]\r\n", line_kind_t::section},
      {"Type=0x01", line_kind_t::key},
      {"\x80key=1\n", line_kind_t::key},  // bytes above 0x7F start key lines too
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ClassifyLine(c.line), c.kind);
  }
}

// Lines are passed with their CR LF still attached, so both functions have to strip it. Trimming
// differs by side: a value loses only trailing blanks, as leading ones can be part of a label, and
// a line without '=' is all key with an empty value.
TEST(TxtSyntax, ValuesAndKeyNames) {
  const struct {
    const char *line;
    const char *value;
    const char *key;
  } cases[] = {
      {"Label=Main Street \t\r\n", "Main Street", "Label"},
      {"Label=  lead kept\r\n", "  lead kept", "Label"},   // leading blanks stay
      {"Note=a=b\n", "a=b", "Note"},                        // after the first '='
      {"MyKey \t= x\r\n", " x", "MyKey"},                  // key loses trailing blanks
      {"NoEquals\r\n", "", "NoEquals"},
      {"Key=", "", "Key"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TextValue(c.line), c.value);
    EXPECT_EQ(KeyName(c.line), c.key);
  }
  // The line starts are at offsets 0, 3 and 6 and the end is at 7. CR LF counts as one line break,
  // so the first step goes from 0 to 3, past both bytes; the bare LF at offset 5 leads to 6.
  const char text[] = "a\r\nbc\nd";
  const char *end = text + std::strlen(text);
  EXPECT_EQ(NextLine(text, end), text + 3);
  EXPECT_EQ(NextLine(text + 3, end), text + 6);
  EXPECT_EQ(NextLine(text + 6, end), end);  // the last line needs no LF
  // Only a capital Y in first place counts as yes. Lower case, a leading blank and an empty value
  // all read as no.
  EXPECT_TRUE(IsYes("Y"));
  EXPECT_FALSE(IsYes("y"));
  EXPECT_FALSE(IsYes(" Y"));
  EXPECT_FALSE(IsYes(""));
}

TEST(TxtSyntax, Numbers) {
  // The used field is how far the position must move, counting skipped spaces: "  -12.5x" is two
  // spaces plus five characters, so 7, and the 'x' is left for the caller. Exponents are not read,
  // so "1e5" gives 1 and stops at the 'e'.
  struct float_case_t {
    const char *text;
    bool ok;
    float value;
    size_t used;
  };
  const float_case_t floats[] = {
      {"  -12.5x", true, -12.5f, 7},
      {"+.5", true, 0.5f, 3},
      {"5.", true, 5.0f, 2},
      {".", false, 0, 0},
      {"1e5", true, 1.0f, 1},
      {"--1", false, 0, 0},
      {"\t5", false, 0, 0},  // only spaces are skipped
      {"0.9", true, 0.90000004f, 3},  // 9 x 0.1 in float, as the program always read it
      {"-58.52372", true, -58.52372f, 9},
  };
  for (const auto &c : floats) {
    SCOPED_TRACE(c.text);
    const char *pos = c.text;
    std::optional<float> v = ParseFloat(pos, c.text + std::strlen(c.text));
    // An assertion, not an expectation, because the code below dereferences the optional, which is
    // undefined when it is empty.
    ASSERT_EQ(v.has_value(), c.ok);
    if (!c.ok) {
      // A failed parse must leave the position where it was, even after a character such as the
      // first '-' of "--1" has been looked at, so that a caller can try something else or report
      // the spot.
      EXPECT_EQ(pos, c.text);
      continue;
    }
    // 0.90000004f and 0.9f are neighbouring floats, and EXPECT_FLOAT_EQ accepts a distance of up
    // to 4 units in the last place, so it could not tell them apart. This row needs exact
    // comparisons to pin down the digit-by-digit result.
    if (std::strcmp(c.text, "0.9") == 0) {
      EXPECT_EQ(*v, 0.90000004f);
      EXPECT_NE(*v, 0.9f);
    } else {
      EXPECT_FLOAT_EQ(*v, c.value);
    }
    EXPECT_EQ(static_cast<size_t>(pos - c.text), c.used);
  }

  struct uint_case_t {
    const char *text;
    bool ok;
    uint32_t value;
    size_t used;
  };
  // When no valid hexadecimal number follows, the leading 0 still counts as a decimal number: "0x"
  // and "0X2F" both give 0 and use one character, leaving the 'x' or 'X' unread. A value over 32
  // bits is refused, not wrapped, so 4294967296 does not turn into 0.
  const uint_case_t dec_or_hex[] = {
      {"0x2F", true, 0x2f, 4},
      {"47", true, 47, 2},
      {"0X2F", true, 0, 1},  // only a lower-case x introduces hexadecimal
      {"0x", true, 0, 1},
      {" 0x10", true, 16, 5},
      {"0xffff", true, 0xffff, 6},
      {"x1", false, 0, 0},
      {"4294967296", false, 0, 0},  // beyond 32 bits: no number
  };
  for (const auto &c : dec_or_hex) {
    SCOPED_TRACE(c.text);
    const char *pos = c.text;
    std::optional<uint32_t> v = ParseDecOrHex(pos, c.text + std::strlen(c.text));
    ASSERT_EQ(v.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*v, c.value);
      EXPECT_EQ(static_cast<size_t>(pos - c.text), c.used);
    }
  }
  // The unsigned parser takes no sign, so "-5" is no number at all instead of a huge wrapped
  // value.
  const char minus[] = "-5";
  const char *pos = minus;
  EXPECT_FALSE(ParseUInt(pos, minus + 2));

  // The result tells whether a comma was found, but blanks are skipped either way. From offset 0
  // the call passes blank, tab, comma and blank to reach '7' and returns true; from offset 5 it
  // passes one blank to reach '8' and returns false. List parsers can thus accept a missing comma.
  const char list[] = " \t, 7 8";
  pos = list;
  EXPECT_TRUE(SkipListSeparator(pos, list + 7));
  EXPECT_EQ(*pos, '7');
  ++pos;
  EXPECT_FALSE(SkipListSeparator(pos, list + 7));
  EXPECT_EQ(*pos, '8');
}

// ---- Sections ------------------------------------------------------------------------

TEST(TxtSyntax, SectionNames) {
  // Names are matched without regard to case. Since the ']' belongs to the name, "[POINT]" cannot
  // be taken for "[POI]", while end lines are recognised by their beginning alone, whatever
  // section they mention.
  const struct {
    const char *line;
    section_t section;
  } cases[] = {
      {"[END]", section_t::end},
      {"[end-rgn10]", section_t::end},  // any end line closes any section
      {"[END-IMG ID]", section_t::end},
      {"[IMG ID]", section_t::img_id},
      {"[POI]", section_t::poi},
      {"[POINT]", section_t::unknown},  // the ']' is part of the name
      {"[POLYLINE]", section_t::polyline},
      {"[POLYGON]", section_t::polygon},
      {"[RGN10]", section_t::rgn10},
      {"[rgn20]", section_t::rgn20},
      {"[RGN40]", section_t::rgn40},
      {"[RGN80]", section_t::rgn80},
      {"[Countries]", section_t::countries},
      {"[REGIONS]", section_t::regions},
      {"[Cities]", section_t::cities},
      {"[ZipCodes]", section_t::zip_codes},
      {"[Highways]", section_t::highways},
      {"[Restrict]", section_t::restrict},
      {"[WPT]", section_t::wpt},
      {"[DICTIONARY]", section_t::dictionary},
      {"[Shape file]", section_t::unknown},
      {"[", section_t::unknown},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ClassifySection(c.line), c.section);
  }
  EXPECT_STREQ(UnsupportedSectionWarning(section_t::wpt), "[WPT] section is not supported.");
  EXPECT_TRUE(IsRawSection(section_t::unknown));
  EXPECT_TRUE(IsRawSection(section_t::map));
  EXPECT_FALSE(IsRawSection(section_t::restrict));
  // The old [RGN20] name says by itself that the point is a city, which the new [POI] name cannot.
  // [Countries] is a known section but holds no map object, so it yields nothing.
  std::optional<object_section_t> city = ObjectSection(section_t::rgn20);
  ASSERT_TRUE(city);
  EXPECT_EQ(city->kind, kPointKind);
  EXPECT_TRUE(city->city);
  EXPECT_FALSE(city->new_naming);
  EXPECT_FALSE(ObjectSection(section_t::countries));
}

// Covers the writing side: header, end line and type code depend on kind, city flag and naming
// style together. Old-style city points drop an empty sub-type byte, so 0x0d00 is written as 0x0d,
// but 0x2f06 has a sub-type of 06 that would be lost and stays whole.
TEST(TxtSyntax, ObjectSectionsAsWritten) {
  const struct {
    int kind;
    bool city;
    bool new_naming;
    const char *header;
    const char *end;
    uint16_t code;
    uint32_t written_code;
  } cases[] = {
      {kPointKind, false, true, "[POI]", "[END]", 0x2f00, 0x2f00},
      {kPointKind, true, true, "[POI]", "[END]", 0x0d00, 0x0d00},
      {kPolylineKind, false, true, "[POLYLINE]", "[END]", 0x01, 0x01},
      {kPolygonKind, false, true, "[POLYGON]", "[END]", 0x4b, 0x4b},
      {kPointKind, false, false, "[RGN10]", "[END-RGN10]", 0x2f00, 0x2f00},
      {kPointKind, true, false, "[RGN20]", "[END-RGN20]", 0x0d00, 0x0d},
      // A city point with a sub-type keeps its whole code under old naming.
      {kPointKind, true, false, "[RGN20]", "[END-RGN20]", 0x2f06, 0x2f06},
      {kPolylineKind, false, false, "[RGN40]", "[END-RGN40]", 0x16, 0x16},
      {kPolygonKind, false, false, "[RGN80]", "[END-RGN80]", 0x3c, 0x3c},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(ObjectSectionHeader(c.kind, c.city, c.new_naming), c.header);
    EXPECT_EQ(ObjectSectionEnd(c.kind, c.city, c.new_naming), c.end);
    EXPECT_EQ(SavedTypeCode(c.code, c.kind, c.city, c.new_naming), c.written_code);
    // What is written reads back as the section it came from.
    std::optional<object_section_t> back = ObjectSection(ClassifySection(c.header));
    // The city flag is left out of the comparison below, because city and ordinary points share
    // the header [POI] under new naming and the header alone cannot bring the flag back.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, c.kind);
    EXPECT_EQ(back->new_naming, c.new_naming);
  }
  // The same flag selects the key names, so one file stays in one style throughout: true gives the
  // new names, false the old ones.
  EXPECT_EQ(EndLevelKey(true), "EndLevel=");
  EXPECT_EQ(EndLevelKey(false), "Levels=");
  EXPECT_EQ(PointItemKey(true), "Data");
  EXPECT_EQ(PointItemKey(false), "Origin");
}

// ---- Keys ----------------------------------------------------------------------------

TEST(TxtSyntax, ObjectKeys) {
  // Numbered keys need digits right after the name, with blanks allowed, and then the '='. That is
  // what keeps "DataSource" and "NodeInfo" from passing as Data and Nod, and why a bare "Data=" or
  // "Nod=" is not recognised. Only Data and Origin report their number as a level; "Nod1" is
  // recognised but its level stays 0.
  const struct {
    const char *line;
    object_key_t key;
    uint32_t level;
  } cases[] = {
      {"Data0=(1,2)", object_key_t::data, 0},
      {"data3 =(1,2)", object_key_t::data, 3},
      {"Data10=(1,2)", object_key_t::data, 10},  // the saver writes two digits from level 10
      {"DataSource=survey", object_key_t::other, 0},
      {"Data=(1,2)", object_key_t::other, 0},
      {"Data", object_key_t::other, 0},  // cut at the end of the data
      {"Origin2=(1,2)", object_key_t::origin, 2},
      {"OriginX=(1,2)", object_key_t::other, 0},
      {"Nod1=0,5,1", object_key_t::nod, 0},
      {"Nod 2 =0,5", object_key_t::nod, 0},
      {"NodeInfo=1", object_key_t::other, 0},
      {"Nod=5", object_key_t::other, 0},
      {"Type=0x2f00", object_key_t::type, 0},
      {"Label=x", object_key_t::label, 0},
      {"EndLevel=2", object_key_t::end_level, 0},
      {"Levels=2", object_key_t::end_level, 0},
      {"city=y", object_key_t::city_yes, 0},  // the Y is part of the key
      {"City=N", object_key_t::other, 0},
      {"CityName=Neustadt", object_key_t::city_name, 0},
      {"CityIdx=1", object_key_t::city_idx, 0},
      {"Background=Y", object_key_t::background_yes, 0},
      {"RouteParam=1,2", object_key_t::route_param, 0},
      {"RouteParams=1,2", object_key_t::route_param, 0},
      {"RoadID=7", object_key_t::road_id, 0},
      {"Phone=1", object_key_t::phone, 0},
      {"Marine=Y", object_key_t::other, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    object_key_line_t k = ClassifyObjectKey(c.line);
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.level, c.level);
  }
}

TEST(TxtSyntax, HeaderKeys) {
  // Level and Zoom carry a number of one or more digits, while Levels is a key of its own and must
  // not be read as Level. A number too large for 32 bits is held at UINT32_MAX, so a later range
  // check rejects it instead of meeting a small, plausible level.
  const struct {
    const char *line;
    header_key_t key;
    uint32_t level;
  } cases[] = {
      {"ID=1", header_key_t::id, 0},
      {"Levels=4", header_key_t::levels, 0},
      {"Level0=24", header_key_t::level, 0},
      {"Level10=20", header_key_t::level, 10},
      {"Level99999999999=1", header_key_t::level, UINT32_MAX},  // never wraps to a small level
      {"LevelLimit=3", header_key_t::other, 0},
      {"Zoom3=3", header_key_t::zoom, 3},
      {"Zoom11=7", header_key_t::zoom, 11},
      {"ZoomLimit=3", header_key_t::other, 0},
      {"preprocess=F", header_key_t::preprocess, 0},
      {"POIIndex=Y", header_key_t::poi_index, 0},
      {"POINumberFirst=N", header_key_t::poi_number_first, 0},
      {"POIZipFirst=N", header_key_t::poi_zip_first, 0},
      {"Datum=W84", header_key_t::datum, 0},
      {"DefaultRegionCountry=Sachsen", header_key_t::default_region_country, 0},
      {"CodePage=1252", header_key_t::code_page, 0},
      {"SimplifyLevel=2", header_key_t::other, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    header_key_line_t k = ClassifyHeaderKey(c.line);
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.level, c.level);
  }
}

TEST(TxtSyntax, LevelsOfObjectKeysAgainstLevels) {
  // The count is the number of declared levels, so with 4 of them data may use 0 to 2, level 3
  // gets its own result and 7 is out of range. A count of 0 means that none were declared, and
  // then no level is treated as the last.
  const struct {
    uint32_t level;
    size_t count;
    level_check_t check;
  } cases[] = {
      {2, 4, level_check_t::ok},
      {3, 4, level_check_t::last_level},  // the last level stays empty
      {7, 4, level_check_t::incorrect},
      {9, 0, level_check_t::ok},  // no Levels=: the digits 0 to 9
      {10, 0, level_check_t::incorrect},
      {42, 0, level_check_t::incorrect},  // 'Z' - '0' read as a level before
      {10, 12, level_check_t::ok},
      {11, 12, level_check_t::last_level},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " of " << c.count);
    EXPECT_EQ(CheckObjectLevel(c.level, c.count), c.check);
  }
}

TEST(TxtSyntax, PostalAndRestrictKeys) {
  // The open section decides what a key means: "RegionIdx1" links a city or highway to its region
  // but is nothing in the zip code section, and "Country1" is an item only under countries. A
  // missing number gives 0, as for "CountryX", and the line still counts as an item.
  const struct {
    section_t section;
    const char *line;
    postal_key_t key;
    uint32_t n;
  } cases[] = {
      {section_t::countries, "Country1=Deutschland~[0x1d]DE", postal_key_t::item, 1},
      {section_t::countries, "CountryX=A", postal_key_t::item, 0},
      {section_t::countries, "Comment=A", postal_key_t::none, 0},
      {section_t::regions, "Region2=Sachsen", postal_key_t::item, 2},
      {section_t::regions, "CountryIdx2=1", postal_key_t::parent_index, 2},
      {section_t::cities, "City12=Neustadt", postal_key_t::item, 12},
      {section_t::cities, "RegionIdx12=1", postal_key_t::parent_index, 12},
      {section_t::highways, "Highway1=A72", postal_key_t::item, 1},
      {section_t::highways, "RegionIdx1=1", postal_key_t::parent_index, 1},
      {section_t::zip_codes, "ZipCode1=08523", postal_key_t::item, 1},
      {section_t::zip_codes, "RegionIdx1=1", postal_key_t::none, 0},
      {section_t::restrict, "Country1=A", postal_key_t::none, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    postal_key_line_t k = ClassifyPostalKey(c.section, c.line);
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.n, c.n);
  }
  // These keys ignore case as well, and an empty value does not matter, since only the name is
  // looked at.
  EXPECT_EQ(ClassifyRestrictKey("TraffPoints=1,2,3"), restrict_key_t::traff_points);
  EXPECT_EQ(ClassifyRestrictKey("traffroads=1,2"), restrict_key_t::traff_roads);
  EXPECT_EQ(ClassifyRestrictKey("Time="), restrict_key_t::time);
  EXPECT_EQ(ClassifyRestrictKey("Nod=2"), restrict_key_t::other);
}

// ---- Coordinates and other values ------------------------------------------------------

TEST(TxtSyntax, Points) {
  // A missing opening bracket means that there is no point here and is silent; once the bracket is
  // read, each missing part has its own message. In the second row used is 18, just after the ')',
  // so the blank and comma behind it are left to the list parser.
  const struct {
    const char *text;
    bool ok;
    float lat, lon;
    const char *problem;  // null: none
    size_t used;
  } cases[] = {
      {"(48.5,2.25)", true, 48.5f, 2.25f, nullptr, 11},
      {"  ( 48.5 , -2.25 ) ,", true, 48.5f, -2.25f, nullptr, 18},
      {"48.5,2.25", false, 0, 0, nullptr, 0},      // no bracket: no point, no warning
      {"\t(48.5,2.25)", false, 0, 0, nullptr, 0},  // tabs are not skipped
      {"", false, 0, 0, nullptr, 0},
      {"(x,2)", false, 0, 0, kLatitudeExpected, 0},
      {"(1 2)", false, 0, 0, kCommaExpected, 0},
      {"(1,)", false, 0, 0, kLongitudeExpected, 0},
      {"(1,2", false, 0, 0, kClosingBracketExpected, 0},
      {"(1,2;", false, 0, 0, kClosingBracketExpected, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    point_result_t r = ParsePoint(c.text, End(c.text));
    ASSERT_EQ(r.ok, c.ok);
    if (c.ok) {
      // Latitude comes first in the text but goes to y, and longitude to x. The numbers in the
      // table are exact in binary, which is why plain equality is enough.
      EXPECT_EQ(r.point.y, c.lat);
      EXPECT_EQ(r.point.x, c.lon);
      EXPECT_EQ(static_cast<size_t>(r.next - c.text), c.used);
      EXPECT_FALSE(r.problem);
    } else if (c.problem) {
      ASSERT_TRUE(r.problem);
      EXPECT_STREQ(r.problem->text, c.problem);
      // The position reported is the start of the point, not the character at which parsing
      // failed.
      EXPECT_EQ(r.problem->where, c.text);
    } else {
      EXPECT_FALSE(r.problem);
    }
  }
}

TEST(TxtSyntax, PointLists) {
  // Each complete point with its comma takes 12 characters, so the third starts at offset 24,
  // which is where the problem must point although the bracket is missing much later.
  std::string_view broken = "(50.1,12.1),(50.2,12.2),(50.3,12.3\r\n";
  point_vector points;
  std::optional<problem_t> problem = ParsePointList(broken.data(), End(broken), points);
  ASSERT_EQ(points.size(), 2u);  // the points before the broken one stay
  EXPECT_FLOAT_EQ(points[1].y, 50.2f);
  ASSERT_TRUE(problem);
  EXPECT_STREQ(problem->text, kClosingBracketExpected);
  EXPECT_EQ(problem->where - broken.data(), 24);  // the start of the third point

  // Text between points is passed over up to the next opening bracket, and a trailing comma does
  // not promise another point, so neither counts as a problem.
  std::string_view skipped = "(1,2) junk ,(3,4),\r\n";
  // Emptied so that the two points counted below can come only from this text.
  points.clear();
  EXPECT_FALSE(ParsePointList(skipped.data(), End(skipped), points));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, 4.0f);
}

TEST(TxtSyntax, RouteParams) {
  // The packed value holds the speed in bits 0 to 2, the class in bits 3 to 5 and ten flags from
  // bit 6 up. "3,2,1,0,..." is therefore 3 + 2 * 8 + 0x40 = 0x53, and a set last flag adds 0x8000.
  // Speed 9 is lowered to 7 and class 6 to 4, each reported by its own reset flag while the parse
  // still succeeds.
  const struct {
    const char *text;
    bool ok;
    uint16_t value;
    bool speed_reset, class_reset;
  } cases[] = {
      {"3,2,1,0,0,0,0,0,0,0,0,0", true, 0x53, false, false},
      {"3 , 2,1,0,0,0,0,0,0,0,0,1\r\n", true, 0x8053, false, false},
      {"3,2,1,0,0,0,0,0,0,0,0", false, 0, false, false},  // nine flags
      {"9,2,0,0,0,0,0,0,0,0,0,0", true, 7 + 16, true, false},
      {"1,6,0,0,0,0,0,0,0,0,0,0", true, 1 + 32, false, true},
      {"1,0,x,0,0,0,0,0,0,0,0,0", true, 1 + 0x40, false, false},  // any character but '0' is set
      {"", false, 0, false, false},
      {"1", false, 0, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    route_param_result_t r = ParseRouteParam(c.text, End(c.text));
    ASSERT_EQ(r.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(r.value, c.value);
    }
    EXPECT_EQ(r.speed_reset, c.speed_reset);
    EXPECT_EQ(r.class_reset, c.class_reset);
  }
  EXPECT_EQ(FormatRouteParam(0x53), "3,2,1,0,0,0,0,0,0,0,0,0");
  // Round trips at the edges of the layout: 0xFFE7 is speed 7, class 4 and all ten flags, and
  // 0x8000 is the last flag alone. A class above 4 would not survive, as reading it back lowers
  // it.
  for (uint16_t v : {uint16_t{0x53}, uint16_t{0xFFE7}, uint16_t{0x8000}}) {
    std::string text = FormatRouteParam(v);
    route_param_result_t back = ParseRouteParam(text.data(), text.data() + text.size());
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.value, v) << text;
  }
}

TEST(TxtSyntax, NodAndIdLists) {
  // Each part is optional in turn, so a caller can tell how far the value was readable: "3," has a
  // point index but no node. The flag counts as missing only if a comma announces it and nothing
  // follows; without that comma it is simply 0. Any other number than 0 sets it to 1, as "3,7,5"
  // shows.
  const struct {
    const char *text;
    bool index, node;
    uint32_t point_index, node_id;
    uint8_t flag;
    bool flag_missing;
  } cases[] = {
      {"0,1001,1", true, true, 0, 1001, 1, false},
      {"2,1009", true, true, 2, 1009, 0, false},
      {"2 1009 ,0", true, true, 2, 1009, 0, false},  // a missing comma is accepted
      {"3,7,", true, true, 3, 7, 0, true},
      {"3,7,5", true, true, 3, 7, 1, false},
      {"x", false, false, 0, 0, 0, false},
      {"3,", true, false, 3, 0, 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    nod_value_t r = ParseNodValue(c.text, End(c.text));
    ASSERT_EQ(r.point_index.has_value(), c.index);
    ASSERT_EQ(r.node_id.has_value(), c.node);
    if (c.index) {
      EXPECT_EQ(*r.point_index, c.point_index);
    }
    if (c.node) {
      EXPECT_EQ(*r.node_id, c.node_id);
    }
    EXPECT_EQ(r.flag, c.flag);
    EXPECT_EQ(r.flag_missing, c.flag_missing);
  }

  // The array size is passed along as the most ids to store, and the return value says how many
  // were read. Entries past that count may be left over from an earlier call: after "5,x" only
  // ids[0] belongs to the second list.
  uint32_t ids[3] = {};
  const char *stop = nullptr;
  std::string_view three = "1001, 1002 1003\r\n";
  EXPECT_EQ(ParseIdList(three.data(), End(three), ids, 3, &stop), 3u);
  EXPECT_EQ(ids[2], 1003u);
  std::string_view two = "5,x";
  EXPECT_EQ(ParseIdList(two.data(), End(two), ids, 3, &stop), 1u);
  EXPECT_EQ(*stop, 'x');  // the warning goes where reading stopped
}

TEST(TxtSyntax, CustomDatum) {
  // The order is three shifts, the semi-major axis and the inverse flattening. An odd-looking axis
  // or flattening only raises its flag and the datum is still returned. The axis is judged as soon
  // as it is read, so "0,0,0,637813.7" reports it even though the missing flattening leaves no
  // datum.
  const struct {
    const char *text;
    bool ok;
    bool axis, flattening;
  } cases[] = {
      {"0,0,0,6378137,298.257223563", true, false, false},
      {" -87, -98,-121 , 6378388, 297", true, false, false},
      {"0,0,0,637813.7,298.257", true, true, false},  // still applied
      {"0,0,0,6378137,150", true, false, true},
      {"0,0,0,637813.7", false, true, false},
      {"1,2,3", false, false, false},
      {"1;2;3;4;5", false, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    custom_datum_result_t r = ParseCustomDatum(c.text, End(c.text));
    EXPECT_EQ(r.datum.has_value(), c.ok);
    EXPECT_EQ(r.axis_suspicious, c.axis);
    EXPECT_EQ(r.flattening_suspicious, c.flattening);
  }
  // The table above checks only success and flags; this one checks that each number lands in its
  // own field, with blanks on either side of the commas.
  std::string_view text = " -87, -98,-121 , 6378388, 297";
  custom_datum_result_t r = ParseCustomDatum(text.data(), End(text));
  ASSERT_TRUE(r.datum);
  EXPECT_EQ(r.datum->dx, -87.0f);
  EXPECT_EQ(r.datum->dz, -121.0f);
  EXPECT_EQ(r.datum->semi_major_axis, 6378388.0f);
  EXPECT_EQ(r.datum->inverse_flattening, 297.0f);
}

TEST(TxtSyntax, AbbreviationsAttachmentsAndComments) {
  // The separator is the literal text "~[0x1d]", not a control byte. Without it the whole value is
  // the name and the abbreviation stays empty; trailing blanks are dropped in both cases.
  name_abbreviation_t both = SplitAbbreviation("Deutschland~[0x1d]DE \t");
  EXPECT_EQ(both.name, "Deutschland");
  EXPECT_EQ(both.abbreviation, "DE");
  name_abbreviation_t plain = SplitAbbreviation("Sachsen ");
  EXPECT_EQ(plain.name, "Sachsen");
  EXPECT_TRUE(plain.abbreviation.empty());

  // The longest accepted file name and one a single character longer, to fix the limit at 260.
  std::string name260(260, 'n'), name261(261, 'n');
  // An unknown keyword or a missing opening quote makes the line an ordinary comment, hence none.
  // Once the quote has opened, an unclosed or overlong name is malformed instead, so the two cases
  // can be told apart.
  const struct {
    std::string line;
    attachment_t kind;
  } attachments[] = {
      {";@IMAGE,\"a.bmp\",0.000000,0.000000\r\n", attachment_t::file},
      {";@file,\"track.gdb\"\r\n", attachment_t::file},
      {";@FILE,\"" + name260 + "\"\r\n", attachment_t::file},
      {";@FILE,\"" + name261 + "\"\r\n", attachment_t::malformed},
      {";@IMAGE,\"no closing quote\r\n", attachment_t::malformed},
      {";@FILE,\"x\"", attachment_t::malformed},  // the closing quote is the line's last byte
      {";@FILE,x\r\n", attachment_t::none},
      {";@OTHER\r\n", attachment_t::none},
  };
  for (const auto &c : attachments) {
    SCOPED_TRACE(c.line.substr(0, 30));
    EXPECT_EQ(ClassifyAttachment(c.line), c.kind);
  }

  // Each 16-bit unit is written as its low byte, so 0xFFE4, which is what byte 0xE4 becomes when
  // widened from a signed char, comes out as 0xE4 again. A line that already starts with ';' gets
  // no second one, and a line break already at the end is kept as it is, even a bare LF.
  const struct {
    std::u16string comment;
    std::string written;
  } comments[] = {
      {u"; station\r\n", "; station\r\n"},
      {u"; a\r\nb", "; a\r\n;b\r\n"},  // a ';' before every line, CR LF at the end
      {u"x", ";x\r\n"},
      {u"; a\r\n\r\n", "; a\r\n;\r\n"},
      {u"; a\r\n;\r\n", "; a\r\n;\r\n"},  // ...so a second save changes nothing
      {std::u16string{u';', char16_t(0xFFE4), u'\n'}, ";\xE4\n"},
  };
  for (const auto &c : comments) {
    EXPECT_EQ(FormatComment(c.comment.data(), c.comment.size()), c.written);
  }
}

TEST(TxtSyntax, HeaderValues) {
  EXPECT_EQ(ParsePreprocess("F"), 2);
  EXPECT_EQ(ParsePreprocess("G"), 1);
  EXPECT_EQ(ParsePreprocess("N"), 0);
  // Letter case matters here, while the elevation unit below is also accepted in lower case.
  EXPECT_FALSE(ParsePreprocess("f"));
  EXPECT_EQ(ParseElevation("m"), 1);
  EXPECT_EQ(ParseElevation("F"), 0);
  EXPECT_FALSE(ParseElevation("X"));
}

// ---- Recognising the format ------------------------------------------------------------

std::string Lines(int blank_lines_before_end) {
  std::string s = "[IMG ID]\r\n";
  for (int i = 0; i < blank_lines_before_end; ++i) s += "ID=1\r\n";
  return s + "[END-IMG ID]\r\n";
}

TEST(TxtSyntax, LooksLikePolishMap) {
  // The comment line alone fills 65536 bytes, so the header, valid in itself, starts just outside
  // the part that is searched.
  std::string big = std::string(0x10000, ';') + "\n" + Lines(0);
  // A map is recognised by its header section being closed before another section opens. The
  // header may come after other sections and any end line closes it, but a UTF-16 mark rules the
  // data out at once.
  const struct {
    const char *what;
    std::string data;
    bool valid;
  } cases[] = {
      {"end line on line 1001", Lines(999), true},
      {"end line on line 1002", Lines(1000), false},
      {"header followed by an object", "[IMG ID]\nID=1\n[POI]\n[END]\n", false},
      {"sections before the header do not matter", "[POI]\n[END]\n[img id]\n[end]\n", true},
      {"UTF-8 mark", "\xEF\xBB\xBF" + Lines(0), true},
      {"UTF-16 mark", "\xFF\xFE" + Lines(0), false},
      {"header beyond the first 64 KiB", big, false},
      {"no end line", "[IMG ID]\nID=1\n", false},
      {"empty", "", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LooksLikePolishMap(c.data.data(), c.data.size()), c.valid);
  }
  EXPECT_EQ(FindByteOrderMark("\xFF\xFE", 2), byte_order_mark_t::utf16);
  EXPECT_EQ(FindByteOrderMark("\xEF\xBB\xBF", 3), byte_order_mark_t::utf8);
  // Two bytes of the three-byte UTF-8 mark are not enough, and the given size keeps the check from
  // reading a third.
  EXPECT_EQ(FindByteOrderMark("\xEF\xBB", 2), byte_order_mark_t::none);
}

// Every map written by hand for the map compiler reads without a problem: every section
// and key is known, every coordinate and number parses.
TEST(TxtSyntax, RealMapsReadCleanly) {
  for (const char *file : {"img/town.mp", "img/pampa.mp", "img/grid/grid.mp"}) {
    SCOPED_TRACE(file);
    // Owns the text for the whole pass; the line views and value pointers below all point into
    // this buffer.
    std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData(file));
    const char *data = reinterpret_cast<const char *>(bytes.data()), *end = data + bytes.size();
    EXPECT_TRUE(LooksLikePolishMap(data, bytes.size()));
    // Holds the section that the current line belongs to. It starts as end, the same state as
    // after a closed section, so the check after the loop can demand that the file finishes as it
    // began.
    section_t open = section_t::end;
    size_t points = 0, objects = 0;
    for (const char *line = data; line < end; line = NextLine(line, end)) {
      // The view keeps its line ending, as the classifiers and value parsers are expected to cope
      // with it.
      std::string_view text(line, static_cast<size_t>(NextLine(line, end) - line));
      SCOPED_TRACE(std::string(TrimTrailingBlanks(text)));
      line_kind_t kind = ClassifyLine(text);
      ASSERT_NE(kind, line_kind_t::white_space);
      if (kind == line_kind_t::section) {
        open = ClassifySection(text);
        // A raw section would mean a name that the classifier does not know or does not support.
        // The assertion stops the test here, since the keys that follow could not be judged.
        ASSERT_FALSE(IsRawSection(open));
        if (ObjectSection(open)) ++objects;
        continue;
      }
      if (kind != line_kind_t::key) continue;
      // The parsers take pointers, so the value is addressed inside the buffer and bounded by the
      // end of its own line; otherwise a list could run on into the next line.
      const char *value = line + ValueStart(text), *line_end = line + text.size();
      if (open == section_t::img_id) {
        EXPECT_NE(ClassifyHeaderKey(text).key, header_key_t::other);
        continue;
      }
      ASSERT_TRUE(ObjectSection(open));
      object_key_line_t key = ClassifyObjectKey(text);
      EXPECT_NE(key.key, object_key_t::other);
      if (key.key == object_key_t::data) {
        // The 4 is the number of levels assumed for these maps, so object data must stay on levels
        // 0 to 2.
        EXPECT_EQ(CheckObjectLevel(key.level, 4), level_check_t::ok);
        point_vector list;
        EXPECT_FALSE(ParsePointList(value, line_end, list));
        EXPECT_FALSE(list.empty());
        points += list.size();
      } else if (key.key == object_key_t::route_param) {
        EXPECT_TRUE(ParseRouteParam(value, line_end).ok);
      } else if (key.key == object_key_t::nod) {
        EXPECT_TRUE(ParseNodValue(value, line_end).node_id);
      } else if (key.key == object_key_t::type) {
        const char *p = value;
        EXPECT_TRUE(ParseDecOrHex(p, line_end));
      }
    }
    EXPECT_EQ(open, section_t::end);  // the last section is closed
    // These lower bounds keep the test from passing on a file in which almost nothing was
    // recognised. More points than objects also shows that lists of several points were read, not
    // just the first of each.
    EXPECT_GT(objects, 10u);
    EXPECT_GT(points, objects);
  }
}

}  // namespace
