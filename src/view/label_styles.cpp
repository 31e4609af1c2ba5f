/*
 * Decides once per object where its label sits and at what angle, then draws it in one of sixteen
 * ways. The Place functions store an anchor in map coordinates, raise kObjLabelPlaced when they
 * find one, and end with MeasureLabel. The Draw functions turn that anchor into window pixels,
 * rework the text if the style asks for it and pass it to the label_draw_context. Turned and
 * shield labels draw nothing without the flag, while first-point labels fall back to a shown
 * point. InstallLabelStyleOperations pairs one function of each kind per style index.
 */
#include "view/label_styles.h"

#include <cmath>
#include <numbers>
#include <string>

#include "foundation/geometry.h"
#include "foundation/text_scan.h"
#include "geodesy/units.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "view/scales.h"
#include "view/view_state.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Relies on the terminating zero of c_str: a text shorter than the prefix differs there at the
// latest, so nothing past its end is read.
bool StartsWith(const pstring &text, const char16_t *prefix) {
  const char16_t *t = text.c_str();
  for (; *prefix; ++prefix, ++t)
    if (*t != *prefix) return false;
  return true;
}

// Anchor in window pixels, turned with the map.
screen_point_t AnchorPixel(const label_draw_context &context, const map_object_t &object) {
  int32_t x = MapXToScreen(object.label_x);
  int32_t y = MapYToScreen(object.label_y);
  if (context.rotated) RotateXY(context.rotation, x, y);
  return {x, y};
}

// Where left-aligned and first-point labels go: the anchor once placed, else the first shown
// point item.
bool FirstPointPixel(const label_draw_context &context, const map_object_t &object, screen_point_t &pixel) {
  if (object.flags & kObjLabelPlaced) {
    pixel = AnchorPixel(context, object);
    return true;
  }
  // For objects that pass IsWtrObject the level test is skipped, so their first undeleted point
  // serves at whatever level; deleted points are passed over either way.
  const bool always = IsWtrObject(object);
  for (const object_point_t &p : object.points) {
    if (p.deleted || !(always || IsElementLevelShown(p.level, object.end_level))) continue;
    int32_t x = MapXToScreen(p.x);
    int32_t y = MapYToScreen(p.y);
    if (context.rotated) RotateXY(context.rotation, x, y);
    pixel = {x, y};
    return true;
  }
  // No usable point: WriteAtFirstPoint then draws nothing.
  return false;
}

void WriteAt(label_draw_context &context, const type_desc_t &type, screen_point_t at, text_align align,
             const std::u16string &text) {
  context.Text(type.label_font, type.label_color, at.x + 2, at.y + 2, align, text.data(), text.size());
}

void WriteAtFirstPoint(label_draw_context &context, map_object_t &object, text_align align,
                       const std::u16string &text) {
  const type_desc_t *type = GetTypeDesc(object);
  screen_point_t at;
  if (type && FirstPointPixel(context, object, at)) WriteAt(context, *type, at, align, text);
}

// Draws along the label's angle, and only for a placed label whose type is known.
void WriteTurned(label_draw_context &context, map_object_t &object, const std::u16string &text) {
  const type_desc_t *type = GetTypeDesc(object);
  if (!type || !(object.flags & kObjLabelPlaced)) return;
  const int32_t angle = object.label_angle < -90 ? -90 : object.label_angle > 90 ? 90 : object.label_angle;
  const float a = static_cast<float>(angle) * kPi / 180.0f;
  // Lifts the text 3 pixels off the line, at right angles to it on the upper side: angle 0 moves
  // the anchor by (0, -3), angle 90 by (-3, 0). This happens before RotateXY, so the shift turns
  // with the map, while the fixed 2 pixels added at the end do not.
  int32_t x = static_cast<int32_t>(static_cast<float>(MapXToScreen(object.label_x)) - 3.0f * std::sin(a));
  int32_t y = static_cast<int32_t>(static_cast<float>(MapYToScreen(object.label_y)) - 3.0f * std::cos(a));
  if (context.rotated) RotateXY(context.rotation, x, y);
  // Only the font needs the map's rotation added to the angle; the position has already been
  // turned.
  const int32_t font = TurnedFontAngle(angle, context.rotated, context.rotation.angle);
  context.TurnedText(font, type->label_color, x + 2, y + 2, text.data(), text.size());
}

const map_data_t &MapOf(const label_draw_context &context) { return context.map ? *context.map : TheMap; }

// The label in the letters of the map's code page.
std::u16string Whole(const label_draw_context &context, const map_object_t &object) {
  const pstring shown = DecodeMapText(object.label, MapOf(context));
  return std::u16string(shown.c_str(), shown.length());
}

