#pragma once
// Reference ellipsoids: the record with its derived constants and the 28 built-in ones.
#include <array>
#include <cstddef>

#include "foundation/pstring.h"

struct ellipsoid_t {
  pstring name;
  // semi-major axis, metres
  double a = 0;
  // flattening (not its inverse)
  double f = 0;
  // first eccentricity squared
  double e2 = 0;
  // (1 - sqrt(1 - e2)) / (sqrt(1 - e2) + 1), for the inverse transverse Mercator series
  double e1 = 0;
  // second eccentricity squared
  double ep2 = 0;
};

// Fills all fields; the derived ones come from a and f alone.
void InitEllipsoid(ellipsoid_t &e, const pstring &name, double a, double f);
// Copies the name deeply and the numbers as they are, without recomputing them.
void CopyEllipsoid(ellipsoid_t &dst, const ellipsoid_t &src);

constexpr size_t kEllipsoidCount = 28;

// Positions in EllipsoidTable() of the records other modules name.
enum ellipsoid_index_t : size_t {
  kAiry1830 = 0,
  kModifiedAiry = 1,
  kAustralianNational = 2,
  kBessel1841 = 3,
  kBessel1841Norway = 5,
  kClarke1866 = 7,
  kClarke1880 = 8,
  kClarke1880Palestine = 10,
  kEverestIndia1830 = 12,
  kEverestIndia1956 = 13,
  kModifiedFischer1960 = 17,
  kGrs80 = 18,
  kHayford1909 = 19,
  kInternational1924 = 23,
  kKrasovsky1940 = 24,
  kSouthAmerican1969 = 25,
  kWgs72 = 26,
  kWgs84 = 27,
};

// The built-in ellipsoids in their fixed order; built on first use and never changed.
const std::array<ellipsoid_t, kEllipsoidCount> &EllipsoidTable();
// The target of every datum transformation.
inline const ellipsoid_t &Wgs84Ellipsoid() { return EllipsoidTable()[kWgs84]; }
