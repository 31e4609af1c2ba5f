#pragma once
// The listings beside the mkgmap images in tests/data/external/img (*.img.txt), read into objects that
// compare with what the decoder gives.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "formats/garmin/img_records.h"

namespace trova_test {

struct listed_object_t {
  uint8_t kind = 0;
  uint32_t level = 0;
  uint16_t type = 0;
  // 8-bit text as the LBL holds it, for the listing's coding (6: upper case, shield codes 0x2a..).
  std::string label;
  // Map units, x longitude.
  std::vector<std::pair<int32_t, int32_t>> points;

  bool operator<(const listed_object_t &o) const;
  bool operator==(const listed_object_t &o) const;
};

struct listing_t {
  int coding = 0;
  std::vector<std::string> copyrights;
  // bits per level, 0 the most detailed
  std::vector<int> level_bits;
  std::vector<listed_object_t> objects;
};

listing_t ReadListing(const std::string &path);

// The decoder's objects in the same form, labels narrowed; polygon rings are closed as the
// listing shows them.
std::vector<listed_object_t> ListDecoded(const img_submap_t &submap);

std::string Describe(const listed_object_t &o);
void PrintTo(const listed_object_t &o, std::ostream *os);

}  // namespace trova_test