// The label after a leading "~[0x..]" code; whole when nothing follows the code. value is the
// code's number, -1 without a code.
std::u16string AfterCode(const label_draw_context &context, const map_object_t &object, long &value) {
  // For "~[0x2d]12" the closing bracket is at index 6, value becomes 2 * 16 + 13 = 45 and "12" is
  // returned. Without a closing bracket the text comes back whole and value stays -1.
  std::u16string text = Whole(context, object);
  value = -1;
  if (text.rfind(u"~[0x", 0) != 0) return text;
  const size_t close = text.find(u']');
  if (close == std::u16string::npos) return text;
  value = 0;
  for (size_t i = 4; i < close; ++i) {
    const char16_t c = text[i];
    const int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
                  : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
    // A character that is no hex digit ends the number but keeps the digits read so far, and the
    // text is still cut after the bracket. The limit is tested before multiplying, so value stays
    // at or below 0xFFFFFFF and fits a 32-bit long.
    if (d < 0 || value > 0xFFFFFF) break;
    value = value * 16 + d;
  }
  return close + 1 < text.size() ? text.substr(close + 1) : text;
}

// The number the text begins with, in the user's elevation unit; false when it begins with none.
bool ConvertedNumber(const label_draw_context &context, const char16_t *first, const char16_t *last, uint8_t rounding,
                     std::u16string &out) {
  const char16_t *end = nullptr;
  float value = 0.0f;
  // On failure out is left untouched, which lets callers keep their original text.
  if (first == last || !ParseFloatW(first, last, &end, &value) || end == first) return false;
  char16_t text[64] = {};
  const int32_t unit = MapOf(context).header.elevation_unit;
  FormatElevation(text, nullptr, value, unit, rounding);
  out = text;
  return true;
}

// A label that does not begin with a number is drawn as it stands; otherwise the converted number
// replaces the whole label, including whatever followed the number.
void DrawNumber(label_draw_context &context, map_object_t &object, uint8_t rounding, bool turned) {
  std::u16string text = Whole(context, object);
  std::u16string number;
  if (ConvertedNumber(context, text.data(), text.data() + text.size(), rounding, number)) text = number;
  if (turned)
    WriteTurned(context, object, text);
  else
    WriteAtFirstPoint(context, object, text_align::kTopLeft, text);
}

}  // namespace

int8_t LabelAngle(float dy, float dx) {
  float a = std::atan2(dy, dx);
  // Directions half a turn apart give the same angle, so text never runs upside down: dy = 1, dx =
  // -1 is 135 degrees and becomes -45. Straight up and straight down both give -90; 90 comes only
  // from rounding, as with 89.6.
  if (a >= kPi / 2) a -= kPi;
  if (a < -kPi / 2) a += kPi;
  float degrees = std::floor(a * 57.29578f + 0.5f);
  if (degrees > 90.0f) degrees = 90.0f;
  if (degrees < -90.0f) degrees = -90.0f;
  return static_cast<int8_t>(degrees);
}

namespace {

// Six pixels for each of the label's n characters, in units of 8 pixels; a leading road code
// counts two characters.
uint8_t WidthValue(const pstring &label, size_t n) {
  // A seven-character code such as "~[0x2d]" less 5 leaves the two characters it counts for.
  // "~[0x2d]12" has 9, so n = 4 and the width is (24 + 7) / 8 = 3, rounded up. The test on n keeps
  // the unsigned subtraction from wrapping.
  if (StartsWith(label, u"~[0x2") || StartsWith(label, u"~[0x0")) n = n >= 5 ? n - 5 : 0;
  const size_t width = (6 * n + 7) / 8;
  return static_cast<uint8_t>(width > 255 ? 255 : width);
}

}  // namespace

void MeasureLabel(map_object_t &object) {
  if (object.label.empty()) {
    object.label_width = object.label_height = 0;
    return;
  }
  object.label_width = WidthValue(object.label, object.label.length());
  object.label_height = 14;
}

uint8_t ShownLabelWidth(const map_object_t &object, const map_data_t &map) {
  // Only UTF-8 labels are recounted; for others the stored width is returned, so MeasureLabel must
  // have run since the label last changed.
  if (object.label.empty() || MapTextCodePage(map.header) != kUtf8CodePage) return object.label_width;
  return WidthValue(object.label, DecodedMapTextLength(object.label, kUtf8CodePage));
}

int32_t TurnedFontAngle(int32_t object_angle, bool rotated, float rotation) {
  int32_t e = object_angle < -90 ? -90 : object_angle > 90 ? 90 : object_angle;
  if (!rotated) return e;
  // Object angle 60 with rotation -1 radian gives 117, which folds to -63. The remainder keeps its
  // sign and lies within -179..179, so one step of 180 is enough. With rotation the result is
  // -89..90, as -90 becomes 90.
  e = static_cast<int32_t>(static_cast<float>(e) - rotation * 57.2958f);
  e %= 180;
  if (e > 90) e -= 180;
  if (e <= -90) e += 180;
  return e;
}

