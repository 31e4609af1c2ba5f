/*
 * Turns the altitudes stored along an object's first element into ticks, texts and pixels that a
 * window can draw. BuildAltitudeProfile copies altitudes and running distances into an
 * altitude_profile_t, and the later steps work from that copy without the object. Zoom and centre
 * in the profile are the shared view state: the scroll functions translate between them and scroll
 * bar positions, and LayOutAltitudeProfile derives the visible window from them. A caller builds
 * the profile first, then changes zoom or centre, fits the scroll position and lays the graph out
 * again.
 */
#include "dialogs/altitude_profile.h"

#include <cmath>
#include <numbers>

#include "foundation/format_text.h"
#include "foundation/numeric.h"
#include "geodesy/units.h"
#include "model/map_object.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"

namespace {

// Scroll bars count in these units over the whole length and range.
constexpr double kScrollUnits = 65000.0;
// Half of kScrollUnits; divided by the zoom it is half a page, the distance from the visible
// middle to the bar's position.
constexpr double kHalfScroll = 32500.0;
// Placed offsets must stay in the 16-bit coordinates of the handheld's GDI.
constexpr double kLargestOffset = 32767.0;
// An axis shows a handful of ticks; a bound keeps a damaged value from making many.
constexpr int kMostTicks = 64;
// Kilometres per degree of latitude, as every flat measure of the program takes it.
constexpr double kKmPerDegree = 111.111;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t Round(double v) { return FloorDoubleToInt(v + 0.5); }

// What the object's first element has: its points, and where the altitudes come from.
struct altitude_source_t {
  // The pointers are borrowed from the object and are valid while it is unchanged. At most one of
  // `track` and `route` is set; with neither, no point has an altitude.
  const point_vector *points = nullptr;
  const track_info_t *track = nullptr;
  const route_info_t *route = nullptr;
};

// The kind is checked before the cast, since the record's base type alone does not tell which
// record it is. A track object whose record is of another kind keeps its points but gets no
// altitude source.
altitude_source_t SourceOf(const map_object_t &object) {
  altitude_source_t source;
  if (object.elements.empty()) return source;
  source.points = &object.elements[0].points;
  const wtr_base_t *wtr = object.extra ? object.extra->wtr : nullptr;
  if (!wtr) return source;
  if (IsTrackObject(object)) {
    if (wtr->kind == kWtrTrack) source.track = static_cast<const track_info_t *>(wtr);
  } else if (wtr->kind == kWtrRoute) {
    source.route = static_cast<const route_info_t *>(wtr);
  }
  return source;
}

// The altitude of point i of the element, when it has one. Altitudes past the element's points
// belong to no point and are never read.
bool AltitudeAt(const altitude_source_t &source, size_t i, float &altitude) {
  // Point i of the element is paired with entry i of the record. The two lists may differ in
  // length, so the index is checked against the list that is read.
  if (source.track) {
    if (i >= source.track->points.size()) return false;
    const track_point_t &p = source.track->points[i];
    if (!(p.flags & kTptAltitude)) return false;
    altitude = p.altitude;
  } else if (source.route) {
    if (i >= source.route->waypoints.size()) return false;
    const map_object_t *waypoint = source.route->waypoints[i];
    // A route holds its waypoints as objects, and a waypoint may be null, have no extra record or
    // carry a record of another kind; such a point simply has no altitude.
    const wtr_base_t *wtr = waypoint && waypoint->extra ? waypoint->extra->wtr : nullptr;
    if (!wtr || wtr->kind != kWtrWaypoint) return false;
    const auto *info = static_cast<const waypoint_info_t *>(wtr);
    if (!(info->flags & kWptAltitude)) return false;
    altitude = info->altitude;
  } else {
    return false;
  }
  // A damaged record's infinity or not-a-number is no altitude.
  return std::isfinite(altitude);
}

// Plain division rounds towards zero, which would be wrong for negative exponents: -1 must give -1
// and -4 must give -2.
int FloorDiv3(int g) { return g >= 0 ? g / 3 : -((-g + 2) / 3); }

// A negative power is taken as the reciprocal of the positive one, so that rounding happens once,
// in the division, and not at each factor of 0.1.
double PowerOfTen(int n) {
  double p = 1.0;
  for (int i = 0; i < (n < 0 ? -n : n); ++i) p *= 10.0;
  return n < 0 ? 1.0 / p : p;
}

// Converting a double outside the range of int32_t is undefined, so it is clamped first. The
// comparisons are negated so that not-a-number fails the first one and gives INT32_MIN.
int32_t TruncateToInt(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483648.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// The limits are steps that need one more decimal than the larger ones: 5 prints whole numbers,
// 2.5 one decimal, 0.25 two, 0.025 three and 0.0025 four. The comparisons are strict so that these
// steps fall into the finer branch.
std::u16string TickText(double step, double value, const char16_t *unit) {
  char16_t text[2 * kUnitTextSize];
  const std::string name = ToUtf8(unit);
  if (step > 2.5)
    FormatText(text, 2 * kUnitTextSize, "%d %s", TruncateToInt(value), name.c_str());
  else if (step > 0.25)
    FormatText(text, 2 * kUnitTextSize, "%0.1f %s", value, name.c_str());
  else if (step > 0.025)
    FormatText(text, 2 * kUnitTextSize, "%0.2f %s", value, name.c_str());
  else if (step > 0.0025)
    FormatText(text, 2 * kUnitTextSize, "%0.3f %s", value, name.c_str());
  else
    FormatText(text, 2 * kUnitTextSize, "%0.4f %s", value, name.c_str());
  return text;
}

// Ticks at the multiples of the step from `first` (in units) over `span` units; `pixel` turns an
// offset from `first` in units into the tick's pixel.
template <typename Pixel>
profile_axis_t RegularAxis(double first, double span, const char16_t *unit, Pixel pixel) {
  profile_axis_t axis;
  axis.step = ProfileAxisStep(span);
  if (axis.step <= 0.0) return axis;
  // The first multiple at or above `first`. With first 103 and span 40 the step is 5 and `from` is
  // 21, which gives ticks at 105, 110 and so on up to 140.
  const double from = std::ceil(first / axis.step);
  for (int i = 0; i < kMostTicks; ++i) {
    // Multiplying anew for each tick avoids the error that repeated adding of a step such as 0.1
    // would build up.
    const double v = (from + i) * axis.step;
    if (!(v <= first + span)) break;
    axis.ticks.push_back({pixel(v - first), v, TickText(axis.step, v, unit)});
  }
  return axis;
}

}  // namespace

// Two altitudes are enough, so the loop stops at the second; an object without a source goes
// through its points and finds none.
bool HasAltitudeProfile(const map_object_t &object) {
  const altitude_source_t source = SourceOf(object);
  if (!source.points) return false;
  int count = 0;
  float altitude;
  for (size_t i = 0; i < source.points->size() && count < 2; ++i)
    if (AltitudeAt(source, i, altitude)) ++count;
  return count >= 2;
}

void BuildAltitudeProfile(const map_object_t &object, altitude_profile_t &profile) {
  const altitude_source_t source = SourceOf(object);
  const size_t n = source.points ? source.points->size() : 0;
  // The three lists get one entry per point, so they share the point index. An element without
  // points returns with the range still negative, which LayOutAltitudeProfile takes as nothing to
  // draw.
  profile.has_altitude.assign(n, 0);
  profile.altitude.assign(n, 0.0f);
  profile.distance.assign(n, 0.0);
  if (n == 0) return;
  const point_vector &points = *source.points;
  // One cosine serves the whole element: at latitude 60 it is 0.5, and a step of 2 degrees of
  // longitude counts as 1 degree of distance.
  profile.k = static_cast<float>(std::cos(points[0].y * std::numbers::pi / 180.0));
  double length = 0.0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) {
      const double dx = (points[i].x - points[i - 1].x) * profile.k;
      const double dy = points[i].y - points[i - 1].y;
      length += std::hypot(dx, dy);
    }
    // Stored before the altitude is looked up, so that points without an altitude still add their
    // way to the distance and the graph does not shrink over a gap.
    profile.distance[i] = length;
    float altitude;
    if (!AltitudeAt(source, i, altitude)) continue;
    profile.has_altitude[i] = 1;
    profile.altitude[i] = altitude;
    // The extremes are only ever widened here and not reset, so a profile that was filled before
    // would keep its old range.
    if (altitude > profile.max_altitude) profile.max_altitude = altitude;
    if (altitude < profile.min_altitude) profile.min_altitude = altitude;
  }
  profile.length = static_cast<float>(length);
}

