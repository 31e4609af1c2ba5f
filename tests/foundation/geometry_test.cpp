/*
 * Checks the geometry functions on rectangles, segments, polygons, hit tests, lengths, areas and
 * rotation, largely through tables of labelled cases. Rings are point lists that leave the edge
 * from the last point back to the first implicit, and several functions take a flag that says
 * whether this edge counts. Border rules differ between functions, so the cases sit exactly on the
 * limits. Polygon containment is checked twice, by chosen cases and against a simple reference on
 * generated rings.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

uint32_t FloatBits(float f) {
  uint32_t bits;
  // memcpy reads the bit pattern without breaking the aliasing rules, as a pointer cast would.
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Both rings run clockwise with y pointing up and do not repeat their first point. Edge i starts
// at point i, so the closing edge of either is number 3.
const point_vector kSquare = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
const point_vector kDiamond = {{0, 1}, {1, 2}, {2, 1}, {1, 0}};

TEST(GeometryRects, ContainmentAndOverlapIncludeBorders) {
  const rect_t unit = {0, 0, 1, 1};
  EXPECT_TRUE(RectContainsXY(unit, 0, 1));
  EXPECT_TRUE(RectContainsPoint(unit, {1, 0}));
  // The literal rounds to the next float above 1, so this shows that containment has no slack.
  EXPECT_FALSE(RectContainsXY(unit, 1.0000001f, 0.5f));
  EXPECT_TRUE(RectContainsRect(unit, unit));
  EXPECT_FALSE(RectContainsRect(unit, rect_t{0, 0, 1.5f, 1}));
  EXPECT_TRUE(RectsIntersect(unit, rect_t{1, 1, 2, 2}));  // touching corners overlap
  EXPECT_FALSE(RectsIntersect(unit, rect_t{1.0001f, 0, 2, 1}));
  EXPECT_FALSE(RectsIntersect(kEmptyRect, unit));
  EXPECT_FALSE(RectsIntersect(unit, kEmptyRect));
  // The two limits may come in either order; here the upper one is given first. ReferenceInPolygon
  // relies on this for edges that run left or down.
  EXPECT_TRUE(IsBetween(1, 2, 0));
  EXPECT_TRUE(IsBetween(2, 2, 0));
  EXPECT_FALSE(IsBetween(-0.5f, 2, 0));
}

TEST(GeometryRects, EmptyRectangleGrowsToThePointItIsExtendedBy) {
  rect_t r = kEmptyRect;
  EXPECT_TRUE(RectIsEmpty(r));
  EXPECT_EQ(RectWidth(r), 0.0f);
  EXPECT_EQ(RectHeight(r), 0.0f);
  ExtendRectByPoint(r, {3, 4});
  EXPECT_EQ(r.x0, 3);
  EXPECT_EQ(r.y0, 4);
  EXPECT_EQ(r.x1, 3);
  EXPECT_EQ(r.y1, 4);
  // A single point has width and height 0 just as the empty rectangle does, so emptiness cannot be
  // judged by size.
  EXPECT_FALSE(RectIsEmpty(r));
  ExtendRectByPoint(r, {-1, 6});
  // The point before it gave x -1..3 and y 4..6; this rectangle widens that to x -1..10 and y
  // -2..6, hence width 11 and height 8.
  ExtendRectByRect(r, rect_t{0, -2, 10, 0});
  EXPECT_EQ(r.x0, -1);
  EXPECT_EQ(r.y0, -2);
  EXPECT_EQ(r.x1, 10);
  EXPECT_EQ(r.y1, 6);
  EXPECT_EQ(RectWidth(r), 11.0f);
  EXPECT_EQ(RectHeight(r), 8.0f);
  rect_t grown = kEmptyRect;
  ExtendRectByRect(grown, kEmptyRect);
  EXPECT_TRUE(RectIsEmpty(grown));
}

TEST(GeometryRects, IntersectionMayBeEmpty) {
  rect_t out;
  IntersectRects(out, rect_t{0, 0, 2, 2}, rect_t{1, -1, 3, 1});
  EXPECT_EQ(out.x0, 1);
  EXPECT_EQ(out.y0, 0);
  EXPECT_EQ(out.x1, 2);
  EXPECT_EQ(out.y1, 1);
  // The overlap would run from 2 down to 1 on both axes, and such an inverted result counts as
  // empty.
  IntersectRects(out, rect_t{0, 0, 1, 1}, rect_t{2, 2, 3, 3});
  EXPECT_TRUE(RectIsEmpty(out));
}

TEST(GeometrySegments, CrossOnlyStrictlyInsideBoth) {
  struct Case {
    point_t a, b, c, d;
    bool cross;
    const char *what;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "diagonals of a square"},
      {{0, 0}, {1, 1}, {1, 1}, {2, 0}, false, "touching at an end point"},
      {{0, 0}, {2, 0}, {1, 0}, {1, 5}, false, "one starts on the other"},
      {{0, 0}, {2, 0}, {1, 1}, {1, -1}, true, "perpendicular through the middle"},
      {{0, 0}, {2, 2}, {1, 1}, {3, 3}, false, "collinear overlap"},
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, "parallel"},
      {{0, 0}, {1, 1}, {0, 2}, {2, 0}, false, "would cross only at the end of A-B"},
      {{0, 0}, {0.9f, 0.9f}, {0, 2}, {2, 0}, false, "stops short"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SegmentsCross(c.a, c.b, c.c, c.d), c.cross) << c.what;
    // Crossing is symmetric, so exchanging the two segments must not change the answer, even where
    // only one of them ends on the other.
    EXPECT_EQ(SegmentsCross(c.c, c.d, c.a, c.b), c.cross) << c.what << " (swapped)";
  }
}

TEST(GeometrySegments, RingCrossingIncludesTheClosingEdgeOnlyWhenClosed) {
  // The segment crosses only the closing edge (2,0)-(0,0).
  const point_t a{1, -1}, b{1, 0.5f};
  EXPECT_TRUE(SegmentCrossesRing(a, b, kSquare));
  EXPECT_FALSE(SegmentCrossesRing(a, b, kSquare, false));
  // Lying wholly inside the ring is not a crossing; an edge has to be cut.
  EXPECT_FALSE(SegmentCrossesRing({0.5f, 0.5f}, {1.5f, 1.5f}, kSquare));
  EXPECT_FALSE(SegmentCrossesRing(a, b, point_vector{{0, 0}}));
}

// Contact counts here, unlike in SegmentsCross: a segment that ends on a side touches, and one of
// length 0 is judged as a point.
TEST(GeometrySegments, TouchesRect) {
  const rect_t r = {0, 0, 2, 2};
  struct Case {
    float x0, y0, x1, y1;
    bool touches;
    const char *what;
  } cases[] = {
      {-1, 1, 3, 1, true, "horizontal through"},
      {1, -1, 1, 3, true, "vertical through"},
      {0.5f, 0.5f, 1.5f, 1.5f, true, "wholly inside"},
      {-1, -1, -0.5f, 3, false, "left of it"},
      {-1, 1, 0, 1, true, "ends on the west side"},
      {-1, 3, 3, 5, false, "above it"},
      {-1, 2.5f, 0.5f, 1, true, "cuts the north-west corner"},
      {1, 1, 1, 1, true, "a point inside"},
      {3, 3, 3, 3, false, "a point outside"},
  };
  for (const Case &c : cases) EXPECT_EQ(SegmentTouchesRect(r, c.x0, c.y0, c.x1, c.y1), c.touches) << c.what;
}

TEST(GeometrySegments, PolylineTouchesRect) {
  const rect_t r = {0, 0, 1, 1};
  // An arch over the rectangle: only its closing edge cuts through.
  const point_vector arch = {{-1, 0.5f}, {-1, 2}, {2, 2}, {2, 0.5f}};
  EXPECT_FALSE(PolylineTouchesRect(r, arch, false));
  EXPECT_TRUE(PolylineTouchesRect(r, arch, true));
  EXPECT_TRUE(PolylineTouchesRect(r, point_vector{{5, 5}, {0.5f, 0.5f}}, false));  // only the last point
  EXPECT_FALSE(PolylineTouchesRect(r, point_vector{{0.5f, 0.5f}}, false));  // one point: no segment
  // Closing a single point yields one segment from the point to itself, which touches when the
  // point is inside.
  EXPECT_TRUE(PolylineTouchesRect(r, point_vector{{0.5f, 0.5f}}, true));
  EXPECT_FALSE(PolylineTouchesRect(r, point_vector{}, true));
}

// The result has three values: 1 inside, 0 on the boundary, -1 outside. The hard cases put P level
// with a vertex or a horizontal edge, where a plain count of ray crossings could count a corner
// twice or not at all.
TEST(GeometryPointInPolygon, SquareDiamondAndDegenerateRings) {
  struct Case {
    const point_vector *ring;
    point_t p;
    int expected;
    const char *what;
  } cases[] = {
      {&kSquare, {1, 1}, 1, "centre"},
      {&kSquare, {0, 1}, 0, "on the west edge"},
      {&kSquare, {2, 2}, 0, "a vertex"},
      {&kSquare, {3, 1}, -1, "right of it"},
      {&kSquare, {1, 2}, 0, "on the top edge"},
      {&kSquare, {-1, 2}, -1, "on the top edge's line, left of it"},
      {&kSquare, {3, 2}, -1, "on the top edge's line, right of it"},
      {&kSquare, {1, 0}, 0, "on the bottom edge"},
      {&kDiamond, {1.5f, 1}, 1, "the left vertex on the ray counts once"},
      {&kDiamond, {3, 1}, -1, "both side vertices on the ray"},
      {&kDiamond, {2, 1}, 0, "a vertex on the ray"},
      {&kDiamond, {1, 1}, 1, "centre"},
      {&kDiamond, {0.2f, 1.9f}, -1, "outside the upper-left edge"},
  };
  for (const Case &c : cases) EXPECT_EQ(PointInPolygon(*c.ring, c.p), c.expected) << c.what;

  EXPECT_EQ(PointInPolygon(point_vector{}, {0, 0}), -1);
  EXPECT_EQ(PointInPolygon(point_vector{{1, 1}, {1, 1}, {1, 1}}, {0, 0}), -1);
  // Flat on the ray's line without touching P: ends through the degenerate count.
  EXPECT_EQ(PointInPolygon(point_vector{{-3, 1}, {-2, 1}, {-1, 1}}, {0, 1}), -1);
  // Two points form a line walked there and back. It encloses nothing, but x = 0 lies between -3
  // and 2, so P is on the boundary.
  EXPECT_EQ(PointInPolygon(point_vector{{-3, 1}, {2, 1}}, {0, 1}), 0);
  // A vertex on the ray that the boundary passes through counts once; one it only touches, never.
  EXPECT_EQ(PointInPolygon(point_vector{{0, 1}, {1, 0}, {3, 0}, {3, 3}, {1, 3}}, {2, 1}), 1);
  // The neighbours of (0, 1) are (1, 2) and (1, 3), both above the ray's line, so the boundary
  // turns back there and nothing is crossed. In the ring before, they are (1, 0) and (1, 3), on
  // opposite sides, which is one crossing.
  EXPECT_EQ(PointInPolygon(point_vector{{0, 1}, {1, 2}, {3, 2}, {3, 3}, {1, 3}}, {2, 1}), -1);
}

// Repeated points before the vertex where the walk began on the ray's line are walked twice;
// counting them over the whole walk instead of in a row gave "outside".
TEST(GeometryPointInPolygon, RingsWithRepeatedPoints) {
  point_vector ring;
  for (int i = 0; i < 6; ++i) ring.push_back({0, 1});
  // Together with the six copies of (0, 1) these corners trace kDiamond again, so the answers must
  // match those of the plain diamond.
  ring.insert(ring.end(), {{1, 2}, {2, 1}, {1, 0}});
  EXPECT_EQ(PointInPolygon(ring, {1, 1}), 1);
  EXPECT_EQ(PointInPolygon(ring, {3, 1}), -1);
  EXPECT_EQ(PointInPolygon(ring, {0, 1}), 0);

  point_vector square;
  for (const point_t &p : kSquare) square.insert(square.end(), 4, p);
  EXPECT_EQ(PointInPolygon(square, {1, 1}), 1);
  EXPECT_EQ(PointInPolygon(square, {1, 2}), 0);
  EXPECT_EQ(PointInPolygon(square, {3, 2}), -1);
}

// An independent answer for small whole-number rings: the boundary first, then the parity of
// crossings with the half-open rule, in doubles (exact at these sizes).
int ReferenceInPolygon(const point_vector &ring, point_t p) {
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    const point_t a = ring[i], b = ring[(i + 1) % n];
    // Zero means that p is on the infinite line through a and b; the two range checks then confine
    // it to the edge. For a repeated point the product is always 0, and the ranges demand that p
    // equals it.
    const double cross = (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
    if (cross == 0 && IsBetween(p.x, a.x, b.x) && IsBetween(p.y, a.y, b.y)) return 0;
  }
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    const point_t a = ring[i], b = ring[(i + 1) % n];
    // A vertex level with p counts as not above it. For p.y = 1 the edge (1, 3)-(0, 1) passes the
    // test and (0, 1)-(1, 0) does not, so a corner passed through counts once. Horizontal edges
    // fail it too, which keeps the division below from dividing by 0.
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      // Counts crossings to the left of p. One exactly at p.x would put p on the boundary, which
      // the first loop has already answered.
      if (x < p.x) inside = !inside;
    }
  }
  return inside ? 1 : -1;
}

// Rings on a 5 x 5 grid meet the ray's line at vertices and along edges all the time, with
// repeated points, spikes and self-crossings; the walk must agree with the reference.
TEST(GeometryPointInPolygon, AgreesWithAReferenceOnGridRings) {
  // A fixed seed gives the same rings on each run, so a reported round can be replayed. The
  // arithmetic is unsigned and wraps by definition.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    // Taken from the upper half because the low bits of such a generator repeat after very short
    // periods.
    return (seed >> 16) % range;
  };
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    point_vector ring(1 + next(8));
    for (point_t &v : ring) v = {float(next(5)), float(next(5))};
    bool all_equal = true;
    for (const point_t &v : ring) all_equal = all_equal && PointsEqual(v, ring[0]);
    if (all_equal) continue;  // ends through the degenerate count: outside even at the point
    for (int k = 0; k < 6; ++k) {
      // Half steps put P on grid lines, between them and just outside the 0..4 grid: x runs from
      // -0.5 to 4.5, y from -0.5 to 5.
      const point_t p = {float(next(11)) * 0.5f - 0.5f, float(next(6)) - 0.5f * float(next(2))};
      ASSERT_EQ(PointInPolygon(ring, p), ReferenceInPolygon(ring, p)) << "round " << round << " p " << p.x << "," << p.y;
      ++compared;
    }
  }
  // At most 3000 * 6 = 18000 comparisons are possible, and one-point rings are always skipped. The
  // bound shows that skipping has not hollowed out the test.
  EXPECT_GT(compared, 10000);
}

TEST(GeometryHitTest, PolylineWithinToleranceSnapsOntoTheSegment) {
  const point_vector line = {{0, 0}, {10, 0}};
  // An end point within the tolerance takes precedence over the nearest spot on the segment: (0.5,
  // 0.2) is about 0.54 from (0, 0), so it snaps there and not to (0.5, 0).
  struct Case {
    point_t p;
    bool hit;
    point_t snapped;
    const char *what;
  } cases[] = {
      {{5, 0.5f}, true, {5, 0}, "beside the middle"},
      {{5, 1}, false, {}, "exactly at the tolerance: strict"},
      {{5, -0.999f}, true, {5, 0}, "below"},
      {{-0.5f, 0}, true, {0, 0}, "before the start snaps to it"},
      {{10.9f, 0}, true, {10, 0}, "past the end snaps to it"},
      {{11, 0}, false, {}, "one tolerance past the end"},
      {{0.5f, 0.2f}, true, {0, 0}, "near the start within tolerance"},
  };
  for (const Case &c : cases) {
    // -7 is neither a segment index nor a coordinate on the line, so an output written on a miss
    // would be noticed.
    point_t snapped{-7, -7};
    int segment = -7;
    EXPECT_EQ(HitTestPolyline(line, c.p, 1, 1, false, &snapped, &segment), c.hit) << c.what;
    if (c.hit) {
      EXPECT_EQ(segment, 0) << c.what;
      EXPECT_EQ(snapped.x, c.snapped.x) << c.what;
      EXPECT_EQ(snapped.y, c.snapped.y) << c.what;
    } else {
      EXPECT_EQ(segment, -7) << c.what << ": outputs unchanged";
      EXPECT_EQ(snapped.x, -7) << c.what;
    }
  }
}

TEST(GeometryHitTest, PolylineClosingEdgeZeroLengthAndXScale) {
  int segment = -1;
  point_t snapped{};
  EXPECT_FALSE(HitTestPolyline(kSquare, {1, 0.1f}, 0.5f, 1, false, &snapped, &segment));
  EXPECT_TRUE(HitTestPolyline(kSquare, {1, 0.1f}, 0.5f, 1, true, &snapped, &segment));
  // A segment is named by its starting point, so the edge from the last corner back to the first
  // is 3.
  EXPECT_EQ(segment, 3);
  EXPECT_EQ(snapped.x, 1);
  EXPECT_EQ(snapped.y, 0);
  // The first hit segment wins, also when a later one is nearer.
  EXPECT_TRUE(HitTestPolyline(kSquare, {0.3f, 1.9f}, 0.5f, 1, true, nullptr, &segment));
  // The point is 0.3 from the west edge, segment 0, and only 0.1 from the top edge, segment 1.
  EXPECT_EQ(segment, 0);
  EXPECT_FALSE(HitTestPolyline(point_vector{{1, 1}}, {1, 1}, 1, 1, false));
  // Even when closed, a single point offers only a segment of length 0, which is skipped.
  // PolylineTouchesRect accepts the same input as a point.
  EXPECT_FALSE(HitTestPolyline(point_vector{{1, 1}}, {1, 1}, 1, 1, true));
  // A repeated point is a segment of length 0: skipped, the next one still tested.
  EXPECT_TRUE(HitTestPolyline(point_vector{{0, 0}, {0, 0}, {4, 0}}, {2, 0.1f}, 0.5f, 1, false, nullptr, &segment));
  EXPECT_EQ(segment, 1);
  // x differences count half at latitude 60: 0.8 degrees east is 0.4 of the tolerance unit.
  const point_vector north = {{0, 0}, {0, 10}};
  EXPECT_TRUE(HitTestPolyline(north, {0.8f, 5}, 0.5f, 0.5f, false, &snapped, nullptr));
  EXPECT_FALSE(HitTestPolyline(north, {0.8f, 5}, 0.5f, 1, false));
  // Still the result of the scaled hit, as the call in between passes no outputs. The scale
  // affects the distance only; the snapped point is in the line's own coordinates.
  EXPECT_EQ(snapped.x, 0);
  EXPECT_EQ(snapped.y, 5);
}

TEST(GeometryHitTest, NearVertexAndMaskBorder) {
  const point_vector points = {{0, 0}, {1, 1}, {1.1f, 1}, {5, 5}};
  // Points 1 and 2 are both about 0.05 away, so the order in the list decides.
  EXPECT_EQ(FindNearVertex(points, {1.05f, 1}, 0.2f, 1), 1);  // the first one wins
  // A distance equal to the tolerance counts here, while HitTestPolyline rejects it.
  EXPECT_EQ(FindNearVertex(points, {5, 5.5f}, 0.5f, 1), 3);   // inclusive
  EXPECT_EQ(FindNearVertex(points, {5.8f, 5}, 0.5f, 1), -1);
  EXPECT_EQ(FindNearVertex(points, {5.8f, 5}, 0.5f, 0.5f), 3);
  EXPECT_EQ(FindNearVertex(point_vector{}, {0, 0}, 1, 1), -1);

  // Sides are numbered 0 west, 1 top, 2 east and 3 bottom, the same order as the edges of kSquare.
  // The centre (2, 1) is 1 from the nearest side, beyond the tolerance of 0.5, and leaves `side`
  // at -1.
  const rect_t mask = {0, 0, 4, 2};
  struct Case {
    point_t p;
    int side;
  } cases[] = {{{0.1f, 1}, 0}, {{2, 1.9f}, 1}, {{3.9f, 1}, 2}, {{2, 0.1f}, 3}, {{2, 1}, -1}};
  for (const Case &c : cases) {
    int side = -1;
    EXPECT_EQ(HitTestMaskBorder(mask, c.p, 0.5f, 1, &side), c.side >= 0);
    EXPECT_EQ(side, c.side);
  }
}

TEST(GeometryMeasures, LengthAreaAndOrientation) {
  const point_vector east = {{10, 60}, {11, 60}};
  const point_vector north = {{10, 60}, {10, 61}};
  // A step in x is scaled by the cosine of the latitude, and cos 60° = 0.5, so one degree east
  // measures half of one degree north.
  EXPECT_NEAR(PolylineLength(east), 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(PolylineLength(north), 1.0f);
  const point_vector path = {{10, 60}, {10, 61}, {11, 61}, {11, 62}};
  // The argument is a number of points, not of segments: 2 covers the single step from latitude 60
  // to 61. Larger counts than the path has are cut to its length, and 1 leaves no segment.
  EXPECT_FLOAT_EQ(PolylinePrefixLength(path, 2), 1.0f);
  EXPECT_EQ(PolylinePrefixLength(path, 99), PolylineLength(path));
  EXPECT_EQ(PolylinePrefixLength(path, 1), 0.0f);
  EXPECT_EQ(PolylineLength(point_vector{{1, 1}}), 0.0f);
  // A run from point 1 takes its cosine from latitude 61.
  const float run = PolylinePrefixLength(path, 1, 2);
  // The run is the step from (10, 61) to (11, 61), about 0.485. Using the latitude of the path's
  // first point would give 0.5.
  EXPECT_NEAR(run, std::cos(61 * 0.017453292), 1e-6);
  // Index 4 is one past the last point, so the run is empty and measures 0.
  EXPECT_EQ(PolylinePrefixLength(path, 4, 2), 0.0f);

  const point_vector cw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const point_vector ccw = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  // The area has no sign: both directions give 1, and only IsClockwise tells them apart.
  EXPECT_EQ(PolygonArea(cw), 1.0f);
  EXPECT_EQ(PolygonArea(ccw), 1.0f);
  EXPECT_TRUE(IsClockwise(cw));
  EXPECT_FALSE(IsClockwise(ccw));
  EXPECT_EQ(PolygonArea(point_vector{{0, 0}, {5, 5}}), 0.0f);
  EXPECT_FALSE(IsClockwise(point_vector{}));
  EXPECT_EQ(PolygonArea(kDiamond), 2.0f);
}

TEST(GeometryRotation, TurnsAboutTheCentreAndTruncates) {
  // An angle of 0 must return each point exactly, also with a negative coordinate, although the
  // result passes through truncation.
  const rotation_t none = {0, 100, 100};
  for (screen_point_t p : {screen_point_t{0, 0}, screen_point_t{-5, 7}, screen_point_t{240, 320}}) {
    screen_point_t q = p;
    RotatePoint(none, q);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
  }
  const float quarter = static_cast<float>(1.5707963267948966);
  // Pins the angle's exact bits. This float lies about 4.4e-8 above a quarter turn, so its cosine
  // is slightly negative and x ends just below 100, which truncation turns into 99.
  EXPECT_EQ(FloatBits(quarter), 0x3FC90FDBu);
  int32_t x = 110, y = 100;
  RotateXY(rotation_t{quarter, 100, 100}, x, y);
  EXPECT_EQ(x, 99);  // 99.99999956, truncated
  EXPECT_EQ(y, 109);  // 109.99999999, truncated
  // y' comes from the x before the turn (with the turned x, 99, it would be 99).
  screen_point_t p{100, 90};
  RotatePoint(rotation_t{quarter, 100, 100}, p);
  // The offset is (0, -10). x becomes 100 plus 10 times a sine just under 1 and truncates to 109;
  // y ends a hair above 100 and truncates to 100.
  EXPECT_EQ(p.x, 109);
  EXPECT_EQ(p.y, 100);
}

}  // namespace
