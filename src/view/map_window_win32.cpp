/*
 * Paints the map window and the mini-map from memory bitmaps and passes pointer messages on to the
 * mouse modes. On the window's own thread RedrawMap renders into BackBuffer; on another thread it
 * renders a separate bitmap, parks it in PendingBuffer and posts a message whose handler swaps it
 * in. Paint copies or shifts BackBuffer into Composition, adds the overlays there and sends the
 * result to the screen. MapLock is held while the map is rendered, PendingLock guards the parked
 * bitmap. CreateMapWindow has to run first, on the thread that handles the window's messages,
 * because it records UiThread and installs ModeHost.
 */
#include "view/map_window_win32.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/cs_lock.h"
#include "foundation/settings.h"
#include "formats/loader_flags.h"
#include "geodesy/units.h"
#include "gps/gps_link.h"
#include "gps/gps_screens_win32.h"
#include "gps/gps_services.h"
#include "model/attachments.h"
#include "model/label_text.h"
#include "model/map_text.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/wince/aygshell.h"
#include "platform/win32/wide_text.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "view/dd_bitmap_win32.h"
#include "view/drawing_resources.h"
#include "view/icon_pixels_win32.h"
#include "view/map_scroll.h"
#include "view/modes/mode_menus.h"
#include "view/modes/mouse_modes.h"
#include "view/overlays.h"
#include "view/view_services.h"
#include "view/view_win32.h"

HWND MapWindow = nullptr;
HWND MiniMap = nullptr;
HDC BackBufferDC = nullptr;
HDC CompositionDC = nullptr;

namespace {

// Posted, not sent, so the work runs later on the window's thread and the poster does not wait.
// Posted messages keep their order: a swap posted before a mini-map update is handled before it.
constexpr UINT kMsgSwapBackBuffer = WM_APP + 14;
constexpr UINT kMsgUpdateMiniMap = WM_APP + 15;
constexpr UINT kMsgRedrawAtNewSize = WM_APP + 16;
// Limits a burst of size changes to one waiting redraw. It is set only when the post succeeded, so
// after a failed post the next size change tries again.
bool RedrawAtNewSizePosted = false;
constexpr UINT_PTR kGpsTimer = 101;

// A memory device context with its bitmap.
struct mem_bitmap_t {
  // There is no destructor, and a copy shares the handles. Whoever holds the bitmap last must call
  // Free, and handing it on means resetting the source without Free, as SwapPendingBuffer does.
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int32_t width = 0;
  int32_t height = 0;

