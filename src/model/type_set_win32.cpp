// The drawing half of the type sets: plain pens and brushes of polygon types, and the 16x16
// pictures of every type in the set's image lists (shown by the type lists of dialogs).
#include <windows.h>
#include <commctrl.h>

#include "model/type_set.h"
#include "view/view_services.h"

namespace {

// The record holds the address of a handle variable, so the handle is read at the time of the
// call. A missing variable and a variable holding null both give null, which leaves callers one
// test.
HGDIOBJ Handle(draw_handle *variable) { return variable ? static_cast<HGDIOBJ>(*variable) : nullptr; }

// The colour a brush paints: its own for a solid brush, else the pixel it paints into 1 x 1.
COLORREF BrushColor(HBRUSH brush) {
  LOGBRUSH lb = {};
  // GetObject returns the number of bytes it filled in, so a dead handle fails the comparison and
  // goes on to the painted pixel.
  if (brush && GetObject(brush, sizeof lb, &lb) == sizeof lb && lb.lbStyle == BS_SOLID) return lb.lbColor;
  // Black is the answer for a null brush and when the drawing objects cannot be made.
  COLORREF color = RGB(0, 0, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen, not from dc: a new memory DC holds a 1 x 1 monochrome
  // bitmap, and one compatible with that would lose the colour.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
  ReleaseDC(nullptr, screen);
  if (dc && bitmap && brush) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r = {0, 0, 1, 1};
    FillRect(dc, &r, brush);
    color = GetPixel(dc, 0, 0);
    // The bitmap must leave the DC before DeleteObject, which fails on a selected one.
    SelectObject(dc, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return color;
}

void MakePlainPenAndBrush(type_desc_t &record) {
  HGDIOBJ brush = Handle(record.brush);
  // A hollow brush paints nothing, so it has no colour to read. Both handles assigned here are
  // shared, and FreeTypeSetDrawing must recognise and skip them.
  if (brush && brush == HollowBrush) {
    record.plain_pen = GreyPen;
    record.plain_brush = HollowBrush;
    return;
  }
  const COLORREF color = BrushColor(static_cast<HBRUSH>(brush));
  // This pen and brush belong to the record until FreeTypeSetDrawing deletes them.
  record.plain_pen = CreatePen(PS_SOLID, 1, color);
  record.plain_brush = CreateSolidBrush(color);
}

// Draws the type into a temporary bitmap, turns that into an icon and adds it to the list. Returns
// the picture's index in that list, or -1 when a step fails.
int AddPicture(HIMAGELIST list, const type_desc_t &record) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  int index = -1;
  if (dc && bitmap) {
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, 16, 16};
    // A new bitmap has undefined contents, and points and lines do not cover all of it.
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    switch (record.kind) {
      case kKindPoint:
        if (HGDIOBJ icon = Handle(record.icon)) DrawIcon(dc, 0, 0, static_cast<HICON>(icon));
        break;
      case kKindPolyline: {
        HGDIOBJ old_pen = SelectObject(dc, Handle(record.pen));
        MoveToEx(dc, 0, 8, nullptr);
        // LineTo leaves out its end point, so ending at 16 paints columns 0 to 15, the full width.
        LineTo(dc, 16, 8);
        if (HGDIOBJ second = Handle(record.second_pen)) {
          // The second pen goes over the same line, so the first shows only where the second
          // leaves it uncovered.
          SelectObject(dc, second);
          MoveToEx(dc, 0, 8, nullptr);
          LineTo(dc, 16, 8);
        }
        SelectObject(dc, old_pen);
        break;
      }
      default: {
        HGDIOBJ old_pen = SelectObject(dc, Handle(record.pen));
        HGDIOBJ old_brush = SelectObject(dc, Handle(record.brush));
        Rectangle(dc, 0, 0, 16, 16);
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        break;
      }
    }
    // The bitmap has to be out of the DC before CreateIconIndirect reads it.
    SelectObject(dc, old_bitmap);
    ICONINFO info = {TRUE, 0, 0, bitmap, bitmap};
    if (HICON icon = CreateIconIndirect(&info)) {
      index = ImageList_AddIcon(list, icon);
      // The image list keeps its own copy of the picture, so the icon can go.
      DestroyIcon(icon);
    }
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return index;
}

}  // namespace

// Overwrites the handles without releasing earlier ones, so FreeTypeSetDrawing must come before a
// second call on the same set.
void CreateTypeSetDrawing(type_set_t &set) {
  for (uint32_t i = 0; i < set.count; ++i) {
    type_desc_t &record = set.records[i];
    // Type 0 gets a plain pen and brush whatever its kind.
    if (i == 0 || record.kind == kKindPolygon) MakePlainPenAndBrush(record);
  }
  for (draw_handle &list : set.image_lists) list = ImageList_Create(16, 16, ILC_COLORDDB, 64, 64);
  for (uint32_t i = 0; i < set.count; ++i) {
    type_desc_t &record = set.records[i];
    // A kind of 3 or more goes to the polygon list, matching the default case in AddPicture. An
    // image index has meaning only together with the list of its kind.
    const unsigned kind = record.kind < 3 ? record.kind : unsigned{kKindPolygon};
    record.image_index = AddPicture(static_cast<HIMAGELIST>(set.image_lists[kind]), record);
  }
}

void FreeTypeSetDrawing(type_set_t &set) {
  for (uint32_t i = 0; i < set.count; ++i) {
    type_desc_t &record = set.records[i];
    // The grey pen and the hollow brush are shared stock objects.
    if (record.plain_pen && record.plain_pen != GreyPen) DeleteObject(static_cast<HGDIOBJ>(record.plain_pen));
    if (record.plain_brush && record.plain_brush != HollowBrush)
      DeleteObject(static_cast<HGDIOBJ>(record.plain_brush));
    // Cleared handles make a repeated call find nothing to delete.
    record.plain_pen = record.plain_brush = nullptr;
  }
  for (draw_handle &list : set.image_lists) {
    if (list) ImageList_Destroy(static_cast<HIMAGELIST>(list));
    list = nullptr;
  }
}
