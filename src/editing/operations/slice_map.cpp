/*
 * Cuts polylines and polygons along the lines of a regular grid, so that each piece lies in one
 * cell. For each element the box gives the range of cells, the column lines cut it first and the
 * row lines then cut the resulting pieces; the pieces replace the element through cut_object_t.
 * Cutting by halves keeps the work low when an element spans many cells. Elements within one cell
 * are left alone.
 */
#include "editing/operations/slice_map.h"

#include <algorithm>
#include <cmath>

#include "editing/actions/map_pass_action.h"
#include "editing/operations/element_cuts.h"
#include "foundation/cs_lock.h"
#include "foundation/numeric.h"
#include "model/map_data.h"
#include "shell/shell_services.h"

namespace {

// Pieces smaller than these are kept as deleted elements.
constexpr float kSliverArea = 1e-10f;
constexpr float kSliverLength = 1e-5f;

using clip_fn = void (*)(const point_t &, const point_t &, point_span, point_vector_list &);

// Splicing moves the pieces without copying their points and leaves `pieces` empty.
void Append(point_vector_list &out, point_vector_list &pieces) { out.splice(out.end(), pieces); }

// With origin 10 and size 0.5, a value of 11.3 is 2.6 cells along and gives cell 2. Values below
// the origin give negative cells.
int32_t Cell(float v, float origin, float size) { return FloorToInt((v - origin) * (1.0f / size)); }

// The grid lines first..last that lie within the world's coordinates (|x| <= 180 for columns,
// |y| <= 90 for rows): a wild coordinate in a damaged file must not ask for billions of cuts.
bool WorldLines(int32_t &first, int32_t &last, float origin, float size, double limit) {
  // With origin 0, size 50 and limit 180 the lines kept are -3 to 3, that is -150 to 150.
  const int32_t lowest = FloorDoubleToInt(std::ceil((-limit - origin) / size));
  const int32_t highest = FloorDoubleToInt(std::floor((limit - origin) / size));
  first = std::max(first, lowest);
  last = std::min(last, highest);
  return first <= last;
}

// One cut of the recursion: the line through `at` along `direction` (northwards for columns,
// eastwards for rows). `before` gets the pieces on the side the grid order takes first (west for
// columns: left of the northward line; south for rows: right of the eastward line).
void SplitForOrder(bool columns, float at, bool polygon, const point_vector_list &pieces, point_vector_list &before,
                   point_vector_list &after) {
  if (columns)
    SplitPiecesByLine({at, 0.0f}, {at, 1.0f}, polygon, pieces, after, before);
  else
    SplitPiecesByLine({0.0f, at}, {1.0f, at}, polygon, pieces, before, after);
}

void SliceAlong(bool columns, float origin, float size, int32_t a, int32_t b, bool polygon, point_vector_list &pieces,
                point_vector_list &out) {
  if (pieces.empty()) return;
  // The sum is taken in 64 bits because two large line numbers could overflow 32.
  const int32_t m = static_cast<int32_t>((int64_t{a} + b) / 2);
  const float at = origin + static_cast<float>(m) * size;
  point_vector_list before, after;
  SplitForOrder(columns, at, polygon, pieces, before, after);
  if (a == b) {
    Append(out, before);
    Append(out, after);
    return;
  }
  // With two lines, 3 and 4, the middle is 3: no line is left before it, so those pieces are
  // finished.
  if (m - 1 >= a)
    SliceAlong(columns, origin, size, a, m - 1, polygon, before, out);
  else
    Append(out, before);
  if (b >= m + 1)
    SliceAlong(columns, origin, size, m + 1, b, polygon, after, out);
  else
    Append(out, after);
}

bool IsSliver(const point_vector &piece, bool polygon) {
  if (polygon) return PolygonArea(piece) < kSliverArea;
  return PolylinePrefixLength(piece, piece.size()) < kSliverLength;
}

}  // namespace