  bool Make(HDC like, int32_t w, int32_t h) {
    Free();
    dc = CreateCompatibleDC(like);
    // A DIB section: the renderer writes point icons straight into its pixels.
    bitmap = CreateMapPictureBitmap(w, h);
    // Failure of either half releases both, so a non-null dc is enough to tell that the bitmap is
    // usable, and width and height are non-zero only after success.
    if (!dc || !bitmap) {
      Free();
      return false;
    }
    old = SelectObject(dc, bitmap);
    width = w;
    height = h;
    return true;
  }
  void Free() {
    // The order matters: GDI does not delete a bitmap that is still selected into a device
    // context, so the original one goes back first.
    if (dc && old) SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    *this = mem_bitmap_t{};
  }
};

mem_bitmap_t BackBuffer;
mem_bitmap_t Composition;
mem_bitmap_t MiniPicture;
// A picture rendered off the user-interface thread, waiting for the swap.
std::mutex PendingLock;
mem_bitmap_t PendingBuffer;
// Zero until CreateMapWindow stores its thread; the redraw functions compare against it to choose
// between working directly and posting.
DWORD UiThread = 0;

HPEN FramePen = nullptr;
HPEN InnerFramePen = nullptr;

// The box on screen, in client coordinates of the map window; left equal to right means that none
// is shown.
RECT TapBox = {0, 0, 0, 0};

// Night colours are chosen to look right after the whole picture is inverted.
DWORD MapCopyRop() { return NightView ? NOTSRCCOPY : SRCCOPY; }

// The public names are plain copies of the handles. Call this after each Make or Free of either
// buffer, or they keep naming a deleted device context.
void SyncNamesFromBuffers() {
  BackBufferDC = BackBuffer.dc;
  CompositionDC = Composition.dc;
}

// The grey brush: the window's background and what a pan uncovers (black at night).
void FillGrey(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b) {
  const RECT rc = {l, t, r, b};
  if (GreyBrush) {
    FillRect(dc, &rc, static_cast<HBRUSH>(GreyBrush));
    return;
  }
  // Before the shared brush exists a temporary one does the job. It is deleted here, while
  // GreyBrush belongs to other code and must not be.
  HBRUSH brush = CreateSolidBrush(NightView ? RGB(0, 0, 0) : SchemeColors[2]);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
}

// The map into dc for the view; the caller holds MapLock.
void RenderMapPicture(HDC dc, int32_t w, int32_t h) {
  const rect_t &b = TheMap.bounds;
  // Bounds that run backwards enclose nothing, so only the background is filled. Equal edges pass
  // this test, so a map consisting of a single point is still rendered.
  if (b.x1 < b.x0 || b.y1 < b.y0) {
    const RECT all = {0, 0, w, h};
    if (NightView && BackgroundBrush)
      FillRect(dc, &all, static_cast<HBRUSH>(BackgroundBrush));
    else
      FillGrey(dc, 0, 0, w, h);
    return;
  }
  rect_t visible;
  GetVisibleMapRect(visible);
  RenderMap(TheMap, dc, visible);
}

// The box exists only on the screen, not in Composition, so repainting its area brings the map
// back. Paint copies the full picture, but the clipping set by BeginPaint confines the change to
// this rectangle. The reset comes last because the rectangle is needed until then.
void EraseTapBox() {
  if (TapBox.left == TapBox.right) return;
  RECT r = TapBox;
  InflateRect(&r, 1, 1);
  InvalidateRect(MapWindow, &r, FALSE);
  UpdateWindow(MapWindow);
  TapBox = {0, 0, 0, 0};
}

// Paint passes the back buffer here, so the lines become part of the rendered picture: they are
// shifted with it by a pan and inverted with it at night. Labels sit 2 pixels off their line.
void DrawGrid(HDC dc) {
  const std::vector<grid_line_t> lines = PlanGrid();
  if (lines.empty()) return;
  HPEN pen = CreatePen(PS_SOLID, 1, SchemeColors[2]);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  HGDIOBJ old_font = UiFont ? SelectObject(dc, static_cast<HFONT>(UiFont)) : nullptr;
  const view_state_t &v = TheView;
  for (const grid_line_t &l : lines) {
    if (l.vertical) {
      MoveToEx(dc, l.pos, 0, nullptr);
      LineTo(dc, l.pos, v.client_height);
      DrawHaloText(dc, l.pos + 2, 2, l.label, SchemeColors[2]);
    } else {
      MoveToEx(dc, 0, l.pos, nullptr);
      LineTo(dc, v.client_width, l.pos);
      DrawHaloText(dc, 2, l.pos + 2, l.label, SchemeColors[2]);
    }
  }
  if (old_font) SelectObject(dc, old_font);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void DrawScaleRuler(HDC dc, int32_t x0, int32_t y) {
  ruler_plan_t r;
  if (!PlanScaleRuler(x0, y, r)) return;
  // An open bracket with 5-pixel ends, drawn twice: a 3-pixel stroke in the scheme colour and then
  // a 1-pixel black one on top, which leaves a light edge that keeps it readable over dark map
  // parts.
  const POINT bracket[4] = {{r.x0, y - 5}, {r.x0, y}, {r.x1, y}, {r.x1, y - 5}};
  HPEN halo = CreatePen(PS_SOLID, 3, SchemeColors[0]);
  HGDIOBJ old_pen = SelectObject(dc, halo);
  Polyline(dc, bracket, 4);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Polyline(dc, bracket, 4);
  SelectObject(dc, old_pen);
  DeleteObject(halo);
  const std::wstring text = AsWide(r.text);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, SchemeColors[0]);
  SetTextColor(dc, RGB(0, 0, 0));
  // With bottom alignment y is the lower edge of the text, so the label stands on the bracket's
  // base line. The alignment is put back at the end because later text in the same device context
  // expects top left.
  SetTextAlign(dc, TA_BOTTOM | TA_CENTER);
  HGDIOBJ old_font = UiFont ? SelectObject(dc, static_cast<HFONT>(UiFont)) : nullptr;
  TextOutW(dc, r.text_x, y, text.c_str(), static_cast<int>(text.size()));
  if (old_font) SelectObject(dc, old_font);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
}

void DrawCompass(HDC dc) {
  float angle;
  int32_t r;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    angle = CompassAngle();
    // A seventh of the shorter side: a 240 by 268 window gives r = 34, so the arrow is placed at
    // (206, 34) with a last argument of 22. A side under 7 pixels gives 0 and no compass. The
    // values are copied out so that the drawing happens outside the locked block.
    r = std::min(TheView.client_width, TheView.client_height) / 7;
  }
  if (r <= 0) return;
  DrawDirectionArrow(dc, TheView.client_width - r, r, angle, 2 * r / 3);
}

