// The handle variables of the drawing resources and the colour scheme. They are plain data, so
// the core links everywhere; the Win32 view fills the handles at start-up.
#include "view/drawing_resources.h"

#include "view/view_services.h"

std::atomic<uint8_t> ShowImagesAndWtr{1};

// These variables stay null until CreateGdiObjects or LoadPointIcons fills them. HollowBrush and
// NullPen receive stock objects, which belong to the system; the other pens and brushes are the
// program's to delete.
void *UnknownPointIcon = nullptr;
void *ImagePlaceholderBrush = nullptr;
void *HollowBrush = nullptr;
void *GreyPen = nullptr;

draw_handle UiFont = nullptr;
draw_handle FixedFont = nullptr;
draw_handle BlackPen = nullptr;
draw_handle HoleBrush = nullptr;
draw_handle ArrowBrush = nullptr;
draw_handle CompassBrush = nullptr;
draw_handle BackgroundBrush = nullptr;
draw_handle GreyBrush = nullptr;
draw_handle BlackBrush = nullptr;
draw_handle SatelliteUsedBrush = nullptr;
draw_handle SatelliteFreeBrush = nullptr;
draw_handle RedBrush = nullptr;
draw_handle NullPen = nullptr;
draw_handle WaypointIcon = nullptr;
// One font for each whole degree from -90 to 90: index 0 is -90, index 90 is level text and index
// 180 is 90.
draw_handle LabelFonts[kLabelFontCount] = {};

// Blue is the high byte and red the low one, so 0x0000FF at index 4 is red and 0xFF0000 at index 8
// is blue. Other code picks colours by index, so entries must keep their places in both tables.
const uint32_t kDaySchemeColors[kSchemeColorCount] = {
    0xFFFFFF, 0xC0C0C0, 0x808080, 0x606060, 0x0000FF, 0x000080, 0x00FF00, 0x008000, 0xFF0000,
    0x800000, 0x00FFFF, 0x008080, 0xFFFF00, 0x808000, 0xFF00FF, 0x800080, 0xFF8000, 0x800000,
    0xFAEDBC, 0x99E9B7, 0xA5F5D3, 0x00C090, 0x96D2FF, 0x185089, 0x64C800, 0xF0F0F0, 0xC0C0C0,
    0x94B0A4, 0x808080, 0x80B8F8, 0x969696, 0x969696, 0xE0E0E0, 0xF0F0F0, 0x0D38D8, 0x4264C4,
    0x0D38D8, 0x0D38D8, 0x28B1EA, 0x28B1EA, 0x32D2FA,
};
// Chosen for a picture that is inverted before it is shown. Entry 34 is the complement of its day
// value (0x0D38D8 becomes 0xF2C727), so inversion brings the day colour back. Entry 0 stays white
// and so appears black.
const uint32_t kNightSchemeColors[kSchemeColorCount] = {
    0xFFFFFF, 0x3F3F3F, 0x808080, 0x9F9F9F, 0x0000FF, 0xFFFF7F, 0xFF80FF, 0xFFBFFF, 0x80FFFF,
    0xBFFFFF, 0x00FFFF, 0x008080, 0x8080FF, 0xBFBFFF, 0x80FF80, 0xBFFFBF, 0x80BFFF, 0x7FFFFF,
    0x8289A1, 0xB38BA4, 0xAD8596, 0xFF9FB7, 0xB49680, 0x185089, 0x64C800, 0xF0F0F0, 0xC0C0C0,
    0x94B0A4, 0x808080, 0xBFA383, 0x969696, 0x969696, 0xE0E0E0, 0xF0F0F0, 0xF2C727, 0xBD9B3B,
    0xF2C727, 0xF2C727, 0xD74E15, 0xD74E15, 0xCD2D05,
};
// Repeats kDaySchemeColors so that colours are valid before any Apply call. A change to one table
// belongs in the other too, or the day colours would differ after a switch to night and back.
uint32_t SchemeColors[kSchemeColorCount] = {
    0xFFFFFF, 0xC0C0C0, 0x808080, 0x606060, 0x0000FF, 0x000080, 0x00FF00, 0x008000, 0xFF0000,
    0x800000, 0x00FFFF, 0x008080, 0xFFFF00, 0x808000, 0xFF00FF, 0x800080, 0xFF8000, 0x800000,
    0xFAEDBC, 0x99E9B7, 0xA5F5D3, 0x00C090, 0x96D2FF, 0x185089, 0x64C800, 0xF0F0F0, 0xC0C0C0,
    0x94B0A4, 0x808080, 0x80B8F8, 0x969696, 0x969696, 0xE0E0E0, 0xF0F0F0, 0x0D38D8, 0x4264C4,
    0x0D38D8, 0x0D38D8, 0x28B1EA, 0x28B1EA, 0x32D2FA,
};

std::atomic<uint8_t> NightView{0};

// Changes only the table. Pens and brushes keep the colour they were created with until they are
// rebuilt, so SchemeColors and the drawing set must be switched together.
void ApplyNightColors() {
  for (int i = 0; i < kSchemeColorCount; ++i) SchemeColors[i] = kNightSchemeColors[i];
}
void ApplyDayColors() {
  for (int i = 0; i < kSchemeColorCount; ++i) SchemeColors[i] = kDaySchemeColors[i];
}


