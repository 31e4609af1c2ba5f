// The "GPS Tracking" panel: status, fix, position and satellite counts over a bar chart of the
// signal ratios and a sky view, painted into a memory picture every 3 seconds; and the
// user-interface thread's half of UpdateGpsPanel.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "dialogs/dialog_helpers_win32.h"
#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "gps/gps_fields.h"
#include "gps/gps_link.h"
#include "gps/gps_screens_win32.h"
#include "gps/gps_services.h"
#include "gps/gps_win32.h"
#include "gps/track_recorder.h"
#include "platform/win32/guarded_proc.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_win32.h"
#include "view/drawing_resources.h"
#include "view/map_window_win32.h"

// Samples the GPS link instead of being handed data: a timer forces a paint, the paint copies the
// status, text fields and satellite table through getters, draws them into a memory picture and
// blits it to the window. The dialog procedure sets this handle, the timer and the picture while
// CreateDialogParamW is still running, and the label font follows afterwards. WM_DESTROY releases
// them all, so the panel can be opened again. Closing the window leaves the link running; the
// start and stop buttons control it.
HWND GpsPanel = nullptr;

namespace {

constexpr UINT_PTR kPanelTimer = 100;
constexpr UINT kPanelRepaintMs = 3000;
constexpr double kDegreesToRadians = 0.017453292;
constexpr int32_t kMaxSatellites = kGpsSatelliteSlots;

// The small font of the chart labels, made with the panel.
HFONT LabelFont = nullptr;

// Owns the memory DC and its bitmap. The old member is the bitmap the DC came with, and client is
// the size when the picture was made, which the painting uses for its layout.
struct picture_t {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  RECT client = {0, 0, 0, 0};
};
picture_t Picture;

void FreePicture() {
  // A bitmap cannot be deleted while it is selected into a DC, so the DC's first bitmap goes back
  // before anything is deleted.
  if (Picture.dc && Picture.old) SelectObject(Picture.dc, Picture.old);
  if (Picture.bitmap) DeleteObject(Picture.bitmap);
  if (Picture.dc) DeleteDC(Picture.dc);
  Picture = picture_t{};
}

void MakePicture(HWND panel) {
  FreePicture();
  GetClientRect(panel, &Picture.client);
  HDC screen = GetDC(panel);
  Picture.dc = CreateCompatibleDC(screen);
  // The bitmap is made from the window's DC because a new memory DC holds a monochrome bitmap and
  // would yield another one. The minimum of 1 keeps an empty client area from asking for a zero
  // size.
  Picture.bitmap = CreateCompatibleBitmap(screen, std::max<LONG>(Picture.client.right, 1), std::max<LONG>(Picture.client.bottom, 1));
  ReleaseDC(panel, screen);
  if (!Picture.dc || !Picture.bitmap) {
    // Releases whichever half was made and leaves dc null, so the next paint tries again.
    FreePicture();
    return;
  }
  Picture.old = SelectObject(Picture.dc, Picture.bitmap);
}

// printf into UTF-8, drawn at (x, y) with the selected font.
void TextAt(HDC dc, int x, int y, const char *format, ...) TROVA_PRINTF(4, 5);
void TextAt(HDC dc, int x, int y, const char *format, ...) {
  char16_t text[260];
  va_list args;
  va_start(args, format);
  const size_t n = FormatTextV(text, 260, format, args);
  va_end(args);
  TextOutW(dc, x, y, reinterpret_cast<const wchar_t *>(text), static_cast<int>(n));
}

// BeginPaint and EndPaint run even without a picture; otherwise the window would stay invalid and
// WM_PAINT would keep coming.
void PaintPanel(HWND panel) {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(panel, &ps);
  if (!Picture.dc) MakePicture(panel);
  if (HDC dc = Picture.dc) {
    const RECT &r = Picture.client;
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old_font = SelectObject(dc, FixedFont ? static_cast<HFONT>(FixedFont) : GetStockObject(SYSTEM_FIXED_FONT));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, SchemeColors[0]);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    // Each getter fills a local copy, so no GPS lock is held during the slow drawing and the port
    // threads are not held up.
    pstring status;
    GetGpsStatus(status);
    gps_text_fields_t fields;
    GetGpsTextFields(fields);
    gps_sat_table_t satellites;
    GetGpsSatellites(satellites);
    const int x = r.left + 5;
    TextAt(dc, x, r.top + 5, "Status: %s", ToUtf8(status.c_str()).c_str());
    TextAt(dc, x, r.top + 18, "Fix: %s", ToUtf8(fields.fix_type).c_str());
    TextAt(dc, x, r.top + 31, "Position: %s", ToUtf8(fields.position).c_str());
    TextAt(dc, x, r.top + 44, "Satellites in View: %d", satellites.in_view);
    TextAt(dc, x, r.top + 57, "Satellites in Use:  %d", satellites.in_use);
    TextAt(dc, static_cast<int>(0.12 * r.right), static_cast<int>(0.34 * r.bottom), "SNR [dBHZ] ");
    TextAt(dc, static_cast<int>(0.65 * r.right), static_cast<int>(0.34 * r.bottom), "Az/Elev");
    const int height = r.bottom - r.top;
    // Both charts share these edges. In a 240 x 320 client area top is 144 and bottom is 320 - 80
    // = 240, which puts the bars at x 5 to 132 and the sky view at 136 to 235.
    const LONG top = r.top + static_cast<LONG>(0.45 * height), bottom = r.bottom - static_cast<LONG>(0.25 * height);
    DrawSnrBars(dc, satellites, {r.left + 5, top, static_cast<LONG>(0.55 * r.right), bottom});
    DrawSkyView(dc, satellites, {static_cast<LONG>(0.57 * r.right), top, r.right - 5, bottom});
    SelectObject(dc, old_font);
    BitBlt(screen, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  }
  EndPaint(panel, &ps);
}

void OnStartGps() {
  // Set before StartGps, because the port threads it creates may use the period at once. A
  // GPSUpdate of 1 gives 1000 ms.
  GpsUpdatePeriod = ReadSettingDword(u"GPSUpdate", 1) * 1000;
  StartGps();
  if (ReadSettingBool(u"RecordTrack", false)) StartTrackFile();
  CheckGpsButton(true);
}

void OnStopGps() {
  // The link first: no port thread may write into a track file being closed.
  StopGps();
  StopTrackFile();
  CheckGpsButton(false);
}

// A dialog procedure's answer to a message whose result is not TRUE or FALSE.
INT_PTR Answer(HWND dialog, LRESULT result) {
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR CALLBACK GpsPanelDlgProc(HWND panel, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      GpsPanel = panel;
      SHINITDLGINFO info{SHIDIM_FLAGS, panel, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
      SHInitDialog(&info);
      InitFullScreenDialog(panel, IDM_DIALOG_MENU_BAR);
      SetTimer(panel, kPanelTimer, kPanelRepaintMs, nullptr);
      MakePicture(panel);
      UpdateGpsPanel();
      return TRUE;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased. The blit covers the client area, and erasing first would
      // make it flicker.
      return Answer(panel, 1);
    case WM_TIMER:
      if (wparam == kPanelTimer) {
        InvalidateRect(panel, nullptr, FALSE);
        UpdateWindow(panel);
        // Setting a timer with the same id restarts it, so the next period counts from the end of
        // this paint.
        SetTimer(panel, kPanelTimer, kPanelRepaintMs, nullptr);
      }
      return TRUE;
    case WM_PAINT:
      PaintPanel(panel);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          // The dialog is modeless, so it is closed with DestroyWindow; EndDialog is for modal
          // ones.
          DestroyWindow(panel);
          return TRUE;
        case IDC_GPS_STOP:
          OnStopGps();
          return TRUE;
        case IDC_GPS_START:
          OnStartGps();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      KillTimer(panel, kPanelTimer);
      FreePicture();
      if (LabelFont) DeleteObject(LabelFont);
      // Null makes the next CreateGpsPanel build the font again. The charts deselect it after
      // drawing, so it is free to be deleted here.
      LabelFont = nullptr;
      GpsPanel = nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool CreateGpsPanel() {
  HWND panel = CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(IDD_GPS_PANEL), MapWindow,
                                  GuardedDialogProc<GpsPanelDlgProc>, 0);
  if (!panel) {
    GpsPanel = nullptr;
    MessageBoxW(nullptr, L"Could not create GPS panel.", L"Error", MB_OK | MB_ICONERROR);
    return false;
  }
  GpsPanel = panel;
  // Paints that come before the font exists use the stock GUI font.
  if (!LabelFont)
    LabelFont = CreateFontW(10, 0, 0, 0, FW_THIN, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");
  return true;
}

void ShowGpsPanel() {
  if (!GpsPanel && !CreateGpsPanel()) return;
  ShowWindow(GpsPanel, SW_SHOW);
  UpdateGpsPanel();
}

void DrawSnrBars(HDC dc, const gps_sat_table_t &table, const RECT &box) {
  const LONG l = box.left, t = box.top, r = box.right, b = box.bottom;
  HGDIOBJ old_pen = SelectObject(dc, BlackPen ? static_cast<HPEN>(BlackPen) : GetStockObject(BLACK_PEN));
  // Polyline does not close a figure, so the first corner is repeated as the fifth point. The
  // frame lies just outside the box and leaves the bars' area clear.
  const POINT frame[5] = {{l - 1, t - 2}, {r + 1, t - 2}, {r + 1, b + 2}, {l - 1, b + 2}, {l - 1, t - 2}};
  Polyline(dc, frame, 5);
  SelectObject(dc, old_pen);
  HGDIOBJ old_font = SelectObject(dc, LabelFont ? LabelFont : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, SchemeColors[0]);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SetBkMode(dc, TRANSPARENT);
  // The width passed is unsigned, so an inverted box gives 0 rather than a huge number.
  const LONG w = static_cast<LONG>(SnrBarWidth(r > l ? static_cast<uint32_t>(r - l) : 0u, table.in_view));
  // Stopping the link zeroes the ratios but keeps the table's entries; this test keeps the old
  // satellites off the chart.
  if (IsGpsRunning()) {
    LONG x = l + 1;
    for (const gps_sat_t &s : table.sats) {
      if (s.prn == 0) continue;
      // Only the bar's height is clamped; the label shows the ratio as received. With b 240 and t
      // 144, a ratio of 40 puts the bar's top at 240 - 38.4, cut to 201, and its label at 186.
      const int32_t ratio = std::clamp<int32_t>(s.snr, 0, 100);
      const LONG bar_top = static_cast<LONG>(b - ratio * static_cast<double>(b - t) * 0.01);
      TextAt(dc, x, b + 5, "%2d", s.prn);
      // A satellite without a signal still gets its number and its place in the row, but no bar.
      if (s.snr != 0) {
        TextAt(dc, x, bar_top - 15, "%2d", s.snr);
        const RECT bar = {x, bar_top, x + w, b};
        FillRect(dc, &bar, static_cast<HBRUSH>(s.in_use ? SatelliteUsedBrush : SatelliteFreeBrush));
      }
      x += w + 1;
    }
  }
  SelectObject(dc, old_font);
}

void DrawSkyView(HDC dc, const gps_sat_table_t &table, const RECT &box) {
  const LONG l = box.left, t = box.top, r = box.right, b = box.bottom;
  HGDIOBJ old_pen = SelectObject(dc, BlackPen ? static_cast<HPEN>(BlackPen) : GetStockObject(BLACK_PEN));
  HGDIOBJ old_font = SelectObject(dc, LabelFont ? LabelFont : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  const LONG cx = static_cast<LONG>((r - l) * 0.5 + l);
  MoveToEx(dc, cx, t, nullptr);
  LineTo(dc, cx, b);
  TextAt(dc, cx - 2, t - 10, "N");
  TextAt(dc, cx - 2, b + 1, "S");
  const LONG cy = static_cast<LONG>((b - t) * 0.5 + t);
  MoveToEx(dc, l, cy, nullptr);
  LineTo(dc, r, cy);
  TextAt(dc, l, cy + 1, "W");
  TextAt(dc, r - 5, cy + 1, "E");
  // The hollow brush keeps the circle from painting over the cross lines. The brush saved here is
  // the one restored at the end, whatever the satellite loop selects in between.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const LONG radius = static_cast<LONG>(std::min(b - t, r - l) * 0.5 - 2.0);
  Ellipse(dc, cx - radius, cy - radius, cx + radius, cy + radius);
  if (IsGpsRunning()) {
    // The receiver can report up to 99 satellites in view while the table has 12 slots, so the
    // clamp keeps the index inside the array.
    const int32_t n = std::clamp<int32_t>(table.in_view, 0, kMaxSatellites);
    for (int32_t i = 0; i < n; ++i) {
      const gps_sat_t &s = table.sats[i];
      if (s.prn == 0) continue;
      const double az = s.azimuth * kDegreesToRadians, el = s.elevation * kDegreesToRadians;
      // The cosine of the elevation puts the horizon on the rim and the zenith at the centre;
      // north is up, so y is subtracted. With centre (185, 192) and radius 46, azimuth 45 and
      // elevation 60 give an offset of 16.26 each way, hence the point (201, 175).
      const LONG x = static_cast<LONG>(std::floor(radius * std::sin(az) * std::cos(el) + cx));
      const LONG y = static_cast<LONG>(std::floor(cy - radius * std::cos(az) * std::cos(el)));
      SelectObject(dc, static_cast<HBRUSH>(s.in_use ? CompassBrush : SatelliteFreeBrush));
      Ellipse(dc, x - 3, y - 3, x + 3, y + 3);
      TextAt(dc, x + 1, y + 1, "%2d", s.prn);
    }
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_font);
  SelectObject(dc, old_pen);
}

void OnGpsPanelUpdate() {
  ApplyGpsViewRequests(TakeGpsViewRequests());
  // The strip is created hidden, so its existence alone does not call for a repaint.
  if (NaviBar && IsWindowVisible(NaviBar)) RepaintNaviBar();
}
