/*
 * Reads a Polish-format text map line by line into a map_data_t. Load prepares the map and the
 * members, then ParseLine classifies each line and uses state_, the section now open, to send key
 * lines to the header, object, postal or restriction parser. ParseSectionLine opens sections and
 * CloseSection completes them, also when an [END] is missing. Items that the file refers to by
 * number are found through vectors of pointers into the map's own lists, so those lists must keep
 * their elements in place. The datum shift and the roads of restrictions wait until the whole file
 * is read, since both may depend on later lines.
 */
#include "formats/polish/txt_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/codepage.h"
#include "foundation/format_text.h"
#include "foundation/geometry.h"
#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/transformation.h"
#include "model/map_join.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "shell/shell_services.h"

using namespace polish;

namespace {

// Warnings quote a line without its line end; %.*s takes an int.
int Len(std::string_view s) { return static_cast<int>(s.size() > 200 ? 200 : s.size()); }

// An empty view may carry a null data pointer, so it becomes a default pstring without touching
// the pointer.
pstring Text(std::string_view s) { return s.empty() ? pstring() : pstring(s.data(), s.size()); }

// A country or region: the name, and the abbreviation after its mark.
template <class T>
void SetNamed(T &item, std::string_view text) {
  name_abbreviation_t parts = SplitAbbreviation(text);
  item.name = Text(parts.name);
  item.abbreviation = Text(parts.abbreviation);
}

// Zoom indexes run from 0 to 7.
constexpr uint32_t kMaxZoom = 7;

}  // namespace

std::atomic<bool> NewSectionNames{true};

CTxtLoader::CTxtLoader() = default;
CTxtLoader::~CTxtLoader() = default;

CMapLoader *CreateTxtLoader() { return new CTxtLoader(); }

bool CTxtLoader::IsValid(const unsigned char *data, size_t size) {
  return LooksLikePolishMap(reinterpret_cast<const char *>(data), size);
}

// Must run after begin_ is set, because raw_start_ is taken from it. elements_ keeps its entries
// as reusable buffers; element_count_ alone says how many are in use.
void CTxtLoader::Reset() {
  element_count_ = 0;
  node_refs_.clear();
  countries_.clear();
  regions_.clear();
  cities_.clear();
  zips_.clear();
  highways_.clear();
  postal_cache_.clear();
  pending_city_ = pending_region_ = pending_country_ = pstring();
  default_city_ = default_region_ = default_country_ = pstring();
  roads_.clear();
  node_slots_.clear();
  node_count_ = 0;
  restrictions_.clear();
  traff_points_seen_ = false;
  raw_start_ = begin_;
  pending_comment_ = nullptr;
  header_seen_ = false;
  // Key lines ahead of the first section are skipped without a warning. That text is preserved
  // only when the first section turns out to be a raw one, since raw_start_ still points at the
  // beginning of the file.
  state_ = state_t::before_first;
  current_kind_ = 0;
  current_ = nullptr;
  line_number_ = 1;
  header_counter_ = 0;
}

// A return of kLoadInterrupted leaves `map` partly filled, with restrictions unresolved and no
// datum applied, so the caller must not use it. Fails outright only for a UTF-16 mark; other
// problems become warnings and the reading goes on.
int32_t CTxtLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  const char *bytes = reinterpret_cast<const char *>(data);
  bool utf8 = false;
  // The parser works on single bytes, so UTF-16 text is refused before the map is touched.
  switch (FindByteOrderMark(bytes, size)) {
    case byte_order_mark_t::utf16:
      LogMessage("ERROR: Input file is in Unicode.");
      return kLoadFailed;
    case byte_order_mark_t::utf8:
      utf8 = true;
      break;
    case byte_order_mark_t::none:
      break;
  }
  map_ = map;
  begin_ = bytes;
  end_ = bytes + size;
  // Stays set until ParseHeaderKey meets a first key, so a file with an empty header section still
  // counts as having the default header.
  map->header_is_default = 1;
  // Needed from the start: objects look up their types in this set even if the file has no header
  // or names its set later.
  map->type_set = &GarminTypeSet;
  map->header.elevation_unit = 0;
  map->header.label_coding = 6;
  map->header.code_page = 0;
  map->source_files.emplace_back();
  // Objects of this file keep this pointer, so source_files must not move its elements afterwards.
  source_file_ = &map->source_files.back();
  source_file_->name = path;
  source_file_->detached = 0;
  source_file_->attached = 0;
  Reset();
  // The mark is no part of the text; offsets still count from the start of the file.
  if (utf8) raw_start_ = begin_ + kUtf8MarkSize;

  for (const char *line = utf8 ? begin_ + kUtf8MarkSize : begin_; line < end_;) {
    line = ParseLine(line);
    // Tested after every line, so a stop request waits for one line at most.
    if (LoadInterrupt.load()) return kLoadInterrupted;
  }
  if (state_ != state_t::none) {
    // Points at the last byte of the file. For an empty file size - 1 would give -1, which is
    // kNoOffset, so 0 is used.
    LogWarningAtA(size ? static_cast<int64_t>(size) - 1 : 0, "Section is not closed with [END].");
    // The open section keeps what it read: its object is completed, its raw text kept.
    if (state_ != state_t::before_first) CloseSection(end_, end_);
  }
  if (!header_seen_) LogWarningA("No [IMG ID] section found.");
  // Text after the mark is UTF-8 unless the header names another code page.
  if (utf8 && map->header.code_page == 0) map->header.code_page = kUtf8CodePage;
  map->coord_digits = 5;
  // Points are stored as read and shifted together here, so it does not matter whether the datum
  // line came before or after them.
  TransformToWgs84();
  ResolveRestrictions();
  // Reading the text fills the first half of the progress bar, in step with the factor 50 in
  // ParseSectionLine.
  SetProgressPercent(50);
  return kLoadDone;
}

