#include "dialogs/elements_page.h"

#include <cmath>

#include "editing/action_groups.h"
#include "editing/actions/create_delete.h"
#include "editing/actions/object_attributes.h"
#include "editing/actions/refresh_holes.h"
#include "editing/actions/split_join.h"
#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "foundation/geometry.h"
#include "foundation/text_scan.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_state.h"

int32_t ElementSortColumn = -1;
bool ElementSortAscending = true;

namespace {

constexpr double kMetresPerDegree = 111111.11;
// Square metres per square degree, as a float.
constexpr float kSquareMetresPerSquareDegree = 12345678848.0f;
constexpr float kAreaReadAgain = 1e-11f;

bool IsPolygonKind(const map_object_t &object) { return object.kind == kKindPolygon; }

pstring Number(long long n) {
  char16_t text[24];
  FormatText(text, 24, "%lld", n);
  return pstring(text);
}

pstring Position(const point_t &p) {
  char16_t text[kUnitTextSize * 2 + 2];
  FormatPosition(text, p);
  return pstring(text);
}

// Metres or square metres of an element, as its row shows them.
double Measure(const map_object_t &object, const object_element_t &e) {
  if (!IsPolygonKind(object)) return static_cast<double>(e.length_or_area) * kMetresPerDegree;
  float area = e.length_or_area;
  if (area < kAreaReadAgain) area = PolygonArea(e.points);
  float c = 1.0f;
  if (!RectIsEmpty(e.bbox)) c = static_cast<float>(std::cos((e.bbox.y0 + e.bbox.y1) * 3.14159265358979 / 360.0));
  return static_cast<double>(area * c * kSquareMetresPerSquareDegree);
}

pstring MeasureText(const map_object_t &object, const object_element_t &e) {
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  if (IsPolygonKind(object))
    FormatArea(value, unit, static_cast<float>(Measure(object, e)));
  else
    FormatDistance(value, unit, static_cast<float>(Measure(object, e)));
  char16_t text[2 * kUnitTextSize + 2];
  FormatText(text, sizeof text / sizeof text[0], "%s %s", ToUtf8(value).c_str(), ToUtf8(unit).c_str());
  return pstring(text);
}

element_row_t ElementRow(const map_object_t &object, int32_t index) {
  element_row_t row{index, {}};
  row.cells[0] = Number(index + 1);
  if (!object.points.empty()) {
    const object_point_t &p = object.points[static_cast<size_t>(index)];
    row.cells[1] = Number(p.level);
    row.cells[2] = Position(point_t{p.x, p.y});
    return row;
  }
  const object_element_t &e = object.elements[static_cast<size_t>(index)];
  row.cells[1] = Number(e.level);
  row.cells[2] = e.points.empty() ? pstring(u"-") : Position(e.points[0]);
  row.cells[3] = Number(static_cast<long long>(e.points.size()));
  row.cells[4] = MeasureText(object, e);
  if (IsPolygonKind(object)) row.cells[5] = pstring(e.hole ? u"Inner" : u"Outer");
  return row;
}

bool IndexIsPart(const map_object_t &object, int32_t index) {
  if (index < 0) return false;
  return object.points.empty() ? static_cast<size_t>(index) < object.elements.size()
                               : static_cast<size_t>(index) < object.points.size();
}

long long NumberOf(const map_object_t &object, int32_t column, int32_t index) {
  if (column == 0) return index + 1;
  if (!object.points.empty()) return column == 1 ? object.points[static_cast<size_t>(index)].level : 0;
  const object_element_t &e = object.elements[static_cast<size_t>(index)];
  return column == 1 ? e.level : static_cast<long long>(e.points.size());
}

bool IsBlank(char16_t u) { return u == u' ' || u == u'\t'; }

// One point: a latitude, blanks, a longitude. Blanks may also part degrees, minutes and
// seconds, so the line is cut at each gap between words until both halves read.
bool ParsePointLine(const char16_t *first, const char16_t *last, point_t &p) {
  std::vector<std::pair<const char16_t *, const char16_t *>> words;
  for (const char16_t *at = first; at < last;) {
    while (at < last && IsBlank(*at)) ++at;
    const char16_t *word = at;
    while (at < last && !IsBlank(*at)) ++at;
    if (at > word) words.emplace_back(word, at);
  }
  for (size_t k = 1; k < words.size(); ++k)
    if (ParseCoordinateField(words[0].first, words[k - 1].second, coordinate_kind::latitude, &p.y) &&
        ParseCoordinateField(words[k].first, words.back().second, coordinate_kind::longitude, &p.x))
      return true;
  return false;
}

int Sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

int CompareUnits(const pstring &a, const pstring &b) {
  const char16_t *x = a.c_str(), *y = b.c_str();
  for (;; ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
    if (!*x) return 0;
  }
}

}  // namespace

std::vector<const char16_t *> ElementColumnTitles(const map_object_t &object) {
  if (object.kind == kKindPoint) return {u"#", u"Level", u"Lat/Lon"};
  if (IsPolygonKind(object)) return {u"#", u"Level", u"Lat/Lon of 1st point", u"Points", u"Area", u"Kind"};
  return {u"#", u"Level", u"Lat/Lon of 1st point", u"Points", u"Length", u""};
}

