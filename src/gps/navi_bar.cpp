/*
 * Works out the strip's geometry, column texts and road name with arithmetic and string tests
 * alone, keeping no state between calls. The strip's painter asks for the layout and the columns
 * anew at each paint. The columns point into the caller's text fields, so no text is copied.
 */
#include "gps/navi_bar.h"

navi_bar_layout_t PlanNaviBar(int32_t width, int32_t height) {
  // At 240 by 50 a fifth is 48: the column lines fall at 53, 106, 159 and 213, line_y at 17,
  // value_y at 28.
  const int32_t fifth = width / 5;
  navi_bar_layout_t l;
  l.line_y = height / 2 - 8;
  l.column_line_x[0] = fifth + 5;
  l.column_line_x[1] = 2 * (fifth + 5);
  l.column_line_x[2] = 3 * (fifth + 5);
  l.column_line_x[3] = 4 * fifth + 21;
  l.value_x[0] = 3;
  l.value_x[1] = fifth + 9;
  l.value_x[2] = 2 * (fifth + 7);
  l.value_x[3] = 3 * fifth + 19;
  l.value_x[4] = 4 * fifth + 23;
  l.value_y = height - 22;
  for (int i = 0; i < 4; ++i) l.label_x[i] = l.value_x[i];
  l.label_x[4] = 4 * fifth + 26;
  l.label_y = height / 2 - 7;
  l.title_x = width / 2;
  return l;
}

void NaviBarColumns(const gps_text_fields_t &f, bool error_pair, navi_column_t (&columns)[kNaviBarColumns]) {
  columns[0] = {f.speed, f.speed_unit};
  columns[1] = {f.average_speed, f.speed_unit};
  if (error_pair) {
    columns[2] = {f.horizontal_error, f.horizontal_error_unit};
    columns[3] = {f.vertical_error, f.vertical_error_unit};
  } else {
    columns[2] = {f.odometer, f.odometer_unit};
    columns[3] = {f.altitude, f.altitude_unit};
  }
  columns[4] = {f.satellites, u"sat"};
}

pstring RoadNameWithoutCode(const pstring &label) {
  const char16_t *t = label.c_str();
  const size_t n = label.length();
  // Only the prefix and the bracket's place are tested, not the digits between them.
  if (n < 4 || t[0] != u'~' || t[1] != u'[' || t[2] != u'0' || t[3] != u'x') return label;
  // A code of two hex digits ends at the seventh unit, one of four at the ninth.
  if (n > 6 && t[6] == u']') return pstring(t + 7, t + n);
  if (n > 8 && t[8] == u']') return pstring(t + 9, t + n);
  return label;
}
