#pragma once
// Conversions of points from a datum to WGS 84: the standard Molodensky formulas (differences
// of semi-major axis and eccentricity) and an extended form with three rotations and a scale
// difference. Heights are not carried: the ellipsoidal height is always 0. Everything is
// single precision in a fixed order of operations, so results are the same on every build.
#include "foundation/geometry_types.h"
#include "geodesy/ellipsoid.h"

class CTransformationBase {
 public:
  virtual ~CTransformationBase() = default;
  // Replaces longitude (x) and latitude (y), in degrees of the source datum, with WGS 84 ones.
  virtual void Transform(point_t &p) const = 0;
};

class CMolodensky_To_WGS84 : public CTransformationBase {
 public:
  // Shifts in metres from the source datum's origin to the WGS 84 origin.
  CMolodensky_To_WGS84(const ellipsoid_t &source, float dx, float dy, float dz);
  void Transform(point_t &p) const override;

  const ellipsoid_t &source() const { return source_; }
  float dx() const { return dx_; }
  float dy() const { return dy_; }
  float dz() const { return dz_; }
  float mean_a() const { return mean_a_; }
  float da() const { return da_; }
  float mean_e2() const { return mean_e2_; }
  float de2() const { return de2_; }

 protected:
  struct terms_t {
    float sphi, cphi, slam, clam;
    // radii of curvature in the prime vertical and the meridian, metres
    float n, m;
    // the numerator of the latitude shift, metres
    float t;
  };
  // The shared first steps of both forms.
  terms_t Terms(const point_t &p) const;

  // a copy of the datum's ellipsoid; the formulas use the means and differences below
  ellipsoid_t source_;
  float dx_, dy_, dz_;
  // (a + a of WGS 84) / 2, metres
  float mean_a_;
  // a of WGS 84 - a, metres
  float da_;
  // (e2 + e2 of WGS 84) / 2
  float mean_e2_;
  // e2 of WGS 84 - e2
  float de2_;
  // ellipsoidal height, metres; always 0
  float height_ = 0;
};

// The seven-parameter form; rotations are in arc seconds.
class CHelmert_To_WGS84 : public CMolodensky_To_WGS84 {
 public:
  // scale is a plain fraction: -0.00000012 is -0.12 parts per million.
  CHelmert_To_WGS84(const ellipsoid_t &source, float dx, float dy, float dz, float rx, float ry, float rz,
                    float scale);
  void Transform(point_t &p) const override;

  float rx() const { return rx_; }
  float ry() const { return ry_; }
  float rz() const { return rz_; }
  float scale() const { return scale_; }

 protected:
  float rx_, ry_, rz_;
  float scale_;
};

// Pulkovo 1942 on Krasovsky 1940, with the published seven-parameter set.
class CPulkovo42_To_WGS84 : public CHelmert_To_WGS84 {
 public:
  CPulkovo42_To_WGS84();
};

// The Swedish RT 90 on Bessel 1841, with the published seven-parameter set.
class CRT90_To_WGS84 : public CHelmert_To_WGS84 {
 public:
  CRT90_To_WGS84();
};
