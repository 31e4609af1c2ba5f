// The handle variables of the drawing resources and the colour scheme. They are plain data, so
// the core links everywhere; the Win32 view fills the handles at start-up.
#include "view/drawing_resources.h"

#include "view/view_services.h"

std::atomic<uint8_t> ShowImagesAndWtr{1};
uint32_t TrackColor = 0x808080;
uint32_t TrackWidth = 3;
uint32_t RouteColor = 0xFF0000;
uint32_t RouteWidth = 3;

void *RedSolidBrush = nullptr;
void *RedDashedPen = nullptr;
void *UnknownPointIcon = nullptr;
void *ImagePlaceholderBrush = nullptr;
void *HollowBrush = nullptr;
void *GreyPen = nullptr;

draw_handle UiFont = nullptr;
draw_handle BlackPen = nullptr;
draw_handle HoleBrush = nullptr;
draw_handle ArrowBrush = nullptr;
draw_handle CompassBrush = nullptr;
draw_handle BackgroundBrush = nullptr;
draw_handle GreyBrush = nullptr;
draw_handle WaypointIcon = nullptr;
draw_handle LabelFonts[kLabelFontCount] = {};

const uint32_t kDaySchemeColors[kSchemeColorCount] = {
    0xFFFFFF, 0xC0C0C0, 0x808080, 0x606060, 0x0000FF, 0x000080, 0x00FF00, 0x008000, 0xFF0000,
    0x800000, 0x00FFFF, 0x008080, 0xFFFF00, 0x808000, 0xFF00FF, 0x800080, 0xFF8000, 0x800000,
    0xFAEDBC, 0x99E9B7, 0xA5F5D3, 0x00C090, 0x96D2FF, 0x185089, 0x64C800, 0xF0F0F0, 0xC0C0C0,
    0x94B0A4, 0x808080, 0x80B8F8, 0x969696, 0x969696, 0xE0E0E0, 0xF0F0F0, 0x0D38D8, 0x4264C4,
    0x0D38D8, 0x0D38D8, 0x28B1EA, 0x28B1EA, 0x32D2FA,
};
const uint32_t kNightSchemeColors[kSchemeColorCount] = {
    0xFFFFFF, 0x3F3F3F, 0x808080, 0x9F9F9F, 0x0000FF, 0xFFFF7F, 0xFF80FF, 0xFFBFFF, 0x80FFFF,
    0xBFFFFF, 0x00FFFF, 0x008080, 0x8080FF, 0xBFBFFF, 0x80FF80, 0xBFFFBF, 0x80BFFF, 0x7FFFFF,
    0x8289A1, 0xB38BA4, 0xAD8596, 0xFF9FB7, 0xB49680, 0x185089, 0x64C800, 0xF0F0F0, 0xC0C0C0,
    0x94B0A4, 0x808080, 0xBFA383, 0x969696, 0x969696, 0xE0E0E0, 0xF0F0F0, 0xF2C727, 0xBD9B3B,
    0xF2C727, 0xF2C727, 0xD74E15, 0xD74E15, 0xCD2D05,
};
uint32_t SchemeColors[kSchemeColorCount] = {
    0xFFFFFF, 0xC0C0C0, 0x808080, 0x606060, 0x0000FF, 0x000080, 0x00FF00, 0x008000, 0xFF0000,
    0x800000, 0x00FFFF, 0x008080, 0xFFFF00, 0x808000, 0xFF00FF, 0x800080, 0xFF8000, 0x800000,
    0xFAEDBC, 0x99E9B7, 0xA5F5D3, 0x00C090, 0x96D2FF, 0x185089, 0x64C800, 0xF0F0F0, 0xC0C0C0,
    0x94B0A4, 0x808080, 0x80B8F8, 0x969696, 0x969696, 0xE0E0E0, 0xF0F0F0, 0x0D38D8, 0x4264C4,
    0x0D38D8, 0x0D38D8, 0x28B1EA, 0x28B1EA, 0x32D2FA,
};

std::atomic<uint8_t> NightView{0};

void ApplyNightColors() {
  for (int i = 0; i < kSchemeColorCount; ++i) SchemeColors[i] = kNightSchemeColors[i];
}
void ApplyDayColors() {
  for (int i = 0; i < kSchemeColorCount; ++i) SchemeColors[i] = kDaySchemeColors[i];
}

