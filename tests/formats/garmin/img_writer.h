#pragma once
// Test-side writer of small IMG images: TRE, LBL, RGN (and NET) of sub-maps built from a
// description, in a container with a directory, blocks and an optional XOR key.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trova_test {

// Fields of a point's POI record; the record starts with the point's label.
struct test_poi_t {
  // -1: the fields follow the LBL's global flags; otherwise these flags are stored in the record.
  int local_flags = -1;
  // Raw bytes of the flagged fields, in order. Label references inside are given by name in
  // `street` (written as a 3-byte offset where the fields say so: see `street_at`).
  std::vector<uint8_t> fields;
  // When not empty, a 3-byte label reference of this text is inserted at byte `street_at` of fields.
  std::string street;
  size_t street_at = 0;
  // Flag bits OR'ed into that reference (exit data keeps flags in bits 22 and 23).
  uint32_t street_bits = 0;
};

struct test_object_t {
  uint8_t kind = 0;  // 0 point, 1 polyline, 2 polygon
  // Points: type byte; polylines 6 bits; polygons 7 bits.
  uint8_t type = 0;
  int subtype = -1;  // points: -1 none
  bool indexed = false;
  bool direction = false;
  // Polylines: every point carries one extra bit (written as 0).
  bool extra_bit = false;
  // Polylines and polygons: the label comes through this NET road record (index into roads).
  int road = -1;
  std::string label;
  // Map units, x longitude; points must sit on the subdivision's grid (multiples of 2^shift).
  std::vector<std::pair<int32_t, int32_t>> points;
  // Points only: POI properties, with bit 22 of the label field.
  bool has_poi = false;
  test_poi_t poi;
  // Bytes written instead of the bit stream, to show damaged streams (with `raw_base`).
  bool raw_stream = false;
  std::vector<uint8_t> stream;
  uint8_t raw_base = 0;
};

struct test_subdivision_t {
  uint32_t level = 0;
  int32_t centre_x = 0;
  int32_t centre_y = 0;
  uint16_t half_width = 0x100;
  uint16_t half_height = 0x100;
  std::vector<test_object_t> objects;
};

struct test_city_t {
  std::string label;
  // bits 0-13 region or country index (1-based), 14 country, 15 point reference
  uint16_t info = 0;
  uint8_t point = 0;
  uint16_t subdivision = 0;
};

struct test_exit_t {
  std::string label;
  bool last = false;
  uint8_t kind = 0;  // bits 0-3 facility type, 5-7 direction
  uint8_t facilities = 0;
};

struct test_map_t {
  uint8_t coding = 9;  // 6, 9 or 10
  uint8_t label_shift = 0;
  bool locked = false;
  // Per level, 0 the most detailed.
  std::vector<uint8_t> level_bits = {24};
  // Listed with the least detailed level first, as the TRE stores them.
  std::vector<test_subdivision_t> subdivisions;
  // Map units.
  int32_t north = 0x10000, east = 0x10000, south = -0x10000, west = -0x10000;
  std::vector<std::string> copyrights;
  uint16_t code_page = 1252;

  std::vector<std::string> countries;
  std::vector<std::pair<uint16_t, std::string>> regions;  // country index, label
  std::vector<test_city_t> cities;
  std::vector<std::string> zips;
  std::vector<std::pair<std::string, uint16_t>> highways;  // label, highway-data index
  std::vector<uint16_t> highway_regions;                   // highway data: region index
  std::vector<test_exit_t> exits;
  uint8_t global_poi_flags = 0;
  // NET road records: the label of each road.
  std::vector<std::string> roads;
  bool with_net = false;
};

struct test_subfile_t {
  std::string name;  // 8 characters
  std::string type;  // 3 characters
  std::vector<uint8_t> bytes;
};

// TRE, LBL and RGN (and NET when with_net) of one sub-map.
std::vector<test_subfile_t> BuildSubmap(const std::string &name, const test_map_t &map);

struct test_image_options_t {
  uint8_t xor_key = 0;
  // Block size 2^(e1 + e2).
  uint8_t e1 = 9, e2 = 0;
  std::string description = "Test map";
};

std::vector<uint8_t> BuildImage(const std::vector<test_subfile_t> &files, const test_image_options_t &options = {});

// The image behind 60 bytes of RGN file header.
std::vector<uint8_t> WrapAsRgnFile(const std::vector<uint8_t> &image);

// 6-bit label text: A-Z, 0-9, blank, lower case through 0x1B, "~[0x2a]" style control codes.
std::vector<uint8_t> Encode6BitCodes(const std::string &text);

// Where a sub-file of the image starts (its first block), for offsets in warnings.
uint32_t SubfileOffset(const std::vector<uint8_t> &image, const std::string &name, const std::string &type);

}  // namespace trova_test
