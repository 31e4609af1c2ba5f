// The geometry passes against an independent implementation: GEOS, through Debian's
// python3-shapely, run as a black box on the same inputs.
//   - Simplification keeps what GEOS's Douglas-Peucker keeps (simplify with preserve_topology
//     false) on walks rising in x, x scaled by k. GEOS measures to the segment and we to its line,
//     and the arithmetic differs, so walks where either would decide within 1% of the tolerance,
//     or where the two measures would decide differently, are left out.
//   - The pieces of the trim and of slicing have, per object and per cell, the area or length of
//     the intersection with the mask or the cell, within 1e-5.
//   - A keyhole ring has the area of the polygon with its holes, and make_valid gives that polygon.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "editing/operations/generalize.h"
#include "editing/operations/remove_inners.h"
#include "editing/operations/slice_map.h"
#include "editing/operations/trim_mask.h"
#include "geometry_pass_fixture.h"

using namespace editing_test;

namespace {

// Reads one request a line and answers it on one line:
//   S t x1 y1 x2 y2 ...   the points simplify keeps, as x y pairs
//   I x0 y0 x1 y1 WKT     area and length of the geometry's intersection with the box
//   K WKT | WKT           area of the keyhole polygon, area of the reference, area of what the
//                         polygonal part of make_valid(keyhole) and the reference do not share,
//                         and the number of holes of that part
const char *const kScript = R"(
import sys
from shapely import wkt
from shapely.geometry import LineString, Polygon, box
from shapely.ops import unary_union
from shapely.validation import make_valid

def polygonal(g):
    if g.geom_type in ('Polygon', 'MultiPolygon'):
        return g
    return unary_union([p for p in g.geoms if p.geom_type in ('Polygon', 'MultiPolygon')])

for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    kind, rest = line[0], line[2:]
    if kind == 'S':
        v = [float(s) for s in rest.split()]
        t, xy = v[0], v[1:]
        kept = LineString(list(zip(xy[0::2], xy[1::2]))).simplify(t, preserve_topology=False)
        print(' '.join('%r %r' % c for c in kept.coords))
    elif kind == 'I':
        parts = rest.split(' ', 4)
        g = wkt.loads(parts[4]).intersection(box(*[float(s) for s in parts[:4]]))
        print('%r %r' % (g.area, g.length))
    elif kind == 'K':
        keyhole, reference = [wkt.loads(s) for s in rest.split('|')]
        valid = polygonal(make_valid(keyhole))
        holes = len(valid.interiors) if valid.geom_type == 'Polygon' else -1
        print('%r %r %r %d' % (keyhole.area, reference.area, valid.symmetric_difference(reference).area, holes))
    sys.stdout.flush()
)";

// Debian's interpreter first: another python3 on the path may lack the package.
std::string FindPython() {
  for (const char *python : {"/usr/bin/python3", "python3"}) {
    const std::string command = std::string(python) + " -c 'import shapely.validation' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return python;
  }
  return {};
}

class GeosCheck : public EditingTest {
 protected:
  static void SetUpTestSuite() { python_ = FindPython(); }
  void SetUp() override {
    if (python_.empty()) GTEST_SKIP() << "python3-shapely is not installed (scripts/setup installs it)";
    EditingTest::SetUp();
  }

  // Runs the requests through the script; one answer line each.
  std::vector<std::string> Ask(const std::vector<std::string> &requests) {
    const std::string base = testing::TempDir() + "geos_check_" + std::to_string(getpid());
    std::ofstream(base + ".py") << kScript;
    {
      std::ofstream in(base + ".in");
      for (const std::string &r : requests) in << r << "\n";
    }
    const std::string command = python_ + " " + base + ".py < " + base + ".in > " + base + ".out";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> answers;
    std::ifstream out(base + ".out");
    for (std::string line; std::getline(out, line);) answers.push_back(line);
    std::remove((base + ".py").c_str());
    std::remove((base + ".in").c_str());
    std::remove((base + ".out").c_str());
    EXPECT_EQ(answers.size(), requests.size());
    answers.resize(requests.size());
    return answers;
  }

  static std::vector<double> Numbers(const std::string &answer) {
    std::istringstream in(answer);
    std::vector<double> out;
    for (double v; in >> v;) out.push_back(v);
    return out;
  }

  static inline std::string python_;
};

// Exact decimal forms: %.9g gives a float back, %.17g a double.
std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string RingText(const point_vector &ring) {
  std::string out = "(";
  for (const point_t &p : ring) out += Num(p.x) + " " + Num(p.y) + ", ";
  return out + Num(ring[0].x) + " " + Num(ring[0].y) + ")";
}