// Handles one line and returns the start of the next one. `text` still includes its line end, so
// code that quotes it has to trim, while code that preserves it can append it as it stands.
const char *CTxtLoader::ParseLine(const char *line) {
  const char *line_end = NextLine(line, end_);
  std::string_view text(line, static_cast<size_t>(line_end - line));
  switch (ClassifyLine(text)) {
    case line_kind_t::empty:
      break;
    case line_kind_t::white_space:
      // The line is not parsed, but inside a raw section it is preserved all the same, because
      // CloseSection copies the bytes from the buffer.
      LogWarningAtA(Offset(line), "Line begins with white space. It will be ignored.");
      break;
    case line_kind_t::attachment:
      switch (ClassifyAttachment(text)) {
        case attachment_t::file:
          LogMessage("%s", "");
          LogMessage("Loading attached files is not available in this version.");
          LogMessage("%s", "");
          break;
        case attachment_t::malformed:
          LogWarningAtA(Offset(line), "Unexpected format of attachment definition.");
          break;
        case attachment_t::none:
          break;
      }
      break;
    case line_kind_t::comment:
      // Remembers the first comment since the last section closed. BeginObject takes everything
      // from here to the section header as the object's comment; a comment inside a section is
      // forgotten when that section closes.
      if (!pending_comment_) pending_comment_ = line;
      break;
    case line_kind_t::section:
      ParseSectionLine(text, line_end);
      break;
    case line_kind_t::key:
      switch (state_) {
        case state_t::none:
          LogWarningAtA(Offset(line), "Some text is out of section: '%.*s'.", Len(TrimTrailingBlanks(text)),
                        text.data());
          break;
        case state_t::before_first:
        // Nothing to parse here: CloseSection copies a raw section whole.
        case state_t::raw:
          break;
        case state_t::header:
          ParseHeaderKey(text);
          break;
        case state_t::point:
        case state_t::city_point:
        case state_t::polyline:
        case state_t::polygon:
          ParseObjectKey(text);
          break;
        case state_t::countries:
        case state_t::regions:
        case state_t::cities:
        case state_t::zip_codes:
        case state_t::highways:
          ParsePostalKey(text);
          break;
        case state_t::restriction:
          ParseRestrictKey(text);
          break;
      }
      break;
  }
  // Counted after the line is handled, so BeginObject sees the number of the header line itself,
  // with the first line as 1.
  ++line_number_;
  return line_end;
}

void CTxtLoader::ParseSectionLine(std::string_view line, const char *line_end) {
  section_t section = ClassifySection(line);
  // The [END] line belongs to the section's text, so the section ends after it.
  if (section == section_t::end) {
    CloseSection(line_end, line.data());
    return;
  }
  if (state_ != state_t::none && state_ != state_t::before_first) {
    LogWarningAtA(Offset(line.data()), "Previous section has no closing [END].");
    // Ends the old section at the start of the new header, so that the header does not land in the
    // old section's text.
    CloseSection(line.data(), line.data());
  }
  // Reports at the 255th section, the 511th and so on, to keep the calls rare. A header halfway
  // through the file gives 0.5 * 50 = 25 percent.
  if ((++header_counter_ & 0xFF) == 255 && end_ > begin_)
    SetProgressPercent(static_cast<int32_t>(
        std::floor(static_cast<float>(Offset(line.data())) * 50.0f / static_cast<float>(end_ - begin_) + 0.5f)));
  if (std::optional<object_section_t> object = ObjectSection(section)) {
    // Overwritten by each object section, so the last one read decides the value left behind.
    NewSectionNames = object->new_naming;
    state_t state = object->kind == kPointKind ? (object->city ? state_t::city_point : state_t::point)
                    : object->kind == kPolylineKind ? state_t::polyline
                                                    : state_t::polygon;
    BeginObject(state, object->kind, line.data());
    return;
  }
  if (const char *warning = UnsupportedSectionWarning(section)) {
    LogFormattedWarningAtA(Offset(line.data()), warning, warning);
    state_ = state_t::raw;
    return;
  }
  switch (section) {
    case section_t::img_id:
      // A second header is still read, and its keys overwrite those of the first.
      if (header_seen_) LogWarningAtA(Offset(line.data()), "[IMG ID] section is already defined.");
      state_ = state_t::header;
      header_seen_ = true;
      break;
    case section_t::countries: state_ = state_t::countries; break;
    case section_t::regions: state_ = state_t::regions; break;
    case section_t::cities: state_ = state_t::cities; break;
    case section_t::zip_codes: state_ = state_t::zip_codes; break;
    case section_t::highways: state_ = state_t::highways; break;
    case section_t::restrict:
      state_ = state_t::restriction;
      // The count at the start of the section lets ParseRestrictKey tell whether this section has
      // made a restriction of its own yet.
      restrictions_at_section_ = restrictions_.size();
      restrict_keys_before_ = pstring();
      restrict_header_ = line.data();
      traff_points_seen_ = false;
      break;
    default: {
      std::string_view name = TrimTrailingBlanks(line);
      LogWarningAtA(Offset(line.data()), "Unknown section type: '%.*s'.", Len(name), name.data());
      // A section of unknown type is preserved as raw text instead of being lost.
      state_ = state_t::raw;
      break;
    }
  }
}

// end_position: where the section's text ends (after an end line, or at the line that
// implicitly closed it); line: the line being read, for warnings.
void CTxtLoader::CloseSection(const char *end_position, const char *line) {
  // Completes whatever state_ says is open. The object and restriction cases rely on state_ being
  // unchanged until after the switch, as EndObject looks at it to recognise polygons.
  switch (state_) {
    case state_t::none:
    case state_t::before_first:
      LogWarningAtA(Offset(line), "[END] has no matching section.");
      break;
    case state_t::header:
      map_->header_end_offset = static_cast<int32_t>(Offset(end_position));
      break;
    case state_t::point:
    case state_t::city_point:
    case state_t::polyline:
    case state_t::polygon:
      EndObject(end_position);
      break;
    case state_t::raw: {
      // The empty lines a save writes between sections are not part of the next raw text, so
      // raw sections do not grow at every save.
      const char *start = raw_start_;
      while (start < end_position && (*start == '\n' || *start == '\r')) start = NextLine(start, end_position);
      map_->preserved_sections.push_back(
          start < end_position ? pstring(start, static_cast<size_t>(end_position - start)) : pstring());
      break;
    }
    case state_t::restriction:
      EndRestriction();
      break;
    // Postal sections need no completion, as each of their lines went straight into the map.
    default:
      break;
  }
  state_ = state_t::none;
  // Moves at the end of every kind of section, so comments and stray text between two sections
  // become part of the second one's text if that is raw.
  raw_start_ = end_position;
  pending_comment_ = nullptr;
}

