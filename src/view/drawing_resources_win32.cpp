// The GDI objects behind the drawing-resource variables: the shared fonts, pens and brushes, the
// map drawing set in the current scheme's colours, and the point icons (cursor resources, loaded
// once per run).
#include "view/drawing_resources_win32.h"

#include "model/garmin_types.h"
#include "shell/shell_win32.h"
#include "view/drawing_resources.h"
#include "view/label_styles.h"
#include "view/view_services.h"
#include "view/view_win32.h"

namespace {

// Takes the variable by reference and leaves it null, so a second call does nothing and no stale
// handle stays behind.
template <class T>
void Delete(T &handle) {
  if (handle) DeleteObject(static_cast<HGDIOBJ>(handle));
  handle = nullptr;
}

// Reads the table at the call, so the result follows the scheme in force. There is no range check:
// n must be 0 to 40.
COLORREF C(int n) { return SchemeColors[n]; }

// The program's own resources: the patterns and cursors are not translated.
HINSTANCE ProgramResources() { return ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr); }

// Zero sizes with LR_DEFAULTSIZE give the system's cursor size. A missing resource gives null.
HCURSOR LoadProgramCursor(uint16_t resource) {
  return static_cast<HCURSOR>(LoadImageW(ProgramResources(), MAKEINTRESOURCEW(resource), IMAGE_CURSOR, 0, 0,
                                         LR_DEFAULTSIZE | LR_DEFAULTCOLOR));
}

bool IconsLoaded = false;

// Reads the current scheme's colour, so the scheme must be switched before the set is built. The
// object belongs to the caller; a failed creation gives null.
HGDIOBJ CreateMapDrawingObject(const map_drawing_object_t &object) {
  const COLORREF color = MapDrawingObjectColor(object);
  switch (object.kind) {
    case kDrawPen:
      return CreatePen(object.dashed ? PS_DASH : PS_SOLID, object.width, color);
    case kDrawSolidBrush:
      return CreateSolidBrush(color);
    case kDrawPatternBrush:
      return CreatePatternBrushOf(object.bitmap);
    case kDrawTintedBrush:
      return CreateTintedPatternBrush(object.bitmap, color);
  }
  return nullptr;
}

// A positive height is the height of the character cell, and width 0 lets GDI choose a matching
// one. The angle is in tenths of a degree and serves both the line and its characters.
HFONT MapFont(int height, int weight, int escapement) {
  return CreateFontW(height, 0, escapement, escapement, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");
}

// Expects NightView and SchemeColors to hold their new values already. Of the shared objects only
// GreyBrush is remade; the others keep the colours they got in CreateGdiObjects.
void RebuildOnSwitch() {
  Delete(GreyBrush);
  // Scheme colour 2 is 0x808080 by day and by night, so the black night background needs its own
  // case.
  GreyBrush = CreateSolidBrush(NightView.load() ? RGB(0, 0, 0) : C(2));
  DeleteMapDrawingResources();
  CreateMapDrawingResources();
}

}  // namespace

