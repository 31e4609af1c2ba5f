// The navigation strip: five GPS values in large type along the bottom of the screen under the
// road the cursor is locked onto, or the GPS time; a tap opens its menu.
#include <windows.h>
#include <oleauto.h>

#include "foundation/format_text.h"
#include "gps/gps_cursor.h"
#include "gps/gps_fields.h"
#include "gps/gps_link.h"
#include "gps/gps_screens_win32.h"
#include "gps/gps_services.h"
#include "gps/navi_bar.h"
#include "platform/win32/guarded_proc.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_win32.h"
#include "view/drawing_resources.h"
#include "view/map_window_win32.h"

// Null while there is no strip. It is set only after CreateDialogParamW returns, so it is still
// null during WM_INITDIALOG.
HWND NaviBar = nullptr;

namespace {

// Units for the date and for the time, each; Paint's title holds both, 66 units with the blank and
// the terminator.
constexpr size_t kTimeTextSize = 32;

// The map window's client width when the strip was made; the picture and the layout both use it,
// so it must not change while the strip lives.
int32_t Width = 0;
// The strip is drawn into this memory picture and then copied to the screen in one go. Null when
// it could not be made: Paint then draws nothing.
HDC PictureDC = nullptr;
HBITMAP PictureBitmap = nullptr;
// The bitmap the memory DC came with; it goes back in before ours is deleted.
HGDIOBJ PictureOld = nullptr;
HFONT ValueFont = nullptr;
HFONT TitleFont = nullptr;
// The top line shows the GPS time (else the road); the third and fourth columns the errors
// (else the odometer and the altitude). Both kept for the whole run.
bool TimeMode = false;
bool ErrorPair = false;

// GDI does not delete a bitmap that is still selected into a DC, hence the order. Each handle is
// tested and then cleared, so a half-made picture or a second call is fine.
void FreePicture() {
  if (PictureDC && PictureOld) SelectObject(PictureDC, PictureOld);
  if (PictureBitmap) DeleteObject(PictureBitmap);
  if (PictureDC) DeleteDC(PictureDC);
  PictureDC = nullptr;
  PictureBitmap = nullptr;
  PictureOld = nullptr;
}

void FreeFonts() {
  if (ValueFont) DeleteObject(ValueFont);
  if (TitleFont) DeleteObject(TitleFont);
  ValueFont = TitleFont = nullptr;
}

// A positive height asks for the height of the whole character cell, not of the letters alone.
HFONT StripFont(int height, int weight) {
  return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");
}

void Text(HDC dc, int x, int y, const char16_t *text) {
  TextOutW(dc, x, y, reinterpret_cast<const wchar_t *>(text), static_cast<int>(TextLength(text)));
}

// The fix's time in the user's local date and time formats; "No GPS Signal" without one.
void GpsTimeText(char16_t *text, size_t units) {
  gps_fix_t fix;
  GetGpsFix(fix);
  if (!(fix.flags & kFixTime)) {
    FormatText(text, units, "No GPS Signal");
    return;
  }
  TIME_ZONE_INFORMATION zone;
  LONG bias = 0;
  const DWORD kind = GetTimeZoneInformation(&zone);
  // Bias is UTC minus local time in minutes, so it is subtracted below: with Bias -60 and
  // DaylightBias -60 in summer it is -120, and the time moves two hours ahead.
  if (kind != TIME_ZONE_ID_INVALID) bias = zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : 0);
  SYSTEMTIME local{};
  wchar_t date[kTimeTextSize] = L"", time[kTimeTextSize] = L"";
  // The fix's time counts days, hence 1440 minutes to the day. If it cannot be converted, both
  // texts stay empty and the title is a single blank.
  if (VariantTimeToSystemTime(fix.time - bias / 1440.0, &local)) {
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &local, nullptr, date, kTimeTextSize)) date[0] = 0;
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &local, nullptr, time, kTimeTextSize)) time[0] = 0;
  }
  FormatText(text, units, "%s %s", ToUtf8(reinterpret_cast<const char16_t *>(date)).c_str(),
             ToUtf8(reinterpret_cast<const char16_t *>(time)).c_str());
}