float ProfileZoomForSlider(int32_t position) { return std::pow(2.0f, static_cast<float>(position) / 4.0f); }

int32_t ProfileSliderStep(int32_t position, int32_t delta) {
  const int32_t moved = position + delta;
  return moved < 0 ? 0 : moved > kProfileSliderMax ? kProfileSliderMax : moved;
}

// The page is the visible share of the bar, and the position is the centre less half a page. At
// zoom 4 and centre 0.5 the page is 16250 and the position 32500 - 8125 = 24375.
profile_scroll_t ProfileHorizontalScroll(const altitude_profile_t &p) {
  return {Round(kScrollUnits / p.zoom_x), Round(p.centre_x * kScrollUnits - kHalfScroll / p.zoom_x)};
}

// A vertical bar counts downwards and altitudes upwards, hence 1 - centre_y. At zoom 4 and centre
// 0.75 the position is 16250 - 8125 = 8125.
profile_scroll_t ProfileVerticalScroll(const altitude_profile_t &p) {
  return {Round(kScrollUnits / p.zoom_y), Round((1.0 - p.centre_y) * kScrollUnits - kHalfScroll / p.zoom_y)};
}

int32_t ProfileScrollTarget(profile_scroll_code code, profile_scroll_t state, int32_t track) {
  // The position at which the page touches the end of the range: with a page of 16250 it is 48750,
  // and with the whole length visible it is 0.
  const int32_t last = kProfileScrollMax - state.page + 1;
  int32_t position = state.position;
  switch (code) {
    case profile_scroll_code::kLineBack: position -= state.page / 10; break;
    case profile_scroll_code::kLineForward: position += state.page / 10; break;
    case profile_scroll_code::kPageBack: position -= state.page / 2; break;
    case profile_scroll_code::kPageForward: position += state.page / 2; break;
    case profile_scroll_code::kTrack: position = track; break;
    case profile_scroll_code::kStart: position = 0; break;
    case profile_scroll_code::kEnd: position = last; break;
  }
  // Where the bar itself can stand: a step past either end would move the graph off its data.
  if (position > last) position = last;
  if (position < 0) position = 0;
  return position;
}