std::string PolygonWkt(const std::vector<point_vector> &rings) {
  std::string out = "POLYGON (";
  for (size_t i = 0; i < rings.size(); ++i) out += (i ? ", " : "") + RingText(rings[i]);
  return out + ")";
}

std::string LineWkt(const point_vector &line) {
  std::string out = "LINESTRING (";
  for (size_t i = 0; i < line.size(); ++i) out += (i ? ", " : "") + Num(line[i].x) + " " + Num(line[i].y);
  return out + ")";
}

std::string BoxText(const rect_t &r) { return Num(r.x0) + " " + Num(r.y0) + " " + Num(r.x1) + " " + Num(r.y1); }

// Plain lengths and areas, as GEOS measures them.
double Length(const point_vector &line) {
  double sum = 0;
  for (size_t i = 1; i < line.size(); ++i) sum += std::hypot(double{line[i].x} - line[i - 1].x, double{line[i].y} - line[i - 1].y);
  return sum;
}

double Area(const point_vector &ring) {
  double twice = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const point_t &a = ring[i], &b = ring[(i + 1) % ring.size()];
    twice += double{a.x} * b.y - double{b.x} * a.y;
  }
  return std::fabs(twice) / 2;
}

// A star-shaped ring around (cx, cy), clockwise, often concave; its vertices lie from `inner`
// times the radius out.
point_vector Star(std::mt19937 &rng, float cx, float cy, float radius, float inner = 0.3f) {
  std::uniform_real_distribution<float> r(inner, 1.0f);
  const int n = 5 + static_cast<int>(rng() % 20);
  point_vector ring;
  for (int i = 0; i < n; ++i) {
    const double angle = -2 * M_PI * i / n;
    const float d = radius * r(rng);
    ring.push_back({cx + d * static_cast<float>(std::cos(angle)), cy + d * static_cast<float>(std::sin(angle))});
  }
  return ring;
}

point_vector Walk(std::mt19937 &rng, point_t from, float step, int n) {
  std::uniform_real_distribution<float> d(-step, step);
  point_vector line = {from};
  for (int i = 1; i < n; ++i) line.push_back({line.back().x + d(rng), line.back().y + d(rng)});
  return line;
}

// ---- Simplification -------------------------------------------------------------------------

// Distances of P to the line A-B and to the segment A-B, x scaled by k.
void Distances(const point_t &p, const point_t &a, const point_t &b, double k, double &line, double &segment) {
  const double ax = a.x * k, bx = b.x * k, px = p.x * k;
  const double dx = bx - ax, dy = double{b.y} - a.y, l2 = dx * dx + dy * dy;
  if (l2 == 0) {
    line = segment = std::hypot(px - ax, double{p.y} - a.y);
    return;
  }
  line = std::fabs((double{p.y} - a.y) * dx - (px - ax) * dy) / std::sqrt(l2);
  double u = ((px - ax) * dx + (double{p.y} - a.y) * dy) / l2;
  u = std::max(0.0, std::min(1.0, u));
  segment = std::hypot(px - (ax + u * dx), double{p.y} - (a.y + u * dy));
}

// Walks the ranges both measures would split, and tells whether every decision is clear of the
// tolerance by 1% and the same under both.
bool Decisive(const point_vector &p, size_t a, size_t b, double k, double t) {
  if (a + 1 >= b) return true;
  double best_line = -1, best_segment = -1;
  size_t m_line = a + 1, m_segment = a + 1;
  for (size_t i = a + 1; i < b; ++i) {
    double line, segment;
    Distances(p[i], p[a], p[b], k, line, segment);
    if (line > best_line) best_line = line, m_line = i;
    if (segment > best_segment) best_segment = segment, m_segment = i;
  }
  if (std::fabs(best_line - t) < 0.01 * t || std::fabs(best_segment - t) < 0.01 * t) return false;
  if ((best_line < t) != (best_segment < t)) return false;
  if (best_line < t) return true;
  if (m_line != m_segment) return false;
  return Decisive(p, a, m_line, k, t) && Decisive(p, m_line, b, k, t);
}

