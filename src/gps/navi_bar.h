#pragma once
// The navigation strip's portable half: where its lines and texts go, which fields its five
// columns show, and the road name of its top line.
#include <cstdint>

#include "foundation/pstring.h"
#include "gps/gps_fields.h"

constexpr int32_t kNaviBarHeight = 50;
constexpr int kNaviBarColumns = 5;

struct navi_bar_layout_t {
  // The line across, from (0, line_y) to (width, line_y); the column lines from line_y down.
  int32_t line_y;
  int32_t column_line_x[kNaviBarColumns - 1];
  // Left ends of the values (bold) and of their unit labels.
  int32_t value_x[kNaviBarColumns];
  int32_t value_y;
  int32_t label_x[kNaviBarColumns];
  int32_t label_y;
  // The top line is centred here, at y 0.
  int32_t title_x;
};
navi_bar_layout_t PlanNaviBar(int32_t width, int32_t height);

struct navi_column_t {
  const char16_t *value;
  const char16_t *label;
};
// The columns over `fields` (which must outlive them): speed, average speed, odometer and
// altitude (or, in the error pair mode, the horizontal and the vertical error, each with its
// own unit), satellites in use.
void NaviBarColumns(const gps_text_fields_t &fields, bool error_pair, navi_column_t (&columns)[kNaviBarColumns]);

// The top line's road name: the label without its leading type code ("~[0x2f]Main Street" is
// "Main Street", "~[0x1c04]A1" is "A1"); any other label as it is.
pstring RoadNameWithoutCode(const pstring &label);
