#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "geodesy/distance.h"

namespace {

std::string Fixed(const char *format, float v) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<double>(v));
  return text;
}

TEST(Distance, ReferenceValues) {
  struct row_t {
    point_t from, to;
    const char *metres;
  } rows[] = {
      {{0, 0}, {1, 0}, "111319.49"},
      {{0, 0}, {0, 1}, "110574.37"},
      {{0, 0}, {0, 0}, "0.00"},
      {{12.5f, -40}, {12.5f, -40}, "0.00"},
      // the ends of an equatorial diameter: pi * a
      {{0, 0}, {180, 0}, "20037508.00"},
      // Such diameters could round the half chord above the radius, and asin gave NaN.
      {{-178.5f, 0}, {1.5f, 0}, "20037508.00"},
      {{-179.8f, 0}, {0.2f, 0}, "20037508.00"},
  };
  for (const row_t &r : rows)
    EXPECT_EQ(Fixed("%.2f", GetDistance(r.from, r.to)), r.metres)
        << r.from.x << "," << r.from.y << " to " << r.to.x << "," << r.to.y;
}

TEST(Distance, TheSphereIsTheFirstPointsSoOnlyNearlySymmetric) {
  point_t a = {10, 0}, b = {11, 60};
  float ab = GetDistance(a, b), ba = GetDistance(b, a);
  EXPECT_NE(ab, ba);
  EXPECT_NEAR(ab, ba, ab * 0.01);
}

TEST(Bearing, ReferenceValues) {
  struct row_t {
    point_t from, to;
    const char *degrees;
  } rows[] = {
      {{0, 0}, {1, 0}, "90.00"},
      {{0, 0}, {0, 1}, "0.00"},
      {{0, 0}, {-1, 0}, "270.00"},
      {{0, 0}, {0, -1}, "180.00"},
      {{10, 50}, {11, 51}, "32.07"},
      // equal, or closer than 0.000001 degrees in both coordinates
      {{5, 5}, {5, 5}, "0.00"},
      {{5, 5}, {5.0000005f, 4.9999995f}, "0.00"},
      // from a pole
      {{20, 89.99999f}, {20, 0}, "180.00"},
      {{20, 89.99999f}, {-100, 89.99999f}, "180.00"},
      {{20, -89.99999f}, {20, -80}, "0.00"},
      // A hair west of north: b + 360 rounded up to 360, outside [0, 360).
      {{0, 0}, {-1e-7f, 1}, "0.00"},
  };
  for (const row_t &r : rows) {
    float b = GetBearing(r.from, r.to);
    EXPECT_EQ(Fixed("%.2f", b), r.degrees) << r.from.x << "," << r.from.y << " to " << r.to.x << "," << r.to.y;
    EXPECT_GE(b, 0);
    EXPECT_LT(b, 360);
  }
}

TEST(GridConversions, InverseTransverseMercatorOnItsCentralMeridianAndMirrored) {
  const ellipsoid_t &wgs = Wgs84Ellipsoid();
  point_t p;
  // UTM zone 33 north: the false easting lies on 15 degrees east, the equator at northing 0.
  InverseTransverseMercator(wgs, 0.9996, 500000, 0, 15, 0, 500000, 0, p, false);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 0);
  point_t east, mirrored;
  InverseTransverseMercator(wgs, 0.9996, 500000, 0, 15, 0, 600000, 5500000, east, false);
  InverseTransverseMercator(wgs, 0.9996, 500000, 0, 15, 0, 400000, -5500000, mirrored, true);
  EXPECT_EQ(east.x, mirrored.x);
  EXPECT_EQ(east.y, mirrored.y);
  EXPECT_GT(east.x, 15);
  EXPECT_NEAR(east.y, 49.6, 0.1);

  tm_grid_t grid;
  CopyEllipsoid(grid.ellipsoid, wgs);
  grid.k0 = 0.9996, grid.false_easting = 500000, grid.central_meridian = 15;
  point_t q = {600000, 5500000};
  grid.GridToGeographic(q);
  EXPECT_EQ(q.x, east.x);
  EXPECT_EQ(q.y, east.y);
}

TEST(GridConversions, GaussKruegerZonePrefix) {
  gk_zone_t zone;
  zone.zone = 4;
  point_t p = {4500000, 6000000};
  zone.GaussKruegerToGeographic(p);
  // On the central meridian of zone 4, 21 degrees east.
  EXPECT_EQ(p.x, 21);
  EXPECT_NEAR(p.y, 54.1, 0.1);
}

}  // namespace
