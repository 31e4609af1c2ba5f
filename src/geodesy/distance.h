#pragma once
// Distance and initial bearing on WGS 84, and conversions from projected grid coordinates
// (transverse Mercator, Gauss-Krueger zones) to longitude and latitude.
#include <cstdint>

#include "foundation/geometry_types.h"
#include "geodesy/ellipsoid.h"

// Metres between two points: the chord between their earth-centred positions turned into an
// arc on a sphere of the first point's radius, so not exactly symmetric.
float GetDistance(const point_t &from, const point_t &to);

// Initial great-circle bearing in degrees, 0 = north, clockwise, in [0, 360). 0 for points
// closer than 0.000001 degrees in both coordinates; from a pole, 180 (north) or 0 (south).
float GetBearing(const point_t &from, const point_t &to);

// The inverse transverse Mercator series (USGS Professional Paper 1395). m0 is the meridian
// distance of the origin latitude in metres; with negate set, both offsets from the false
// origin change sign. Writes longitude (x) and latitude (y) in degrees.
void InverseTransverseMercator(const ellipsoid_t &e, double k0, double false_easting, double false_northing,
                               double central_meridian, double m0, double easting, double northing, point_t &out,
                               bool negate);

// One transverse Mercator grid.
struct tm_grid_t {
  ellipsoid_t ellipsoid;
  // scale factor on the central meridian
  double k0 = 1;
  // metres
  double false_easting = 0;
  double false_northing = 0;
  // degrees
  double central_meridian = 0;
  // meridian distance of the origin latitude, metres
  double m0 = 0;
  uint8_t negate = 0;

  // Easting (x) and northing (y) in metres become longitude and latitude in degrees.
  void GridToGeographic(point_t &p) const;
};

// One 6-degree Gauss-Krueger zone on Krasovsky 1940.
struct gk_zone_t {
  // zone number n: central meridian 6n - 3 degrees, eastings prefixed with n million metres
  int32_t zone = 0;
  // metres, beside the zone prefix (usually 500000)
  float false_easting = 500000;

  // Easting with its zone prefix (x) and northing (y) in metres become longitude and latitude.
  void GaussKruegerToGeographic(point_t &p) const;
};