void SwapPendingBuffer() {
  std::lock_guard<std::mutex> guard(PendingLock);
  // Finding nothing is normal. Two pictures finished before the first swap leave one parked bitmap
  // and two messages, and RepaintMapWindows also swaps for itself.
  if (!PendingBuffer.dc) return;
  BackBuffer.Free();
  BackBuffer = PendingBuffer;
  // Reset without Free, since BackBuffer now owns these handles.
  PendingBuffer = mem_bitmap_t{};
  SyncNamesFromBuffers();
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(hwnd, &ps);
  view_state_t &v = TheView;
  const int32_t w = v.client_width, h = v.client_height;
  // Normally made by WM_SIZE or CreateMapWindow; this is a further try in case creation failed
  // there.
  if (!Composition.dc) Composition.Make(screen, w, h);
  SyncNamesFromBuffers();
  HDC dc = Composition.dc;
  if (dc && BackBuffer.dc) {
    // A positive dx moves the picture left, a positive dy moves it down. In a 240 by 268 window dx
    // = 30 and dy = -20 uncover x 210 to 240 and y 248 to 268, and the picture is copied to (-30,
    // -20). A zero pan yields empty strips.
    const int32_t dx = v.pending_pan_x, dy = v.pending_pan_y;
    if (PanPending || dx || dy) {
      // Fill what the shift uncovers, then the old picture moved by the pan.
      if (dx < 1)
        FillGrey(dc, 0, 0, -dx, h);
      else
        FillGrey(dc, w - dx, 0, w, h);
      if (dy < 1)
        FillGrey(dc, 0, h + dy, w, h);
      else
        FillGrey(dc, 0, 0, w, dy);
      BitBlt(dc, -dx, dy, w, h, BackBuffer.dc, 0, 0, MapCopyRop());
      PanPending = false;
    } else {
      // Drawn before the copy, so that the grid is in the picture this paint shows.
      if (ReadSettingBool(u"ShowGrid", false)) DrawGrid(BackBuffer.dc);
      BitBlt(dc, 0, 0, w, h, BackBuffer.dc, 0, 0, MapCopyRop());
    }
  } else if (dc) {
    FillGrey(dc, 0, 0, w, h);
  }
  if (dc) {
    // Everything from here on goes into Composition, never into BackBuffer. Each paint starts from
    // a fresh copy of the map, so a moved cursor or a changed selection leaves no trace, and none
    // of it is inverted by the night copy.
    DrawSelection(dc);
    if (IsGpsRunning()) DrawGpsCursor(dc);
    const mode_rect_t paint = {ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
    ForwardDrawToMode(dc, paint);
    if (ReadSettingBool(u"ShowRuler", true)) DrawScaleRuler(dc, 10, h - 25);
    const bool show_mini = ReadSettingBool(u"ShowMiniMap", false);
    // The setting decides whether the mini-map shows, and each paint brings the window into line
    // with it. ShowWindow is called only on a difference, and SW_SHOWNA shows the window without
    // activating it.
    if (MiniMap && (IsWindowVisible(MiniMap) != FALSE) != show_mini) ShowWindow(MiniMap, show_mini ? SW_SHOWNA : SW_HIDE);
    if (ReadSettingBool(u"ShowCompass", true)) DrawCompass(dc);
    // A plain copy even at night, because the inversion was already applied on the way into
    // Composition.
    BitBlt(screen, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  }
  EndPaint(hwnd, &ps);
}

void ShowTapBox(int32_t x, int32_t y);

LRESULT CALLBACK MapWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SIZE: {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      // Compared before the new size is stored. The first WM_SIZE arrives while the window is
      // still being created: BackBuffer is empty then, so no redraw is posted, and MapWindow is
      // still null, which is why this case works with hwnd.
      const bool resized = TheView.client_width != LOWORD(lparam) || TheView.client_height != HIWORD(lparam);
      TheView.client_width = LOWORD(lparam);
      TheView.client_height = HIWORD(lparam);
      // The old picture would sit off its place with a strip left unpainted (a full-screen dialog
      // moves the main window and gives it back): draw anew once the moves that resized us are over.
      if (resized && BackBuffer.dc && !RedrawAtNewSizePosted)
        RedrawAtNewSizePosted = PostMessageW(hwnd, kMsgRedrawAtNewSize, 0, 0) != 0;
      // The composition covers the whole client area, also after the window grows.
      HDC screen = GetDC(hwnd);
      Composition.Make(screen, TheView.client_width, TheView.client_height);
      ReleaseDC(hwnd, screen);
      SyncNamesFromBuffers();
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_SIZING:
      // Reporting the background as erased avoids flicker, as Paint covers the whole client area
      // anyway.
      return 1;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(static_cast<HCURSOR>(MouseState.shown_cursor));
        // TRUE ends the processing, otherwise the default handling would put the class cursor back
        // over the one the mode chose.
        return TRUE;
      }
      SetCursor(nullptr);
      return TRUE;
    case WM_TIMER:
      if (wparam == kGpsTimer) {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        // The timer ends itself: the first tick after the link has stopped still repaints once,
        // which lets Paint drop the GPS cursor, and then kills it.
        if (!GpsLinkRunning()) KillTimer(hwnd, kGpsTimer);
      }
      return 0;
    case kMsgSwapBackBuffer:
      SwapPendingBuffer();
      RepaintMapWindows();
      return 0;
    case kMsgUpdateMiniMap:
      UpdateMiniMapPicture();
      return 0;
    case kMsgRedrawAtNewSize:
      // Cleared before drawing, so that a size change arriving during the redraw can post again.
      RedrawAtNewSizePosted = false;
      // A running load draws when it ends.
      if (!LoaderBusy) RedrawMap();
      return 0;
    case WM_MOUSEMOVE:
      // A move to where the pointer already is (the system repeats one after a tap) keeps the box.
      if (MapPointerMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), static_cast<uint32_t>(wparam)) &&
          TapBox.left != TapBox.right)
        EraseTapBox();
      return 0;
    case WM_LBUTTONDOWN:
      if (ModelessLabelActive && MainWindow) SetFocus(MainWindow);
      MapPointerDown(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), static_cast<uint32_t>(wparam));
      return 0;
    case WM_LBUTTONUP: {
      const int32_t x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
      if (MapPointerUp(x, y, static_cast<uint32_t>(wparam))) {
        RECT client;
        GetClientRect(hwnd, &client);
        // A captured pointer can be released outside the window, with coordinates that may be
        // negative; such a release leaves the box as it is.
        if (x >= client.left && x <= client.right && y >= client.top && y <= client.bottom) {
          // Tested before EraseTapBox resets the rectangle. A tap inside the box only closes it, a
          // tap elsewhere closes it and opens a new one. Without a box the rectangle is empty and
          // the test is false.
          const bool inside = x > TapBox.left && x < TapBox.right && y > TapBox.top && y < TapBox.bottom;
          EraseTapBox();
          if (!inside) ShowTapBox(x, y);
        }
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      MapPointerDoubleTap(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), static_cast<uint32_t>(wparam));
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

// Names what lies under a tap in a small box drawn straight to the screen. The turned-back point
// (tx, ty) serves for the hit test and the coordinates, while the box is placed at the tapped
// point itself.
void ShowTapBox(int32_t x, int32_t y) {
  int32_t tx = x, ty = y;
  if (TheView.rotate && TheMap.rotation_angle != 0.0f) {
    // Back by the map's turn about the window centre.
    const double a = -TheMap.rotation_angle, c = std::cos(a), s = std::sin(a);
    // For a quarter turn in a 240 by 268 window the centre is (120, 134), and a tap at (150, 134)
    // goes back to (120, 104).
    const double cx = TheView.client_width / 2.0, cy = TheView.client_height / 2.0;
    tx = static_cast<int32_t>(std::floor(cx + (x - cx) * c - (y - cy) * s + 0.5));
    ty = static_cast<int32_t>(std::floor(cy + (x - cx) * s + (y - cy) * c + 0.5));
  }
  std::wstring whole;
  {
    // The hit object is TheMap's until a load swaps it: named under the lock.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const selection_item_t hit = HitTestAt(tx, ty, nullptr);
    // An image wins over an object and is named by the part of its name after the last slash of
    // either kind. With no hit the function leaves before drawing, and TapBox stays empty.
    if (hit.image) {
      whole = AsWide(hit.image->name.c_str());
      const size_t slash = whole.find_last_of(L"\\/");
      if (slash != std::wstring::npos) whole.erase(0, slash + 1);
    } else if (hit.object) {
      pstring name;
      GetObjectDisplayName(*hit.object, name);
      whole = AsWide(DecodeMapText(name, TheMap).c_str());
    } else {
      return;
    }
  }
  point_t at;
  ScreenToMap(tx, ty, at);
  char16_t lat[32], lon[32];
  FormatCoordinate(lat, at.y, u'N', u'S');
  FormatCoordinate(lon, at.x, u'E', u'W');
  std::wstring lines[3];
  int count = 0;
  // The search starts at the second character, so a name that begins with a bracket is not split
  // into an empty first line. "Main St (north)" becomes "Main St " and "(north)", which with the
  // coordinates fills all three lines.
  const size_t bracket = whole.find(L'(', 1);
  if (bracket != std::wstring::npos) {
    lines[count++] = whole.substr(0, bracket);
    lines[count++] = whole.substr(bracket);
  } else {
    lines[count++] = whole;
  }
  lines[count++] = (std::wstring(AsWide(lat)) + L" " + AsWide(lon)).substr(0, 63);
  HDC dc = GetDC(MapWindow);
  HGDIOBJ old_font = SelectObject(dc, FixedFont ? static_cast<HFONT>(FixedFont) : GetStockObject(SYSTEM_FIXED_FONT));
  int32_t width = 0, text_h = 0;
  for (int i = 0; i < count; ++i) {
    SIZE sz;
    GetTextExtentPoint32W(dc, lines[i].c_str(), static_cast<int>(lines[i].size()), &sz);
    width = std::max<int32_t>(width, sz.cx);
    text_h = std::max<int32_t>(text_h, sz.cy);
  }
  // Placement reserves three lines whatever the count. With text 100 wide and 14 high, box_w is
  // 105 and line_h 16. In a 240 by 268 window a tap at (200, 10) gives left = 130 and top = 32,
  // while a tap at y = 260 gives top = 204.
  const int32_t box_w = width + 5, line_h = text_h + 2;
  int32_t left = x, top = y;
  if (left + box_w > TheView.client_width) left = TheView.client_width - box_w - 5;
  if (y < 3 * line_h)
    top = 2 * line_h;
  else if (y + 3 * line_h > TheView.client_height)
    top = TheView.client_height - 4 * line_h;
  // Kept for the next tap's inside test and for EraseTapBox, which needs the exact area to
  // restore.
  TapBox = {left, top, left + box_w, top + count * line_h + 2};
  HBRUSH light = CreateSolidBrush(RGB(0xFF, 0xFF, 0xE1));
  FillRect(dc, &TapBox, light);
  DeleteObject(light);
  const POINT outline[5] = {{TapBox.left, TapBox.top}, {TapBox.right - 1, TapBox.top}, {TapBox.right - 1, TapBox.bottom - 1},
                            {TapBox.left, TapBox.bottom - 1}, {TapBox.left, TapBox.top}};
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polyline(dc, outline, 5);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0xFF, 0xFF, 0xE1));
  SetTextColor(dc, RGB(0, 0, 0));
  for (int i = 0; i < count; ++i) {
    // Each row is clipped to lie within the outline already drawn, so a long line cannot paint
    // over the border.
    RECT clip = {left + 2, top + 1 + i * line_h, TapBox.right - 1, top + 1 + (i + 1) * line_h};
    ExtTextOutW(dc, clip.left, clip.top, ETO_CLIPPED | ETO_OPAQUE, &clip, lines[i].c_str(),
                static_cast<UINT>(lines[i].size()), nullptr);
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_font);
  ReleaseDC(MapWindow, dc);
}