namespace {

constexpr int8_t K = kBlackColor;
constexpr map_drawing_object_t Solid(int8_t c) { return {kDrawSolidBrush, false, 0, c, 0, 0}; }
// The width is stored in one byte, so it must lie between 0 and 255.
constexpr map_drawing_object_t Pen(int8_t c, int width) {
  return {kDrawPen, false, static_cast<uint8_t>(width), c, 0, 0};
}
constexpr map_drawing_object_t Dash(int8_t c, int width = 1) {
  return {kDrawPen, true, static_cast<uint8_t>(width), c, 0, 0};
}
// The black entry only fills the field: a plain pattern brush takes its colours from the bitmap.
constexpr map_drawing_object_t Pattern(uint16_t bitmap) { return {kDrawPatternBrush, false, 0, K, bitmap, 0}; }
constexpr map_drawing_object_t Tinted(uint16_t bitmap, int8_t c) { return {kDrawTintedBrush, false, 0, c, bitmap, 0}; }

}  // namespace

// The position is the object's number: entry i is object i + 1, the number MapDrawingObject takes.
// Inserting or moving an entry would change the look of every type that points at a later one.
// Object 43, Tinted(151, 16), takes 0xFF8000 by day and 0x80BFFF by night, while object 65 has its
// own colour 0xE800E8 in both schemes.
const map_drawing_object_t kMapDrawingObjects[kMapDrawingObjectCount] = {
    Dash(4, 4), Pattern(210), Dash(4), Solid(4), Solid(16),                                // 1-5
    Pen(8, 1), Pen(8, 2), Solid(16), Dash(8), Pen(17, 1),                                  // 6-10
    Solid(12), Solid(25), Solid(26), Solid(27), Solid(28),                                 // 11-15
    Solid(29), Solid(30), Solid(31), Solid(32), Solid(33),                                 // 16-20
    Solid(22), Solid(6), Pattern(141), Solid(19), Pattern(202),                            // 21-25
    Tinted(201, 20), Pattern(200), Tinted(142, 18), Pattern(203), Solid(21),               // 26-30
    Tinted(141, 19), Solid(20), Pattern(143), Pattern(144), Pattern(145),                  // 31-35
    Pattern(146), Pattern(147), Pattern(148), Pattern(142), Pattern(149),                  // 36-40
    Solid(8), Pattern(150), Tinted(151, 16), Tinted(152, 20), Tinted(153, 19),             // 41-45
    Tinted(154, 20), Tinted(155, 20), Tinted(156, 20), Tinted(157, 19), Pattern(158),      // 46-50
    Pattern(159), Pattern(160), Pattern(161), Pen(34, 4), Pen(35, 2),                      // 51-55
    Pen(36, 4), Pen(37, 3), Pen(38, 4), Pen(39, 3), Pen(40, 2),                            // 56-60
    Dash(K), Dash(K), Dash(K), Dash(K), {kDrawPen, false, 5, kFixedColor, 0, 0xE800E8},    // 61-65
    Pen(K, 3), Dash(0), Dash(K), Pen(K, 2), Dash(2),                                       // 66-70
    Pen(2, 1), Pen(4, 2), Dash(24), Pen(4, 1), Dash(24),                                   // 71-75
    Pen(K, 1), Dash(24), Pen(6, 1), Dash(24), Dash(23),                                    // 76-80
    Pen(23, 1), Pen(23, 2), Dash(12), Pen(12, 1), Pen(12, 2),                              // 81-85
};
// A rebuild replaces the handles but not the addresses of these elements, so pointers from
// MapDrawingObject stay valid. A copied handle does not survive a rebuild.
draw_handle MapDrawingObjects[kMapDrawingObjectCount] = {};

uint32_t MapDrawingObjectColor(const map_drawing_object_t &object) {
  // The range test comes first because the special values are negative and must not be used as an
  // index. Scheme -2 gives the object's own colour; -1, like any other value outside the table,
  // gives 0, which is black.
  if (object.scheme >= 0 && object.scheme < kSchemeColorCount) return SchemeColors[object.scheme];
  return object.scheme == kFixedColor ? object.fixed : 0;
}

// An icon's index here is also its index in PointIcons, so the order must stay. Resource 113
// stands at index 8 and again at 64 and gets two handles. Numbers such as 141 also occur in
// kPatternBitmaps without a clash, because Windows keeps cursor and bitmap ids apart.
const uint16_t kPointIconResources[kPointIconCount] = {
    570, 160, 151, 538, 539, 144, 603, 152, 113, 153, 154, 198, 155, 156, 157, 604, 605, 158, 159, 150,
    134, 540, 541, 137, 535, 536, 537, 596, 138, 595, 597, 598, 599, 132, 139, 140, 149, 141, 197, 143,
    133, 210, 145, 199, 146, 147, 148, 105, 129, 130, 131, 585, 106, 108, 212, 211, 103, 101, 104, 107,
    109, 110, 111, 112, 113, 116, 115, 114, 117, 126, 121, 122, 125, 124, 123, 120, 128, 200, 201, 202,
    203, 204, 205, 206, 209, 208, 214, 215, 216, 217, 543, 542, 544, 546, 547, 552, 548, 549, 550, 551,
    553, 555, 554, 556, 164, 127, 195, 196, 188, 191, 190, 189, 194, 193, 192, 166, 187, 179, 168, 167,
    169, 186, 185, 182, 181, 180, 184, 183, 170, 177, 175, 172, 178, 174, 176, 171, 173, 218, 219, 583,
    136, 220, 221, 222, 601, 606, 114, 223, 224, 225, 226, 227, 228, 115, 116, 117, 118, 119, 602, 120,
    121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140,
};
draw_handle PointIcons[kPointIconCount] = {};

// Lists once each bitmap that the Pattern and Tinted entries of kMapDrawingObjects name. Brush
// creation takes the id from those entries, not from this list.
const uint16_t kPatternBitmaps[kPatternBitmapCount] = {
    141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153,
    154, 155, 156, 157, 158, 159, 160, 161, 200, 201, 202, 203, 210,
};
