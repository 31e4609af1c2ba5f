#pragma once
// A small GPX reader for the expected values that another program wrote beside our test
// files: waypoints, routes and tracks with name, position, elevation and time. Just enough
// XML for those files; not a GPX loader.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/pstring.h"

namespace trova_test {

struct gpx_point_t {
  std::string name;  // Latin-1 bytes (the files' UTF-8 decoded)
  // The name, comment and description as the file has them: UTF-8, XML entities not decoded.
  std::string utf8_name;
  std::string cmt;
  std::string desc;
  double lat = 0;
  double lon = 0;
  bool has_ele = false;
  double ele = 0;
  bool has_time = false;
  int64_t time = 0;  // seconds since 1970 UTC
  double time_fraction = 0;  // of the second, from the time's decimals
};

struct gpx_path_t {
  std::string name;
  std::vector<gpx_point_t> points;
};

struct gpx_t {
  std::vector<gpx_point_t> waypoints;
  std::vector<gpx_path_t> routes;
  // Every segment of a track joined into one list of points.
  std::vector<gpx_path_t> tracks;
};

gpx_t ReadGpx(const std::string &path);

// A text as Latin-1 bytes, each unit narrowed to its low byte (the 8-bit rule of the maps).
std::string Latin1(const pstring &text);

// A float position against the other program's value: 1e-6 degrees beyond the float grid
// (a float holds about 4e-6 degrees at 50 degrees latitude).
inline bool NearDegrees(float ours, double theirs) {
  double ulp = std::nextafter(std::fabs(static_cast<float>(theirs)), 1e9f) - std::fabs(static_cast<float>(theirs));
  return std::fabs(ours - theirs) <= 1e-6 + 2 * ulp;
}

}  // namespace trova_test