LRESULT CALLBACK MiniMapProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_MOVE: {
      RECT r;
      GetWindowRect(hwnd, &r);
      POINT p = {r.left, r.top};
      // Stored relative to the map window, the form CreateMiniMap turns back into screen
      // coordinates. Negative values become 0, as the setting is unsigned.
      if (MapWindow) ScreenToClient(MapWindow, &p);
      WriteSettingDword(u"MiniMapX", static_cast<uint32_t>(std::max<LONG>(p.x, 0)));
      WriteSettingDword(u"MiniMapY", static_cast<uint32_t>(std::max<LONG>(p.y, 0)));
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      const int32_t w = MiniPicture.width, h = MiniPicture.height;
      // MiniPicture is taken from BackBuffer without inversion, so the night inversion is applied
      // here, once.
      if (MiniPicture.dc) BitBlt(dc, 0, 0, w, h, MiniPicture.dc, 0, 0, MapCopyRop());
      screen_point_t a, b;
      if (MiniMapFrame(w, h, a, b)) {
        // The hollow brush keeps the picture visible inside the frame. The thick pen goes first
        // and the thin one runs along its middle, giving a two-coloured line.
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        HGDIOBJ old_pen = SelectObject(dc, FramePen);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, SchemeColors[0]);
        Rectangle(dc, a.x, a.y, b.x, b.y);
        SelectObject(dc, InnerFramePen);
        Rectangle(dc, a.x, a.y, b.x, b.y);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
      }
      RECT client;
      GetClientRect(hwnd, &client);
      HPEN border = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
      HGDIOBJ old_pen = SelectObject(dc, border);
      const POINT edge[5] = {{0, 0}, {client.right - 1, 0}, {client.right - 1, client.bottom - 1}, {0, client.bottom - 1}, {0, 0}};
      Polyline(dc, edge, 5);
      SelectObject(dc, old_pen);
      DeleteObject(border);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (ModelessLabelActive && MainWindow) SetFocus(MainWindow);
      return 0;
    case WM_LBUTTONUP: {
      int32_t sx, sy;
      // The tap is measured against the picture's size. When it gives a scroll position, RedrawMap
      // renders the map there and repaints the mini-map with its frame moved.
      if (MiniMapTapScroll(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), MiniPicture.width, MiniPicture.height, sx, sy)) {
        SetScrollPosition(sx, sy);
        RedrawMap();
      }
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

