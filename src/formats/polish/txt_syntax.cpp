/*
 * Holds the grammar of the Polish format as functions without shared mutable state: they classify
 * lines, sections and keys, parse values, and supply the names and value texts the saver writes. A
 * caller would cut the text with NextLine, sort each line with ClassifyLine, then use the section
 * or key classifier and a value parser that fits. Parsers work on a half-open range and report
 * failure in their result, through an empty optional, a flag or a problem pointing into the
 * caller's text. Keywords are compared without regard to ASCII case. Names written by the saver
 * have matching entries in the tables here, so both must change together.
 */
#include "formats/polish/txt_syntax.h"

#include <cmath>
#include <cstring>

#include "foundation/text_scan.h"

namespace polish {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Skips spaces alone, not tabs; list separators use the wider IsBlank instead.
void SkipSpaces(const char *&pos, const char *last) {
  while (pos < last && *pos == ' ') ++pos;
}

std::string_view Rest(const char *pos, const char *last) {
  return std::string_view(pos, static_cast<size_t>(last - pos));
}

// Numbers in key names saturate rather than wrap, so that a wild number
// never comes back as a small valid level.
std::optional<uint32_t> ParseKeyNumber(const char *&pos, const char *last) {
  SkipSpaces(pos, last);
  if (pos == last || !IsDigit(*pos)) return std::nullopt;
  uint64_t v = 0;
  while (pos < last && IsDigit(*pos)) {
    v = v * 10 + static_cast<uint64_t>(*pos - '0');
    // Capping inside the loop also keeps the 64-bit sum from overflowing, however many digits
    // follow: 4294967296 becomes 4294967295, and one more digit gives at most 42949672959 before
    // the next cap.
    if (v > UINT32_MAX) v = UINT32_MAX;
    ++pos;
  }
  return static_cast<uint32_t>(v);
}

}  // namespace

const char kLatitudeExpected[] = "Latitude value is expected. The point will be ignored.";
const char kCommaExpected[] = "Comma between latitude and longitude is expected. The point will be ignored.";
const char kLongitudeExpected[] = "Longitude value is expected. The point will be ignored.";
const char kClosingBracketExpected[] = "Closing bracket for point is expected. The point will be ignored.";
const char kSpeedReset[] = "'RouteParam' - unexpected value for speed limit. Reset to 7 (no limit).";
const char kClassReset[] = "'RouteParam' - unexpected value for route class. Reset to 4.";

// ---- Lines -----------------------------------------------------------------------------

const char *NextLine(const char *line, const char *end) {
  // The LF belongs to the line it ends. Without one the result is end, which is what stops a loop
  // that runs while line < end. A CR alone does not end a line.
  const void *lf = std::memchr(line, '\n', static_cast<size_t>(end - line));
  return lf ? static_cast<const char *>(lf) + 1 : end;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return text.substr(0, n);
}