// ---- Header ------------------------------------------------------------------------------

void CTxtLoader::ParseHeaderKey(std::string_view line) {
  // Any key will do, even one that turns out to have a bad value.
  map_->header_is_default = 0;
  map_header_t &h = map_->header;
  const char *at = line.data();
  const char *value = at + ValueStart(line), *last = at + line.size();
  std::string_view text = TextValue(line);
  // Works on a copy of `value` and gives nothing when there is no number. Most callers turn that
  // into 0, so a missing number is treated like a zero.
  auto decimal = [&]() -> std::optional<uint32_t> {
    const char *p = value;
    return ParseUInt(p, last);
  };
  header_key_line_t key = ClassifyHeaderKey(line);
  // A case that returns has dealt with its key. One that breaks out reaches the last line of the
  // method, where the key and its text are kept in other_keys.
  switch (key.key) {
    case header_key_t::id: h.id = Text(text); return;
    case header_key_t::name: h.name = Text(text); return;
    case header_key_t::type_set: {
      pstring name = Text(text);
      type_set_t *set = FindTypeSet(name.c_str());
      // The null set is also the answer for a name that isn't known, so a warning is due unless
      // the file asked for "Null" by name. The size test excludes longer names with the same
      // beginning.
      if (set == &NullTypeSet && !(text.size() == 4 && StartsWithNoCase(text, "Null")))
        LogWarningAtA(Offset(at), "Unknown type set.");
      map_->type_set = set;
      return;
    }
    case header_key_t::levels: {
      // Sizes both level arrays, so Level and Zoom lines must follow it; a second Levels line
      // resets what they had set. A missing number gives 0 levels, and later Level and Zoom lines
      // are then discarded.
      uint32_t n = decimal().value_or(0);
      if (n > kMaxPolishLevels) {
        LogWarningAtA(Offset(at), "Value of 'Levels' is too large. Reset to %u.", kMaxPolishLevels);
        n = kMaxPolishLevels;
      } else if (n < 2) {
        LogWarningAtA(Offset(at), "Value of 'Levels' is unexpected. Should be at least 2.");
      }
      map_->bits.assign(n, 0);
      map_->zoom.assign(n, 0);
      for (uint32_t i = 0; i < n; ++i) {
        // Defaults fall by one bit per level: 24 for level 0, 23 for level 1. kMaxPolishLevels
        // must not exceed 25, or the unsigned subtraction would wrap around.
        map_->bits[i] = 24 - i;
        // Zoom indexes stop at 7; a default above it would change at the next load.
        map_->zoom[i] = i < kMaxZoom ? i : kMaxZoom;
      }
      return;
    }
    case header_key_t::level: {
      if (key.level < map_->bits.size()) {
        uint32_t v = decimal().value_or(0);
        // The limit follows the type set chosen so far, 24 for the Garmin set and 32 for others.
        // The value is only warned about and is stored as given.
        if (v == 0 || (map_->type_set == &GarminTypeSet ? v > 24 : v > 32))
          LogWarningAtA(Offset(at), "Level%u has incorrect value %u.", key.level, v);
        map_->bits[key.level] = v;
      } else {
        LogWarningAtA(Offset(at), "Level%u is discarded. Please check Levels definition.", key.level);
      }
      return;
    }
    case header_key_t::zoom: {
      if (key.level < map_->zoom.size()) {
        uint32_t v = decimal().value_or(0);
        if (v > kMaxZoom) {
          LogWarningAtA(Offset(at), "Zoom%u has incorrect value %u. Reset to 7.", key.level, v);
          // Unlike a bad Level value, this one is corrected before it is stored.
          v = kMaxZoom;
        }
        map_->zoom[key.level] = v;
      } else {
        LogWarningAtA(Offset(at), "Zoom%u is discarded. Please check Levels definition.", key.level);
      }
      return;
    }
    case header_key_t::preprocess: {
      std::optional<uint8_t> p = ParsePreprocess(text);
      if (!p)
        LogWarningAtA(Offset(at), "Unexpected value of 'Preprocess'. It will be treated as full preprocessing.");
      // An unknown word is stored as 2, the full preprocessing that the warning speaks of.
      h.preprocess = p.value_or(2);
      return;
    }
    case header_key_t::elevation: {
      std::optional<uint8_t> e = ParseElevation(text);
      if (!e) LogWarningAtA(Offset(at), "Unknown units for elevation are defined. Feets will be assumed.");
      h.elevation_unit = e.value_or(0);
      return;
    }
    case header_key_t::tre_size: h.tre_size = static_cast<int32_t>(decimal().value_or(0)); return;
    case header_key_t::tre_margin: {
      const char *p = value;
      if (std::optional<float> m = ParseFloat(p, last))
        h.tre_margin = *m;
      else
        LogWarningAtA(Offset(at), "'TreMargin' value should be a real number.");
      return;
    }
    case header_key_t::rgn_limit: {
      uint32_t v = decimal().value_or(0);
      if (v > 1024) {
        LogWarningAtA(Offset(at), "RgnLimit is too large. Should be < 1024.");
        v = 1024;
      }
      h.region_limit = static_cast<int32_t>(v);
      return;
    }
    case header_key_t::transparent: h.transparent = IsYes(text); return;
    case header_key_t::poi_index: h.poi_index = IsYes(text); return;
    case header_key_t::poi_number_first: h.poi_number_first = IsYes(text); return;
    case header_key_t::poi_zip_first: h.poi_zip_first = IsYes(text); return;
    case header_key_t::mg: h.mg = IsYes(text); return;
    case header_key_t::numbering: h.numbering = IsYes(text); return;
    case header_key_t::routing: h.routing = IsYes(text); return;
    case header_key_t::copyright: h.copyright = Text(text); return;
    case header_key_t::code_page:
      h.code_page = static_cast<uint16_t>(decimal().value_or(0));
      // A code page given while the coding is still 6 raises it to 9: CodePage=1251 in a header
      // without LblCoding ends with 9. A coding of 10 is left alone, and an LblCoding line further
      // down overrides the result.
      if (h.code_page != 0 && h.label_coding == 6) h.label_coding = 9;
      return;
    case header_key_t::lbl_coding: {
      std::optional<uint32_t> v = decimal();
      // Any other value leaves the coding as it was.
      if (v && (*v == 6 || *v == 9 || *v == 10))
        h.label_coding = static_cast<int32_t>(*v);
      else
        LogWarningAtA(Offset(at), "Unexpected value of LblCoding. Should be 6, 9 or 10.");
      return;
    }
    // The three defaults are applied in ResolvePostalAddress as each object closes, so they do not
    // reach objects that stand before the header.
    case header_key_t::default_city_country: default_country_ = Text(text); return;
    case header_key_t::default_region_country: default_region_ = Text(text); return;
    case header_key_t::default_city_name: default_city_ = Text(text); return;
    case header_key_t::datum:
      // Points are already in the datum the map uses, so there is nothing to convert or to keep.
      if (StartsWithNoCase(text, "W84")) return;
      if (StartsWithNoCase(text, "Custom:")) {
        // 7 is the length of "Custom:"; the parameters start right behind it.
        const char *first = text.data() + 7, *datum_last = text.data() + text.size();
        custom_datum_result_t r = ParseCustomDatum(first, datum_last);
        // Suspicious figures are reported but still used, as long as the whole definition could be
        // read.
        if (r.axis_suspicious)
          LogWarningAtA(Offset(first), "The semi-major axis is expected to be about 6400000 m.");
        if (r.flattening_suspicious)
          LogWarningAtA(Offset(first), "The inverse flattening is expected to be about 300.");
        if (r.datum) {
          ApplyCustomDatum(*r.datum);
          return;
        }
        LogWarningAtA(Offset(at), "Invalid format of the custom datum. No datum convesrion will be made.");
      } else {
        LogWarningAtA(Offset(at), "The specified datum is not supported. This may cause some inaccuracy.");
      }
      break;  // kept as an other key
    case header_key_t::other:
      break;
  }
  // A key that occurs again replaces the earlier value.
  h.other_keys[Text(KeyName(line))] = Text(text);
}

