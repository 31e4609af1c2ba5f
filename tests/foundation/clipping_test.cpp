#include "foundation/clipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Text(const point_vector_list &pieces) {
  std::ostringstream s;
  for (const point_vector &piece : pieces) {
    s << "[";
    for (size_t i = 0; i < piece.size(); ++i) s << (i ? " " : "") << piece[i].x << "," << piece[i].y;
    s << "]";
  }
  return s.str();
}

const point_vector kSquareCw = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
const point_vector kSquareCcw = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
// A U open to the north: arms x in [0,1] and [2,3], base y in [0,1], up to y = 3 (clockwise).
const point_vector kU = {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}};

TEST(ClipPolygonByLine, KeepsTheRightOfTheDirectedLine) {
  struct Case {
    const point_vector *ring;
    point_t a, b;
    const char *expected;
    const char *what;
  } cases[] = {
      {&kSquareCw, {0, 0}, {1, 0}, "[-1,-1 -1,0 1,0 1,-1]", "keeps y <= 0"},
      {&kSquareCcw, {0, 0}, {1, 0}, "[-1,-1 -1,0 1,0 1,-1]", "counter-clockwise input is reversed first"},
      {&kSquareCw, {1, 0}, {0, 0}, "[-1,1 1,1 1,0 -1,0]", "keeps y >= 0, from the first kept vertex"},
      {&kSquareCw, {0, 5}, {1, 5}, "[-1,-1 -1,1 1,1 1,-1]", "wholly kept"},
      {&kSquareCw, {1, 5}, {0, 5}, "", "wholly removed"},
      {&kSquareCw, {3, 3}, {3, 3}, "", "a line of length 0"},
      {&kSquareCw, {0, 1}, {1, 1}, "[-1,-1 -1,1 1,1 1,-1]", "an edge on the line is kept"},
      {&kSquareCw, {-1, -1}, {1, 1}, "[-1,-1 1,1 1,-1]", "diagonal through two vertices"},
      {&kU, {0, 2}, {1, 2}, "[0,0 0,2 1,2 1,1 2,1 2,2 3,2 3,0]", "cut below the arms' tops: one ring"},
      {&kU, {1, 2}, {0, 2}, "[0,3 1,3 1,2 0,2][2,3 3,3 3,2 2,2]", "the arms: two rings"},
  };
  for (const Case &c : cases) {
    point_vector_list out;
    ClipPolygonByLine(c.a, c.b, *c.ring, out);
    EXPECT_EQ(Text(out), c.expected) << c.what;
  }
}

TEST(ClipPolygonByLine, AppendsAfterWhatTheListHolds) {
  point_vector_list out = {{{9, 9}}};
  ClipPolygonByLine({0, 0}, {1, 0}, kSquareCw, out);
  EXPECT_EQ(Text(out), "[9,9][-1,-1 -1,0 1,0 1,-1]");
  ClipPolygonByLine({0, 0}, {1, 0}, point_vector{}, out);
  EXPECT_EQ(out.size(), 2u);
}

TEST(ClipPolygonByLine, CrossingOnAKeptVertexLeavesNoRepeatedPoint) {
  // The vertex (0,0) lies on the line and both crossings of its edges fall on it.
  point_vector_list out;
  ClipPolygonByLine({1, 0}, {0, 0}, point_vector{{-1, 1}, {1, 1}, {1, -1}, {0, 0}, {-1, -1}}, out);
  EXPECT_EQ(Text(out), "[-1,1 1,1 1,0 0,0 -1,0]");
  // The same vertex where the walk begins: the ring comes back to it at its end.
  out.clear();
  ClipPolygonByLine({1, 0}, {0, 0}, point_vector{{-1, -1}, {0, 0}, {-1, 1}, {1, 1}, {1, -1}}, out);
  EXPECT_EQ(Text(out), "[0,0 -1,1 1,1 1,0]");
}

TEST(ClipPolygonByLine, WildCoordinatesGiveRingsNotACrash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = 3e38f;
  const point_vector ring = {{0, 0}, {nan, 1}, {1, 1}, {big, -big}, {1, 0}, {nan, nan}, {0.5f, -1}};
  point_vector_list out;
  ClipPolygonByLine({-1, 0.5f}, {2, 0.5f}, ring, out);
  for (const point_vector &piece : out) EXPECT_LE(piece.size(), 2 * ring.size());
}