void CreateGdiObjects() {
  UiFont = CreateFontW(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
  // Shares UiFont's handle, so DeleteGdiObjects only clears SmallFont; deleting both would free
  // one font twice.
  SmallFont = static_cast<HFONT>(UiFont);
  FixedFont = CreateFontW(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Courier New");
  BlackPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  GreyPen = CreatePen(PS_SOLID, 1, C(2));
  HollowBrush = GetStockObject(NULL_BRUSH);
  NullPen = GetStockObject(NULL_PEN);
  HoleBrush = CreateSolidBrush(C(0));
  BackgroundBrush = CreateSolidBrush(C(0));
  ArrowBrush = CreateSolidBrush(C(3));
  CompassBrush = CreateSolidBrush(C(8));
  GreyBrush = CreateSolidBrush(C(2));
  BlackBrush = CreateSolidBrush(RGB(0, 0, 0));
  // As a COLORREF this is red 0x05, green 0x43, blue 0x83.
  SatelliteUsedBrush = CreateSolidBrush(0x834305);
  SatelliteFreeBrush = CreateSolidBrush(0x0C2F95);
  RedBrush = CreateSolidBrush(C(4));
  ImagePlaceholderBrush = CreateSolidBrush(C(1));
  // From here on a night view switch can reach the Win32 rebuild through this pointer.
  RebuildMapDrawingSet = RebuildOnSwitch;
}

// Undoes CreateGdiObjects only; the map drawing set has its own delete function. The stock brush
// and pen are cleared without a delete because the system owns them.
void DeleteGdiObjects() {
  Delete(UiFont);
  SmallFont = nullptr;
  Delete(FixedFont);
  Delete(BlackPen);
  Delete(GreyPen);
  HollowBrush = nullptr;
  NullPen = nullptr;
  Delete(HoleBrush);
  Delete(BackgroundBrush);
  Delete(ArrowBrush);
  Delete(CompassBrush);
  Delete(GreyBrush);
  Delete(BlackBrush);
  Delete(SatelliteUsedBrush);
  Delete(SatelliteFreeBrush);
  Delete(RedBrush);
  Delete(ImagePlaceholderBrush);
}

HBRUSH CreatePatternBrushOf(uint16_t bitmap) {
  HBITMAP picture = LoadBitmapW(ProgramResources(), MAKEINTRESOURCEW(bitmap));
  if (!picture) return nullptr;
  HBRUSH brush = CreatePatternBrush(picture);
  // The brush keeps its own copy of the picture, so the bitmap can go at once, also when no brush
  // was made.
  DeleteObject(picture);
  return brush;
}

// Creates all its helpers first and tests them together, so one failure skips the drawing and the
// code at the end still frees whatever was made. The caller owns the returned brush.
HBRUSH CreateTintedPatternBrush(uint16_t bitmap, COLORREF color) {
  HBRUSH pattern = CreatePatternBrushOf(bitmap);
  HBRUSH tint = CreateSolidBrush(color);
  HDC screen = GetDC(nullptr);
  HDC pattern_dc = CreateCompatibleDC(screen);
  HDC tinted_dc = CreateCompatibleDC(screen);
  HBITMAP pattern_bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HBITMAP tinted_bitmap = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HBRUSH result = nullptr;
  if (pattern && tint && pattern_dc && tinted_dc && pattern_bitmap && tinted_bitmap) {
    HGDIOBJ old_pattern = SelectObject(pattern_dc, pattern_bitmap);
    HGDIOBJ old_tinted = SelectObject(tinted_dc, tinted_bitmap);
    const RECT all = {0, 0, 16, 16};
    // The brush tiles the 16 x 16 area: an 8 x 8 pattern appears four times, and a larger one is
    // cut off at 16 pixels.
    FillRect(pattern_dc, &all, pattern);
    FillRect(tinted_dc, &all, tint);
    // White parts of the pattern take the colour, black parts stay black.
    BitBlt(tinted_dc, 0, 0, 16, 16, pattern_dc, 0, 0, SRCAND);
    // Both bitmaps must leave their contexts before one becomes a brush and both are deleted.
    SelectObject(pattern_dc, old_pattern);
    SelectObject(tinted_dc, old_tinted);
    result = CreatePatternBrush(tinted_bitmap);
  }
  if (pattern_bitmap) DeleteObject(pattern_bitmap);
  if (tinted_bitmap) DeleteObject(tinted_bitmap);
  if (pattern_dc) DeleteDC(pattern_dc);
  if (tinted_dc) DeleteDC(tinted_dc);
  if (pattern) DeleteObject(pattern);
  if (tint) DeleteObject(tint);
  return result;
}

void LoadPointIcons() {
  // Loaded once: a scheme switch rebuilds the pens and brushes but keeps the icons.
  if (IconsLoaded) return;
  // Set before loading, so an icon that fails to load stays null and is not tried again.
  IconsLoaded = true;
  UnknownPointIcon = LoadProgramCursor(kGenericIconResource);
  for (int i = 0; i < kPointIconCount; ++i) PointIcons[i] = LoadProgramCursor(kPointIconResources[i]);
  WaypointIcon = LoadProgramCursor(kWaypointIconResource);
}

// Overwrites the handles without deleting them, so an earlier set must go through
// DeleteMapDrawingResources first, as RebuildOnSwitch does.
void CreateMapDrawingResources() {
  InstallLabelStyleOperations();
  MapFontBold18 = MapFont(18, FW_BOLD, 0);
  MapFontBold14 = MapFont(14, FW_BOLD, 0);
  LabelFontArial = nullptr;  // the UI font
  // Negative angles are turned into a positive turn: -90 gives 2700 at index 0, 0 gives 0 at index
  // 90, and 45 gives 450 at index 135.
  for (int a = -90; a <= 90; ++a) LabelFonts[a + 90] = MapFont(13, FW_EXTRALIGHT, a < 0 ? 3600 + 10 * a : 10 * a);
  for (int i = 0; i < kMapDrawingObjectCount; ++i) MapDrawingObjects[i] = CreateMapDrawingObject(kMapDrawingObjects[i]);
  LoadPointIcons();
}

void DeleteMapDrawingResources() {
  Delete(MapFontBold18);
  Delete(MapFontBold14);
  for (draw_handle &f : LabelFonts) Delete(f);
  for (draw_handle &object : MapDrawingObjects) Delete(object);
  // The icons stay: they are loaded once per run.
}