// ---- Objects -----------------------------------------------------------------------------

map_object_t &CTxtLoader::Current() { return *current_; }

object_extra_t &CTxtLoader::Extra() { return GetObjectExtra(&current_->extra); }

void CTxtLoader::BeginObject(state_t state, int kind, const char *header_line) {
  if (!header_seen_) LogWarningAtA(Offset(header_line), "[IMG ID] section should be defined first.");
  state_ = state;
  current_kind_ = kind;
  // The object is in the map from here on and is filled in place. That is why Load closes an
  // unfinished section at the end of the file instead of dropping it.
  current_ = AddNewObject(*map_, static_cast<unsigned>(kind));
  map_object_t &o = *current_;
  o.kind = static_cast<uint8_t>(kind);
  // The descriptor of type 0 stands in until a Type line assigns another one.
  o.type = FindTypeDesc(map_->type_set, 0, static_cast<unsigned>(kind));
  // The source range starts at the comment in front of the section, so comment and object stay
  // together.
  o.source_offset = static_cast<int32_t>(Offset(pending_comment_ ? pending_comment_ : header_line));
  o.source_line = line_number_;
  o.source_file = source_file_;
  if (pending_comment_)
    o.comment = pstring(pending_comment_, static_cast<size_t>(header_line - pending_comment_));
  element_count_ = 0;
}