TEST_F(GeosCheck, SimplificationKeepsWhatDouglasPeuckerKeeps) {
  const float t = 180.0f / 16777216.0f;
  std::mt19937 rng(30);
  std::vector<point_vector> walks;
  std::vector<float> ks;
  std::vector<std::string> requests;
  while (walks.size() < 150) {
    const float k = 0.4f + 0.6f * static_cast<float>(rng() % 100) / 100.0f;
    std::uniform_real_distribution<float> dx(1e-6f, 2e-5f), dy(-2e-5f, 2e-5f);
    const int n = 3 + static_cast<int>(rng() % 60);
    point_vector walk = {{10.0f, 50.0f}};
    for (int i = 1; i < n; ++i) walk.push_back({walk.back().x + dx(rng), walk.back().y + dy(rng)});
    if (!Decisive(walk, 0, walk.size() - 1, k, t)) continue;
    std::string request = "S " + Num(t);
    for (const point_t &p : walk) request += " " + Num(double{p.x} * k) + " " + Num(p.y);
    requests.push_back(request);
    walks.push_back(walk);
    ks.push_back(k);
  }
  const std::vector<std::string> answers = Ask(requests);
  size_t removed = 0;
  for (size_t w = 0; w < walks.size(); ++w) {
    SCOPED_TRACE(requests[w]);
    point_vector ours = walks[w];
    removed += SimplifyPolyline(ours, 0, ours.size() - 1, t * t, ks[w]);
    std::vector<double> expected;
    for (const point_t &p : ours) expected.insert(expected.end(), {double{p.x} * ks[w], double{p.y}});
    EXPECT_EQ(Numbers(answers[w]), expected);
  }
  EXPECT_GT(removed, 500u) << "the walks must give the simplification work";
}

// ---- Trim and slicing -----------------------------------------------------------------------

// Random stars (some with a square hole) and walks over and around `area`, in TheMap.
void AddShapes(std::mt19937 &rng, const rect_t &area, int count) {
  std::uniform_real_distribution<float> x(area.x0 - 0.3f * RectWidth(area), area.x1 + 0.3f * RectWidth(area));
  std::uniform_real_distribution<float> y(area.y0 - 0.3f * RectHeight(area), area.y1 + 0.3f * RectHeight(area));
  const float size = RectWidth(area) * 0.4f;
  for (int i = 0; i < count; ++i) {
    const float cx = x(rng), cy = y(rng);
    if (i % 2) {
      std::vector<object_element_t> rings;
      object_element_t outer;
      outer.points = Star(rng, cx, cy, size);
      rings.push_back(outer);
      if (i % 3 == 0) rings.push_back(Square(cx - size * 0.1f, cy - size * 0.1f, size * 0.2f, 1));
      AddPolygon(rings);
    } else {
      object_element_t e;
      e.points = Walk(rng, {cx, cy}, size * 0.3f, 3 + static_cast<int>(rng() % 30));
      map_object_t *o = AddObject(TheMap, kKindPolyline, {e});
      RefreshObjectGeometry(*o, TheMap, false);
    }
  }
}

// The geometry of an object as GEOS should read it, before the pass.
std::string ObjectWkt(const map_object_t &o) {
  if (o.kind == kKindPolyline) return LineWkt(o.elements[0].points);
  std::vector<point_vector> rings;
  for (const object_element_t &e : o.elements) rings.push_back(e.points);
  return PolygonWkt(rings);
}

// Area (holes counted negative) or length of the object's live pieces whose box centre lies in
// `cell` (everything with no cell).
double Measure(const map_object_t &o, const rect_t *cell) {
  double sum = 0;
  for (const object_element_t &e : o.elements) {
    if (e.deleted) continue;
    const float cx = (e.bbox.x0 + e.bbox.x1) / 2, cy = (e.bbox.y0 + e.bbox.y1) / 2;
    if (cell && !(cx >= cell->x0 && cx < cell->x1 && cy >= cell->y0 && cy < cell->y1)) continue;
    sum += o.kind == kKindPolyline ? Length(e.points) : (e.hole ? -1 : 1) * Area(e.points);
  }
  return sum;
}

TEST_F(GeosCheck, TrimmedPiecesAreTheIntersectionWithTheMask) {
  const rect_t mask = {0.25f, 0.25f, 0.75f, 0.75f};
  std::mt19937 rng(31);
  AddShapes(rng, mask, 120);
  std::vector<std::string> requests;
  for (const map_object_t &o : TheMap.lists[kKindPolyline].objects) requests.push_back("I " + BoxText(mask) + " " + ObjectWkt(o));
  for (const map_object_t &o : TheMap.lists[kKindPolygon].objects) requests.push_back("I " + BoxText(mask) + " " + ObjectWkt(o));
  const std::vector<std::string> answers = Ask(requests);
  std::vector<map_object_t *> objects;
  for (unsigned kind : {kKindPolyline, kKindPolygon})
    for (map_object_t &o : TheMap.lists[kind].objects) objects.push_back(&o);
  TrimMapOutside(TheMap, mask);
  size_t cut = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(requests[i]);
    const std::vector<double> reference = Numbers(answers[i]);
    ASSERT_EQ(reference.size(), 2u);
    const map_object_t &o = *objects[i];
    const double expected = o.kind == kKindPolyline ? reference[1] : reference[0];
    EXPECT_NEAR(o.flags & kObjDeleted ? 0.0 : Measure(o, nullptr), expected, 1e-5);
    cut += o.elements.size() > 1;
  }
  EXPECT_GT(cut, 20u) << "the shapes must cross the mask";
}