// What the modes need of the window.
class map_window_host_t : public mode_host_t {
 public:
  uint32_t Ticks() override { return GetTickCount(); }
  void CapturePointer() override { SetCapture(MapWindow); }
  void ReleasePointer() override { ReleaseCapture(); }
  void *LoadModeCursor(int32_t id) override {
    // A negative id asks for the wait cursor, 0 for no cursor at all, and a positive one for a
    // system cursor, because the instance is null.
    if (id < 0) return WaitCursor ? WaitCursor : LoadCursorW(nullptr, IDC_WAIT);
    if (id == 0) return nullptr;
    return LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
  }
  void ApplyCursor(void *cursor, bool only_over_map) override {
    if (only_over_map) {
      POINT p;
      // Leaves the cursor alone while the pointer is over another window, the mini-map included.
      if (!GetCursorPos(&p) || WindowFromPoint(p) != MapWindow) return;
    }
    SetCursor(static_cast<HCURSOR>(cursor));
  }
  int32_t RecognizeGesture(int32_t x, int32_t y) override {
    SHRGINFO info = {sizeof(SHRGINFO), MapWindow, {x, y}, SHRG_RETURNCMD};
    return static_cast<int32_t>(SHRecognizeGesture(&info));
  }
  void RepaintNow() override {
    if (!MapWindow) return;
    InvalidateRect(MapWindow, nullptr, FALSE);
    UpdateWindow(MapWindow);
  }
  void DrawPolyline(void *dc, const screen_point_t *points, int32_t count, uint32_t color) override {
    std::vector<POINT> p(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) p[static_cast<size_t>(i)] = {points[i].x, points[i].y};
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HDC hdc = static_cast<HDC>(dc);
    HGDIOBJ old = SelectObject(hdc, pen);
    Polyline(hdc, p.data(), count);
    SelectObject(hdc, old);
    DeleteObject(pen);
  }
  // The caller owns the brush and gives it back through DeleteDrawObject.
  void *MakeSolidBrush(uint32_t color) override { return CreateSolidBrush(color); }
  void DeleteDrawObject(void *object) override { DeleteObject(static_cast<HGDIOBJ>(object)); }
  void DrawLines(void *dc, const screen_point_t *points, const int32_t *counts, int32_t lines, uint32_t color,
                 int32_t width, bool xor_mode) override {
    std::vector<DWORD> sizes;
    std::vector<POINT> p;
    for (int32_t i = 0; i < lines; ++i) {
      // PolyPolyline needs at least two points per line, so shorter ones are left out, but their
      // points are still stepped over below. Counts of 3, 1 and 2 keep points 0, 1, 2, 4 and 5
      // with sizes 3 and 2.
      if (counts[i] >= 2) {
        sizes.push_back(static_cast<DWORD>(counts[i]));
        for (int32_t k = 0; k < counts[i]; ++k) p.push_back({points[k].x, points[k].y});
      }
      points += counts[i];
    }
    if (sizes.empty()) return;
    HDC hdc = static_cast<HDC>(dc);
    HPEN pen = CreatePen(PS_SOLID, width, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    // In XOR mode drawing the same lines a second time removes them. The former mode is restored
    // because the device context is the caller's.
    const int rop = SetROP2(hdc, xor_mode ? R2_XORPEN : R2_COPYPEN);
    PolyPolyline(hdc, p.data(), sizes.data(), static_cast<DWORD>(sizes.size()));
    SetROP2(hdc, rop);
    SelectObject(hdc, old);
    DeleteObject(pen);
  }
  void RepaintRect(const mode_rect_t &rect) override {
    if (!MapWindow) return;
    const RECT r = {rect.left, rect.top, rect.right, rect.bottom};
    InvalidateRect(MapWindow, &r, FALSE);
    UpdateWindow(MapWindow);
  }
  void TrackModeMenu(int32_t submenu, const std::vector<menu_item_state_t> &states) override {
    // Loaded for each use, so that the menu is in the language chosen now.
    HMENU menu = LoadMenuW(ResourceModule(), MAKEINTRESOURCEW(kModeMenuResource));
    if (!menu) return;
    if (HMENU popup = GetSubMenu(menu, submenu)) {
      for (const menu_item_state_t &s : states)
        EnableMenuItem(popup, s.command, MF_BYCOMMAND | (s.enabled ? MF_ENABLED : MF_GRAYED));
      TrackPopupAtCursor(popup);
    }
    DestroyMenu(menu);
  }
  void DrawImagePreview(const std::vector<const image_t *> &images, const rect_t &area, int32_t x_offset,
                        int32_t y_offset, int32_t x, int32_t y) override {
    if (!MapWindow) return;
    if (!Preview) Preview = std::make_unique<CDDBitmap>(kPreviewSize, kPreviewSize);
    HDC dc = Preview->dc();
    if (!dc) return;
    const RECT all = {0, 0, kPreviewSize, kPreviewSize};
    // The bitmap is reused between calls, so the previous preview has to be wiped first.
    FillRect(dc, &all, static_cast<HBRUSH>(BackgroundBrush ? BackgroundBrush : GetStockObject(WHITE_BRUSH)));
    const view_placement_t view = GetViewPlacement();
    for (const image_t *image : images) DrawAttachedImage(*image, dc, view, area, x_offset, y_offset);
    HDC window = GetDC(MapWindow);
    // Goes straight to the window and bypasses Composition, so the next paint of that area removes
    // it.
    BitBlt(window, x, y, kPreviewSize, kPreviewSize, dc, 0, 0, SRCCOPY);
    ReleaseDC(MapWindow, window);
  }
  void FreeImagePreview() override { Preview.reset(); }
  screen_point_t DoubleClickSize() override {
    return {GetSystemMetrics(SM_CXDOUBLECLK), GetSystemMetrics(SM_CYDOUBLECLK)};
  }
  uint32_t DoubleClickTime() override { return GetDoubleClickTime(); }

 private:
  static constexpr int32_t kPreviewSize = 400;
  // The select mode's picture of the images it drags, made on first use.
  std::unique_ptr<CDDBitmap> Preview;
};
map_window_host_t WindowHost;

}  // namespace

