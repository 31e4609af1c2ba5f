/*
 * Writes a map as Polish text and, in the same pass, renumbers and re-anchors it in memory.
 * SavePolishMap drives the work: header, postal sections, restrictions, preserved sections,
 * objects, attachment lines, then a flush and an error check. The order matters: postal items get
 * their index while being written, and later sections and objects quote it, while restricted roads
 * need an ID before the restrictions go out. CWriter carries the text, and its buffered file also
 * supplies the offsets stored in the objects. Objects and restrictions share IsWrittenObject, so a
 * restriction does not name a road left out of the file.
 */
#include "formats/polish/txt_saver.h"

#include <cmath>
#include <string>
#include <string_view>

#include "formats/buffered_file.h"
#include "foundation/codepage.h"
#include "formats/message_log.h"
#include "formats/polish/txt_loader.h"
#include "formats/polish/txt_syntax.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "shell/shell_services.h"

using namespace polish;

namespace {

// Chains writes to one buffered file. Pick the text method by the value: a zero unit inside the
// string ends Text and Lines, but not Whole. Decimals, offsets, Printf and the error state are
// reached through f_ directly.
class CWriter {
 public:
  explicit CWriter(COutputFile &file) : f_(file) {}

  CWriter &operator<<(std::string_view s) {
    f_.Write(s.data(), static_cast<uint32_t>(s.size()));
    return *this;
  }
  CWriter &operator<<(uint32_t n) {
    f_.WriteUnsigned(n);
    return *this;
  }
  // Texts the format stores up to their first zero unit.
  CWriter &Text(const pstring &s) {
    f_.WriteText(s.c_str(), static_cast<uint32_t>(TextLength(s.c_str())));
    return *this;
  }
  // Texts written with their full length.
  CWriter &Whole(const pstring &s) {
    f_.WriteText(s.c_str(), static_cast<uint32_t>(s.length()));
    return *this;
  }
  // Lines kept as they were read, each ended with CR LF: a map that came with LF alone would
  // otherwise be saved with mixed line ends.
  CWriter &Lines(const pstring &s) {
    const char16_t *text = s.c_str();
    const size_t n = TextLength(text);
    size_t done = 0;
    for (size_t i = 0; i < n; ++i) {
      // For "a\nb\r\n" the LF at index 1 has no CR before it, so "a" and a fresh CR LF go out and
      // done becomes 2. The LF at index 4 follows a CR and is passed over, and the tail "b\r\n" is
      // written after the loop. The i > 0 test keeps a leading LF from reading before the text.
      if (text[i] != u'\n' || (i > 0 && text[i - 1] == u'\r')) continue;
      f_.WriteText(text + done, static_cast<uint32_t>(i - done));
      f_.Write("\r\n", 2);
      done = i + 1;
    }
    // Text that lacks a final line end gets none here, so a caller that appends a section end must
    // hand over complete lines.
    f_.WriteText(text + done, static_cast<uint32_t>(n - done));
    return *this;
  }
  CWriter &Hex(uint32_t n) {
    f_.WriteHex(n);
    return *this;
  }
  // Latitude comes first in the file, while points hold it in y, so callers pass y before x. The
  // number of decimals is whatever SetDecimals last set.
  CWriter &Point(float lat, float lon) {
    f_.WriteReal(lat);
    f_.Write(",", 1);
    f_.WriteReal(lon);
    return *this;
  }

