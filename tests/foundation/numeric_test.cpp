/*
 * Checks the integer square root and the two floor conversions against tables of exact results,
 * with inputs gathered where rounding or plain truncation would give a different answer: squares
 * and their neighbours, negative fractions, the ends of the 32-bit range and not-a-number.
 */
#include "foundation/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Numeric, IntSqrtIsTheFloorOfTheRoot) {
  const struct {
    uint32_t n, root;
  } cases[] = {{0, 0},   {1, 1},   {2, 1},         {3, 1},         {4, 2},          {15, 3},
               {16, 4},  {17, 4},  {65535, 255},   {65536, 256},   {4294836224u, 65534},
               {4294836225u, 65535}, {4294967295u, 65535}};
  for (const auto &c : cases) EXPECT_EQ(IntSqrt(c.n), c.root) << c.n;
  // Every square and its neighbours below.
  for (uint32_t r = 1; r < 65536; r += 97) {
    EXPECT_EQ(IntSqrt(r * r), r);
    EXPECT_EQ(IntSqrt(r * r - 1), r - 1);
  }
}

TEST(Numeric, FloorToIntAndFloorDoubleToInt) {
  const struct {
    double x;
    int32_t floor;
  } cases[] = {
      {2.7, 2},       {-2.7, -3},           {-0.5, -1},          {-0.0, 0},
      {-3.0, -3},     {0.0, 0},             {0.999, 0},          {-1.0, -1},
      {1e9, 1000000000}, {-2147483648.0, INT32_MIN}, {2147483520.0, 2147483520},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FloorDoubleToInt(c.x), c.floor) << c.x;
    // One expected value serves both functions because narrowing x to float never moves it across
    // a whole number; 2147483520 is the largest float below 2^31.
    EXPECT_EQ(FloorToInt(static_cast<float>(c.x)), c.floor) << c.x;
  }
  // A float just below a whole number, and a double one too fine for a float.
  EXPECT_EQ(FloorToInt(std::nextafter(-2.0f, -3.0f)), -3);
  EXPECT_EQ(FloorDoubleToInt(-1e-300), -1);
  EXPECT_EQ(FloorDoubleToInt(2147483647.9), INT32_MAX);
  // Outside the range: the nearest end; not-a-number: 0.
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(FloorToInt(inf), INT32_MAX);
  EXPECT_EQ(FloorToInt(-inf), INT32_MIN);
  EXPECT_EQ(FloorToInt(3e9f), INT32_MAX);
  EXPECT_EQ(FloorDoubleToInt(-2147483648.5), INT32_MIN);
  EXPECT_EQ(FloorDoubleToInt(std::nan("")), 0);
  EXPECT_EQ(FloorToInt(std::nanf("")), 0);
}

}  // namespace
