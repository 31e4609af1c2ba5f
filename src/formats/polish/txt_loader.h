#pragma once
// CTxtLoader reads a Polish-format map (.mp, .txt), the text input of the map compiler, into
// a fresh map. The file is 8-bit text in any code page (bytes are widened one by one, so they
// survive a load and a save); a byte-order mark (UTF-16 or UTF-8) refuses it. Sections:
// [IMG ID] header, objects in new ([POI], [POLYLINE], [POLYGON]) or old ([RGN10], [RGN20],
// [RGN40], [RGN80]) naming, postal lists, [Restrict], and unsupported or unknown sections,
// which are kept as raw text and written back.
//
// The loader never stops at a problem: each becomes a warning with the byte offset of its line,
// and the load goes on. Quirks of real files it copes with: end lines of any spelling close any
// section ([END], [END-RGN10] ...), a section may be left open at the end of the file, comments
// before an object belong to it, postal numbers may be missing or repeated, and Levels= may
// disagree with the Level lines that follow.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/pstring.h"
#include "formats/file_types.h"
#include "formats/polish/txt_syntax.h"
#include "model/map_data.h"

class CMolodensky_To_WGS84;

// The naming the Polish saver writes objects in: new ([POI] ...) while set. The loader sets or
// clears it at every object header, so the last file read decides.
extern std::atomic<bool> NewSectionNames;

// Levels a map may have; maps made from Garmin images or by inserting levels have more than
// the compiler's 10, and Level10=, Data10= ... must read back.
constexpr uint32_t kMaxPolishLevels = 16;

class CTxtLoader : public CMapLoader {
 public:
  CTxtLoader();
  ~CTxtLoader() override;
  CTxtLoader(const CTxtLoader &) = delete;
  CTxtLoader &operator=(const CTxtLoader &) = delete;

  // Looks at the first 64 KiB only.
  bool IsValid(const unsigned char *data, size_t size) override;
  // kLoadDone, kLoadInterrupted, or kLoadFailed for a byte-order mark.
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;

 private:
  enum class state_t {
    before_first,
    none,
    header,
    point,
    city_point,
    polyline,
    polygon,
    raw,
    countries,
    regions,
    cities,
    zip_codes,
    highways,
    restriction,
  };

  void Reset();
  const char *ParseLine(const char *line);
  void ParseSectionLine(std::string_view line, const char *line_end);
  void CloseSection(const char *end_position, const char *line);
  void ParseHeaderKey(std::string_view line);
  void BeginObject(state_t state, int kind, const char *header_line);
  void ParseObjectKey(std::string_view line);
  void ParseDataKey(std::string_view line, uint32_t level, bool origin);
  template <class T>
  T *NumberedItem(const std::vector<T *> &items, const char *value, const char *last, const char *line,
                  const char *not_decimal, const char *out_of_range);
  void ParseNodKey(std::string_view line);
  void EndObject(const char *end_position);
  void MarkPolygonHoles(counted_array<object_element_t> &elements);
  void ResolvePostalAddress();
  void ParsePostalKey(std::string_view line);
  void ParseRestrictKey(std::string_view line);
  void EndRestriction();
  void ApplyCustomDatum(const polish::custom_datum_t &datum);
  void TransformToWgs84();
  void ResolveRestrictions();
  routing_node_t *FindOrCreateRoutingNode(uint32_t id);
  map_object_t &Current();
  object_extra_t &Extra();
  int64_t Offset(const char *p) const { return p - begin_; }

  state_t state_ = state_t::before_first;
  map_data_t *map_ = nullptr;
  const char *begin_ = nullptr;
  const char *end_ = nullptr;
  file_ref_t *source_file_ = nullptr;
  int current_kind_ = 0;
  map_object_t *current_ = nullptr;
  int32_t line_number_ = 1;
  bool header_seen_ = false;
  const char *pending_comment_ = nullptr;
  const char *raw_start_ = nullptr;
  uint32_t header_counter_ = 0;
  // Reused from object to object; the first element_count belong to the current object.
  std::vector<object_element_t> elements_;
  size_t element_count_ = 0;
  // Node references of the current object, moved into its extra record at its end.
  std::vector<node_ref_t> node_refs_;
  // This file's postal items by their numbers (from 1).
  std::vector<country_t *> countries_;
  std::vector<region_t *> regions_;
  std::vector<city_t *> cities_;
  std::vector<zip_t *> zips_;
  std::vector<highway_t *> highways_;
  // Cities made from address names: city, region and country kept apart, so that empty parts
  // never make two addresses one.
  std::map<std::tuple<pstring, pstring, pstring>, city_t *> postal_cache_;
  pstring pending_city_, pending_region_, pending_country_;
  pstring default_city_, default_region_, default_country_;
  // Every RoadID= read, in file order; looked up (the last one of an id wins) only when the
  // file has restrictions.
  std::vector<std::pair<uint32_t, map_object_t *>> roads_;
  // The routing nodes of the file by id: open addressing over the nodes themselves, which
  // hold their ids, so a node costs one slot and no hash entry of its own. Null is a free slot.
  std::vector<routing_node_t *> node_slots_;
  size_t node_count_ = 0;
  // Restrictions of the file with the road ids they name, resolved after the last line.
  struct pending_restriction_t {
    restriction_t *restriction;
    uint32_t from_road;
    uint32_t to_road;
    bool has_roads;
  };
  std::vector<pending_restriction_t> restrictions_;
  // Of the open [Restrict] section: how many restrictions it began with.
  size_t restrictions_at_section_ = 0;
  // Keys of the open [Restrict] section met before its TraffPoints=.
  pstring restrict_keys_before_;
  const char *restrict_header_ = nullptr;
  bool traff_points_seen_ = false;
  // Built from Datum=Custom:...; the points are converted to WGS 84 after the last line.
  std::unique_ptr<CMolodensky_To_WGS84> custom_datum_;
};

// The loader factory of the "polish" file type.
CMapLoader *CreateTxtLoader();