TEST_F(GeosCheck, SlicedPiecesAreTheIntersectionWithEachCell) {
  const float w = 0.04f, h = 0.03f;
  const rect_t area = {0, 0, 0.2f, 0.2f};
  std::mt19937 rng(32);
  AddShapes(rng, area, 60);
  struct cell_check_t {
    map_object_t *object;
    rect_t cell;
  };
  std::vector<cell_check_t> checks;
  std::vector<std::string> requests;
  for (unsigned kind : {kKindPolyline, kKindPolygon})
    for (map_object_t &o : TheMap.lists[kind].objects) {
      const rect_t &b = o.bbox;
      // One cell more each side: an empty cell must stay empty.
      for (int c = static_cast<int>(std::floor(b.x0 / w)) - 1; c <= static_cast<int>(std::floor(b.x1 / w)) + 1; ++c)
        for (int r = static_cast<int>(std::floor(b.y0 / h)) - 1; r <= static_cast<int>(std::floor(b.y1 / h)) + 1; ++r) {
          const rect_t cell = {static_cast<float>(c) * w, static_cast<float>(r) * h, static_cast<float>(c + 1) * w,
                               static_cast<float>(r + 1) * h};
          checks.push_back({&o, cell});
          requests.push_back("I " + BoxText(cell) + " " + ObjectWkt(o));
        }
    }
  const std::vector<std::string> answers = Ask(requests);
  SliceMapObjects(TheMap, 0, w, 0, h);
  for (size_t i = 0; i < checks.size(); ++i) {
    SCOPED_TRACE(requests[i]);
    const std::vector<double> reference = Numbers(answers[i]);
    ASSERT_EQ(reference.size(), 2u);
    const map_object_t &o = *checks[i].object;
    EXPECT_NEAR(Measure(o, &checks[i].cell), o.kind == kKindPolyline ? reference[1] : reference[0], 1e-5);
  }
  EXPECT_GT(checks.size(), 300u);
}

// ---- Keyholes -------------------------------------------------------------------------------

TEST_F(GeosCheck, KeyholeRingIsThePolygonWithItsHoles) {
  std::mt19937 rng(33);
  std::vector<map_object_t *> polygons;
  std::vector<std::string> references;
  std::vector<size_t> hole_counts;
  for (int i = 0; i < 60; ++i) {
    std::vector<object_element_t> rings;
    object_element_t outer;
    outer.points = i % 2 ? Star(rng, 0, 0, 10, 0.6f) : Square(-5, -5, 10).points;
    // Holes in a row of separate squares, well inside the star's inner edges (above 4.8 out).
    const size_t holes = 1 + rng() % 3;
    for (size_t k = 0; k < holes; ++k) rings.push_back(Square(-2.5f + 1.8f * static_cast<float>(k), -0.5f + 0.3f * static_cast<float>(rng() % 3), 0.9f, 1));
    rings.insert(rings.begin(), outer);
    std::vector<point_vector> reference;
    for (const object_element_t &e : rings) reference.push_back(e.points);
    references.push_back(PolygonWkt(reference));
    hole_counts.push_back(holes);
    polygons.push_back(AddPolygon(rings));
  }
  for (map_object_t *o : polygons) RemovePolygonInners(TheMap, *o);
  std::vector<std::string> requests;
  for (size_t i = 0; i < polygons.size(); ++i) {
    const std::vector<points_t> live = LiveElements(*polygons[i]);
    ASSERT_EQ(live.size(), 1u);
    requests.push_back("K " + PolygonWkt({polygons[i]->elements[0].points}) + " | " + references[i]);
  }
  const std::vector<std::string> answers = Ask(requests);
  for (size_t i = 0; i < polygons.size(); ++i) {
    SCOPED_TRACE(requests[i]);
    const std::vector<double> v = Numbers(answers[i]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0], v[1], 1e-9 * v[1]) << "areas";
    EXPECT_LT(v[2], 1e-9 * v[1]) << "make_valid gives the polygon with its holes";
    EXPECT_EQ(v[3], static_cast<double>(hole_counts[i]));
  }
}

}  // namespace