bool CreateMapWindow(HWND parent, HINSTANCE instance) {
  // Both are set before the window exists, because CreateWindowExW already delivers messages to
  // MapWindowProc.
  UiThread = GetCurrentThreadId();
  ModeHost = &WindowHost;
  WNDCLASSW wc = {};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GuardedWindowProc<MapWindowProc>;
  wc.hInstance = instance;
  wc.hCursor = static_cast<HCURSOR>(MouseState.mode_cursor);
  // Never painted with (no erase), but the class keeps a brush of its own: the grey brush
  // is remade by the night switch.
  wc.hbrBackground = CreateSolidBrush(SchemeColors[2]);
  wc.lpszClassName = L"trova_map";
  RegisterClassW(&wc);
  RECT r = {0, 0, 240, 268};
  if (parent) GetClientRect(parent, &r);
  MapWindow = CreateWindowExW(0, L"trova_map", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                              r.right - r.left, r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (!MapWindow) {
    MessageBoxW(parent, L"Could not create window.", L"Err", MB_OK | MB_ICONERROR);
    return false;
  }
  HDC screen = GetDC(MapWindow);
  // WM_SIZE has usually made the buffer during creation; this covers the case where it has not.
  if (!Composition.dc) Composition.Make(screen, r.right - r.left, r.bottom - r.top);
  ReleaseDC(MapWindow, screen);
  SyncNamesFromBuffers();
  HScroll = {0, 1, 2, 0};
  VScroll = {0, 1, 2, 0};
  // The map works without a mini-map: the failure is reported but the result stays true, and users
  // of MiniMap test it for null.
  if (!CreateMiniMap(instance)) MessageBoxW(parent, L"Could not create window.", L"Err", MB_OK | MB_ICONERROR);
  return true;
}

bool CreateMiniMap(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GuardedWindowProc<MiniMapProc>;
  wc.hInstance = instance;
  wc.lpszClassName = L"mapview_mm";
  RegisterClassW(&wc);
  POINT p = {static_cast<LONG>(ReadSettingDword(u"MiniMapX", 0)), static_cast<LONG>(ReadSettingDword(u"MiniMapY", 0))};
  ClientToScreen(MapWindow, &p);
  const std::wstring title = AsWide(LoadResString(18));
  const DWORD visible = ReadSettingBool(u"ShowMiniMap", true) ? WS_VISIBLE : 0;
  // Starts at 1 by 1 pixel; UpdateMiniMapPicture gives the window its real size once there is a
  // picture. MapWindow must already exist, as it is the owner and the origin of the stored
  // position.
  MiniMap = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"mapview_mm", title.c_str(),
                            WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | visible, p.x, p.y, 1, 1, MapWindow, nullptr,
                            instance, nullptr);
  if (!MiniMap) return false;
  if (!FramePen) FramePen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  if (!InnerFramePen) InnerFramePen = CreatePen(PS_SOLID, 1, SchemeColors[1]);
  return true;
}

