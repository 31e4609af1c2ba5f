// The GDI objects behind the drawing-resource variables: the shared fonts, pens and brushes, the
// map drawing set in the current scheme's colours, and the point icons (our own simple artwork,
// drawn here once per run).
#include <windows.h>

#include <cstring>

#include "model/garmin_types.h"
#include "view/drawing_resources.h"
#include "view/label_styles.h"
#include "view/view_services.h"
#include "view/view_win32.h"

namespace {

template <class T>
void Delete(T &handle) {
  if (handle) DeleteObject(static_cast<HGDIOBJ>(handle));
  handle = nullptr;
}

COLORREF C(int n) { return SchemeColors[n]; }

// 8 x 8 patterns, one byte per row, bit 7 leftmost; set bits take the tint, clear bits stay black.
constexpr uint8_t kHatch[8] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};
constexpr uint8_t kDots[8] = {0xFF, 0xFF, 0xFF, 0xEF, 0xFF, 0xFF, 0xFF, 0xFE};
constexpr uint8_t kCross[8] = {0xFF, 0xF7, 0xF7, 0xC1, 0xF7, 0xF7, 0xFF, 0xFF};
constexpr uint8_t kGrass[8] = {0xFF, 0xFF, 0xDB, 0xFF, 0xFF, 0xFF, 0x6D, 0xFF};

HBRUSH TintedPatternBrush(const uint8_t rows[8], COLORREF tint) {
  struct {
    BITMAPINFOHEADER header;
    uint32_t pixels[64];
  } dib = {};
  dib.header.biSize = sizeof dib.header;
  dib.header.biWidth = 8;
  dib.header.biHeight = -8;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = 32;
  dib.header.biCompression = BI_RGB;
  const uint32_t rgb = (GetRValue(tint) << 16) | (GetGValue(tint) << 8) | GetBValue(tint);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) dib.pixels[y * 8 + x] = (rows[y] & (0x80 >> x)) ? rgb : 0;
  return CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}

struct pen_row {
  int style, width, color;  // color: scheme colour, or -1 black
};
constexpr pen_row kPens[kGarminPenCount] = {
    {PS_SOLID, 1, 2},   {PS_SOLID, 4, 34},  {PS_SOLID, 2, 40},  {PS_SOLID, 4, 36}, {PS_SOLID, 3, 37},
    {PS_SOLID, 3, 38},  {PS_SOLID, 2, 35},  {PS_SOLID, 1, -1},  {PS_SOLID, 1, 2},  {PS_SOLID, 2, 39},
    {PS_SOLID, 3, 39},  {PS_DASH, 1, 23},   {PS_SOLID, 2, 38},  {PS_SOLID, 2, -1}, {PS_SOLID, 2, -1},
    {PS_DASH, 1, 0},    {PS_SOLID, 1, 8},   {PS_DASH, 1, 23},   {PS_SOLID, 1, 8},  {PS_DASH, 1, 2},
    {PS_DASH, 1, 8},    {PS_SOLID, 1, 2},   {PS_DASH, 1, -1},   {PS_SOLID, 1, 1},  {PS_DASH, 1, -1},
    {PS_SOLID, 3, 14},  {PS_DASH, 1, -1},   {PS_SOLID, 2, 8},   {PS_SOLID, 1, 23}, {PS_SOLID, 1, 23},
    {PS_SOLID, 2, 23},  {PS_SOLID, 1, 12},  {PS_SOLID, 1, 12},  {PS_SOLID, 2, 12}, {PS_DASH, 1, 8},
    {PS_SOLID, 1, 4},   {PS_SOLID, 1, 2},   {PS_DASH, 1, 6},    {PS_DASH, 1, 4},   {PS_SOLID, 1, -1},
    {PS_NULL, 0, -1},
};
struct brush_row {
  int color;
  const uint8_t *pattern;
};
constexpr brush_row kBrushes[kGarminBrushCount] = {
    {22, nullptr}, {22, nullptr}, {22, nullptr}, {20, kHatch}, {32, nullptr}, {26, nullptr},
    {22, nullptr}, {18, nullptr}, {22, nullptr}, {22, nullptr}, {30, nullptr}, {20, nullptr},
    {28, nullptr}, {31, nullptr}, {19, nullptr}, {20, nullptr}, {24, nullptr}, {20, nullptr},
    {20, kCross},  {19, nullptr}, {18, nullptr}, {18, kDots},   {25, nullptr}, {19, kDots},
    {19, kGrass},  {19, nullptr}, {18, kGrass},  {20, kDots},   {33, nullptr},
};