void Paint(HWND strip) {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(strip, &ps);
  // BeginPaint and EndPaint run even without a picture: otherwise the area would stay invalid and
  // WM_PAINT would keep coming.
  if (HDC dc = PictureDC) {
    const int32_t w = Width, h = kNaviBarHeight;
    const RECT all = {0, 0, w, h};
    const bool night = NightView.load() != 0;
    FillRect(dc, &all, static_cast<HBRUSH>(night ? BlackBrush : BackgroundBrush));
    // At night the ink of the values; the lines are drawn in it too, so they show on black.
    const COLORREF ink = night ? SchemeColors[4] : RGB(0, 0, 0);
    // A pen of our own is needed only at night; if it cannot be made, the stock black pen stands
    // in, and that one is never deleted.
    HPEN night_pen = night ? CreatePen(PS_SOLID, 1, ink) : nullptr;
    HGDIOBJ old_pen = SelectObject(dc, night_pen ? static_cast<HGDIOBJ>(night_pen) : GetStockObject(BLACK_PEN));
    SetTextColor(dc, ink);
    SetBkMode(dc, TRANSPARENT);
    const navi_bar_layout_t l = PlanNaviBar(w, h);
    MoveToEx(dc, 0, l.line_y, nullptr);
    LineTo(dc, w, l.line_y);
    for (int32_t x : l.column_line_x) {
      MoveToEx(dc, x, l.line_y, nullptr);
      LineTo(dc, x, h);
    }
    char16_t title[2 * kTimeTextSize + 2];
    if (TimeMode) {
      GpsTimeText(title, sizeof title / sizeof title[0]);
    } else {
      pstring road;
      if (SnappedRoadName(road))
        FormatText(title, sizeof title / sizeof title[0], "%s", ToUtf8(road.c_str()).c_str());
      else
        FormatText(title, sizeof title / sizeof title[0], "-");
    }
    // Only this first SelectObject returns the DC's own font; the later ones return ours, so their
    // results are dropped.
    HGDIOBJ old_font = SelectObject(dc, TitleFont);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    Text(dc, l.title_x, 0, title);
    // The columns hold pointers into this local copy, so it has to live until the labels are
    // drawn.
    gps_text_fields_t fields;
    GetGpsTextFields(fields);
    navi_column_t columns[kNaviBarColumns];
    NaviBarColumns(fields, ErrorPair, columns);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectObject(dc, ValueFont);
    for (int i = 0; i < kNaviBarColumns; ++i) Text(dc, l.value_x[i], l.value_y, columns[i].value);
    SelectObject(dc, UiFont ? static_cast<HFONT>(UiFont) : GetStockObject(DEFAULT_GUI_FONT));
    for (int i = 0; i < kNaviBarColumns; ++i) Text(dc, l.label_x[i], l.label_y, columns[i].label);
    SelectObject(dc, old_font);
    // The old pen goes back first, since a pen still selected cannot be deleted.
    SelectObject(dc, old_pen);
    if (night_pen) DeleteObject(night_pen);
    BitBlt(screen, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  }
  EndPaint(strip, &ps);
}

// Built anew at each tap, so the check marks follow TimeMode and ErrorPair. The choice comes back
// to the strip as WM_COMMAND and ends in OnCommand.
void ShowMenu(HWND strip) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING, kCmdNaviClose, L"Close");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (TimeMode ? MF_CHECKED : MF_UNCHECKED), kCmdNaviGpsTime, L"GPS Time");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (ErrorPair ? MF_UNCHECKED : MF_CHECKED), kCmdNaviOdometer, L"Odometer + Altimeter");
  AppendMenuW(menu, MF_STRING | (ErrorPair ? MF_CHECKED : MF_UNCHECKED), kCmdNaviErrors, L"HDOP + VDOP");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCmdNaviResetCounters, L"Reset Counters");
  RECT map = {0, 0, 0, 0};
  if (MapWindow) {
    GetClientRect(MapWindow, &map);
    // The rectangle is passed as two points, its corners, and becomes screen coordinates, which
    // the menu call expects.
    MapWindowPoints(MapWindow, HWND_DESKTOP, reinterpret_cast<POINT *>(&map), 2);
  }
  // TPM_CENTERALIGN centres the menu across only; it opens downwards from the map's middle.
  // Without a map window the point is 0, 0.
  TrackPopupMenuEx(menu, TPM_VERTICAL | TPM_CENTERALIGN, (map.left + map.right) / 2, (map.top + map.bottom) / 2,
                   strip, nullptr);
  DestroyMenu(menu);
}

