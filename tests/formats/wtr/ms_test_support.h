#pragma once
// Helpers of the W/T/R format tests: loading bytes through the real loaders, an output file
// in memory that can be told to fail, and the comparison of a loaded map with a GPX file.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_format.h"
#include "platform/file_io.h"

struct map_data_t;

namespace trova_test::wtr {

// Loads through CMpsLoader or CGdbLoader (after IsValid) into `map`; the load's result.
int32_t LoadBytes(const std::vector<unsigned char> &bytes, ms_format_t format, map_data_t *map);
int32_t LoadShared(const char *name, ms_format_t format, map_data_t *map);

// Waypoints (point objects in order), tracks and routes (polyline objects in order, tracks
// first in the file) as the GPX has them: names, positions, elevations, times; each route
// point is bound to the waypoint of its name.
// Text formats round times and altitudes: `seconds` and `metres` are the slack allowed then.
struct gpx_slack_t {
  int64_t seconds = 0;
  double metres = 1e-3;
};
void ExpectMapMatchesGpx(const map_data_t &map, const gpx_t &gpx, gpx_slack_t slack = {});

// A file in memory. With fail_after set, writes beyond that many bytes fail (a full disk).
class CMemoryFile : public COutputFile {
 public:
  explicit CMemoryFile(size_t fail_after = SIZE_MAX) : fail_after_(fail_after) {}
  uint32_t Write(const void *data, uint32_t count) override;
  bool Seek(uint32_t position) override;
  bool Close() override { return true; }
  uint32_t LastError() const override { return error_; }
  std::vector<unsigned char> bytes;

 private:
  size_t fail_after_;
  size_t pos_ = 0;
  uint32_t error_ = 0;
};

}  // namespace trova_test::wtr