std::vector<element_row_t> ElementRows(const map_object_t &object) {
  std::vector<element_row_t> rows;
  for (size_t i = 0; i < object.elements.size(); ++i)
    if (!object.elements[i].deleted) rows.push_back(ElementRow(object, static_cast<int32_t>(i)));
  for (size_t i = 0; i < object.points.size(); ++i)
    if (!object.points[i].deleted) rows.push_back(ElementRow(object, static_cast<int32_t>(i)));
  return rows;
}

int CompareElementRows(const map_object_t &object, int32_t column, bool ascending, int32_t a, int32_t b) {
  if (!ascending) std::swap(a, b);
  if (!IndexIsPart(object, a) || !IndexIsPart(object, b)) return 0;
  switch (column) {
    case 0:
    case 1:
    case 3:
      return Sign(static_cast<double>(NumberOf(object, column, a) - NumberOf(object, column, b)));
    case 4:
      if (!object.points.empty()) return 0;
      return Sign(Measure(object, object.elements[static_cast<size_t>(a)]) -
                  Measure(object, object.elements[static_cast<size_t>(b)]));
    case 2:
    case 5:
      return CompareUnits(ElementRow(object, a).cells[column], ElementRow(object, b).cells[column]);
    default:
      return 0;
  }
}

element_buttons_t ElementButtons(const map_object_t &object, int32_t selected) {
  element_buttons_t b{};
  b.remove = selected >= 1;
  b.copy = selected >= 1 && !TheMap.bits.empty();
  b.edit = b.locate = selected == 1;
  b.refresh_holes = IsPolygonObject(object);
  return b;
}

void RemoveElements(map_object_t *object, const std::vector<int32_t> &indices) {
  if (indices.empty()) return;
  const int level = BeginActionGroup();
  DeleteElements(object, indices);
  EndActionGroup(level, LoadResString(kStrDeleteGroup));
}

void CopyElementsToLevels(map_object_t *object, const std::vector<int32_t> &indices, const std::vector<uint32_t> &levels) {
  if (indices.empty() || levels.empty()) return;
  const int group = BeginActionGroup();
  const size_t level_count = TheMap.bits.size();
  // Copies are appended, so the indices named stay right until the holes are refreshed.
  for (int32_t index : indices) {
    if (!IndexIsPart(*object, index)) continue;
    const uint32_t own = object->points.empty() ? object->elements[static_cast<size_t>(index)].level
                                                : object->points[static_cast<size_t>(index)].level;
    for (uint32_t level : levels)
      if (level != own && level + 1 < level_count)
        PerformAction(new CCopyElementAction(static_cast<int>(level), object, index));
  }
  if (IsPolygonObject(*object)) RefreshHoles(object);
  EndActionGroup(group, LoadResString(kStrCopyElementsGroup));
}

void ApplyElementsEndLevel(map_object_t *object, const pstring &typed) {
  uint32_t value = 0;
  const char16_t *first = typed.c_str();
  if (ParseUIntW(first, first + typed.length(), nullptr, &value)) {
    const int32_t level = value > 9 ? 9 : static_cast<int32_t>(value);
    if (level != object->end_level) SetObjectEndLevel(object, level);
  }
  RedrawMap();
}

pstring PointsText(const point_vector &points) {
  pstring text;
  char16_t lat[kUnitTextSize], lon[kUnitTextSize];
  for (const point_t &p : points) {
    FormatCoordinate(lat, p.y, u'N', u'S');
    FormatCoordinate(lon, p.x, u'E', u'W');
    text += lat;
    text += u" ";
    text += lon;
    text += u"\r\n";
  }
  return text;
}

bool ParsePointsText(const pstring &text, point_vector &points) {
  points.clear();
  const char16_t *at = text.c_str();
  const char16_t *end = at + TrimmedLengthW(at, at + text.length());
  while (at < end) {
    const char16_t *line_end = at;
    while (line_end < end && *line_end != u'\r' && *line_end != u'\n') ++line_end;
    if (TrimmedLengthW(at, line_end) > 0) {
      point_t p{};
      if (!ParsePointLine(at, line_end, p)) return false;
      points.push_back(p);
    }
    at = line_end < end ? line_end + 1 : end;
  }
  return true;
}

void LocateElement(map_object_t &object, int32_t index) {
  ClearSelection();
  rect_t r = kEmptyRect;
  int32_t level = 0;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (!IndexIsPart(object, index)) return;
    object_list_t *found = nullptr;
    for (object_list_t &list : TheMap.lists)
      for (map_object_t &o : list.objects)
        if (&o == &object) found = &list;
    if (!found) return;
    Selection.push_back({found, &object, index, {0.0f, 0.0f}, nullptr});
    if (!object.points.empty()) {
      const object_point_t &p = object.points[static_cast<size_t>(index)];
      r = rect_t{p.x - 0.001f, p.y - 0.001f, p.x + 0.001f, p.y + 0.001f};
      level = p.level;
    } else {
      r = object.elements[static_cast<size_t>(index)].bbox;
      level = object.elements[static_cast<size_t>(index)].level;
    }
  }
  // A level the map lacks leaves the shown level and rebuilds the Levels menu.
  if (level != GetLevelForScale(TheView.scale) && SetShownLevel(level)) UpdateMenuState();
  ZoomAround(FitScaleToRect(r), TheView.client_width / 2, TheView.client_height / 2, false);
  CenterViewOn({(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f});
  RedrawMap();
}