void OnCommand(HWND strip, UINT command) {
  switch (command) {
    case kCmdNaviClose:
      // This destroys the window whose message is being handled, so the case returns and does not
      // touch the strip again.
      DestroyNaviBar();
      if (MenuBar) ShowWindow(MenuBar, SW_SHOW);
      return;
    case kCmdNaviResetCounters:
      ResetGpsTrip();
      return;
    case kCmdNaviGpsTime:
      TimeMode = !TimeMode;
      break;
    case kCmdNaviOdometer:
      ErrorPair = false;
      break;
    case kCmdNaviErrors:
      ErrorPair = true;
      break;
    default:
      return;
  }
  (void)strip;
  RepaintNaviBar();
}

// As a dialog procedure it returns TRUE for what it handled; a result the system must read goes
// through DWLP_MSGRESULT.
INT_PTR CALLBACK NaviBarWndProc(HWND strip, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SetNaviBarPlaceholders();
      HDC screen = GetDC(strip);
      PictureDC = CreateCompatibleDC(screen);
      // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and one compatible
      // with it would have no colours. The width is kept at 1 or more.
      PictureBitmap = CreateCompatibleBitmap(screen, Width > 0 ? Width : 1, kNaviBarHeight);
      ReleaseDC(strip, screen);
      if (PictureDC && PictureBitmap) PictureOld = SelectObject(PictureDC, PictureBitmap);
      else FreePicture();
      return FALSE;
    }
    // Reported as erased because Paint covers the whole strip; a separate erase would flicker.
    case WM_ERASEBKGND:
      SetWindowLongPtrW(strip, DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_PAINT:
      Paint(strip);
      return TRUE;
    // A tap on the strip leaves the main window active: its keys stay with the map.
    case WM_MOUSEACTIVATE:
      // MA_NOACTIVATE still lets the click through, so the button message below arrives and opens
      // the menu.
      SetWindowLongPtrW(strip, DWLP_MSGRESULT, MA_NOACTIVATE);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      ShowMenu(strip);
      return TRUE;
    case WM_COMMAND:
      OnCommand(strip, LOWORD(wparam));
      return TRUE;
    default:
      // A dialog procedure leaves the rest to the dialog manager.
      return FALSE;
  }
}

}  // namespace

bool CreateNaviBar() {
  RECT client = {0, 0, 240, 0};
  if (MapWindow) GetClientRect(MapWindow, &client);
  // Must be set before the dialog is created: WM_INITDIALOG comes during that call and sizes the
  // picture by it.
  Width = client.right - client.left;
  HWND strip = CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(IDD_NAVI_BAR), MainWindow,
                                  GuardedDialogProc<NaviBarWndProc>, 0);
  if (!strip) return false;
  NaviBar = strip;
  if (!ValueFont) ValueFont = StripFont(18, FW_BOLD);
  if (!TitleFont) TitleFont = StripFont(17, FW_NORMAL);
  return true;
}

// Makes the strip at first use; later calls put the same window back at full size, also after
// CollapseNaviBar. On a screen 320 high its top is at 270.
void ShowNaviBar() {
  if (!NaviBar && !CreateNaviBar()) {
    MessageBoxW(nullptr, L"Could not create window.", L"Err", MB_OK | MB_ICONERROR);
    return;
  }
  SetWindowPos(NaviBar, HWND_TOP, 0, GetSystemMetrics(SM_CYSCREEN) - kNaviBarHeight, Width, kNaviBarHeight,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// Does nothing harmful without a strip. TimeMode and ErrorPair stay, so the next strip opens in
// the same modes.
void DestroyNaviBar() {
  FreePicture();
  FreeFonts();
  if (NaviBar) DestroyWindow(NaviBar);
  NaviBar = nullptr;
}

void RepaintNaviBar() {
  if (!NaviBar) return;
  InvalidateRect(NaviBar, nullptr, FALSE);
  // Paints within this call instead of waiting for WM_PAINT to come up in the queue.
  UpdateWindow(NaviBar);
}

// Shrinks the strip to nothing but keeps the window, its picture and its fonts; NaviBar stays set.
void CollapseNaviBar() {
  if (NaviBar) SetWindowPos(NaviBar, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
