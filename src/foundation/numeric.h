#pragma once
// Integer helpers of the drawing and editing code: the square root of an unsigned value and
// the floor of a float or double as a 32-bit integer. Pixel positions round with
// FloorToInt(x + 0.5f).
#include <cmath>
#include <cstdint>

// The largest r with r * r <= n, digit by digit over the 16 result bits.
constexpr uint32_t IntSqrt(uint32_t n) {
  uint32_t root = 0;
  for (int bit = 15; bit >= 0; --bit) {
    const uint32_t trial = root | (uint32_t{1} << bit);
    if (trial * trial <= n) root = trial;
  }
  return root;
}

// floor(x) as a signed 32-bit integer: 2 for 2.7, -3 for -2.7, -1 for -0.5, 0 for -0.0.
// Values beyond the range (and infinities) give INT32_MIN or INT32_MAX, not-a-number 0.
inline int32_t FloorDoubleToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0) return INT32_MAX;
  if (x < -2147483648.0) return INT32_MIN;
  int32_t i = static_cast<int32_t>(x);  // toward zero
  if (x < 0 && static_cast<double>(i) != x) --i;
  return i;
}

inline int32_t FloorToInt(float x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0f) return INT32_MAX;
  if (x < -2147483648.0f) return INT32_MIN;
  int32_t i = static_cast<int32_t>(x);
  // Truncating a float gives a whole float, so the comparison is exact.
  if (x < 0 && static_cast<float>(i) != x) --i;
  return i;
}