// Applies one key line to the object that BeginObject made. Simple values go straight into the
// object or its extra data, while address names, elements and node references are gathered in
// members until EndObject.
void CTxtLoader::ParseObjectKey(std::string_view line) {
  map_object_t &o = Current();
  const char *at = line.data();
  const char *value = at + ValueStart(line), *last = at + line.size();
  std::string_view text = TextValue(line);
  auto decimal = [&]() -> std::optional<uint32_t> {
    const char *p = value;
    return ParseUInt(p, last);
  };
  object_key_line_t key = ClassifyObjectKey(line);
  switch (key.key) {
    case object_key_t::data:
      ParseDataKey(line, key.level, false);
      return;
    case object_key_t::origin:
      if (state_ == state_t::polyline) {
        LogWarningAtA(Offset(at), "Key 'Origin' is unexpected for [RGN40]. It will be ignored.");
        return;
      }
      if (state_ == state_t::polygon) {
        LogWarningAtA(Offset(at), "Key 'Origin' is unexpected for [RGN80]. It will be ignored.");
        return;
      }
      ParseDataKey(line, key.level, true);
      return;
    case object_key_t::type: {
      const char *p = value;
      std::optional<uint32_t> parsed = ParseDecOrHex(p, last);
      if (!parsed) LogWarningAtA(Offset(at), "Can't parse type.");
      uint32_t code = parsed.value_or(0);
      if (map_->type_set == &GarminTypeSet && current_kind_ == kPointKind) {
        // Codes of one byte are the main type of a point and move into the high byte: 0x2C becomes
        // 0x2C00, while 0x2C06 stays as it is.
        if (code <= 0xFF) code *= 256;
        if (state_ == state_t::city_point) o.flags |= kObjCity;
      }
      // Just the low 16 bits of the code take part in the lookup.
      AssignObjectType(o, map_->type_set, code & 0xFFFF, static_cast<unsigned>(current_kind_));
      if (o.type && o.type->generic)
        LogWarningAt(Offset(at), "Unknown type 0x%x (%s).", code, ToUtf8(TypeKindNames[current_kind_]).c_str());
      return;
    }
    case object_key_t::label:
      o.label = Text(text);
      // A city's label serves as its city name unless a name is already pending. This works when
      // the city flag comes before the label; the city_yes case below handles the opposite order.
      if ((o.flags & kObjCity) && pending_city_.empty()) pending_city_ = o.label;
      return;
    case object_key_t::end_level:
      if (std::optional<uint32_t> v = decimal())
        o.end_level = static_cast<uint8_t>(*v);
      else
        LogWarningAtA(Offset(at), "Decimal expected for 'Levels'.");
      return;
    case object_key_t::dir_indicator:
      if (decimal().value_or(0) != 0) o.flags |= kObjDirIndicator;
      return;
    case object_key_t::city_name: pending_city_ = Text(text); return;
    case object_key_t::region_name: pending_region_ = Text(text); return;
    case object_key_t::country_name: pending_country_ = Text(text); return;
    case object_key_t::city_idx:
      if (city_t *c = NumberedItem(cities_, value, last, at, "Decimal expected for 'CityIdx'.",
                                   "Unexpected value of 'CityIdx'."))
        Extra().city = c;
      // Drops a city name read earlier in the section, so that it is not looked up over the index
      // when the object closes.
      pending_city_ = pstring();
      return;
    case object_key_t::zip_idx:
      if (zip_t *z = NumberedItem(zips_, value, last, at, "Decimal expected for 'ZipIdx'.",
                                  "Unexpected value of 'ZipIdx'."))
        Extra().zip = z;
      return;
    case object_key_t::highway_idx:
      if (highway_t *h = NumberedItem(highways_, value, last, at, "Decimal expected for 'HighwayIdx'.",
                                      "Unexpected value of 'HighwayIdx'."))
        Extra().highway = h;
      return;
    case object_key_t::house_number: Extra().house_number = Text(text); return;
    case object_key_t::street_desc: Extra().street_desc = Text(text); return;
    case object_key_t::phone: Extra().phone = Text(text); return;
    case object_key_t::city_yes:
      o.flags |= kObjCity;
      if (pending_city_.empty()) pending_city_ = o.label;
      return;
    case object_key_t::background_yes:
      if (map_->type_set == &GarminTypeSet && current_kind_ == kPolygonKind)
        AssignObjectType(o, map_->type_set, 0x4B, kPolygonKind);
      return;
    case object_key_t::route_param: {
      object_extra_t &extra = Extra();
      route_param_result_t r = ParseRouteParam(value, last);
      // The parser has already replaced values that were out of range; the warnings tell the user,
      // and the corrected parameters are still stored below.
      if (r.speed_reset) LogFormattedWarningAtA(Offset(value), kSpeedReset, kSpeedReset);
      if (r.class_reset) LogFormattedWarningAtA(Offset(value), kClassReset, kClassReset);
      if (r.ok)
        extra.route_params = r.value;
      else
        LogWarningAtA(Offset(at), "Invalid format of 'RouteParam'.");
      return;
    }
    case object_key_t::road_id: {
      std::optional<uint32_t> id = decimal();
      if (!id) {
        LogWarningAtA(Offset(at), "Decimal expected for 'RoadID'.");
        return;
      }
      // Recorded in file order, repeated ids included. ResolveRestrictions relies on that order to
      // choose the last object with a given id.
      roads_.emplace_back(*id, current_);
      Extra().road_id = static_cast<int32_t>(*id);
      return;
    }
    case object_key_t::nod:
      ParseNodKey(line);
      return;
    case object_key_t::other:
      // The whole line is appended with its line end, so several such keys stay separate lines of
      // one string.
      Extra().other_keys.append(line.data(), line.size());
      return;
  }
}

// The postal item a CityIdx=, ZipIdx= or HighwayIdx= value numbers; null after a warning.
template <class T>
T *CTxtLoader::NumberedItem(const std::vector<T *> &items, const char *value, const char *last, const char *line,
                            const char *not_decimal, const char *out_of_range) {
  const char *p = value;
  std::optional<uint32_t> n = ParseUInt(p, last);
  // Numbers count from 1: with three items, 3 returns items[2], while 0 and 4 are out of range.
  // The table section must stand before the objects that refer to it.
  const char *warning = !n ? not_decimal : *n >= 1 && *n <= items.size() ? nullptr : out_of_range;
  if (!warning) return items[*n - 1];
  // Each text counts under its own limit, not under one shared "%s".
  LogFormattedWarningAtA(Offset(line), warning, warning);
  return nullptr;
}

// Serves Data and Origin lines alike; `origin` only selects the wording of the warnings. For a
// point the line gives one point, for a polyline or polygon it adds one element.
void CTxtLoader::ParseDataKey(std::string_view line, uint32_t level, bool origin) {
  const char *at = line.data();
  const char *value = at + ValueStart(line), *last = at + line.size();
  // Compared with the number of levels read so far, so the header has to come before the objects.
  switch (CheckObjectLevel(level, map_->bits.size())) {
    case level_check_t::incorrect:
      if (origin)
        LogWarningAtA(Offset(at), "Incorrect level: Origin%u. The point will be ignored.", level);
      else
        LogWarningAtA(Offset(at), "Incorrect level: Data%u. The element will be ignored.", level);
      return;
    case level_check_t::last_level:
      if (origin)
        LogWarningAtA(Offset(at), "Level%u should be empty. The point will be ignored.", level);
      else
        LogWarningAtA(Offset(at), "Level%u should be empty. The element will be ignored.", level);
      return;
    case level_check_t::ok:
      break;
  }
  map_object_t &o = Current();
  if (current_kind_ == kPointKind) {
    point_result_t r = ParsePoint(value, last);
    // A problem can be reported for a point that is still usable; `ok` alone decides whether it is
    // kept.
    if (r.problem) LogFormattedWarningAtA(Offset(r.problem->where), r.problem->text, r.problem->text);
    if (!r.ok) return;
    object_point_t item;
    item.x = r.point.x;
    item.y = r.point.y;
    item.level = static_cast<uint8_t>(level);
    item.source_offset = static_cast<int32_t>(Offset(at));
    AddObjectPointItem(o.points, item);
    return;
  }
  // Grows only when an object has more elements than any before it. The reference below must be
  // taken after this step, since growing may move the vector.
  if (element_count_ == elements_.size()) elements_.emplace_back();
  object_element_t &e = elements_[element_count_++];
  e.level = static_cast<uint8_t>(level);
  e.source_offset = static_cast<int32_t>(Offset(at));
  // Every point opens with '(': one exact allocation for the line, none wasted in the map.
  e.points.reserve(static_cast<size_t>(std::count(value, last, '(')));
  // The element was counted above, so it stays part of the object even when its point list has a
  // problem.
  if (std::optional<problem_t> problem = ParsePointList(value, last, e.points))
    LogFormattedWarningAtA(Offset(problem->where), problem->text, problem->text);
}