// Star-shaped rings (random radii at increasing angles) are simple but often concave, so a
// line cuts them into several rings. Cut by A->B and by B->A, the pieces of both sides together
// have the ring's area, and every piece lies on its own side.
TEST(ClipPolygonByLine, BothSidesOfARandomStarAddUpToIt) {
  uint32_t seed = 2024;
  auto uniform = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  int several = 0;
  for (int round = 0; round < 400; ++round) {
    point_vector ring(3 + static_cast<size_t>(uniform() * 12));
    for (size_t i = 0; i < ring.size(); ++i) {
      const double angle = -6.283185307179586 * (i + 0.2 + 0.6 * uniform()) / ring.size();
      const double radius = (i % 2 ? 0.15 : 0.6) + 0.4 * uniform();  // spikes
      ring[i] = {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))};
    }
    const point_t a = {static_cast<float>(uniform() - 0.5), static_cast<float>(uniform() - 0.5)};
    const point_t b = {static_cast<float>(uniform() - 0.5), static_cast<float>(uniform() - 0.5)};
    double total = 0;
    for (int side = 0; side < 2; ++side) {
      const point_t from = side == 0 ? a : b, to = side == 0 ? b : a;
      point_vector_list out;
      ClipPolygonByLine(from, to, ring, out);
      if (out.size() > 1) ++several;
      const double len = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
      for (const point_vector &piece : out) {
        ASSERT_GE(piece.size(), 3u) << "round " << round;
        EXPECT_TRUE(IsClockwise(piece)) << "round " << round;
        total += PolygonArea(piece);
        for (const point_t &p : piece) {
          const double s = ((double(p.y) - from.y) * (double(to.x) - from.x) - (double(p.x) - from.x) * (double(to.y) - from.y)) / len;
          EXPECT_LE(s, 1e-5) << "round " << round << ": a point on the removed side";
        }
      }
    }
    EXPECT_NEAR(total, PolygonArea(ring), 1e-4) << "round " << round;
  }
  EXPECT_GT(several, 30);  // the concave cases were there
}

TEST(ClipPolylineByLine, FallsApartIntoPieces) {
  struct Case {
    point_vector line;
    point_t a, b;
    const char *expected;
    const char *what;
  } cases[] = {
      {{{0, -1}, {0, 1}, {2, 1}, {2, -1}}, {-5, 0}, {5, 0}, "[0,-1 0,0][2,0 2,-1]", "two pieces below the line"},
      {{{0, -1}, {0, 1}, {2, 1}, {2, -1}}, {5, 0}, {-5, 0}, "[0,0 0,1 2,1 2,0]", "the other side"},
      {{{0, -1}, {1, -2}}, {-5, 0}, {5, 0}, "[0,-1 1,-2]", "wholly kept"},
      {{{0, 1}, {1, 2}}, {-5, 0}, {5, 0}, "", "wholly removed"},
      {{{0, -1}}, {-5, 0}, {5, 0}, "", "one point adds nothing"},
      {{{0, -1}, {1, -1}}, {1, 1}, {1, 1}, "", "a line of length 0"},
      // Repeated points stay in the last piece; in an earlier piece they go when a later begins.
      {{{0, -1}, {0, -1}, {0, 1}, {1, -1}, {1, -1}}, {-5, 0}, {5, 0}, "[0,-1 0,0][0.5,0 1,-1 1,-1]",
       "repeated points"},
  };
  for (const Case &c : cases) {
    point_vector_list out;
    ClipPolylineByLine(c.a, c.b, c.line, out);
    EXPECT_EQ(Text(out), c.expected) << c.what;
  }
}

TEST(ClipToRect, PolygonInsideTheRectangleReplacingTheList) {
  const rect_t unit = {0, 0, 1, 1};
  point_vector_list out = {{{7, 7}, {8, 8}}};
  ClipPolygonToRect(unit, point_vector{{-1, -1}, {-1, 2}, {2, 2}, {2, -1}}, out);
  EXPECT_EQ(Text(out), "[0,1 1,1 1,0 0,0]");

  const point_vector inside = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}};
  ClipPolygonToRect(unit, inside, out);
  EXPECT_EQ(Text(out), "[0.25,0.25 0.25,0.75 0.75,0.75 0.75,0.25]");

  ClipPolygonToRect(unit, point_vector{{5, 5}, {5, 6}, {6, 6}}, out);
  EXPECT_TRUE(out.empty());

  // The U's arms reach through the top of a rectangle that holds only the arms' upper parts.
  ClipPolygonToRect(rect_t{-1, 2, 4, 4}, kU, out);
  EXPECT_EQ(Text(out), "[0,3 1,3 1,2 0,2][2,3 3,3 3,2 2,2]");
}

TEST(ClipToRect, PolylineCutIntoPiecesByARectangle) {
  // A zigzag in and out through the top and bottom of the rectangle (0,0)-(4,2).
  const point_vector zigzag = {{0.5f, -1}, {0.5f, 3}, {1.5f, 3}, {1.5f, 1}, {2.5f, 1}, {2.5f, -1}, {3.5f, -1}, {3.5f, 1}};
  point_vector_list out;
  ClipPolylineToRect(rect_t{0, 0, 4, 2}, zigzag, out);
  EXPECT_EQ(Text(out), "[0.5,0 0.5,2][1.5,2 1.5,1 2.5,1 2.5,0][3.5,0 3.5,1]");

  ClipPolylineToRect(rect_t{0, 0, 4, 2}, point_vector{{5, 5}, {6, 6}}, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