bool StartsWithNoCase(std::string_view text, std::string_view keyword) {
  // Must come before the loop, which reads text up to the keyword's length.
  if (text.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    char a = text[i], b = keyword[i];
    // Folds A to Z by hand, so the result does not depend on the locale and bytes above ASCII must
    // match exactly.
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The first character alone decides, so an indented key counts as white space and a line holding
// just its line end counts as empty.
line_kind_t ClassifyLine(std::string_view line) {
  if (line.empty()) return line_kind_t::empty;
  switch (line[0]) {
    case '\n':
    case '\r':
      return line_kind_t::empty;
    case '\t':
    case ' ':
      return line_kind_t::white_space;
    case ';':
      // The size test lets a lone semicolon pass as a comment without reading beyond it.
      return line.size() > 1 && line[1] == '@' ? line_kind_t::attachment : line_kind_t::comment;
    case '[':
      return line_kind_t::section;
    default:
      return line_kind_t::key;
  }
}

// For "Name=Oslo" this is 5. A line without an equals sign gives its own length, which is still a
// valid start for substr and yields an empty value.
size_t ValueStart(std::string_view line) {
  size_t eq = line.find('=');
  return eq == std::string_view::npos ? line.size() : eq + 1;
}

std::string_view TextValue(std::string_view line) { return TrimTrailingBlanks(line.substr(ValueStart(line))); }

// The first equals sign splits the line, so later ones belong to the value.
std::string_view KeyName(std::string_view line) {
  size_t eq = line.find('=');
  return TrimTrailingBlanks(line.substr(0, eq == std::string_view::npos ? line.size() : eq));
}

// ---- Numbers ---------------------------------------------------------------------------

// The number forms are those of the shared scanners.
std::optional<uint32_t> ParseUInt(const char *&pos, const char *last) {
  uint32_t v;
  if (!ParseUIntA(pos, last, &pos, &v)) return std::nullopt;
  return v;
}

std::optional<uint32_t> ParseHex(const char *&pos, const char *last) {
  uint32_t v;
  if (!ParseHexA(pos, last, &pos, &v)) return std::nullopt;
  return v;
}

std::optional<uint32_t> ParseDecOrHex(const char *&pos, const char *last) {
  // Works on a copy, so a hex attempt that fails leaves pos where it was.
  const char *p = pos;
  SkipSpaces(p, last);
  // Three characters must remain, since p[2] is read. "0x2A" passes and gives 42, while "0x"
  // without a digit or with a capital X goes to ParseUInt from the original position.
  if (last - p >= 3 && p[0] == '0' && p[1] == 'x' && HexDigit(p[2]) >= 0) {
    p += 2;
    std::optional<uint32_t> v = ParseHex(p, last);
    if (v) pos = p;
    return v;
  }
  return ParseUInt(pos, last);
}

std::optional<float> ParseFloat(const char *&pos, const char *last) {
  float v;
  if (!ParseFloatA(pos, last, &pos, &v)) return std::nullopt;
  return v;
}

// Even when it returns false, pos may have moved over blanks, which is why callers that treat the
// comma as optional can go straight on to the next number. True says nothing about what follows:
// the range may end right after the comma.
bool SkipListSeparator(const char *&pos, const char *last) {
  while (pos < last && IsBlank(*pos)) ++pos;
  if (pos == last || *pos != ',') return false;
  ++pos;
  while (pos < last && IsBlank(*pos)) ++pos;
  return true;
}

// ---- Sections --------------------------------------------------------------------------

section_t ClassifySection(std::string_view line) {
  // Drops the first character, taken to be the opening bracket. An empty line stays empty and ends
  // as unknown.
  std::string_view name = line.substr(line.empty() ? 0 : 1);
  // Most prefixes include the closing bracket, so a longer name does not match a shorter one,
  // while text after the bracket is ignored. END has no bracket, so that it covers [END] as well
  // as [END-RGN10] and [END-Cities].
  static const struct {
    std::string_view prefix;
    section_t section;
  } kNames[] = {
      {"END", section_t::end},
      {"POI]", section_t::poi},
      {"POLYLINE]", section_t::polyline},
      {"POLYGON]", section_t::polygon},
      {"RGN10]", section_t::rgn10},
      {"RGN20]", section_t::rgn20},
      {"RGN40]", section_t::rgn40},
      {"RGN80]", section_t::rgn80},
      {"IMG ID]", section_t::img_id},
      {"PLT]", section_t::plt},
      {"WPT]", section_t::wpt},
      {"SHP]", section_t::shp},
      {"DBX]", section_t::dbx},
      {"BACKGROUND]", section_t::background},
      {"DEFINITIONS]", section_t::definitions},
      {"FILE]", section_t::file},
      {"DICTIONARY]", section_t::dictionary},
      {"MAP]", section_t::map},
      {"Countries]", section_t::countries},
      {"Regions]", section_t::regions},
      {"Cities]", section_t::cities},
      {"ZipCodes]", section_t::zip_codes},
      {"Highways]", section_t::highways},
      {"Restrict]", section_t::restrict},
  };
  for (const auto &n : kNames)
    if (StartsWithNoCase(name, n.prefix)) return n.section;
  return section_t::unknown;
}

// A section is raw when it is unknown or has a warning below, so adding a case to
// UnsupportedSectionWarning also makes that section raw.
bool IsRawSection(section_t section) {
  return section == section_t::unknown || UnsupportedSectionWarning(section) != nullptr;
}

// Null is also the answer for an unknown section, so null alone does not mean that a section is
// understood.
const char *UnsupportedSectionWarning(section_t section) {
  switch (section) {
    case section_t::plt: return "[PLT] section is not supported.";
    case section_t::wpt: return "[WPT] section is not supported.";
    case section_t::shp: return "[SHP] section is not supported.";
    case section_t::dbx: return "[DBX] section is not supported.";
    case section_t::background: return "[BACKGROUND] section is not supported.";
    case section_t::definitions: return "[DEFINITIONS] section is not supported.";
    case section_t::file: return "[FILE] section is not supported.";
    case section_t::dictionary: return "[DICTIONARY] section is not supported.";
    case section_t::map: return "[MAP] section is not supported.";
    default: return nullptr;
  }
}

// The three values stand in the order ObjectSectionHeader takes them: kind, city, new naming.
// [POI] cannot tell a city from another point, so its city value is false and the City=Y key has
// to supply it; [RGN20] says it by itself.
std::optional<object_section_t> ObjectSection(section_t section) {
  switch (section) {
    case section_t::poi: return object_section_t{kPointKind, false, true};
    case section_t::polyline: return object_section_t{kPolylineKind, false, true};
    case section_t::polygon: return object_section_t{kPolygonKind, false, true};
    case section_t::rgn10: return object_section_t{kPointKind, false, false};
    case section_t::rgn20: return object_section_t{kPointKind, true, false};
    case section_t::rgn40: return object_section_t{kPolylineKind, false, false};
    case section_t::rgn80: return object_section_t{kPolygonKind, false, false};
    default: return std::nullopt;
  }
}

// A kind that is neither point nor polyline is written as a polygon. The city argument matters for
// points under the old names alone.
std::string_view ObjectSectionHeader(int kind, bool city, bool new_naming) {
  if (new_naming) return kind == kPointKind ? "[POI]" : kind == kPolylineKind ? "[POLYLINE]" : "[POLYGON]";
  if (kind == kPointKind) return city ? "[RGN20]" : "[RGN10]";
  return kind == kPolylineKind ? "[RGN40]" : "[RGN80]";
}

// Must be called with the same arguments as ObjectSectionHeader for the object, or the head and
// end marks will not match.
std::string_view ObjectSectionEnd(int kind, bool city, bool new_naming) {
  if (new_naming) return "[END]";
  if (kind == kPointKind) return city ? "[END-RGN20]" : "[END-RGN10]";
  return kind == kPolylineKind ? "[END-RGN40]" : "[END-RGN80]";
}

// Levels= inside an object is the old name for its end level; in the map header the same word
// gives the number of levels.
std::string_view EndLevelKey(bool new_naming) { return new_naming ? "EndLevel=" : "Levels="; }

// Has no equals sign, unlike EndLevelKey, because the level number comes between the key and the
// sign.
std::string_view PointItemKey(bool new_naming) { return new_naming ? "Data" : "Origin"; }

// Under the old names a city whose low byte is zero is written by its high byte: 0x0400 becomes
// 0x4, while 0x0401 stays whole. ObjectSectionHeader must get the same city and naming values,
// since the short form belongs to [RGN20].
uint32_t SavedTypeCode(uint16_t code, int kind, bool city, bool new_naming) {
  if (!new_naming && kind == kPointKind && city && (code & 0xFF) == 0) return code >> 8;
  return code;
}

// ---- Keys ------------------------------------------------------------------------------

std::optional<uint32_t> NumberedKey(std::string_view line, std::string_view letters) {
  // This match also proves that the line is at least as long as the letters, which the pointer sum
  // below needs.
  if (!StartsWithNoCase(line, letters)) return std::nullopt;
  const char *pos = line.data() + letters.size(), *last = line.data() + line.size();
  std::optional<uint32_t> n = ParseKeyNumber(pos, last);
  if (!n) return std::nullopt;
  SkipSpaces(pos, last);
  // The sign must follow the number, with spaces allowed around the number. "Data0=" gives 0,
  // while "DataSource=" fails at the S and "Data0x=" at the x.
  if (pos == last || *pos != '=') return std::nullopt;
  return n;
}

header_key_line_t ClassifyHeaderKey(std::string_view line) {
  // The prefixes carry their equals sign, so "Name=" does not take a longer key that starts the
  // same way. "Name =" with a space does not match and ends as other.
  static const struct {
    std::string_view prefix;
    header_key_t key;
  } kFirst[] = {
      {"ID=", header_key_t::id},
      {"Name=", header_key_t::name},
      {"TypeSet=", header_key_t::type_set},
      {"Levels=", header_key_t::levels},
  },
    kRest[] = {
        {"Preprocess=", header_key_t::preprocess},
        {"Elevation=", header_key_t::elevation},
        {"TreSize=", header_key_t::tre_size},
        {"TreMargin=", header_key_t::tre_margin},
        {"RgnLimit=", header_key_t::rgn_limit},
        {"Transparent=", header_key_t::transparent},
        {"POIIndex=", header_key_t::poi_index},
        {"POINumberFirst=", header_key_t::poi_number_first},
        {"POIZipFirst=", header_key_t::poi_zip_first},
        {"MG=", header_key_t::mg},
        {"Numbering=", header_key_t::numbering},
        {"Routing=", header_key_t::routing},
        {"Copyright=", header_key_t::copyright},
        {"CodePage=", header_key_t::code_page},
        {"LblCoding=", header_key_t::lbl_coding},
        {"DefaultCityCountry=", header_key_t::default_city_country},
        {"DefaultRegionCountry=", header_key_t::default_region_country},
        {"DefaultCityName=", header_key_t::default_city_name},
        {"Datum=", header_key_t::datum},
    };
  for (const auto &k : kFirst)
    if (StartsWithNoCase(line, k.prefix)) return {k.key};
  // Level10= and above are levels too: the saver writes them for maps of many levels.
  if (std::optional<uint32_t> n = NumberedKey(line, "Level")) return {header_key_t::level, *n};
  if (std::optional<uint32_t> n = NumberedKey(line, "Zoom")) return {header_key_t::zoom, *n};
  for (const auto &k : kRest)
    if (StartsWithNoCase(line, k.prefix)) return {k.key};
  return {header_key_t::other};
}

object_key_line_t ClassifyObjectKey(std::string_view line) {
  // A key that only begins with Data, Origin or Nod (DataSource=, NodeInfo=) is an other
  // key and travels with the object.
  if (std::optional<uint32_t> n = NumberedKey(line, "Data")) return {object_key_t::data, *n};
  if (std::optional<uint32_t> n = NumberedKey(line, "Origin")) return {object_key_t::origin, *n};
  // City=Y and Background=Y include the first letter of the value, so City=N falls through to
  // other. Levels= and RouteParams= are second spellings that lead to the same key as EndLevel=
  // and RouteParam=.
  static const struct {
    std::string_view prefix;
    object_key_t key;
  } kKeys[] = {
      {"Type=", object_key_t::type},
      {"Label=", object_key_t::label},
      {"EndLevel=", object_key_t::end_level},
      {"Levels=", object_key_t::end_level},
      {"DirIndicator=", object_key_t::dir_indicator},
      {"CityName=", object_key_t::city_name},
      {"RegionName=", object_key_t::region_name},
      {"CountryName=", object_key_t::country_name},
      {"CityIdx=", object_key_t::city_idx},
      {"ZipIdx=", object_key_t::zip_idx},
      {"HighwayIdx=", object_key_t::highway_idx},
      {"HouseNumber=", object_key_t::house_number},
      {"StreetDesc=", object_key_t::street_desc},
      {"Phone=", object_key_t::phone},
      {"City=Y", object_key_t::city_yes},
      {"Background=Y", object_key_t::background_yes},
      {"RouteParam=", object_key_t::route_param},
      {"RouteParams=", object_key_t::route_param},
      {"RoadID=", object_key_t::road_id},
  };
  for (const auto &k : kKeys)
    if (StartsWithNoCase(line, k.prefix)) return {k.key};
  // The number after Nod is checked but not returned; the point it belongs to is named in the
  // value, which ParseNodValue reads.
  if (NumberedKey(line, "Nod")) return {object_key_t::nod};
  return {object_key_t::other};
}

// With three levels, 0 and 1 are ok, 2 is the last level and 3 is incorrect. Without any declared
// levels 0 to 9 are accepted; lacking that first case, the next test would refuse every level.
level_check_t CheckObjectLevel(uint32_t level, size_t level_count) {
  if (level_count == 0) return level <= 9 ? level_check_t::ok : level_check_t::incorrect;
  if (level >= level_count) return level_check_t::incorrect;
  return level == level_count - 1 ? level_check_t::last_level : level_check_t::ok;
}

postal_key_line_t ClassifyPostalKey(section_t section, std::string_view line) {
  struct pair_t {
    const char *item;
    const char *parent;  // null when the section has no parent index
  };
  // The two names are prefixes without a number or sign. A child line repeats its item's number,
  // as in City3= and RegionIdx3=, so the number returned for a parent key tells which item it
  // belongs to, not which parent.
  pair_t keys;
  switch (section) {
    case section_t::countries: keys = {"Country", nullptr}; break;
    case section_t::regions: keys = {"Region", "CountryIdx"}; break;
    case section_t::cities: keys = {"City", "RegionIdx"}; break;
    case section_t::highways: keys = {"Highway", "RegionIdx"}; break;
    case section_t::zip_codes: keys = {"ZipCode", nullptr}; break;
    default: return {postal_key_t::none};
  }
  auto number_after = [&](size_t letters) {
    const char *pos = line.data() + letters, *last = line.data() + line.size();
    std::optional<uint32_t> n = ParseUInt(pos, last);
    // A missing number becomes 0, which cannot be mistaken for an item the saver wrote, as those
    // start at 1.
    return n ? *n : 0u;
  };
  if (StartsWithNoCase(line, keys.item)) return {postal_key_t::item, number_after(std::strlen(keys.item))};
  if (keys.parent && StartsWithNoCase(line, keys.parent))
    return {postal_key_t::parent_index, number_after(std::strlen(keys.parent))};
  return {postal_key_t::none};
}

restrict_key_t ClassifyRestrictKey(std::string_view line) {
  if (StartsWithNoCase(line, "TraffPoints=")) return restrict_key_t::traff_points;
  if (StartsWithNoCase(line, "TraffRoads=")) return restrict_key_t::traff_roads;
  if (StartsWithNoCase(line, "Time=")) return restrict_key_t::time;
  return restrict_key_t::other;
}

// ---- Values ----------------------------------------------------------------------------

point_result_t ParsePoint(const char *first, const char *last) {
  point_result_t r;
  // On failure next stays at the end of the range, so nothing after a bad point is offered for
  // reading.
  r.next = last;
  const char *p = first;
  SkipSpaces(p, last);
  // Without an opening bracket the result is not ok but carries no problem, so blanks at the end
  // of a list stop ParsePointList without a message.
  if (p == last || *p != '(') return r;
  ++p;
  auto fail = [&](const char *text) {
    // The problem points at the start of the whole point, not at the character that failed.
    r.problem = problem_t{text, first};
    return r;
  };
  std::optional<float> lat = ParseFloat(p, last);
  if (!lat) return fail(kLatitudeExpected);
  SkipSpaces(p, last);
  if (p == last || *p != ',') return fail(kCommaExpected);
  ++p;
  std::optional<float> lon = ParseFloat(p, last);
  if (!lon) return fail(kLongitudeExpected);
  SkipSpaces(p, last);
  if (p == last || *p != ')') return fail(kClosingBracketExpected);
  r.ok = true;
  // The text has latitude first and point_t has x first, so the two are swapped: "(55.5,37.25)"
  // gives x 37.25 and y 55.5.
  r.point = point_t{*lon, *lat};
  r.next = p + 1;
  return r;
}

// Appends to points without clearing it, and points read before a bad one stay there when a
// problem is returned.
std::optional<problem_t> ParsePointList(const char *first, const char *last, point_vector &points) {
  const char *pos = first;
  while (pos < last) {
    point_result_t r = ParsePoint(pos, last);
    if (!r.ok) return r.problem;
    points.push_back(r.point);
    // The search starts after the closing bracket, so it finds the comma between points and not
    // the one inside a point. Whatever stands before that comma is skipped, and a comma at the
    // very end simply ends the list.
    const void *comma = std::memchr(r.next, ',', static_cast<size_t>(last - r.next));
    pos = comma ? static_cast<const char *>(comma) + 1 : last;
  }
  return std::nullopt;
}

// Packs twelve fields into 16 bits: speed in bits 0 to 2, class in bits 3 to 5 and ten flags from
// bit 6 up. "3,2,0,1,0,0,0,0,0,0,0,0" gives 3 + 16 + 128 = 147. If a field is missing the result
// is not ok, though a reset already noted stays set.
route_param_result_t ParseRouteParam(const char *first, const char *last) {
  route_param_result_t r;
  const char *p = first;
  std::optional<uint32_t> speed = ParseUInt(p, last);
  if (!speed) return r;
  // Speed has three bits, so 8 or more would spill into the class if it were not reset.
  if (*speed >= 8) {
    r.speed_reset = true;
    speed = 7;
  }
  if (!SkipListSeparator(p, last)) return r;
  std::optional<uint32_t> route_class = ParseUInt(p, last);
  if (!route_class) return r;
  // Classes 5 to 7 would fit their three bits, but they are reset as well.
  if (*route_class >= 5) {
    r.class_reset = true;
    route_class = 4;
  }
  uint32_t value = *speed + *route_class * 8;
  for (int i = 0; i < 10; ++i) {
    // SkipListSeparator succeeds on a trailing comma, so the end must be tested before the flag is
    // read.
    if (!SkipListSeparator(p, last) || p == last) return r;
    // A flag is one character, and one other than '0' counts as set.
    if (*p++ != '0') value |= 0x40u << i;
  }
  r.ok = true;
  r.value = static_cast<uint16_t>(value);
  return r;
}

// The reverse of ParseRouteParam: 147 gives "3,2,0,1" followed by eight more zeros. All twelve
// fields are written, because the parser refuses a shorter list.
std::string FormatRouteParam(uint16_t value) {
  std::string s = std::to_string(value & 7) + "," + std::to_string((value >> 3) & 7);
  for (int i = 6; i < 16; ++i) s += (value >> i) & 1 ? ",1" : ",0";
  return s;
}

// The fields are point index, node ID and flag, so "0,15,1" is point 0 at node 15 with the flag
// set. The two optionals show how far reading got.
nod_value_t ParseNodValue(const char *first, const char *last) {
  nod_value_t r;
  const char *p = first;
  r.point_index = ParseUInt(p, last);
  if (!r.point_index) return r;
  SkipListSeparator(p, last);  // the comma may be missing
  r.node_id = ParseUInt(p, last);
  if (!r.node_id) return r;
  // flag_missing means a comma with no number after it. A value that ends after the node ID sets
  // neither flag nor flag_missing.
  if (SkipListSeparator(p, last)) {
    std::optional<uint32_t> flag = ParseUInt(p, last);
    if (flag)
      r.flag = *flag != 0;
    else
      r.flag_missing = true;
  }
  return r;
}

// The array must have room for count entries. The return value says how many were filled; the rest
// are left untouched. Commas are optional, and further numbers after count are not read.
size_t ParseIdList(const char *first, const char *last, uint32_t *ids, size_t count, const char **stop) {
  const char *p = first;
  size_t n = 0;
  for (; n < count; ++n) {
    if (n > 0) SkipListSeparator(p, last);
    std::optional<uint32_t> id = ParseUInt(p, last);
    if (!id) break;
    ids[n] = *id;
  }
  if (stop) *stop = p;
  return n;
}

custom_datum_result_t ParseCustomDatum(const char *first, const char *last) {
  custom_datum_result_t r;
  const char *p = first;
  while (p < last && IsBlank(*p)) ++p;
  float v[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && !SkipListSeparator(p, last)) return r;
    std::optional<float> f = ParseFloat(p, last);
    if (!f) return r;
    v[i] = *f;
  }
  // Values from 5900000 to 6900000 pass; 6378137 is 21863 away from the middle. The mark is set
  // before the fifth number is read, so it can be present without a datum.
  r.axis_suspicious = std::fabs(v[3] - 6400000.0f) > 500000.0f;
  if (!SkipListSeparator(p, last)) return r;
  std::optional<float> inverse_flattening = ParseFloat(p, last);
  if (!inverse_flattening) return r;
  // Passes 290 to 310, for example 298.25. Both marks are advice to the caller: the datum is
  // filled in even when they are set.
  r.flattening_suspicious = std::fabs(*inverse_flattening - 300.0f) > 10.0f;
  r.datum = custom_datum_t{v[0], v[1], v[2], v[3], *inverse_flattening};
  return r;
}

name_abbreviation_t SplitAbbreviation(std::string_view value) {
  size_t mark = value.find(kAbbreviationMark);
  // Without a mark the whole value is the name, trimmed at its end. With one, just the
  // abbreviation is trimmed, and the name keeps blanks that stand before the mark.
  if (mark == std::string_view::npos) return {TrimTrailingBlanks(value), {}};
  return {value.substr(0, mark), TrimTrailingBlanks(value.substr(mark + kAbbreviationMark.size()))};
}

attachment_t ClassifyAttachment(std::string_view line) {
  // Needs a line of at least two characters, as substr throws on a shorter one. Lines that
  // ClassifyLine calls attachments begin with ";@" and meet this.
  std::string_view rest = line.substr(2);
  if (!StartsWithNoCase(rest, "IMAGE,\"") && !StartsWithNoCase(rest, "FILE,\"")) return attachment_t::none;
  // Cannot fail, because both accepted prefixes contain a quote.
  size_t open = line.find('"', 2);
  // The closing quote must stand before the line's last character.
  size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos || close + 1 >= line.size()) return attachment_t::malformed;
  // Measures the text between the quotes, so 260 characters are still accepted and 261 are
  // malformed.
  return close - open - 1 <= 260 ? attachment_t::file : attachment_t::malformed;
}

