// Label placement, measuring, angles and what each draw style writes.
#include "geodesy/units.h"
#include "render_fixture.h"
#include "support/map_bytes.h"

namespace {

using view_test::CRecordingCanvas;

// Feeds hand-made objects to the label functions and compares exact numbers and texts. Tests of
// drawing go through DrawWithStyle, which fills in a recording canvas by hand, runs one entry of
// the global style table and returns the recorded calls. The table is reached with a leading ::
// because this class has the same name. Several tests set the header of TheMap or UnitSettings
// first, as the text drawn depends on them.
class LabelStyles : public view_test::RenderTest {
 protected:
  // Draws one object's label with style `style` on a fresh canvas.
  static CRecordingCanvas DrawWithStyle(int style, map_object_t &o) {
    CRecordingCanvas canvas;
    canvas.map = &TheMap;
    canvas.client_width = TheView.client_width;
    canvas.client_height = TheView.client_height;
    ::LabelStyles[style].draw(canvas, o);
    return canvas;
  }
};

// A line and its reverse must give one angle, or a label would turn upside down with the direction
// of digitising. A meridian gives -90 and never 90.
TEST(LabelAngle, IsUprightWholeDegrees) {
  const struct {
    float dy, dx;
    int angle;
  } cases[] = {
      {1, 0, -90}, {-1, 0, -90},  // along a meridian, either way
      {0, 1, 0},   {0, -1, 0},    // along a parallel, either way
      {1, 1, 45},  {-1, -1, 45}, {1, -1, -45}, {-1, 1, -45},
  };
  for (const auto &c : cases) EXPECT_EQ(LabelAngle(c.dy, c.dx), c.angle) << c.dy << "," << c.dx;
}

// On a turned map the rotation in degrees is taken from the stored angle and the result brought
// back by half turns: -60 - 57 = -117, and -117 + 180 = 63. Without the turn the rotation is
// ignored, as the row with 30 shows, and the angle is only clamped to -90 to 90.
TEST(LabelAngle, TurnedFontIndexFollowsTheMapAndStaysInRange) {
  const struct {
    int32_t angle;
    bool rotated;
    float rotation;
    int32_t font;
  } cases[] = {
      {-60, true, 1.0f, 63},   // E = -117
      {60, true, -1.0f, -63},  // E = 117
      {30, false, 1.0f, 30},
      {0, true, 3.14159265f, 0},  // -180 is a multiple of 180
      {0, true, 1.5707964f, 90},  // -90 becomes 90
      {120, false, 0.0f, 90},     // stored angles beyond the fonts are clamped
      {-128, false, 0.0f, -90},
  };
  for (const auto &c : cases) EXPECT_EQ(TurnedFontAngle(c.angle, c.rotated, c.rotation), c.font) << c.angle;
}

// The width is (6 * n + 7) / 8 in whole numbers: ten characters give 67 / 8 = 8. In ~[0x2f]A1 four
// of nine characters count, which gives 31 / 8 = 3, while ~[0x1f]1200 counts all eleven and gives
// 9.
TEST_F(LabelStyles, MeasureLabelCountsCharactersAndSaturates) {
  const struct {
    std::u16string label;
    uint8_t width, height;
  } cases[] = {
      {u"", 0, 0},
      {u"ABCDEFGHIJ", 8, 14},
      {std::u16string(300, u'x'), 225, 14},
      {std::u16string(400, u'x'), 255, 14},  // (6 * 400 + 7) / 8 = 300 does not fit a byte
      {u"~[0x2f]A1", 3, 14},                 // the code's five characters do not count
      {u"~[0x1f]1200", 9, 14},  // only codes 0x0. and 0x2. are not counted
  };
  for (const auto &c : cases) {
    map_object_t o;
    o.label = pstring(c.label.data(), c.label.size());
    MeasureLabel(o);
    EXPECT_EQ(o.label_width, c.width) << c.label.size();
    EXPECT_EQ(o.label_height, c.height);
  }
}

TEST_F(LabelStyles, PlacementOnTheChordAndAtTheMiddle) {
  map_object_t &five = Add(kKindPolyline, 0x06, {{0.1f, 0.1f}, {0.2f, 0.1f}, {0.3f, 0.1f}, {0.4f, 0.1f}, {0.5f, 0.1f}}, u"A");
  // Flags are cleared after Add so that a placed flag seen later can only come from the call under
  // test.
  five.flags = 0;
  PlaceLabelOnChord(five);
  EXPECT_TRUE(five.flags & kObjLabelPlaced);
  // Halfway between the first two points, 0.1 and 0.2, and not the middle of the whole line at
  // 0.3.
  EXPECT_FLOAT_EQ(five.label_x, 0.15f);
  EXPECT_FLOAT_EQ(five.label_y, 0.1f);
  EXPECT_EQ(five.label_angle, 0);

  map_object_t &two = Add(kKindPolyline, 0x06, {{0.1f, 0.1f}, {0.1f, 0.5f}}, u"A");
  two.flags = 0;
  PlaceLabelOnChord(two);
  EXPECT_FLOAT_EQ(two.label_y, 0.3f);
  EXPECT_EQ(two.label_angle, -90);

  // Element 0 kept, element 1 (the middle) deleted: the label goes on element 0.
  map_object_t &split = Add(kKindPolyline, 0x06, {{0.1f, 0.2f}, {0.3f, 0.2f}}, u"A");
  object_element_t gone;
  gone.points = {{0.6f, 0.6f}, {0.8f, 0.8f}};
  gone.deleted = 1;
  AddObjectElement(split.elements, gone);
  split.flags = 0;
  PlaceLabelAtMiddle(split);
  EXPECT_TRUE(split.flags & kObjLabelPlaced);
  EXPECT_FLOAT_EQ(split.label_x, 0.2f);
  EXPECT_FLOAT_EQ(split.label_y, 0.2f);

  // One point, or no length: no anchor.
  map_object_t &dot = Add(kKindPolyline, 0x06, {{0.1f, 0.2f}, {0.1f, 0.2f}}, u"A");
  dot.flags = 0;
  PlaceLabelAtMiddle(dot);
  EXPECT_FALSE(dot.flags & kObjLabelPlaced);
  // The label is measured even when no anchor is found: one character gives 13 / 8 = 1.
  EXPECT_EQ(dot.label_width, 1);
}

// The code is stripped from the text in every case; it only decides between a shield and text
// turned along the line. A label with no code is drawn as turned text too.
TEST_F(LabelStyles, Style13DrawsShieldsOnlyForHighwayCodes) {
  const struct {
    const char16_t *label;
    const char *op;
    std::u16string text;
  } cases[] = {
      {u"~[0x2f]A1", "shield", u"A1"},
      {u"~[0x04]A1", "shield", u"A1"},
      {u"~[0x1a]A1", "turned", u"A1"},
      {u"A1", "turned", u"A1"},
  };
  for (const auto &c : cases) {
    map_object_t &road = Add(kKindPolyline, 0x06, {At(20, 100), At(120, 100)}, c.label);
    road.flags |= kObjLabelPlaced;
    // The anchor is set by hand, so the expected pixels do not depend on the placement functions.
    road.label_x = At(70, 100).x;
    road.label_y = At(70, 100).y;
    road.label_angle = 0;
    const CRecordingCanvas canvas = DrawWithStyle(13, road);
    ASSERT_EQ(canvas.calls.size(), 1u) << c.op;
    EXPECT_EQ(canvas.calls[0].op, c.op);
    EXPECT_EQ(canvas.calls[0].text, c.text);
    if (canvas.calls[0].op == "turned") {
      EXPECT_EQ(canvas.calls[0].points[0].x, 70 + 2);      // 3 pixels above the line,
      EXPECT_EQ(canvas.calls[0].points[0].y, 100 - 3 + 2);  // then the text offset
    } else {
      // A shield is drawn at the anchor itself, with neither the lift nor the text offset.
      EXPECT_EQ(canvas.calls[0].points[0].x, 70);
      EXPECT_EQ(canvas.calls[0].points[0].y, 100);
    }
  }
}

TEST_F(LabelStyles, TurnedLabelsUseAClampedAngleAndNeedAPlacement) {
  map_object_t &river = Add(kKindPolyline, 0x06, {At(20, 100), At(120, 100)}, u"River");
  river.flags &= static_cast<uint8_t>(~kObjLabelPlaced);
  // With no placement the style draws nothing, rather than using a stale or zero position.
  EXPECT_TRUE(DrawWithStyle(7, river).calls.empty());
  river.flags |= kObjLabelPlaced;
  river.label_angle = 120;  // out of range, from a damaged or foreign record
  const CRecordingCanvas canvas = DrawWithStyle(7, river);
  ASSERT_EQ(canvas.calls.size(), 1u);
  // For turned text the recorded width holds the font angle, here clamped from 120.
  EXPECT_EQ(canvas.calls[0].width, 90);
}

// 1200 feet are 365.76 metres. A label that is not a number passes through unchanged, and the
// number after a ~[0x1f] code is joined to the name with a space.
TEST_F(LabelStyles, ElevationsAreShownInTheUsersUnit) {
  TheMap.header.elevation_unit = 0;  // feet
  UnitSettings.elevation_unit = 1;   // metres
  const struct {
    int style;
    const char16_t *label;
    std::u16string text;
  } cases[] = {
      {5, u"~[0x1f]1200", u"366"},
      {5, u"Peak~[0x1f]1200", u"Peak 366"},
      {5, u"Peak", u"Peak"},
      {14, u"1200", u"366"},  // 365.76 rounded
      {12, u"1200", u"365"},  // truncating
      {14, u"Hill", u"Hill"},
  };
  for (const auto &c : cases) {
    map_object_t &spot = Add(kKindPoint, 0x6300, {At(50, 60)}, c.label);
    const CRecordingCanvas canvas = DrawWithStyle(c.style, spot);
    ASSERT_EQ(canvas.calls.size(), 1u) << c.style;
    EXPECT_EQ(canvas.calls[0].text, c.text);
    EXPECT_EQ(canvas.calls[0].width, 1);  // top-left aligned
    EXPECT_EQ(canvas.calls[0].points[0].x, 52);
    EXPECT_EQ(canvas.calls[0].points[0].y, 62);
  }
  // UnitSettings is global, so feet are put back for the tests that follow.
  UnitSettings.elevation_unit = 0;
}

using trova_test::WidenedBytes;

TEST_F(LabelStyles, LabelsAreWrittenInTheLettersOfTheMapsCodePage) {
  const struct {
    uint16_t code_page;
    int32_t coding;
    // Some literals are split in two because a hex escape takes in every hex digit after it: the b
    // of "bc" would otherwise become part of the escape before it.
    std::string stored;
    int style;
    const char *op;
    std::u16string text;
  } cases[] = {
      {1252, 9, "T\xF6\xF6l\xF6", 0, "text", u"T\u00F6\u00F6l\u00F6"},
      {0, 9, "\xC4" "bc", 1, "text", u"\u00C4" "bc"},  // no page named: the default one
      {1252, 9, "Wei\xDF" "e Elster", 7, "turned", u"Wei\u00DF" "e Elster"},
      {1251, 9, "\xCC\xEE\xF1\xEA\xE2\xE0", 3, "text", u"\u041C\u043E\u0441\u043A\u0432\u0430"},
      {1250, 9, "\x8A" "koda", 4, "turned", u"\u0160koda"},
      {65001, 10, "~[0x2f]B\xC3\xA4" "ren", 13, "shield", u"B\u00E4ren"},
      {1252, 10, "H\xC3\xB6" "he", 0, "text", u"H\u00F6he"},  // coding 10 is UTF-8 whatever the page
      {1251, 9, "\x98", 0, "text", u"\xFF98"},  // undefined in 1251: the unit stays as stored
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text.size());
    TheMap.header.code_page = c.code_page;
    TheMap.header.label_coding = c.coding;
    // Each byte becomes one 16-bit unit, and decoding waits until the label is drawn. Bytes from
    // 0x80 up are widened with their sign, which is why the undefined 0x98 comes out as 0xFF98.
    map_object_t &road = Add(kKindPolyline, 0x06, {At(20, 100), At(120, 100)}, WidenedBytes(c.stored).c_str());
    road.flags |= kObjLabelPlaced;
    road.label_x = At(70, 100).x;
    road.label_y = At(70, 100).y;
    road.label_angle = 0;
    const CRecordingCanvas canvas = DrawWithStyle(c.style, road);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].op, c.op);
    EXPECT_EQ(canvas.calls[0].text, c.text);
  }
}

TEST_F(LabelStyles, AUtf8LabelIsAsWideAsItsLetters) {
  map_object_t o;
  o.label = pstring(WidenedBytes("K\xC3\xB6ln K\xC3\xB6ln").c_str());  // 11 bytes, 9 letters
  MeasureLabel(o);
  // The stored width counts bytes: (6 * 11 + 7) / 8 = 9. In a single-byte page each byte is a
  // letter, so the shown width below is the same.
  EXPECT_EQ(o.label_width, 9);
  TheMap.header.code_page = 1252;
  EXPECT_EQ(ShownLabelWidth(o, TheMap), 9);
  TheMap.header.label_coding = 10;
  TheMap.header.code_page = 65001;
  EXPECT_EQ(ShownLabelWidth(o, TheMap), 7);  // (6 * 9 + 7) / 8
}

}  // namespace
