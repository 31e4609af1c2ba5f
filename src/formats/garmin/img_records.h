#pragma once
// Plain records that the IMG decoder fills: one image, its sub-maps, their objects and postal
// items. They hold no pointers into the image, so they outlive the file mapping; the loader turns
// them into map objects.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "foundation/pstring.h"

// One line for the message log, kept until the log can take it.
struct img_message_t {
  // false: an information line (no prefix, never counted).
  bool warning = false;
  // Byte offset in the image (not in an .rgn file), -1 when the line names none.
  int64_t offset = -1;
  // The warning's format text; its address identifies the warning for the log's per-format limit.
  const char *format = nullptr;
  // The formatted line, 8-bit text.
  std::string text;
};

// Offset in the image and size in bytes of each sub-file of one sub-map; offset 0 = absent.
struct img_submap_files_t {
  uint32_t rgn_offset = 0, rgn_size = 0;
  uint32_t tre_offset = 0, tre_size = 0;
  uint32_t lbl_offset = 0, lbl_size = 0;
  uint32_t net_offset = 0, net_size = 0;
  uint32_t nod_offset = 0, nod_size = 0;
};

enum : uint8_t { kImgPoint = 0, kImgPolyline = 1, kImgPolygon = 2 };

// What the LBL POI properties gave a point: the keys of its extra record.
struct img_poi_t {
  pstring street_desc;
  pstring house_number;
  pstring phone;
  // Indexes into the sub-map's cities, zip codes and highways; -1 = none.
  int32_t city = -1;
  int32_t zip = -1;
  int32_t highway = -1;
  // Polish-format key lines ("Exit1=0x3,N,0x5,label\r\n", "OvernightParking=1\r\n").
  pstring other_keys;
};

struct img_object_t {
  uint8_t kind = kImgPoint;
  // Points: type * 256 + sub-type; polylines 6 bits; polygons 7 bits.
  uint16_t type = 0;
  // Polyline direction bit (DirIndicator).
  bool direction = false;
  // An indexed point that a city record names; `city` is then its index in the sub-map's cities.
  bool is_city = false;
  int32_t city = -1;
  // Index into the sub-map's levels, 0 the most detailed.
  uint32_t level = 0;
  // Null or empty: no label.
  pstring label;
  // Degrees, x longitude; one point for a point object.
  point_vector points;
  // Record position in the image and its size in bytes.
  uint32_t offset = 0;
  uint32_t size = 0;
  // Only for points whose record refers to POI properties that gave something.
  std::unique_ptr<img_poi_t> poi;
};

struct img_country_t {
  pstring name;
  pstring abbreviation;
};
struct img_region_t {
  pstring name;
  pstring abbreviation;
  int32_t country = -1;
  bool deleted = false;
};
struct img_city_t {
  pstring name;
  int32_t region = -1;
  bool deleted = false;
};
struct img_zip_t {
  pstring name;
};
struct img_highway_t {
  pstring name;
  int32_t region = -1;
  bool deleted = false;
};

// Load results as the loaders report them.
enum : int { kImgDone = 0, kImgInterrupted = 1, kImgFailed = 3 };

struct img_submap_t {
  // The 8-character name of the sub-files.
  pstring name;
  img_submap_files_t files;
  int result = kImgFailed;
  bool locked = false;
  // Per level, 0 the most detailed. Empty when the sub-map could not be read (locked ones too).
  std::vector<uint8_t> level_bits;
  std::vector<uint8_t> level_zoom;
  // Header values of the map this sub-map becomes.
  uint32_t tre_size = 511;
  uint16_t code_page = 0;
  uint8_t lbl_coding = 6;
  pstring copyright;
  // Cleared by a background polygon (type 0x4B).
  bool transparent = true;
  // TRE bounds in degrees, grown over indexed points that lie outside.
  rect_t bounds = kEmptyRect;

  std::vector<img_country_t> countries;
  std::vector<img_region_t> regions;
  std::vector<img_city_t> cities;
  std::vector<img_zip_t> zips;
  std::vector<img_highway_t> highways;
  std::vector<img_object_t> objects;
};

struct img_image_t {
  // The byte the image was XORed with; 0 when stored plain.
  uint8_t xor_key = 0;
  uint16_t block_size = 0;
  uint32_t data_offset = 0;
  // Date of the last update.
  int year = 0;
  int month = 0;
  // The two description parts, trailing blanks dropped.
  pstring description;
  // Name of the first used directory entry.
  pstring first_entry_name;
  // Sub-maps read, in name order; incomplete ones are not listed.
  std::vector<img_submap_t> submaps;
  // kImgDone when any sub-map was read, kImgInterrupted, or kImgFailed.
  int result = kImgFailed;
  std::vector<img_message_t> messages;
};

struct img_decode_options_t {
  // Polled between labels and subdivisions; true stops the decoding with kImgInterrupted.
  std::function<bool()> interrupted;
};