// Our point icons, 32 x 32 with the picture in the top-left corner: a square in the icon's colour
// with a dark frame and a black hotspot pixel, or the waypoint's flag on a pole standing on it.
HICON MakeIcon(COLORREF fill, int hotspot_x, int hotspot_y, bool flag) {
  static uint32_t colour[32 * 32];
  static uint8_t mask[32 * 4];
  const uint32_t rgb = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
  std::memset(mask, 0xFF, sizeof mask);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool inside, frame;
      if (flag) {
        const bool pole = x == hotspot_x && y >= hotspot_y - 16 && y <= hotspot_y;
        inside = pole || (x > hotspot_x && x <= hotspot_x + 8 && y >= hotspot_y - 16 && y <= hotspot_y - 10);
        frame = pole;
      } else {
        inside = x >= 1 && x <= 12 && y >= 1 && y <= 13;
        frame = inside && (x == 1 || x == 12 || y == 1 || y == 13);
      }
      colour[y * 32 + x] = !inside ? 0 : frame ? 0x202020 : rgb;
      if (inside) mask[y * 4 + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
  colour[hotspot_y * 32 + hotspot_x] = 0;
  mask[hotspot_y * 4 + hotspot_x / 8] &= static_cast<uint8_t>(~(0x80 >> (hotspot_x % 8)));
  HBITMAP colour_bitmap = CreateBitmap(32, 32, 1, 32, colour);
  HBITMAP mask_bitmap = CreateBitmap(32, 32, 1, 1, mask);
  ICONINFO info = {FALSE, static_cast<DWORD>(hotspot_x), static_cast<DWORD>(hotspot_y), mask_bitmap, colour_bitmap};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(colour_bitmap);
  DeleteObject(mask_bitmap);
  return icon;
}

bool IconsLoaded = false;

void LoadPointIcons() {
  if (IconsLoaded) return;
  IconsLoaded = true;
  UnknownPointIcon = MakeIcon(RGB(255, 0, 0), 6, 7, false);
  for (int i = 0; i < kGarminIconCount; ++i) {
    const int h = (i * 67) % 360;
    const int r = 80 + (h * 7) % 176, g = 80 + (h * 13) % 176, b = 80 + (h * 3) % 176;
    GarminIcons[i] = MakeIcon(RGB(r, g, b), 6, 7, false);
  }
  // The waypoint flag: its hotspot is the foot of the pole.
  WaypointIcon = MakeIcon(RGB(255, 128, 0), kWaypointHotspotX, kWaypointHotspotY, true);
}

HFONT MapFont(int height, int weight, int escapement) {
  return CreateFontW(height, 0, escapement, escapement, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");
}

void RebuildOnSwitch() {
  Delete(GreyBrush);
  GreyBrush = CreateSolidBrush(NightView.load() ? RGB(0, 0, 0) : C(2));
  DeleteMapDrawingResources();
  CreateMapDrawingResources();
}

}  // namespace

void CreateGdiObjects() {
  UiFont = CreateFontW(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
  SmallFont = static_cast<HFONT>(UiFont);
  BlackPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  GreyPen = CreatePen(PS_SOLID, 1, C(2));
  HollowBrush = GetStockObject(NULL_BRUSH);
  HoleBrush = CreateSolidBrush(C(0));
  BackgroundBrush = CreateSolidBrush(C(0));
  ArrowBrush = CreateSolidBrush(C(3));
  CompassBrush = CreateSolidBrush(C(8));
  GreyBrush = CreateSolidBrush(C(2));
  ImagePlaceholderBrush = CreateSolidBrush(C(1));
  RebuildMapDrawingSet = RebuildOnSwitch;
}

void DeleteGdiObjects() {
  Delete(UiFont);
  SmallFont = nullptr;
  Delete(BlackPen);
  Delete(GreyPen);
  HollowBrush = nullptr;
  Delete(HoleBrush);
  Delete(BackgroundBrush);
  Delete(ArrowBrush);
  Delete(CompassBrush);
  Delete(GreyBrush);
  Delete(ImagePlaceholderBrush);
}

void CreateMapDrawingResources() {
  InstallLabelStyleOperations();
  MapFontBold18 = MapFont(18, FW_BOLD, 0);
  MapFontBold14 = MapFont(14, FW_BOLD, 0);
  LabelFontArial = nullptr;  // the UI font
  for (int a = -90; a <= 90; ++a) LabelFonts[a + 90] = MapFont(13, FW_EXTRALIGHT, a < 0 ? 3600 + 10 * a : 10 * a);
  for (int i = 0; i < kGarminPenCount; ++i) {
    const pen_row &p = kPens[i];
    GarminPens[i] = p.style == PS_NULL ? GetStockObject(NULL_PEN)
                                       : CreatePen(p.style, p.width, p.color < 0 ? RGB(0, 0, 0) : C(p.color));
  }
  for (int i = 0; i < kGarminBrushCount; ++i) {
    const brush_row &b = kBrushes[i];
    GarminBrushes[i] = b.pattern ? TintedPatternBrush(b.pattern, C(b.color)) : CreateSolidBrush(C(b.color));
  }
  RedSolidBrush = CreateSolidBrush(RGB(255, 0, 0));
  RedDashedPen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
  LoadPointIcons();
}

void DeleteMapDrawingResources() {
  Delete(MapFontBold18);
  Delete(MapFontBold14);
  for (draw_handle &f : LabelFonts) Delete(f);
  for (int i = 0; i < kGarminPenCount; ++i)
    if (kPens[i].style != PS_NULL) Delete(GarminPens[i]);
  for (draw_handle &b : GarminBrushes) Delete(b);
  Delete(RedSolidBrush);
  Delete(RedDashedPen);
  // The icons stay: they are made once per run.
}
