#pragma once
// The syntax of the Polish text format, both directions, as pure functions over bytes:
// lines, sections, keys, values and coordinates. No files, no map; the loader and the
// saver build on it.
//
// The file is 8-bit text, one byte per character; a line ends at LF (a CR before it belongs
// to the line end). Keys and section names are prefixes of the line, ASCII letters compared
// without case; a value is everything after the line's first '='. Two namings exist for
// object sections: new ([POI], [POLYLINE], [POLYGON], Data*d*=, EndLevel=) and old
// ([RGN10], [RGN20] for city points, [RGN40], [RGN80], Origin*d*=, Levels=).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry_types.h"

namespace polish {

// ---- Lines -----------------------------------------------------------------------------

// The start of the next line: after the first LF at or after line, or end.
const char *NextLine(const char *line, const char *end);

// Tab, LF, CR and space.
inline bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
// The text without its trailing tab, LF, CR and space.
std::string_view TrimTrailingBlanks(std::string_view text);
// Prefix test with the ASCII letters A to Z compared without case.
bool StartsWithNoCase(std::string_view text, std::string_view keyword);

enum class line_kind_t {
  empty,        // LF or CR first: ignored
  white_space,  // tab or space first: ignored with a warning
  comment,      // ';'
  attachment,   // ";@"
  section,      // '[': a header or an end line
  key,          // anything else: a key line of the current section
};
line_kind_t ClassifyLine(std::string_view line);

// Offset of the value: just after the first '=', or the line's length when it has none.
size_t ValueStart(std::string_view line);
// The value without trailing blanks (empty for a line without '=').
std::string_view TextValue(std::string_view line);
// The key of a line kept as an other key: the bytes before the '=' without trailing blanks.
std::string_view KeyName(std::string_view line);

// Yes only for an upper-case 'Y' as the first character.
inline bool IsYes(std::string_view value) { return !value.empty() && value[0] == 'Y'; }

// ---- Numbers ---------------------------------------------------------------------------
// Each reads at pos (skipping spaces, never tabs); on success pos moves past what was read.
// On failure pos is left alone and nullopt comes back.

// Decimal digits; a value beyond 32 bits is no number.
std::optional<uint32_t> ParseUInt(const char *&pos, const char *last);
// Hexadecimal digits of either case, no prefix.
std::optional<uint32_t> ParseHex(const char *&pos, const char *last);
// "0x" (lower-case x) and hexadecimal digits, or decimal. "0X2F" reads as 0.
std::optional<uint32_t> ParseDecOrHex(const char *&pos, const char *last);
// Optional sign, digits, optionally '.' and digits, no exponent; in float arithmetic so
// that "0.9" gives 0.90000004 as the program has always read it.
std::optional<float> ParseFloat(const char *&pos, const char *last);
// Optional blanks, one comma (which must stand before last), optional blanks. Without a
// comma pos stops at the first non-blank and the result is false.
bool SkipListSeparator(const char *&pos, const char *last);

// ---- Sections --------------------------------------------------------------------------

enum class section_t {
  end,  // "[END..." closes whatever is open
  img_id,
  poi,
  polyline,
  polygon,
  rgn10,
  rgn20,
  rgn40,
  rgn80,
  countries,
  regions,
  cities,
  zip_codes,
  highways,
  restrict,
  // known but not supported: kept as raw text
  plt,
  wpt,
  shp,
  dbx,
  background,
  definitions,
  file,
  dictionary,
  map,
  unknown,  // kept as raw text
};

// For a line that begins '['.
section_t ClassifySection(std::string_view line);
bool IsRawSection(section_t section);
// "[PLT] section is not supported." and its siblings; null for other sections.
const char *UnsupportedSectionWarning(section_t section);

// Kinds of map objects.
constexpr int kPointKind = 0;
constexpr int kPolylineKind = 1;
constexpr int kPolygonKind = 2;

struct object_section_t {
  int kind;
  // [RGN20]: its Type= also sets the city flag in the Garmin type set.
  bool city;
  bool new_naming;
};
std::optional<object_section_t> ObjectSection(section_t section);

// Writer side: header and end lines of an object section (without line ends).
std::string_view ObjectSectionHeader(int kind, bool city, bool new_naming);
std::string_view ObjectSectionEnd(int kind, bool city, bool new_naming);
// "EndLevel=" or "Levels=".
std::string_view EndLevelKey(bool new_naming);
// "Data" or "Origin" for point items.
std::string_view PointItemKey(bool new_naming);
// The value of Type= for an object. Under old naming a city point's code is written shifted
// right by 8 only when its low byte is 0, so a sub-type (0x2f06) survives as the whole code,
// which the reader takes whole.
uint32_t SavedTypeCode(uint16_t code, int kind, bool city, bool new_naming);

// ---- Keys ------------------------------------------------------------------------------

// Key<n>= with n decimal digits and optional spaces before the '='. nullopt when the line
// only begins with the letters: such a line is some other key.
std::optional<uint32_t> NumberedKey(std::string_view line, std::string_view letters);

enum class header_key_t {
  id,
  name,
  type_set,
  levels,
  level,  // Level<n>=, n in the key
  zoom,   // Zoom<n>=
  preprocess,
  elevation,
  tre_size,
  tre_margin,
  rgn_limit,
  transparent,
  poi_index,
  poi_number_first,
  poi_zip_first,
  mg,
  numbering,
  routing,
  copyright,
  code_page,
  lbl_coding,
  default_city_country,
  default_region_country,
  default_city_name,
  datum,
  other,
};
struct header_key_line_t {
  header_key_t key;
  // The level of Level<n>= and Zoom<n>=.
  uint32_t level = 0;
};
header_key_line_t ClassifyHeaderKey(std::string_view line);

enum class object_key_t {
  data,    // Data<n>=
  origin,  // Origin<n>=
  type,
  label,
  end_level,  // EndLevel= or Levels=
  dir_indicator,
  city_name,
  region_name,
  country_name,
  city_idx,
  zip_idx,
  highway_idx,
  house_number,
  street_desc,
  phone,
  city_yes,        // City=Y, the Y part of the key
  background_yes,  // Background=Y
  route_param,     // RouteParam= or RouteParams=
  road_id,
  nod,  // Nod<n>=
  other,
};
struct object_key_line_t {
  object_key_t key;
  // The level of Data<n>= and Origin<n>=.
  uint32_t level = 0;
};
object_key_line_t ClassifyObjectKey(std::string_view line);

// Levels of Data<n>= and Origin<n>= against the header's Levels=.
enum class level_check_t { ok, incorrect, last_level };
// With no levels defined (count 0) the digits 0 to 9 are taken.
level_check_t CheckObjectLevel(uint32_t level, size_t level_count);

enum class postal_key_t { none, item, parent_index };
struct postal_key_line_t {
  postal_key_t key;
  // The number after the key's letters; 0 when there is none.
  uint32_t n = 0;
};
// Country<n>= in [Countries]; Region<n>= and CountryIdx<n>= in [Regions]; City<n>= and
// RegionIdx<n>= in [Cities]; Highway<n>= and RegionIdx<n>= in [Highways]; ZipCode<n>= in
// [ZipCodes]. Other lines of these sections are none.
postal_key_line_t ClassifyPostalKey(section_t section, std::string_view line);

enum class restrict_key_t { traff_points, traff_roads, time, other };
restrict_key_t ClassifyRestrictKey(std::string_view line);

// ---- Values ----------------------------------------------------------------------------

// A problem found in a value: the warning's text and the byte it concerns.
struct problem_t {
  const char *text;
  const char *where;
};

extern const char kLatitudeExpected[];
extern const char kCommaExpected[];
extern const char kLongitudeExpected[];
extern const char kClosingBracketExpected[];

// One "(lat,lon)" point. With no '(' after optional spaces the result is not ok and has
// no problem; any other failure has one, at first.
struct point_result_t {
  bool ok = false;
  point_t point{0.0f, 0.0f};  // x longitude, y latitude
  const char *next = nullptr;
  std::optional<problem_t> problem;
};
point_result_t ParsePoint(const char *first, const char *last);
// Points separated by commas (anything between ')' and the next ',' is skipped). The first
// point that fails ends the list; its problem comes back.
std::optional<problem_t> ParsePointList(const char *first, const char *last, point_vector &points);

extern const char kSpeedReset[];
extern const char kClassReset[];
// RouteParam=: speed, class and ten one-character flags packed into 16 bits. speed >= 8 is
// read as 7 and class >= 5 as 4, each with its warning (at the value's start).
struct route_param_result_t {
  bool ok = false;
  uint16_t value = 0;
  bool speed_reset = false;
  bool class_reset = false;
};
route_param_result_t ParseRouteParam(const char *first, const char *last);
// "speed,class,f1,...,f10" with every field a decimal number.
std::string FormatRouteParam(uint16_t value);

// The value of Nod<n>=: point index, node id and optional flag.
struct nod_value_t {
  std::optional<uint32_t> point_index;
  std::optional<uint32_t> node_id;
  uint8_t flag = 0;
  // A separator after the node id with no number behind it (flag taken as 0).
  bool flag_missing = false;
};
nod_value_t ParseNodValue(const char *first, const char *last);

// Up to count decimal ids separated by optional list separators (TraffPoints= reads 3,
// TraffRoads= 2). Returns how many were read; stop is where reading ended.
size_t ParseIdList(const char *first, const char *last, uint32_t *ids, size_t count, const char **stop);

// Datum=Custom:dx,dy,dz,a,1/f (metres, reals).
struct custom_datum_t {
  float dx, dy, dz;
  float semi_major_axis;
  float inverse_flattening;
};
struct custom_datum_result_t {
  std::optional<custom_datum_t> datum;
  // Read but far from the earth's (the datum is applied all the same).
  bool axis_suspicious = false;
  bool flattening_suspicious = false;
};
custom_datum_result_t ParseCustomDatum(const char *first, const char *last);

// "Name~[0x1d]Abbreviation" of countries and regions.
constexpr std::string_view kAbbreviationMark = "~[0x1d]";
struct name_abbreviation_t {
  std::string_view name;
  std::string_view abbreviation;
};
// The name is the bytes before the mark as they stand; the abbreviation loses trailing
// blanks. Without the mark the whole trimmed value is the name.
name_abbreviation_t SplitAbbreviation(std::string_view value);

enum class attachment_t { none, file, malformed };
// ";@IMAGE,\"name\"..." and ";@FILE,\"name\"": a name of at most 260 characters between
// quotes, the closing one before the line's last character. Other ";@" lines are none.
attachment_t ClassifyAttachment(std::string_view line);

// An object's comment as written: ';' put before every line that lacks one, CR LF added
// when the comment does not end with a line feed. Units are narrowed to their low byte.
std::string FormatComment(const char16_t *text, size_t length);

// The two byte-order marks that refuse a file.
enum class byte_order_mark_t { none, utf16, utf8 };
constexpr size_t kUtf8MarkSize = 3;
byte_order_mark_t FindByteOrderMark(const char *data, size_t size);

// Whether the bytes look like a Polish map: within the first 64 KiB and 1001 lines, a line
// "[IMG ID]" followed by a section line that begins "[END". A byte-order mark refuses.
bool LooksLikePolishMap(const char *data, size_t size);

// Preprocess=: 'F' 2, 'G' 1, 'N' 0 (upper case only); nullopt otherwise.
std::optional<uint8_t> ParsePreprocess(std::string_view value);
// Elevation=: 'M'/'m' metres (1), 'F'/'f' feet (0); nullopt otherwise.
std::optional<uint8_t> ParseElevation(std::string_view value);

}  // namespace polish