// Ties a point of the current object to a routing node. The checks run from the point index to the
// node id, and no node is created until both are usable.
void CTxtLoader::ParseNodKey(std::string_view line) {
  const char *at = line.data();
  const char *value = at + ValueStart(line), *last = at + line.size();
  nod_value_t r = ParseNodValue(value, last);
  if (!r.point_index) {
    LogWarningAtA(Offset(at), "Unexpected format of 'NodX'.");
    return;
  }
  // Indexes count from 0 and refer to the points of the first element, so the node line must
  // follow the object's first Data line.
  if (element_count_ == 0 || *r.point_index >= elements_[0].points.size()) {
    LogWarningAtA(Offset(at), "Unexpected index of point.");
    return;
  }
  if (!r.node_id) {
    LogWarningAtA(Offset(at), "Unexpected format of 'NodX'.");
    return;
  }
  // Only a warning: the reference is still made, with the flag as the parser left it.
  if (r.flag_missing) LogWarningAtA(Offset(at), "Unexpected format of 'NodX'.");
  routing_node_t *node = FindOrCreateRoutingNode(*r.node_id);
  // The node is shared by every object that names its id, so the last line read for it decides the
  // flag.
  node->flag = r.flag;
  node_refs_.push_back(node_ref_t{*r.point_index, node});
}

namespace {

// Fibonacci hashing: consecutive ids spread over the whole table.
size_t NodeSlot(uint32_t id, size_t mask) { return (static_cast<size_t>(id) * 0x9E3779B97F4A7C15ull >> 32) & mask; }

// Linear probing: a taken slot leads to the next one, and from the last slot back to slot 0. The
// table size must be a power of two for the mask to work, one slot must be free or the loop would
// not end, and the node must not be in the table yet.
void PlaceNode(std::vector<routing_node_t *> &slots, routing_node_t *node) {
  const size_t mask = slots.size() - 1;
  size_t i = NodeSlot(node->id, mask);
  while (slots[i]) i = (i + 1) & mask;
  slots[i] = node;
}

}  // namespace

// Returns the one node of the map with this id, for roads and restrictions alike, creating it on
// first mention. The table holds pointers into map_->nodes, so that container must not move its
// elements.
routing_node_t *CTxtLoader::FindOrCreateRoutingNode(uint32_t id) {
  if (!node_slots_.empty()) {
    const size_t mask = node_slots_.size() - 1;
    // Nothing is ever removed from the table, so the first free slot on the way proves that the id
    // is new.
    for (size_t i = NodeSlot(id, mask); node_slots_[i]; i = (i + 1) & mask)
      if (node_slots_[i]->id == id) return node_slots_[i];
  }
  // At most three quarters full, so a probe always ends at a free slot.
  if ((node_count_ + 1) * 4 > node_slots_.size() * 3) {
    // With 1024 slots the 769th node triggers the growth, as 769 * 4 = 3076 exceeds 1024 * 3 =
    // 3072. Doubling keeps the size a power of two; the mask changes with it, so each node has to
    // be placed afresh.
    std::vector<routing_node_t *> grown(node_slots_.empty() ? 1024 : node_slots_.size() * 2, nullptr);
    for (routing_node_t *n : node_slots_)
      if (n) PlaceNode(grown, n);
    node_slots_.swap(grown);
  }
  map_->nodes.emplace_back();
  routing_node_t *node = &map_->nodes.back();
  node->id = id;
  PlaceNode(node_slots_, node);
  ++node_count_;
  return node;
}

// Moves what the key lines gathered for the current object into it: the address, the node
// references and the elements. Must run before state_ is reset, and leaves the buffers empty for
// the next object.
void CTxtLoader::EndObject(const char *end_position) {
  ResolvePostalAddress();
  map_object_t &o = Current();
  if (!node_refs_.empty()) {
    counted_array<node_ref_t> &refs = Extra().nodes;
    size_t n = refs.size();
    refs.resize(n + node_refs_.size());
    std::copy(node_refs_.begin(), node_refs_.end(), refs.begin() + n);
    node_refs_.clear();
  }
  if (element_count_ != 0) {
    o.elements.resize(element_count_);
    // Swapping hands over the point arrays without copying them, and the buffer gets the object's
    // fresh, empty elements back, ready for the next object.
    for (size_t i = 0; i < element_count_; ++i) SwapElements(o.elements[i], elements_[i]);
    element_count_ = 0;
    if (state_ == state_t::polygon) MarkPolygonHoles(o.elements);
  }
  // Lies behind the [END] line, or at the next section's header when [END] was missing.
  o.source_end_offset = static_cast<int32_t>(Offset(end_position));
}

// Decides by file order which contours are holes. Each one is tested against the latest outer
// contour: for A, B inside A, C outside A and D inside C, the marks are 0, 1, 0, 1, because C
// became the outer contour before D was tested.
void CTxtLoader::MarkPolygonHoles(counted_array<object_element_t> &elements) {
  object_element_t *outer = nullptr;
  for (object_element_t &e : elements) {
    e.length_or_area = PolygonArea(point_span(e.points.data(), e.points.size()));
    // The first element is taken as outer without any test.
    if (!outer) {
      outer = &e;
      e.hole = 0;
      continue;
    }
    // Fewer than three points enclose nothing, so such an element is no hole and does not replace
    // the outer contour either.
    if (e.points.size() < 3) {
      e.hole = 0;
      continue;
    }
    e.hole = IsElementInside(e, *outer) ? 1 : 0;
    if (!e.hole) outer = &e;
  }
}