void DeleteMapBuffers() {
  DeleteSelectionDrawing();
  MiniPicture.Free();
  if (FramePen) DeleteObject(FramePen);
  if (InnerFramePen) DeleteObject(InnerFramePen);
  // Nulled so that CreateMiniMap would make new pens instead of using deleted ones.
  FramePen = InnerFramePen = nullptr;
  BackBuffer.Free();
  Composition.Free();
  // Another thread may have parked a picture that was never swapped in, so it is freed under its
  // lock. The sync then leaves both public names null.
  std::lock_guard<std::mutex> guard(PendingLock);
  PendingBuffer.Free();
  SyncNamesFromBuffers();
}

void TrackPopupAtCursor(HMENU menu) {
  POINT p;
  GetCursorPos(&p);
  // Returns only when the menu has closed, so the caller can destroy it afterwards. The chosen
  // command reaches MainWindow as WM_COMMAND.
  TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, MainWindow, nullptr);
}

void RedrawMap() {
  if (!MapWindow) return;
  if (GetCurrentThreadId() != UiThread) {
    // Render into a picture of our own under the lock, then let the window's thread swap it
    // in and repaint: no window call that waits for that thread while the lock is held.
    mem_bitmap_t picture;
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      HDC screen = GetDC(nullptr);
      const bool made = picture.Make(screen, TheView.client_width, TheView.client_height);
      ReleaseDC(nullptr, screen);
      if (made) RenderMapPicture(picture.dc, picture.width, picture.height);
    }
    // Without a bitmap nothing is posted, and the window keeps its former picture.
    if (!picture.dc) return;
    {
      std::lock_guard<std::mutex> guard(PendingLock);
      // A parked picture that was not yet swapped in is out of date now; only the newest one is
      // kept.
      PendingBuffer.Free();
      PendingBuffer = picture;
    }
    PostMessageW(MapWindow, kMsgSwapBackBuffer, 0, 0);
    return;
  }
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    SetScrollRecordsFromView();
    // The new picture is rendered at the current scroll position, so a pan left pending would
    // shift it a second time.
    TheView.pending_pan_x = 0;
    TheView.pending_pan_y = 0;
    PanPending = false;
    // The bitmap is reused as long as the size matches, so an ordinary redraw allocates nothing.
    if (!BackBuffer.dc || BackBuffer.width != TheView.client_width || BackBuffer.height != TheView.client_height) {
      HDC screen = GetDC(MapWindow);
      BackBuffer.Make(screen, TheView.client_width, TheView.client_height);
      ReleaseDC(MapWindow, screen);
      SyncNamesFromBuffers();
    }
  }
  ShowWaitCursor();
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (BackBuffer.dc) RenderMapPicture(BackBuffer.dc, BackBuffer.width, BackBuffer.height);
  }
  RestoreModeCursor();
  // Invalidated after the locked block: UpdateWindow runs Paint before it returns, and Paint
  // enters MapLock itself for the compass.
  InvalidateRect(MapWindow, nullptr, FALSE);
  UpdateWindow(MapWindow);
  if (MiniMap) {
    InvalidateRect(MiniMap, nullptr, FALSE);
    UpdateWindow(MiniMap);
  }
}

