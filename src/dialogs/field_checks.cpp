#include "dialogs/field_checks.h"

#include "geodesy/units.h"

namespace {

const char16_t *Begin(const pstring &text) { return text.c_str(); }
const char16_t *End(const pstring &text) { return text.c_str() + text.length(); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

bool IsRealText(const pstring &text) {
  const char16_t *end = nullptr;
  float value = 0.0f;
  return ParseFloatW(Begin(text), End(text), &end, &value) && end == End(text);
}

float RealTextValue(const pstring &text) {
  float value = 0.0f;
  ParseFloatW(Begin(text), End(text), nullptr, &value);
  return value;
}

bool IsCoordinateText(const pstring &text, coordinate_kind kind) {
  float value = 0.0f;
  return ParseCoordinateField(Begin(text), End(text), kind, &value);
}

float CoordinateTextValue(const pstring &text, coordinate_kind kind) {
  float value = 0.0f;
  size_t used = 0;
  ParseCoordinateW(Begin(text), End(text), kind, &used, &value);
  return value;
}

bool ReadUnsignedText(const pstring &text, uint32_t *value) {
  const char16_t *c = Begin(text), *end = End(text);
  while (c < end && IsBlank(*c)) ++c;
  uint64_t n = 0;
  const char16_t *digits = c;
  for (; c < end && *c >= u'0' && *c <= u'9'; ++c) {
    n = n * 10 + static_cast<unsigned>(*c - u'0');
    if (n > 0xFFFFFFFFu) return false;
  }
  if (c == digits) return false;
  while (c < end && IsBlank(*c)) ++c;
  if (c != end) return false;
  *value = static_cast<uint32_t>(n);
  return true;
}

pstring CoordinateText(float degrees, coordinate_kind kind) {
  char16_t text[kUnitTextSize];
  if (kind == coordinate_kind::latitude) FormatCoordinate(text, degrees, u'N', u'S');
  else FormatCoordinate(text, degrees, u'E', u'W');
  return pstring(text);
}

bool ReadPositionFields(const pstring &latitude, const pstring &longitude, point_t *point) {
  float y = 0.0f, x = 0.0f;
  if (!ParseCoordinateField(Begin(latitude), End(latitude), coordinate_kind::latitude, &y)) return false;
  if (!ParseCoordinateField(Begin(longitude), End(longitude), coordinate_kind::longitude, &x)) return false;
  *point = point_t{x, y};
  return true;
}

bool ReadRectangleFields(const pstring &west, const pstring &south, const pstring &east, const pstring &north,
                         rect_t *rect) {
  rect_t r = kEmptyRect;
  if (!ParseCoordinateField(Begin(west), End(west), coordinate_kind::longitude, &r.x0)) return false;
  if (!ParseCoordinateField(Begin(south), End(south), coordinate_kind::latitude, &r.y0)) return false;
  if (!ParseCoordinateField(Begin(east), End(east), coordinate_kind::longitude, &r.x1)) return false;
  if (!ParseCoordinateField(Begin(north), End(north), coordinate_kind::latitude, &r.y1)) return false;
  if (!(r.x0 < r.x1) || !(r.y0 < r.y1)) return false;
  *rect = r;
  return true;
}
