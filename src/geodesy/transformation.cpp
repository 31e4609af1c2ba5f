/*
 * Shifts points from a source datum to WGS 84. The constructor reduces the two ellipsoids to means
 * and differences; Terms then computes the sines, radii and latitude numerator that both Transform
 * versions share, and each version turns them into shifts in arc seconds and then degrees. The two
 * classes at the end supply only fixed parameters. Transform leaves the object unchanged, so one
 * object can serve many points.
 */
#include "geodesy/transformation.h"

#include <cmath>

namespace {

// degrees to radians
constexpr float kRad = 0.017453292f;
// arc seconds per radian
constexpr float kSecondsPerRadian = 206264.81f;
// degrees per arc second
constexpr float kDegreesPerSecond = 0.00027777778f;
// Below this |cos(latitude)| the longitude shift is meaningless (the pole) and is not applied.
constexpr float kPoleCosine = 1e-6f;

float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

}  // namespace

CMolodensky_To_WGS84::CMolodensky_To_WGS84(const ellipsoid_t &source, float dx, float dy, float dz)
    : dx_(dx), dy_(dy), dz_(dz) {
  CopyEllipsoid(source_, source);
  const ellipsoid_t &wgs = Wgs84Ellipsoid();
  mean_a_ = static_cast<float>((source.a + wgs.a) * 0.5);
  // Target minus source: from Krasovsky 1940 this is 6378137 - 6378245 = -108 m. Swapped operands
  // would reverse the correction.
  da_ = static_cast<float>(wgs.a - source.a);
  mean_e2_ = static_cast<float>((source.e2 + wgs.e2) * 0.5);
  de2_ = static_cast<float>(wgs.e2 - source.e2);
}

CMolodensky_To_WGS84::terms_t CMolodensky_To_WGS84::Terms(const point_t &p) const {
  terms_t r;
  float phi = p.y * kRad;
  float lam = p.x * kRad;
  r.sphi = Sin(phi);
  r.cphi = Cos(phi);
  r.slam = Sin(lam);
  r.clam = Cos(lam);
  float w2 = 1.0f - (mean_e2_ * r.sphi) * r.sphi;
  float w = Sqrt(w2);
  r.n = mean_a_ / w;
  r.m = ((1.0f - mean_e2_) * mean_a_) / (w * w2);
  // The part of the latitude shift due to the differing ellipsoids. The next line multiplies it by
  // both sine and cosine, so it vanishes at the equator and the poles.
  float ecc = (((r.n * r.n) / (mean_a_ * mean_a_) + 1.0f) * de2_) * 0.5f + (mean_e2_ / mean_a_) * da_;
  r.t = ((ecc * r.n * r.cphi * r.sphi - (dy_ * r.slam + dx_ * r.clam) * r.sphi)) + dz_ * r.cphi;
  return r;
}

void CMolodensky_To_WGS84::Transform(point_t &p) const {
  terms_t r = Terms(p);
  float y = ((r.t / (r.m + height_)) * kSecondsPerRadian) * kDegreesPerSecond + p.y;
  float x = p.x;
  if (std::fabs(r.cphi) >= kPoleCosine)
    x = (((dy_ * r.clam - dx_ * r.slam) / ((height_ + r.n) * r.cphi)) * kSecondsPerRadian) * kDegreesPerSecond + p.x;
  p.x = x;
  p.y = y;
}

CHelmert_To_WGS84::CHelmert_To_WGS84(const ellipsoid_t &source, float dx, float dy, float dz, float rx, float ry,
                                     float rz, float scale)
    : CMolodensky_To_WGS84(source, dx, dy, dz), rx_(rx), ry_(ry), rz_(rz), scale_(scale) {}

void CHelmert_To_WGS84::Transform(point_t &p) const {
  terms_t r = Terms(p);
  // 1 + e2 cos 2 phi
  float k = mean_e2_ * ((r.cphi * r.cphi) * 2.0f - 1.0f) + 1.0f;
  // rx_ and ry_ are already in arc seconds, so only the metre shift and the fractional scale term
  // are multiplied by seconds per radian.
  float u = (r.t / (r.m + height_)) * kSecondsPerRadian - (rx_ * k) * r.slam + (ry_ * k) * r.clam -
            (((mean_e2_ * scale_) * r.cphi) * r.sphi) * kSecondsPerRadian;
  float y = u * kDegreesPerSecond + p.y;
  float x = p.x;
  if (std::fabs(r.cphi) >= kPoleCosine) {
    // The tangent of the latitude grows without bound towards the pole, so the rotation terms sit
    // under the same guard; past it the longitude stays as it came, without even rz_.
    float v = ((dy_ * r.clam - dx_ * r.slam) / ((height_ + r.n) * r.cphi)) * kSecondsPerRadian +
              ((ry_ * r.slam + rx_ * r.clam) * (r.sphi / r.cphi)) * (1.0f - mean_e2_) - rz_;
    x = v * kDegreesPerSecond + p.x;
  }
  p.x = x;
  p.y = y;
}

CPulkovo42_To_WGS84::CPulkovo42_To_WGS84()
    : CHelmert_To_WGS84(EllipsoidTable()[kKrasovsky1940], 23.92f, -141.27f, -80.9f, 0.0f, -0.35f, -0.82f,
                        -0.00000012f) {}

CRT90_To_WGS84::CRT90_To_WGS84()
    : CHelmert_To_WGS84(EllipsoidTable()[kBessel1841], 414.10553f, 41.32655f, 603.0582f, 0.85511637f, -2.1413174f,
                        7.02273f, 0.0f) {}
