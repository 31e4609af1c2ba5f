/*
 * Measures distance and initial bearing between points in degrees, and turns projected grid
 * coordinates back into longitude and latitude. The distance goes through earth-centred positions
 * and a chord, while the bearing uses spherical trigonometry on the angles alone. Two grid methods
 * feed one shared inverse projection: one passes its stored parameters, the other derives the
 * meridian from its zone number. Both overwrite the point they are given, so a second call on it
 * would take degrees for metres.
 */
#include "geodesy/distance.h"

#include <algorithm>
#include <cmath>

namespace {

// degrees to radians, as the float every angle of both measurements is multiplied by
constexpr float kRad = 0.017453292f;
// radians to degrees (slightly below 180 / pi)
constexpr double kDeg = 57.29577791868204;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84E2 = 0.0066943799901413165;

struct geocentric_t {
  double n;
  double x, y, z;
};

geocentric_t Geocentric(const point_t &p) {
  float phi = p.y * kRad;
  float lam = p.x * kRad;
  double sphi = std::sin(static_cast<double>(phi));
  double cphi = std::cos(static_cast<double>(phi));
  geocentric_t g;
  // Radius of curvature in the prime vertical: 6378137 m at the equator, where the sine is 0, and
  // larger towards the poles.
  g.n = kWgs84A / std::sqrt(1 - (kWgs84E2 * sphi) * sphi);
  g.x = (g.n * std::cos(static_cast<double>(lam))) * cphi;
  g.y = (g.n * std::sin(static_cast<double>(lam))) * cphi;
  g.z = ((1 - kWgs84E2) * g.n) * sphi;
  return g;
}

}  // namespace

float GetDistance(const point_t &from, const point_t &to) {
  geocentric_t a = Geocentric(from);
  geocentric_t b = Geocentric(to);
  double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  double chord = std::sqrt((dx * dx + dy * dy) + dz * dz);
  // Near-antipodal points can round the half chord a hair above the radius.
  double s = std::min((chord / a.n) * 0.5, 1.0);
  // Half the chord over the radius is the sine of half the central angle, hence the arcsine and
  // the doubling.
  return static_cast<float>((std::asin(s) * a.n) * 2);
}

float GetBearing(const point_t &from, const point_t &to) {
  // Must precede the pole tests: two equal points at the north pole give 0, not 180.
  if (std::fabs(static_cast<double>(from.x - to.x)) < 0.000001 &&
      std::fabs(static_cast<double>(from.y - to.y)) < 0.000001)
    return 0;
  if (std::fabs(static_cast<double>(from.y - 90.0f)) < 0.00001) return 180;
  if (std::fabs(static_cast<double>(from.y + 90.0f)) < 0.00001) return 0;
  float phi1 = from.y * kRad, lam1 = from.x * kRad;
  float phi2 = to.y * kRad, lam2 = to.x * kRad;
  float dlam = lam2 - lam1;
  double cphi2 = static_cast<float>(std::cos(static_cast<double>(phi2)));
  double sphi2 = std::sin(static_cast<double>(phi2));
  double sphi1 = std::sin(static_cast<double>(phi1));
  double cphi1 = std::cos(static_cast<double>(phi1));
  double sdlam = std::sin(static_cast<double>(dlam));
  double cdlam = std::cos(static_cast<double>(dlam));
  // atan2 takes the eastward part first, then the northward part; due west comes out as -90 and
  // becomes 270 below.
  float b = static_cast<float>(std::atan2(cphi2 * sdlam, sphi2 * cphi1 - (cphi2 * cdlam) * sphi1) * kDeg);
  if (b < 0) {
    b += 360;
    // A bearing a hair west of north rounds up to 360, which is north.
    if (b >= 360) b = 0;
  }
  return b;
}

void InverseTransverseMercator(const ellipsoid_t &e, double k0, double false_easting, double false_northing,
                               double central_meridian, double m0, double easting, double northing, point_t &out,
                               bool negate) {
  double dy = northing - false_northing;
  double dx = easting - false_easting;
  if (negate) {
    dy = -dy;
    dx = -dx;
  }
  const double e2 = e.e2, e1 = e.e1, ep2 = e.ep2, a = e.a;
  double m = m0 + dy / k0;
  double mu = m / (a * (1 - e2 * (1.0 / 4 + e2 * (3.0 / 64 + e2 * 5.0 / 256))));
  double s2 = std::sin(2 * mu), c2 = std::cos(2 * mu);
  double s4 = 2 * s2 * c2, c4 = 1 - 2 * s2 * s2;
  double s6 = s2 * c4 + c2 * s4;
  double s8 = 2 * s4 * c4;
  double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
  // Footpoint latitude: the point on the central meridian whose meridian distance is m. The series
  // below corrects it for the offset d from that meridian.
  double phi1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * s2 + (21 * e1_2 / 16 - 55 * e1_4 / 32) * s4 +
                (151 * e1_3 / 96) * s6 + (1097 * e1_4 / 512) * s8;
  double sphi1 = std::sin(phi1), cphi1 = std::cos(phi1), tphi1 = std::tan(phi1);
  double c1 = ep2 * cphi1 * cphi1;
  double t1 = tphi1 * tphi1;
  double w = 1 - e2 * sphi1 * sphi1;
  double n1 = a / std::sqrt(w);
  double r1 = a * (1 - e2) / std::pow(w, 1.5);
  double d = dx / (n1 * k0);
  double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d, d6 = d5 * d;
  double phi = phi1 - (n1 * tphi1 / r1) *
                          (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * ep2) * d4 / 24 +
                           (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * ep2 - 3 * c1 * c1) * d6 / 720);
  double lam = (d - (1 + 2 * t1 + c1) * d3 / 6 + (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * ep2 + 24 * t1 * t1) * d5 / 120) /
               cphi1;
  constexpr float kToDegrees = 57.2957763671875f;
  out.y = static_cast<float>(phi) * kToDegrees;
  out.x = static_cast<float>(static_cast<double>(static_cast<float>(lam) * kToDegrees) + central_meridian);
}

void tm_grid_t::GridToGeographic(point_t &p) const {
  // The coordinates are passed by value, so writing the result into the same p does not disturb
  // the input.
  InverseTransverseMercator(ellipsoid, k0, false_easting, false_northing, central_meridian, m0, p.x, p.y, p,
                            negate != 0);
}

void gk_zone_t::GaussKruegerToGeographic(point_t &p) const {
  // In zone 7 with the usual false easting, x = 7600000 leaves 100000 m, and the central meridian
  // below is 39 degrees. Both false offsets passed on are 0 because the easting is already reduced
  // here.
  float offset = static_cast<float>(p.x - (zone * 1000000.0 + false_easting));
  InverseTransverseMercator(EllipsoidTable()[kKrasovsky1940], 1, 0, 0, 6.0 * zone - 3, 0, offset, p.y, p, false);
}