void SplitPiecesByLine(const point_t &start, const point_t &end, bool polygon, const point_vector_list &pieces,
                       point_vector_list &right, point_vector_list &left) {
  const clip_fn clip = polygon ? ClipPolygonByLine : ClipPolylineByLine;
  for (const point_vector &piece : pieces) {
    // The clip keeps one side of the directed line; swapping its ends gives the other side.
    clip(start, end, piece, right);
    clip(end, start, piece, left);
  }
}

void SliceAlongColumns(float x0, float w, int32_t first, int32_t last, bool polygon, point_vector_list &pieces,
                       point_vector_list &out) {
  SliceAlong(true, x0, w, first, last, polygon, pieces, out);
}

void SliceAlongRows(float y0, float h, int32_t first, int32_t last, bool polygon, point_vector_list &pieces,
                    point_vector_list &out) {
  SliceAlong(false, y0, h, first, last, polygon, pieces, out);
}

bool SliceObject(map_data_t &map, map_object_t &object, float x0, float w, float y0, float h) {
  const bool polygon = CutAsPolygon(object);
  cut_object_t cut(object, true);
  const size_t count = object.elements.size();
  for (size_t i = 0; i < count; ++i) {
    object_element_t &e = object.elements[i];
    if (e.deleted || e.points.empty()) continue;
    int32_t c1 = Cell(e.bbox.x0, x0, w), c2 = Cell(e.bbox.x1, x0, w);
    int32_t r1 = Cell(e.bbox.y0, y0, h), r2 = Cell(e.bbox.y1, y0, h);
    // Inside a single cell there is nothing to cut, and the element stays as it is.
    if (c1 == c2 && r1 == r2) continue;
    // The lines after the first cell up to the last one.
    int32_t col_first = c1, col_last = c2, row_first = r1, row_last = r2;
    const bool cut_columns = c1 < c2 && WorldLines(++col_first, col_last, x0, w, 180.0);
    const bool cut_rows = r1 < r2 && WorldLines(++row_first, row_last, y0, h, 90.0);
    if (!cut_columns && !cut_rows) continue;

    point_vector_list pieces, columns;
    pieces.emplace_back(e.points);
    if (cut_columns)
      SliceAlongColumns(x0, w, col_first, col_last, polygon, pieces, columns);
    else
      columns.swap(pieces);
    point_vector_list cells;
    // The row cut takes the pieces of all columns together, so after both cuts the cells come out
    // row by row from the south.
    if (cut_rows)
      SliceAlongRows(y0, h, row_first, row_last, polygon, columns, cells);
    else
      cells.swap(columns);
    for (point_vector &piece : cells) cut.AddPiece(PieceElement(e, IsSliver(piece, polygon) ? nullptr : &piece));
    // Dropped last, since the pieces are built from `e`.
    cut.DropElement(i);
  }
  return cut.Finish(map);
}

void SliceMapObjects(map_data_t &map, float x0, float w, float y0, float h) {
  // The negated comparisons also turn away NaN. A size of 0 would otherwise be divided by in Cell.
  if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w) || !std::isfinite(h)) return;
  const uint64_t total = uint64_t{map.lists[kKindPolyline].objects.size()} + map.lists[kKindPolygon].objects.size();
  if (total == 0) return;
  uint64_t done = 0;
  for (unsigned kind : {kKindPolyline, kKindPolygon}) {
    for (map_object_t &object : map.lists[kind].objects) {
      if (!IsObjectHidden(object) && !IsWtrObject(object)) SliceObject(map, object, x0, w, y0, h);
      done += 100;
      SetProgressPercent(static_cast<int32_t>(done / total));
    }
  }
  SortObjectsByArea(map.lists[kKindPolygon]);
  EndProgress();
}

bool SliceMap(float x0, float w, float y0, float h) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // A map with nothing to cut counts as done, and no action is started for it.
    if (TheMap.lists[kKindPolyline].objects.empty() && TheMap.lists[kKindPolygon].objects.empty()) return true;
  }
  return PerformMapPass(u"slice map", [=](map_data_t &map) {
    SliceMapObjects(map, x0, w, y0, h);
    return true;
  });
}
