// Datum shifts against an independent implementation: Debian's cs2cs (PROJ), which applies
// the same published parameters as an exact Helmert transformation between earth-centred
// coordinates. cs2cs is given the table's own ellipsoids and shifts, so a difference is in
// our arithmetic, not in a datum's definition.
//
// Bound, per coordinate, in metres on the ground: half a unit in the last place of the float
// result (the stored point cannot be nearer: 0.21 m of latitude between 32 and 64 degrees, up
// to 0.85 m of longitude above 128 degrees), plus 0.05 m for the single-precision arithmetic,
// plus s^2 / a for the Molodensky formulas, which drop the terms of second order in the shift
// s (the length of the translation, plus a times the largest rotation for the two
// seven-parameter sets). In longitude those terms grow with tan(latitude), so there the last
// part is s^2 / a * (1 + |tan(latitude)|). The largest shift of the table (950 m) gives 0.14 m
// at mid-latitudes; a wrong sign, shift or ellipsoid is off by metres to hundreds of metres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "geodesy/datum_table.h"
#include "geodesy/distance.h"

namespace {

constexpr double kMetresPerDegree = 111320.0;
constexpr double kArithmeticBound = 0.05;
constexpr double kSecondsToRadians = M_PI / (180 * 3600);

// Spread over the globe: every term of the formulas (sin and cos of both angles) is far
// from zero at some of them, so a swapped or mis-signed shift shows.
const point_t kPoints[] = {
    {10.0f, 50.0f}, {-100.0f, 40.0f}, {140.0f, -35.0f}, {-60.5f, -20.25f},
    {35.0f, 70.0f}, {179.5f, 5.0f},   {-45.0f, 80.0f},  {0.0f, 0.0f},
};

double HalfUlp(float v) { return (std::nextafter(std::fabs(v), INFINITY) - std::fabs(v)) * 0.5; }

// The +towgs84 list of a row: three shifts, or seven parameters for the Helmert rows. Our
// rotations are in the coordinate-frame sense and +towgs84 takes position-vector ones, so
// their signs turn; the scale is given in parts per million.
std::string EllipsoidOf(const ellipsoid_t &e) {
  char text[100];
  std::snprintf(text, sizeof text, "+a=%.17g +rf=%.17g", e.a, 1 / e.f);
  return text;
}

std::string TowgsOf(const datum_def_t &def, const CTransformationBase *t) {
  char text[200];
  if (auto *h = dynamic_cast<const CHelmert_To_WGS84 *>(t)) {
    std::snprintf(text, sizeof text, "%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g", h->dx(), h->dy(), h->dz(), -h->rx(),
                  -h->ry(), -h->rz(), h->scale() * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.9g,%.9g,%.9g", def.dx, def.dy, def.dz);
  }
  return text;
}

// s^2 / a of the bound above.
double SecondOrderTerm(const datum_def_t &def, const CTransformationBase *t) {
  double translation = std::sqrt(def.dx * def.dx + def.dy * def.dy + def.dz * def.dz);
  double rotation = 0;
  if (auto *h = dynamic_cast<const CHelmert_To_WGS84 *>(t))
    rotation = std::max({std::fabs(h->rx()), std::fabs(h->ry()), std::fabs(h->rz())}) * kSecondsToRadians;
  double a = Wgs84Ellipsoid().a;
  double s = translation + a * rotation;
  return s * s / a;
}

struct lonlat_t {
  double lon, lat;
};

// cs2cs's results for the float points, from the system `from` to `to`.
template <size_t N>
std::vector<lonlat_t> RunCs2cs(const std::string &from, const std::string &to, const point_t (&points)[N]) {
  // The temporary folder is shared by every test run on the machine: one file per process.
  std::string input = testing::TempDir() + "cs2cs_points_" + std::to_string(getpid()) + ".txt";
  FILE *f = std::fopen(input.c_str(), "w");
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  for (const point_t &p : points) std::fprintf(f, "%.9g %.9g 0\n", p.x, p.y);
  std::fclose(f);
  std::string command = "cs2cs -f %.10f " + from + " +to " + to + " < " + input;
  FILE *out = popen(command.c_str(), "r");
  EXPECT_NE(out, nullptr) << command;
  if (!out) return {};
  std::vector<lonlat_t> result;
  double lon, lat, h;
  while (std::fscanf(out, "%lf %lf %lf", &lon, &lat, &h) == 3) result.push_back({lon, lat});
  EXPECT_EQ(pclose(out), 0) << command;
  return result;
}

TEST(DatumCrossCheck, EveryRowAgreesWithCs2csWithinTheMethodsBound) {
  int rows = 0;
  for (size_t i = 0; i < kDatumCount; ++i) {
    const datum_t &row = DatumTable()[i];
    if (!row.transformation) continue;
    ++rows;
    const datum_def_t &def = kDatumDefs[i];
    std::vector<lonlat_t> expected =
        RunCs2cs("+proj=longlat " + EllipsoidOf(*row.ellipsoid) + " +towgs84=" + TowgsOf(def, row.transformation),
                 "+proj=longlat +datum=WGS84", kPoints);
    ASSERT_EQ(expected.size(), std::size(kPoints)) << "row " << i;
    double second_order = SecondOrderTerm(def, row.transformation);
    for (size_t k = 0; k < expected.size(); ++k) {
      point_t p = kPoints[k];
      row.transformation->Transform(p);
      double lat = p.y * M_PI / 180;
      double metres_lon = kMetresPerDegree * std::cos(lat);
      double lat_err = std::fabs(p.y - expected[k].lat) * kMetresPerDegree;
      double lon_err = std::fabs(p.x - expected[k].lon) * metres_lon;
      double lat_bound = HalfUlp(p.y) * kMetresPerDegree + kArithmeticBound + second_order;
      double lon_bound =
          HalfUlp(p.x) * metres_lon + kArithmeticBound + second_order * (1 + std::fabs(std::tan(lat)));
      EXPECT_LE(lat_err, lat_bound) << "row " << i << " point " << k;
      EXPECT_LE(lon_err, lon_bound) << "row " << i << " point " << k;
    }
  }
  // every row but NAD83 and WGS 84
  EXPECT_EQ(rows, 67);
}

// The grid conversions against cs2cs's transverse Mercator on the same ellipsoid. Bound, in
// degrees, per coordinate: half a unit in the last place of the angle in float radians and of
// the float result, plus the angle times the relative error of the float degrees-per-radian
// constant (5.5e-8), plus 1e-8 degrees (1 mm) for the series within 4 degrees of the
// central meridian.
// cs2cs wraps longitudes past 180 degrees.
double LongitudeDifference(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

TEST(GridCrossCheck, TransverseMercatorAndGaussKruegerAgreeWithCs2cs) {
  const double constant_error = 1 - 57.2957763671875 / (180 / M_PI);
  auto bound = [&](float degrees, double offset_degrees) {
    float radians = static_cast<float>(offset_degrees * M_PI / 180);
    return HalfUlp(radians) * 180 / M_PI + HalfUlp(degrees) + std::fabs(offset_degrees) * constant_error + 1e-8;
  };
  const ellipsoid_t &krasovsky = EllipsoidTable()[kKrasovsky1940];
  const ellipsoid_t &bessel = EllipsoidTable()[kBessel1841];
  struct grid_t {
    const char *name;
    const ellipsoid_t &e;
    double k0, false_easting, false_northing, central_meridian;
  } grids[] = {
      {"UTM 33 north", Wgs84Ellipsoid(), 0.9996, 500000, 0, 15},
      {"UTM 19 south", Wgs84Ellipsoid(), 0.9996, 500000, 10000000, -69},
      {"Gauss-Krueger 3 on Bessel", bessel, 1, 3500000, 0, 9},
  };
  const point_t points[] = {{500000, 0}, {720000, 5650000}, {290000, 6100000}, {555555, 7800000},
                            {380000, 2000000}, {650000, 4400000}};
  for (const grid_t &g : grids) {
    char from[300];
    std::snprintf(from, sizeof from, "+proj=tmerc +lat_0=0 +lon_0=%.17g +k_0=%.17g +x_0=%.17g +y_0=%.17g %s",
                  g.central_meridian, g.k0, g.false_easting, g.false_northing, EllipsoidOf(g.e).c_str());
    point_t in[std::size(points)];
    for (size_t k = 0; k < std::size(points); ++k)
      in[k] = {static_cast<float>(points[k].x + g.false_easting - 500000),
               static_cast<float>(g.false_northing ? g.false_northing - points[k].y : points[k].y)};
    std::vector<lonlat_t> expected = RunCs2cs(from, "+proj=longlat " + EllipsoidOf(g.e), in);
    ASSERT_EQ(expected.size(), std::size(in)) << g.name;
    tm_grid_t grid;
    CopyEllipsoid(grid.ellipsoid, g.e);
    grid.k0 = g.k0, grid.false_easting = g.false_easting, grid.false_northing = g.false_northing;
    grid.central_meridian = g.central_meridian;
    for (size_t k = 0; k < std::size(in); ++k) {
      point_t p = in[k];
      grid.GridToGeographic(p);
      EXPECT_LE(std::fabs(p.y - expected[k].lat), bound(p.y, expected[k].lat)) << g.name << " point " << k;
      EXPECT_LE(LongitudeDifference(p.x, expected[k].lon), bound(p.x, expected[k].lon - g.central_meridian))
          << g.name << " point " << k;
    }
  }

  // Gauss-Krueger zones on Krasovsky 1940: the zone number prefixes the easting.
  for (int zone : {4, 7, 30}) {
    gk_zone_t gk;
    gk.zone = zone;
    double meridian = 6.0 * zone - 3;
    point_t in[std::size(points)];
    for (size_t k = 0; k < std::size(points); ++k) in[k] = {points[k].x + zone * 1000000.0f, points[k].y};
    char from[300];
    std::snprintf(from, sizeof from, "+proj=tmerc +lat_0=0 +lon_0=%.17g +k_0=1 +x_0=%d500000 +y_0=0 %s", meridian,
                  zone, EllipsoidOf(krasovsky).c_str());
    std::vector<lonlat_t> expected = RunCs2cs(from, "+proj=longlat " + EllipsoidOf(krasovsky), in);
    ASSERT_EQ(expected.size(), std::size(in)) << "zone " << zone;
    for (size_t k = 0; k < std::size(in); ++k) {
      point_t p = in[k];
      gk.GaussKruegerToGeographic(p);
      EXPECT_LE(std::fabs(p.y - expected[k].lat), bound(p.y, expected[k].lat)) << "zone " << zone << " point " << k;
      EXPECT_LE(LongitudeDifference(p.x, expected[k].lon), bound(p.x, expected[k].lon - meridian))
          << "zone " << zone << " point " << k;
    }
  }
}

}  // namespace