std::string FormatComment(const char16_t *text, size_t length) {
  std::string out;
  // An empty comment gives no text at all; going on would read text[0] and text[length - 1], which
  // do not exist.
  if (length == 0) return out;
  out.reserve(length + 8);
  auto low = [&](size_t i) { return static_cast<char>(text[i] & 0xFF); };
  if (low(0) != ';') out += ';';
  for (size_t i = 0; i < length; ++i) {
    out += low(i);
    // "a\nb" becomes ";a\n;b\r\n". A line that already has its semicolon gets no second one, and
    // the length test keeps a final LF from starting a further, empty comment line.
    if (low(i) == '\n' && i + 1 < length && low(i + 1) != ';') out += ';';
  }
  if (low(length - 1) != '\n') out += "\r\n";
  return out;
}

byte_order_mark_t FindByteOrderMark(const char *data, size_t size) {
  // Plain char may be signed, and then 0xFF would not compare equal.
  const unsigned char *b = reinterpret_cast<const unsigned char *>(data);
  if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) return byte_order_mark_t::utf16;
  if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return byte_order_mark_t::utf8;
  return byte_order_mark_t::none;
}

// Accepts text in which the first section after [IMG ID] is an end mark. Sections before [IMG ID]
// are passed over, but another section between the header and its end refuses the file.
bool LooksLikePolishMap(const char *data, size_t size) {
  // Only the first bytes are looked at: enough for any real header, and quick to refuse.
  constexpr size_t kWindow = 0x10000;
  constexpr int kMaxLines = 1001;
  switch (FindByteOrderMark(data, size)) {
    case byte_order_mark_t::utf16:
      return false;
    case byte_order_mark_t::utf8:
      // Text editors put the mark before UTF-8 text, and the map compiler takes it.
      data += kUtf8MarkSize;
      size -= kUtf8MarkSize;
      break;
    case byte_order_mark_t::none:
      break;
  }
  // The range is cut at 65536 bytes, so a header whose end mark lies beyond that is not
  // recognised.
  const char *end = data + (size < kWindow ? size : kWindow);
  bool header_found = false;
  int lines = 0;
  for (const char *line = data; line < end && lines < kMaxLines; line = NextLine(line, end), ++lines) {
    // Reading *line needs no length test, since the loop condition leaves at least one byte.
    if (*line != '[') continue;
    std::string_view after = Rest(line + 1, end);
    if (!header_found)
      header_found = StartsWithNoCase(after, "IMG ID]");
    else
      return StartsWithNoCase(after, "END");
  }
  return false;
}

// The first letter alone counts, and it must be a capital. The numbers are the indexes WriteHeader
// uses to pick the letter again.
std::optional<uint8_t> ParsePreprocess(std::string_view value) {
  if (value.empty()) return std::nullopt;
  switch (value[0]) {
    case 'F': return 2;
    case 'G': return 1;
    case 'N': return 0;
    default: return std::nullopt;
  }
}

// Takes either case, unlike ParsePreprocess. WriteHeader writes a line for 1 alone, so F is not
// written back.
std::optional<uint8_t> ParseElevation(std::string_view value) {
  if (value.empty()) return std::nullopt;
  switch (value[0]) {
    case 'M':
    case 'm': return 1;
    case 'F':
    case 'f': return 0;
    default: return std::nullopt;
  }
}

}  // namespace polish