// Shows the existing picture again without rendering, which keeps a pan cheap. UpdateWindow waits
// for the window's thread, so a caller on another thread must not hold a lock that painting needs.
void RepaintMapWindow() {
  if (!MapWindow) return;
  InvalidateRect(MapWindow, nullptr, FALSE);
  UpdateWindow(MapWindow);
}

void RepaintMapWindows() {
  if (!MapWindow) return;
  if (GetCurrentThreadId() != UiThread) {
    // The handler of this message calls this function again on the window's thread.
    PostMessageW(MapWindow, kMsgSwapBackBuffer, 0, 0);
    return;
  }
  SwapPendingBuffer();
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    SetScrollRecordsFromView();
  }
  InvalidateRect(MapWindow, nullptr, TRUE);
  UpdateWindow(MapWindow);
  if (MiniMap) {
    InvalidateRect(MiniMap, nullptr, FALSE);
    UpdateWindow(MiniMap);
  }
}

void UpdateMiniMapPicture() {
  if (!MapWindow || !MiniMap) return;
  if (GetCurrentThreadId() != UiThread) {
    // After the swap that the loader's RedrawMap posted before: the picture comes from the new map.
    PostMessageW(MapWindow, kMsgUpdateMiniMap, 0, 0);
    return;
  }
  int32_t w, h, e, f, cw, ch;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    MiniMapSize(w, h);
    const rect_t &b = TheMap.bounds;
    // The map's size in pixels at the present scale, rounded. Bounds without width or height give
    // 0, and the copy below is skipped.
    e = b.x1 > b.x0 ? static_cast<int32_t>(std::floor((b.x1 - b.x0) * TheView.pixels_per_degree_x + 0.5f)) : 0;
    f = b.y1 > b.y0 ? static_cast<int32_t>(std::floor((b.y1 - b.y0) * TheView.pixels_per_degree_y + 0.5f)) : 0;
    cw = TheView.client_width;
    ch = TheView.client_height;
  }
  HDC screen = GetDC(MapWindow);
  MiniPicture.Make(screen, w, h);
  ReleaseDC(MapWindow, screen);
  if (MiniPicture.dc && BackBuffer.dc && e > 0 && f > 0 && w > 0 && h > 0) {
    SetStretchBltMode(MiniPicture.dc, COLORONCOLOR);
    // Takes the map as lying centred in the back buffer: 200 by 150 pixels in a 240 by 268 window
    // are read from (20, 59) and scaled to the mini-map's size.
    StretchBlt(MiniPicture.dc, 0, 0, w, h, BackBuffer.dc, (cw - e) / 2, (ch - f) / 2, e, f, SRCCOPY);
  }
  // Comes after the picture is made, so that the repaint caused by the new size finds it. The
  // position stays where the user put it.
  SetWindowPos(MiniMap, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shrinks the window to nothing instead of hiding it, since visibility follows the setting that
// Paint applies. The next UpdateMiniMapPicture restores the size.
void CollapseMiniMap() {
  MiniPicture.Free();
  MiniPicture.width = MiniPicture.height = 0;
  if (MiniMap) SetWindowPos(MiniMap, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
