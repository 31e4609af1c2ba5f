#pragma once
// The altitude profile of a track or a route: the altitudes along the object's first element as
// a graph over the distance travelled, zoomed and scrolled on each axis. Everything the graph
// shows (ticks, their texts, the placed points, the scroll bars) is computed here; the dialog
// (altitude_profile_win32.cpp) only draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"

struct map_object_t;

// Built for one run of the dialog.
struct altitude_profile_t {
  // One entry per point of the object's first element.
  std::vector<uint8_t> has_altitude;
  // Metres.
  std::vector<float> altitude;
  // From the first point along the element, in degrees (longitude differences scaled by k),
  // summed in double: the graph reads no map data while the dialog runs.
  std::vector<double> distance;
  // Before any altitude is seen the range is negative.
  float max_altitude = -10000000.0f;
  float min_altitude = 10000000.0f;
  // Degrees along the first element.
  float length = 0.0f;
  // Cosine of the first point's latitude.
  float k = 1.0f;
  // Middle of the visible part as a fraction of the whole length and of the whole range (0 to 1).
  float centre_x = 0.5f;
  float centre_y = 0.5f;
  float zoom_x = 1.0f;
  float zoom_y = 1.0f;
  // The graph has the keyboard focus.
  uint8_t focus = 0;
};

// True when at least two points of the first element have an altitude: a track's points with
// their altitude flag, a route's waypoints with theirs.
bool HasAltitudeProfile(const map_object_t &object);
// Fills a fresh profile from the object; the caller holds MapLock.
void BuildAltitudeProfile(const map_object_t &object, altitude_profile_t &profile);

// The zoom sliders: 0 to 40, a page of 4; zoom 2 to the power (position / 4), 1024 at the top.
constexpr int32_t kProfileSliderMax = 40;
constexpr int32_t kProfileSliderPage = 4;
float ProfileZoomForSlider(int32_t position);
// A slider moved by `delta` positions ("+", "-"), kept within 0 to 40.
int32_t ProfileSliderStep(int32_t position, int32_t delta);

// The graph's scroll bars run from 0 to 64 999.
constexpr int32_t kProfileScrollMax = 64999;
struct profile_scroll_t {
  int32_t page;
  int32_t position;
};
profile_scroll_t ProfileHorizontalScroll(const altitude_profile_t &profile);
profile_scroll_t ProfileVerticalScroll(const altitude_profile_t &profile);

enum class profile_scroll_code : uint8_t { kLineBack, kLineForward, kPageBack, kPageForward, kTrack, kStart, kEnd };
// The position a scroll request leads to from `state`, kept where the bar can stand (0 to
// max - page + 1); `track` is the thumb's tracking position.
int32_t ProfileScrollTarget(profile_scroll_code code, profile_scroll_t state, int32_t track);
// Moves the visible middle to that position of the bar.
void ScrollProfile(altitude_profile_t &profile, bool horizontal, int32_t position, int32_t page);
// The bar of one axis after a zoom change, its position kept where the bar can stand and the
// visible middle moved with it, so that zooming out never leaves the graph off its data.
profile_scroll_t FitProfileScroll(altitude_profile_t &profile, bool horizontal);

// The plot area runs from x = 20 to w - 10 and from y = 10 to h - 20 of the client.
constexpr int32_t kPlotLeft = 20;
constexpr int32_t kPlotRight = 10;
constexpr int32_t kPlotTop = 10;
constexpr int32_t kPlotBottom = 20;

struct profile_tick_t {
  // The y pixel (altitude) or x pixel (distance) of the tick.
  int32_t at;
  double value;
  std::u16string text;
};

struct profile_axis_t {
  // 0 when the axis has no regular steps.
  double step = 0.0;
  std::vector<profile_tick_t> ticks;
};

struct profile_graph_t {
  // False when no point has an altitude: only the empty plot area is drawn.
  bool drawn = false;
  profile_axis_t altitude;
  profile_axis_t distance;
  // The line through the placed points, in client pixels.
  std::vector<screen_point_t> points;
};

// The graph of a client of width w and height h, in the user's elevation and distance units.
profile_graph_t LayOutAltitudeProfile(const altitude_profile_t &profile, int32_t w, int32_t h);

// The step of an axis whose visible part spans `span` units: 0.25, 0.5 or 1 times a power of
// ten chosen by floor(3 log10 span); 0 for a span below 0.01 or one that is not a number.
// Tick texts take "%d" for steps above 2.5, then one more decimal for each tenth down to four.
double ProfileAxisStep(double span);