void PlaceLabelAtPoint(map_object_t &object) {
  if (!object.points.empty()) {
    object.label_x = object.points[0].x;
    object.label_y = object.points[0].y;
    object.flags |= kObjLabelPlaced;
  } else {
    // Without points the anchor is the mean of all vertices in undeleted elements, so densely
    // drawn stretches pull it towards them. If there are none, anchor and flag stay as they were.
    double sx = 0, sy = 0;
    size_t n = 0;
    for (const object_element_t &e : object.elements) {
      if (e.deleted) continue;
      for (const point_t &p : e.points) {
        sx += p.x;
        sy += p.y;
        ++n;
      }
    }
    if (n) {
      object.label_x = static_cast<float>(sx / static_cast<double>(n));
      object.label_y = static_cast<float>(sy / static_cast<double>(n));
      object.label_angle = 0;
      object.flags |= kObjLabelPlaced;
    }
  }
  MeasureLabel(object);
}

void PlaceLabelAtMiddle(map_object_t &object) {
  const size_t count = object.elements.size();
  const object_element_t *element = nullptr;
  // Looks for an undeleted element from the middle upwards, then from the middle down: with five
  // elements the order is 2, 3, 4, 1, 0.
  for (size_t i = count / 2; i < count && !element; ++i)
    if (!object.elements[i].deleted) element = &object.elements[i];
  for (size_t i = count / 2; i-- > 0 && !element;)
    if (!object.elements[i].deleted) element = &object.elements[i];
  if (element && element->points.size() >= 2) {
    const auto &pts = element->points;
    // Coordinates are in degrees, and a degree of x shrinks with the cosine of y: at y = 60 it
    // counts half. The first point's factor serves the whole line.
    const float k = std::cos(pts[0].y * kPi / 180.0f);
    auto length = [&](size_t i) {
      const double dx = static_cast<double>(pts[i + 1].x - pts[i].x) * k;
      const double dy = pts[i + 1].y - pts[i].y;
      return std::sqrt(dx * dx + dy * dy);
    };
    double total = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) total += length(i);
    double sum = 0;
    for (size_t i = 0; total > 0 && i + 1 < pts.size(); ++i) {
      sum += length(i);
      // Picks the segment in which half the length is passed and anchors at that segment's own
      // midpoint. Lengths 3, 1, 4 total 8; the sums 3 and 4 do not exceed 4, so the third is
      // taken. The strict comparison also rules out a segment of zero length, which has no
      // direction.
      if (sum > total / 2) {
        object.label_x = (pts[i].x + pts[i + 1].x) / 2;
        object.label_y = (pts[i].y + pts[i + 1].y) / 2;
        object.label_angle = LabelAngle(pts[i + 1].y - pts[i].y, (pts[i + 1].x - pts[i].x) * k);
        object.flags |= kObjLabelPlaced;
        break;
      }
    }
  }
  MeasureLabel(object);
}

void PlaceLabelOnChord(map_object_t &object) {
  const object_element_t *element = nullptr;
  for (const object_element_t &e : object.elements)
    if (!e.deleted) {
      element = &e;
      break;
    }
  if (element && element->points.size() >= 2) {
    const auto &pts = element->points;
    const size_t n = pts.size();
    const float k = std::cos(pts[0].y * kPi / 180.0f);
    // Squared distances suffice, since they are only compared with each other.
    auto dist = [&](size_t a, size_t b) {
      const float dx = (pts[b].x - pts[a].x) * k, dy = pts[b].y - pts[a].y;
      return dx * dx + dy * dy;
    };
    size_t far = 0;
    float best = 0;
    for (size_t i = 1; i < n; ++i)
      if (dist(0, i) > best) best = dist(0, i), far = i;
    size_t j = far;
    best = 0;
    for (size_t i = 1; i < n; ++i)
      if (dist(far, i) > best) best = dist(far, i), j = i;
    // Halves the point index, not the distance: j = 6 anchors between points 3 and 4. At least two
    // points exist here, so m and m + 1 are both valid.
    size_t m = j / 2;
    if (m + 1 >= n) m = n - 2;
    object.label_x = (pts[m].x + pts[m + 1].x) / 2;
    object.label_y = (pts[m].y + pts[m + 1].y) / 2;
    object.label_angle = LabelAngle(pts[m + 1].y - pts[m].y, (pts[m + 1].x - pts[m].x) * k);
    object.flags |= kObjLabelPlaced;
  }
  MeasureLabel(object);
}