// Turns the names gathered for the object into a city of the map, creating country, region and
// city as needed. Without a city name, given or default, region and country names are dropped,
// since an address hangs on its city.
void CTxtLoader::ResolvePostalAddress() {
  if (pending_city_.empty()) pending_city_ = default_city_;
  if (!pending_city_.empty()) {
    if (pending_region_.empty()) pending_region_ = default_region_;
    if (pending_country_.empty()) pending_country_ = default_country_;
    // All three names form the key, so towns of the same name in different regions stay separate
    // cities.
    auto key = std::make_tuple(pending_city_, pending_region_, pending_country_);
    auto cached = postal_cache_.find(key);
    if (cached != postal_cache_.end()) {
      Extra().city = cached->second;
    } else {
      country_t *country = nullptr;
      // This walk over the lists happens only for a combination not met before; the cache answers
      // repeated addresses.
      for (country_t &c : map_->countries)
        if (!c.deleted && c.name == pending_country_) {
          country = &c;
          break;
        }
      if (!country) {
        map_->countries.emplace_back();
        country = &map_->countries.back();
        country->name = pending_country_;
      }
      region_t *region = nullptr;
      for (region_t &r : map_->regions)
        if (!r.deleted && r.country == country && r.name == pending_region_) {
          region = &r;
          break;
        }
      if (!region) {
        map_->regions.emplace_back();
        region = &map_->regions.back();
        region->name = pending_region_;
        region->country = country;
      }
      // A combination missing from the cache gets a new city without a search through the existing
      // ones. It is not entered in cities_, so the numbers used by CityIdx lines still count just
      // the listed cities.
      map_->cities.emplace_back();
      city_t *city = &map_->cities.back();
      city->name = pending_city_;
      city->region = region;
      postal_cache_.emplace(std::move(key), city);
      Extra().city = city;
    }
  }
  // Cleared even when no city was found, so that no name carries over to the next object.
  pending_city_ = pending_region_ = pending_country_ = pstring();
}

// ---- Postal sections and restrictions -------------------------------------------------------

void CTxtLoader::ParsePostalKey(std::string_view line) {
  // The classifier works by section, so the state is mapped back to one; ParseLine calls this for
  // the five postal states only, which makes highways the remaining case.
  section_t section = state_ == state_t::countries   ? section_t::countries
                      : state_ == state_t::regions   ? section_t::regions
                      : state_ == state_t::cities    ? section_t::cities
                      : state_ == state_t::zip_codes ? section_t::zip_codes
                                                     : section_t::highways;
  postal_key_line_t key = ClassifyPostalKey(section, line);
  if (key.key == postal_key_t::none) return;
  const char *at = line.data();
  std::string_view text = TextValue(line);
  if (key.key == postal_key_t::item) {
    // The next item of a list, numbered from 1 in this file; null (after the warning) when
    // the number is not the next one.
    auto add = [&](auto &list, auto &numbered, const char *warning) -> decltype(&list.back()) {
      // The number must continue the list: after item 1, item 3 is refused, and so is item 4,
      // because the count is still 1. `numbered` is used instead of the map's list, which may also
      // hold items made from address names.
      if (key.n != numbered.size() + 1) {
        // Each text counts under its own limit, not under one shared "%s".
        LogFormattedWarningAtA(Offset(at), warning, warning);
        return nullptr;
      }
      // Holds the address of the element just added, so position n - 1 always belongs to number n
      // of the file.
      numbered.push_back(&list.emplace_back());
      return numbered.back();
    };
    switch (section) {
      case section_t::countries:
        if (country_t *c = add(map_->countries, countries_, "Unexpected index of 'Country'.")) SetNamed(*c, text);
        return;
      case section_t::regions:
        if (region_t *r = add(map_->regions, regions_, "Unexpected index of 'Region'.")) SetNamed(*r, text);
        return;
      case section_t::cities:
        if (city_t *c = add(map_->cities, cities_, "Unexpected index of 'City'.")) c->name = Text(text);
        return;
      case section_t::highways:
        if (highway_t *h = add(map_->highways, highways_, "Unexpected index of 'Highway'.")) h->name = Text(text);
        return;
      default:
        if (zip_t *z = add(map_->zips, zips_, "Unexpected index of 'ZipCode'.")) z->name = Text(text);
        return;
    }
  }
  // CountryIdx<n>= or RegionIdx<n>= for the item read last.
  const char *value = at + ValueStart(line), *last = at + line.size();
  const char *p = value;
  // Something that is no number becomes 0, which the range checks below reject with a warning.
  uint32_t v = ParseUInt(p, last).value_or(0);
  if (section == section_t::regions) {
    if (key.n != regions_.size()) LogWarningAtA(Offset(at), "Unexpected index of 'CountryIdx'.");
    // The reference is resolved at once, so countries must be read before the regions that name
    // them. A wrong index on the left of the line was only warned about; the value still goes to
    // the region read last.
    if (v >= 1 && v <= countries_.size() && !regions_.empty())
      regions_.back()->country = countries_[v - 1];
    else
      LogWarningAtA(Offset(at), "Unexpected value of 'CountryIdx'.");
    return;
  }
  size_t items = section == section_t::cities ? cities_.size() : highways_.size();
  if (key.n != items) LogWarningAtA(Offset(at), "Unexpected index of 'RegionIdx'.");
  // Regions likewise have to precede the cities and highways that refer to them. The test of
  // `items` keeps back() off an empty vector.
  if (v >= 1 && v <= regions_.size() && items != 0) {
    if (section == section_t::cities)
      cities_.back()->region = regions_[v - 1];
    else
      highways_.back()->region = regions_[v - 1];
  } else {
    LogWarningAtA(Offset(at), "Unexpected value of 'RegionIdx'.");
  }
}