// The inverse of the two functions that compute a bar: half a page is added to get back to the
// middle. Dividing by 2.0 keeps the half unit of an odd page.
void ScrollProfile(altitude_profile_t &profile, bool horizontal, int32_t position, int32_t page) {
  const float at = static_cast<float>((position + page / 2.0) / kScrollUnits);
  if (horizontal)
    profile.centre_x = at;
  else
    profile.centre_y = 1.0f - at;
}

// The centre is rewritten just when the position had to move, so an untouched view gathers no
// rounding errors. Zooming from 4 to 2 at centre 0.95 gives the position 45500, past the last one
// of 32500, and the centre becomes 0.75.
profile_scroll_t FitProfileScroll(altitude_profile_t &profile, bool horizontal) {
  profile_scroll_t state = horizontal ? ProfileHorizontalScroll(profile) : ProfileVerticalScroll(profile);
  const int32_t last = kProfileScrollMax - state.page + 1;
  const int32_t kept = state.position > last ? last : state.position < 0 ? 0 : state.position;
  if (kept != state.position) {
    state.position = kept;
    ScrollProfile(profile, horizontal, kept, state.page);
  }
  return state;
}

double ProfileAxisStep(double span) {
  if (!(span > 0.0) || !std::isfinite(span)) return 0.0;
  const int g = FloorDoubleToInt(3.0 * std::log10(span));
  // Keeps the remainder below from being negative, which would index outside the table.
  if (g + 6 < 0) return 0.0;
  static const double kMantissa[3] = {0.25, 0.5, 1.0};
  // Span 40 gives g = 4, mantissa 0.5 and power 10, so a step of 5; span 100 gives g = 6 and a
  // step of 25. The span is thus roughly 4 to 10 steps long.
  return kMantissa[(g + 6) % 3] * PowerOfTen(FloorDiv3(g));
}