// Uses the stored anchor without testing kObjLabelPlaced, so placement must have run before.
void DrawLabelCentred(label_draw_context &context, map_object_t &object) {
  const type_desc_t *type = GetTypeDesc(object);
  if (type)
    WriteAt(context, *type, AnchorPixel(context, object), text_align::kBaselineCentre, Whole(context, object));
}
void DrawLabelLeftAtFirstPoint(label_draw_context &context, map_object_t &object) {
  WriteAtFirstPoint(context, object, text_align::kTopLeft, Whole(context, object));
}
void DrawLabelCentredAtFirstPoint(label_draw_context &context, map_object_t &object) {
  WriteAtFirstPoint(context, object, text_align::kBaselineCentre, Whole(context, object));
}
void DrawTurnedLabel(label_draw_context &context, map_object_t &object) {
  WriteTurned(context, object, Whole(context, object));
}
void DrawTurnedLabelWithoutCode(label_draw_context &context, map_object_t &object) {
  long value;
  WriteTurned(context, object, AfterCode(context, object, value));
}
void DrawTurnedNumberTruncating(label_draw_context &context, map_object_t &object) {
  DrawNumber(context, object, 0, true);
}
void DrawTurnedNumberRounding(label_draw_context &context, map_object_t &object) {
  DrawNumber(context, object, 1, true);
}
void DrawLeftNumberTruncating(label_draw_context &context, map_object_t &object) {
  DrawNumber(context, object, 0, false);
}
void DrawLeftNumberRounding(label_draw_context &context, map_object_t &object) {
  DrawNumber(context, object, 1, false);
}

void DrawShieldLabel(label_draw_context &context, map_object_t &object) {
  if (!(object.flags & kObjLabelPlaced)) return;
  long value;
  const std::u16string text = AfterCode(context, object, value);
  // "~[0x2d]12" has value 45, within 0x2A..0x2F, and puts "12" in a shield. Other codes, and
  // labels without one (value -1), become turned text, with the code still removed when text
  // follows it.
  if ((value >= 1 && value <= 6) || (value >= 0x2A && value <= 0x2F)) {
    // The shield takes no font or colour from the type, but an object of unknown type is still not
    // drawn.
    if (!GetTypeDesc(object)) return;
    const screen_point_t at = AnchorPixel(context, object);
    context.Shield(at.x, at.y, text.data(), text.size());
  } else {
    WriteTurned(context, object, text);
  }
}

void DrawElevationCodeLabel(label_draw_context &context, map_object_t &object) {
  std::u16string text = Whole(context, object);
  // The code may stand anywhere and is 7 characters long. In "Peak~[0x1f]1200" it is at 4, the
  // number is read from 11, and the result is "Peak", a space and the converted number. If no
  // number follows, the label is drawn with its code.
  const size_t code = text.find(u"~[0x1f]");
  std::u16string number;
  if (code != std::u16string::npos &&
      ConvertedNumber(context, text.data() + code + 7, text.data() + text.size(), 1, number))
    text = code == 0 ? number : text.substr(0, code) + u" " + number;
  WriteAtFirstPoint(context, object, text_align::kTopLeft, text);
}

void InstallLabelStyleOperations() {
  struct ops {
    label_place_fn place;
    label_draw_fn draw;
  };
  // The row number is the style number, so rows must not be reordered: row 2 is a turned label
  // without its code, row 13 the shield. A missing row would leave null functions for the last
  // style.
  static const ops kOps[kLabelStyleCount] = {
      {PlaceLabelAtPoint, DrawLabelCentred},
      {PlaceLabelAtPoint, DrawLabelLeftAtFirstPoint},
      {PlaceLabelAtMiddle, DrawTurnedLabelWithoutCode},
      {PlaceLabelAtPoint, DrawLabelCentredAtFirstPoint},
      {PlaceLabelOnChord, DrawTurnedLabel},
      {PlaceLabelAtPoint, DrawElevationCodeLabel},
      {PlaceLabelAtPoint, DrawLabelCentred},
      {PlaceLabelAtMiddle, DrawTurnedLabel},
      {PlaceLabelAtPoint, DrawLabelLeftAtFirstPoint},
      {PlaceLabelAtPoint, DrawLabelLeftAtFirstPoint},
      {PlaceLabelAtPoint, DrawLabelCentredAtFirstPoint},
      {PlaceLabelAtMiddle, DrawTurnedNumberTruncating},
      {PlaceLabelAtPoint, DrawLeftNumberTruncating},
      {PlaceLabelAtMiddle, DrawShieldLabel},
      {PlaceLabelAtPoint, DrawLeftNumberRounding},
      {PlaceLabelAtMiddle, DrawTurnedNumberRounding},
  };
  // Sets just these two members and leaves the rest of each LabelStyles entry alone.
  for (int i = 0; i < kLabelStyleCount; ++i) {
    LabelStyles[i].place = kOps[i].place;
    LabelStyles[i].draw = kOps[i].draw;
  }
}