  CBufferedFile f_;
};

// Keeps the low byte of each unit and stops at the first zero, giving Printf the byte string its
// %s needs.
std::string Narrow(const pstring &s) {
  std::string out;
  for (const char16_t *p = s.c_str(); *p; ++p) out += static_cast<char>(*p & 0xFF);
  return out;
}

// The mark is left out when there is no abbreviation, so SplitAbbreviation reads back a plain
// name.
void WriteNameAndAbbreviation(CWriter &w, const pstring &name, const pstring &abbreviation) {
  w.Whole(name);
  if (!abbreviation.empty()) w << kAbbreviationMark;
  w.Whole(abbreviation);
}

// The one test for what the object loop writes. IsRestrictionWritable uses it as well; a separate
// test there could let a restriction point at a road missing from the file.
bool IsWrittenObject(const map_object_t &o) {
  return !IsObjectHidden(o) && !(o.flags & (kObjWaypoint | kObjTrack | kObjRoute));
}

void WriteHeader(CWriter &w, map_data_t &map, uint32_t &digits) {
  const map_header_t &h = map.header;
  w << "ID=";
  w.Text(h.id) << "\r\nName=";
  w.Text(h.name) << "\r\n";
  // A map without a type set and one with the Garmin set both leave the line out.
  if (map.type_set != &GarminTypeSet && map.type_set) {
    w << "TypeSet=";
    w.Text(pstring(map.type_set->name)) << "\r\n";
  }
  if (h.elevation_unit == 1) w << "Elevation=M\r\n";
  // Index 0, 1 or 2 picks N, G or F, the same pairs ParsePreprocess reads. The range test also
  // guards the index into the literal.
  if (h.preprocess >= 0 && h.preprocess <= 2) w << "Preprocess=" << std::string_view(&"NGF"[h.preprocess], 1) << "\r\n";
  // The map compiler reads a map without CodePage= as UTF-8 and refuses the number 65001.
  if (h.code_page != 0 && h.code_page != kUtf8CodePage) w << "CodePage=" << uint32_t{h.code_page} << "\r\n";
  // Coding 6 is expressed by leaving the line out; a value other than 6 and 9 is written as 10.
  if (h.label_coding == 9)
    w << "LblCoding=9\r\n";
  else if (h.label_coding != 6)
    w << "LblCoding=10\r\n";
  w << "TreSize=" << static_cast<uint32_t>(h.tre_size) << "\r\nTreMargin=";
  w.f_.WriteReal(h.tre_margin);
  w << "\r\nRgnLimit=" << static_cast<uint32_t>(h.region_limit) << "\r\n";
  if (h.transparent) w << "Transparent=Y\r\n";
  w << (h.poi_index ? "POIIndex=Y\r\n" : "POIIndex=N\r\n");
  if (!h.poi_number_first) w << "POINumberFirst=N\r\n";
  if (!h.poi_zip_first) w << "POIZipFirst=N\r\n";
  if (h.mg) w << "MG=Y\r\n";
  if (h.numbering) w << "Numbering=Y\r\n";
  if (h.routing) w << "Routing=Y\r\n";
  if (!h.copyright.empty()) {
    w << "Copyright=";
    w.Text(h.copyright) << "\r\n";
  }
  for (const auto &[key, value] : h.other_keys) {
    w.Whole(key) << "=";
    w.Whole(value) << "\r\n";
  }
  if (!map.bits.empty()) w << "Levels=" << static_cast<uint32_t>(map.bits.size()) << "\r\n";
  for (size_t i = 0; i < map.bits.size(); ++i) {
    w << "Level" << static_cast<uint32_t>(i) << "=" << map.bits[i] << "\r\n";
    // Finer levels need a sixth digit; what came before keeps its digits.
    if (map.bits[i] > 24 && map.coord_digits <= 5 && digits < 6) {
      digits = 6;
      w.f_.SetDecimals(digits);
    }
  }
  for (size_t i = 0; i < map.zoom.size(); ++i) w << "Zoom" << static_cast<uint32_t>(i) << "=" << map.zoom[i] << "\r\n";
}

// Each list is numbered from 1 without gaps: of three zips with the second deleted, the first gets
// 1 and the third 2. Countries must come before regions, and regions before cities and highways,
// because each child writes the index its parent was given moments earlier. The same indexes are
// used later by WriteObject.
void WritePostalSections(CWriter &w, map_data_t &map) {
  int32_t n;
  if (!map.countries.empty()) {
    w << "[Countries]\r\n";
    n = 1;
    for (country_t &c : map.countries) {
      if (c.deleted) continue;
      c.index = n++;
      w << "Country" << static_cast<uint32_t>(c.index) << "=";
      WriteNameAndAbbreviation(w, c.name, c.abbreviation);
      w << "\r\n";
    }
    w << "[END-Countries]\r\n\r\n";
  }
  if (!map.regions.empty()) {
    w << "[Regions]\r\n";
    n = 1;
    for (region_t &r : map.regions) {
      // Regions that fail this test keep their old index and are not written. The test has to
      // precede the use of r.country below.
      if (!IsRegionUsable(&r)) continue;
      r.index = n++;
      w << "Region" << static_cast<uint32_t>(r.index) << "=";
      WriteNameAndAbbreviation(w, r.name, r.abbreviation);
      w << "\r\nCountryIdx" << static_cast<uint32_t>(r.index) << "=" << static_cast<uint32_t>(r.country->index)
        << "\r\n";
    }
    w << "[END-Regions]\r\n\r\n";
  }
  if (!map.cities.empty()) {
    w << "[Cities]\r\n";
    n = 1;
    for (city_t &c : map.cities) {
      // WriteObject applies the same test before CityIdx, so an object does not quote a city
      // skipped here.
      if (IsAddressChainBroken(c)) continue;
      c.index = n++;
      w << "City" << static_cast<uint32_t>(c.index) << "=";
      w.Whole(c.name) << "\r\nRegionIdx" << static_cast<uint32_t>(c.index) << "="
                      << static_cast<uint32_t>(c.region->index) << "\r\n";
    }
    w << "[END-Cities]\r\n\r\n";
  }
  if (!map.zips.empty()) {
    w << "[ZipCodes]\r\n";
    n = 1;
    for (zip_t &z : map.zips) {
      if (z.deleted) continue;
      z.index = n++;
      w << "ZipCode" << static_cast<uint32_t>(z.index) << "=";
      w.Whole(z.name) << "\r\n";
    }
    w << "[END-ZipCodes]\r\n\r\n";
  }
  if (!map.highways.empty()) {
    w << "[Highways]\r\n";
    n = 1;
    for (highway_t &h : map.highways) {
      if (IsAddressChainBroken(h)) continue;
      h.index = n++;
      w << "Highway" << static_cast<uint32_t>(h.index) << "=";
      w.Whole(h.name) << "\r\nRegionIdx" << static_cast<uint32_t>(h.index) << "="
                      << static_cast<uint32_t>(h.region->index) << "\r\n";
    }
    w << "[END-Highways]\r\n\r\n";
  }
}

// A restriction is written only whole: three nodes and two roads that the file will hold.
bool IsRestrictionWritable(const restriction_t &r) {
  return r.from_node && r.via_node && r.to_node && r.from_road && r.to_road && IsWrittenObject(*r.from_road) &&
         IsWrittenObject(*r.to_road);
}

// Roads a restriction names need a RoadID in the file, or the restriction cannot be read back.
void GiveRestrictedRoadsIds(map_data_t &map) {
  // Starting at -1 makes 0 the first ID when no road has one. With 41 as the highest ID in use,
  // the next road gets 42. The search covers hidden objects too, so their IDs are not handed out
  // twice.
  int64_t highest = -1;
  for (const object_list_t &list : map.lists)
    for (const map_object_t &o : list.objects)
      if (o.extra && o.extra->road_id > highest) highest = o.extra->road_id;
  for (restriction_t &r : map.restrictions) {
    if (!IsRestrictionWritable(r)) continue;
    for (map_object_t *road : {r.from_road, r.to_road}) {
      object_extra_t &extra = GetObjectExtra(&road->extra);
      // A road named twice is numbered once, since its ID is no longer negative the second time.
      // When the IDs reach INT32_MAX the road stays without one, and WriteRestrictions then drops
      // the restriction with a warning.
      if (extra.road_id < 0 && highest < INT32_MAX) extra.road_id = static_cast<int32_t>(++highest);
    }
  }
}

void WriteRestrictions(CWriter &w, map_data_t &map) {
  for (restriction_t &r : map.restrictions) {
    // Reading extra without a null test relies on GiveRestrictedRoadsIds having run first, because
    // it visits the roads of each writable restriction. IsRestrictionWritable must stay first in
    // the condition, as it checks the road pointers.
    if (!IsRestrictionWritable(r) || r.from_road->extra->road_id < 0 || r.to_road->extra->road_id < 0) {
      LogWarningA("A turn restriction without its nodes or roads is not saved.");
      continue;
    }
    // The via node appears twice: alone in Nod= and as the middle one of the three in
    // TraffPoints=.
    w << "[Restrict]\r\nNod=" << r.via_node->id << "\r\nTraffPoints=" << r.from_node->id << "," << r.via_node->id
      << "," << r.to_node->id << "\r\nTraffRoads=" << static_cast<uint32_t>(r.from_road->extra->road_id) << ","
      << static_cast<uint32_t>(r.to_road->extra->road_id) << "\r\nTime=";
    w.Whole(r.time) << "\r\n";
    w.Lines(r.other_keys) << "[END-Restrict]\r\n\r\n";
  }
}

void WriteObject(CWriter &w, map_data_t &map, map_object_t &o, file_ref_t *new_file, bool new_naming) {
  o.flags &= static_cast<uint8_t>(~kObjModified);
  // The position is taken before the comment is written, so the object's range in the file runs
  // from its comment to the blank line after its end mark.
  o.source_line = w.f_.Line();
  o.source_offset = static_cast<int32_t>(w.f_.Total());
  o.source_file = new_file;
  if (!o.comment.empty()) {
    // FormatComment puts a semicolon before each line, without which the comment would be read as
    // keys. Lines then turns the bare LFs it leaves into CR LF.
    const std::string comment = FormatComment(o.comment.c_str(), o.comment.length());
    w.Lines(pstring(comment.data(), comment.size()));
  }
  bool city = (o.flags & kObjCity) != 0;
  w << ObjectSectionHeader(o.kind, city, new_naming) << "\r\nType=0x";
  w.Hex(SavedTypeCode(o.type_code, o.kind, city, new_naming)) << "\r\n";
  if (map.type_set && map.type_set->is_background_polygon && map.type_set->is_background_polygon(o))
    w << "Background=Y\r\n";
  // A label that begins with a zero unit counts as empty, because Text would write nothing for it.
  if (!o.label.empty() && o.label.c_str()[0]) {
    w << "Label=";
    w.Text(o.label) << "\r\n";
  }
  if (o.end_level != 0) w << EndLevelKey(new_naming) << uint32_t{o.end_level} << "\r\n";
  if (o.flags & kObjDirIndicator) w << "DirIndicator=1\r\n";
  if (city) w << "City=Y\r\n";
  object_extra_t *x = o.extra;
  if (x) {
    if (!x->house_number.empty()) (w << "HouseNumber=").Text(x->house_number) << "\r\n";
    if (!x->street_desc.empty()) (w << "StreetDesc=").Text(x->street_desc) << "\r\n";
    // These indexes are the ones WritePostalSections has just assigned. Items it skipped are
    // tested for again here, since their index is stale.
    if (x->city && !IsAddressChainBroken(*x->city)) w << "CityIdx=" << static_cast<uint32_t>(x->city->index) << "\r\n";
    if (x->zip && !x->zip->deleted) w << "ZipIdx=" << static_cast<uint32_t>(x->zip->index) << "\r\n";
    if (!x->phone.empty()) (w << "Phone=").Text(x->phone) << "\r\n";
    if (x->highway && !IsAddressChainBroken(*x->highway))
      w << "HighwayIdx=" << static_cast<uint32_t>(x->highway->index) << "\r\n";
  }
  for (object_element_t &e : o.elements) {
    // An element without points would give a Data line with empty brackets, so it is left out like
    // a deleted one.
    if (e.deleted || e.points.empty()) continue;
    e.source_offset = static_cast<int32_t>(w.f_.Total());
    w << "Data" << uint32_t{e.level} << "=(";
    for (size_t i = 0; i < e.points.size(); ++i) {
      if (i) w << "),(";
      w.Point(e.points[i].y, e.points[i].x);
    }
    w << ")\r\n";
  }
  for (object_point_t &p : o.points) {
    if (p.deleted) continue;
    p.source_offset = static_cast<int32_t>(w.f_.Total());
    w << PointItemKey(new_naming) << uint32_t{p.level} << "=(";
    w.Point(p.y, p.x) << ")\r\n";
  }
  if (x) {
    if (x->road_id != -1) w << "RoadID=" << static_cast<uint32_t>(x->road_id) << "\r\n";
    if (x->route_params != 0) w << "RouteParam=" << FormatRouteParam(x->route_params) << "\r\n";
    // Counts written references, so a skipped one leaves no gap: if the second of three has no
    // node, the lines are Nod1 and Nod2.
    uint32_t j = 0;
    for (const node_ref_t &ref : x->nodes) {
      // Node 0 would name a node no restriction or road shares.
      if (!ref.node) {
        LogWarningA("A routing node reference without its node is not saved.");
        continue;
      }
      w << "Nod" << ++j << "=" << ref.point_index << "," << ref.node->id << "," << uint32_t{ref.node->flag != 0}
        << "\r\n";
    }
    w.Lines(x->other_keys);
  }
  w << ObjectSectionEnd(o.kind, city, new_naming) << "\r\n\r\n";
  o.source_end_offset = static_cast<int32_t>(w.f_.Total());
}

}  // namespace