profile_graph_t LayOutAltitudeProfile(const altitude_profile_t &p, int32_t w, int32_t h) {
  profile_graph_t graph;
  const double range = static_cast<double>(p.max_altitude) - p.min_altitude;
  // A negative range means that no altitude was seen. A range of zero goes on, as a level profile
  // is drawn too.
  if (range < 0.0 || !std::isfinite(range)) return graph;
  graph.drawn = true;
  // The 30 pixels are the two margins of each direction, kPlotLeft + kPlotRight and kPlotTop +
  // kPlotBottom, and must change with them.
  const double W = w - 30.0, H = h - 30.0;
  const double length = p.length;
  // The altitude at the lower edge of the plot, in metres. With altitudes from 100 to 300, centre
  // 0.5 and zoom 2 it is 100 - 50 + 100 = 150, and the plot shows 150 to 250.
  const double bottom = p.centre_y * range - (range / p.zoom_y) * 0.5 + p.min_altitude;
  const double left = p.centre_x * length - (length / p.zoom_x) * 0.5;

  char16_t unit[kUnitTextSize];
  const double c = 1.0 / GetElevationUnit(unit);
  if (range > 0.0) {
    const double span = c * range / p.zoom_y;
    // The offset becomes a fraction of the whole range, then pixels of the zoomed plot. Client y
    // grows downwards, so it is subtracted from the height.
    graph.altitude = RegularAxis(c * bottom, span, unit, [&](double offset) {
      return h - Round(offset * H / (c * range) * p.zoom_y) - kPlotBottom;
    });
  } else {
    // A level profile: one tick at the line's height, the middle of the plot.
    const double v = c * p.min_altitude;
    graph.altitude.ticks.push_back({h - Round(H * 0.5) - kPlotBottom, v, TickText(1.0, v, unit)});
  }

  // This overwrites the unit name in the shared buffer, so the altitude ticks must have their
  // texts by now. The factor turns degrees into the user's distance unit.
  const double f = kKmPerDegree / GetDistanceUnit(unit);
  if (length > 0.0) {
    const double span = length / p.zoom_x * f;
    graph.distance = RegularAxis(f * left, span, unit, [&](double offset) {
      return Round(offset * W / (length * f) * p.zoom_x) + kPlotLeft;
    });
  } else {
    // All points at one place: they stand at the left edge, at the distance 0.
    graph.distance.ticks.push_back({kPlotLeft, 0.0, TickText(10.0, 0.0, unit)});
  }

  for (size_t i = 0; i < p.has_altitude.size(); ++i) {
    if (!p.has_altitude[i]) continue;
    const double dx = length > 0.0 ? (p.distance[i] - left) / length * W * p.zoom_x : 0.0;
    const double dy = range > 0.0 ? (p.altitude[i] - bottom) / range * H * p.zoom_y : H * 0.5;
    // The negated comparisons also drop a point whose offset is not a number.
    if (!(std::fabs(dx) < kLargestOffset) || !(std::fabs(dy) < kLargestOffset)) continue;
    const screen_point_t placed{Round(dx) + kPlotLeft, h - Round(dy) - kPlotBottom};
    graph.points.push_back(placed);
    // Distances do not decrease along the element, so later points lie no further left. This one
    // is kept to carry the line out over the right edge.
    if (placed.x > w) break;
  }
  return graph;
}