void CTxtLoader::ParseRestrictKey(std::string_view line) {
  const char *at = line.data();
  const char *value = at + ValueStart(line), *last = at + line.size();
  // Roads and times belong to the restriction of this section only: a section without its
  // own TraffPoints= never changes the previous restriction.
  bool has_own = restrictions_.size() > restrictions_at_section_;
  switch (ClassifyRestrictKey(line)) {
    case restrict_key_t::traff_points: {
      // Set before the line is checked, so a malformed one gets its own warning and not a second
      // one from EndRestriction.
      traff_points_seen_ = true;
      uint32_t ids[3];
      const char *stop = nullptr;
      // `stop` is left where the list ended, so the warning points at the spot inside the line and
      // not at its start.
      if (ParseIdList(value, last, ids, 3, &stop) != 3) {
        LogWarningAtA(Offset(stop), "Unexpected format of 'TraffPoints'.");
        return;
      }
      // Enters the map without its roads; ResolveRestrictions later fills them in or removes the
      // restriction again.
      map_->restrictions.emplace_back();
      restriction_t &r = map_->restrictions.back();
      r.from_node = FindOrCreateRoutingNode(ids[0]);
      r.via_node = FindOrCreateRoutingNode(ids[1]);
      r.to_node = FindOrCreateRoutingNode(ids[2]);
      // Keys that stood ahead of this line in the section had no restriction to go to and were
      // saved up; they move to the new one here.
      r.other_keys = std::move(restrict_keys_before_);
      restrict_keys_before_ = pstring();
      // The zeros are placeholders for the road ids; has_roads tells whether a TraffRoads line has
      // replaced them.
      restrictions_.push_back({&r, 0, 0, false});
      return;
    }
    case restrict_key_t::traff_roads: {
      uint32_t ids[2];
      const char *stop = nullptr;
      size_t n = ParseIdList(value, last, ids, 2, &stop);
      if (n == 0) {
        LogWarningAtA(Offset(stop), "Unexpected format of 'TraffRoads'.");
      } else if (n == 1) {
        LogWarningAtA(Offset(at), "Unexpected format of 'TraffRoads'.");
      } else if (!has_own) {
        LogWarningAtA(Offset(stop), "Unexpected order of attributes in [RESTRICT].");
      } else {
        // The ids are only noted, since the roads themselves may stand further down in the file.
        // With two TraffPoints lines in a section, the later restriction receives them.
        pending_restriction_t &p = restrictions_.back();
        p.from_road = ids[0];
        p.to_road = ids[1];
        p.has_roads = true;
      }
      return;
    }
    case restrict_key_t::time: {
      if (!has_own) {
        LogWarningAtA(Offset(at), "Unexpected order of attributes in [RESTRICT].");
        return;
      }
      std::string_view text = TextValue(line);
      // An empty value leaves an earlier time in place.
      if (!text.empty()) restrictions_.back().restriction->time = Text(text);
      return;
    }
    case restrict_key_t::other:
      // Nod= is written from the nodes; other keys stay with the restriction they follow.
      if (StartsWithNoCase(line, "Nod=")) return;
      if (has_own)
        restrictions_.back().restriction->other_keys.append(line.data(), line.size());
      else
        restrict_keys_before_.append(line.data(), line.size());
      return;
  }
}

void CTxtLoader::EndRestriction() {
  // A section that made no restriction of its own is dropped, never merged into another.
  if (!traff_points_seen_)
    LogWarningAtA(Offset(restrict_header_), "[RESTRICT] without 'TraffPoints'. It will be ignored.");
  traff_points_seen_ = false;
}

// Runs after the last line, when every RoadID is known. Replaces the noted road ids by objects,
// removes restrictions whose roads can't be found, and frees the lookup tables.
void CTxtLoader::ResolveRestrictions() {
  // Node ids are no longer looked up once reading has ended. Just the table is freed; the nodes
  // belong to the map.
  node_slots_ = std::vector<routing_node_t *>();
  if (!restrictions_.empty())
    std::stable_sort(roads_.begin(), roads_.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  // The object of the last RoadID= line with this id, as in the file.
  auto road = [&](uint32_t id) -> map_object_t * {
    // The stable sort keeps equal ids in file order, and upper_bound stops behind the last of
    // them. For ids 5 (A), 7 (B), 5 (C) the order becomes A, C, B; looking up 5 stops at B, and
    // the entry before it is C.
    auto it = std::upper_bound(roads_.begin(), roads_.end(), id,
                               [](uint32_t v, const auto &entry) { return v < entry.first; });
    return it != roads_.begin() && (it - 1)->first == id ? (it - 1)->second : nullptr;
  };
  for (pending_restriction_t &p : restrictions_) {
    map_object_t *from = nullptr, *to = nullptr;
    // Without a TraffRoads line both pointers stay null, so the restriction is removed just like
    // one with an unknown road id.
    if (p.has_roads) {
      from = road(p.from_road);
      to = road(p.to_road);
    }
    if (from && to) {
      p.restriction->from_road = from;
      p.restriction->to_road = to;
      continue;
    }
    LogWarningA("Some [RESTRICT] refers to incorrect RoadID. It will be ignored.");
    // The pending entry knows its restriction only by address, hence the search. Erasing must
    // leave the other elements in place, as later entries still point to them; the loop ends at
    // once because `it` is no longer valid.
    for (auto it = map_->restrictions.begin(); it != map_->restrictions.end(); ++it)
      if (&*it == p.restriction) {
        map_->restrictions.erase(it);
        break;
      }
  }
  restrictions_.clear();
  // Assigning an empty vector gives the memory back, which clear() would not promise.
  roads_ = std::vector<std::pair<uint32_t, map_object_t *>>();
}

// ---- Custom datum ----------------------------------------------------------------------------

void CTxtLoader::ApplyCustomDatum(const custom_datum_t &datum) {
  ellipsoid_t ellipsoid;
  // The file states the inverse flattening but the ellipsoid takes the flattening itself: 298.3
  // becomes about 0.00335.
  InitEllipsoid(ellipsoid, pstring(), datum.semi_major_axis, static_cast<double>(1.0f / datum.inverse_flattening));
  // Only prepared here and applied by TransformToWgs84 after the last line. A further custom datum
  // line replaces it, so the points are shifted once.
  custom_datum_ = std::make_unique<CMolodensky_To_WGS84>(ellipsoid, datum.dx, datum.dy, datum.dz);
}

void CTxtLoader::TransformToWgs84() {
  // Null when no custom datum was accepted; the points then stay as they were read.
  if (!custom_datum_) return;
  LogMessage("Performing custom datum transformation to WGS 84...");
  // The transformation object itself is handed over as the operation to run on the map's points.
  ForEachMapPoint(*map_, *custom_datum_);
}