CMapSaver *CreateTxtSaver() { return new CTxtSaver(); }

// A null file or map gives false before the map is touched.
bool CTxtSaver::Save(COutputFile *file, const char16_t *path, map_data_t *map) {
  return file && map && SavePolishMap(*file, path, *map);
}

bool SavePolishMap(COutputFile &file, const char16_t *path, map_data_t &map) {
  CWriter w(file);
  map.source_files.emplace_back();
  file_ref_t *new_file = &map.source_files.back();
  new_file->name = path;
  new_file->detached = 0;
  new_file->attached = 0;
  // A negative digit count becomes a huge unsigned number here and so ends at 6 as well.
  uint32_t digits = static_cast<uint32_t>(map.coord_digits) > 6 ? 6 : static_cast<uint32_t>(map.coord_digits);
  w.f_.SetDecimals(digits);
  // Read once, so that section heads, keys and section ends of one file agree.
  bool new_naming = NewSectionNames;

  w << "; Generated by Pocket PC TROVA 1.1\r\n\r\n[IMG ID]\r\n";
  // A default header still gets its empty section, because LooksLikePolishMap looks for [IMG ID]
  // followed by an end line.
  if (!map.header_is_default) WriteHeader(w, map, digits);
  w << "[END-IMG ID]\r\n\r\n";
  map.header_end_offset = static_cast<int32_t>(w.f_.Total());
  WritePostalSections(w, map);
  GiveRestrictedRoadsIds(map);
  WriteRestrictions(w, map);
  for (const pstring &raw : map.preserved_sections) w.Lines(raw);
  w << "\r\n";

  uint32_t total = map.lists[0].count_added + map.lists[1].count_added + map.lists[2].count_added;
  uint32_t visited = 0;
  bool wtr = false;
  // The loop step also counts objects that are skipped, so progress moves on over them. With 49 of
  // 200 visited, 24.5 plus 0.5 is floored to 25 percent. A total of zero skips the division.
  for (map_object_t *o = map.first_in_file; o; o = o->next_in_file, ++visited) {
    if (!IsObjectHidden(*o) && IsWtrObject(*o)) wtr = true;
    if (!IsWrittenObject(*o)) continue;
    WriteObject(w, map, *o, new_file, new_naming);
    if (total)
      SetProgressPercent(static_cast<int32_t>(
          std::floor(static_cast<float>(visited) * 100.0f / static_cast<float>(total) + 0.5f)));
  }
  if (wtr)
    LogWarningA("Waypoints, tracks and routes are not part of the Polish format. Export them to keep them.");

  for (const image_t &image : map.attachments) {
    if (image.detached || image.overlap_piece) continue;
    w.f_.Printf(";@IMAGE,\"%s\",%.6f,%.6f\r\n", Narrow(image.name).c_str(), image.value1, image.value2);
  }
  for (const file_ref_t &source : map.source_files) {
    // The file being written has attached set to 0, so it does not list itself.
    if (source.detached || !source.attached) continue;
    w << ";@FILE,\"";
    w.Text(source.name) << "\"\r\n";
  }
  // Must come before the error test, or a failure while writing the last buffered bytes would go
  // unseen.
  w.f_.Flush();
  if (w.f_.Error()) {
    ShowError("File has been written partialy.\nThis may be caused by disk overflow.");
    return false;
  }
  return true;
}
