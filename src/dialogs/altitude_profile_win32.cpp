/*
 * Shows the altitude profile in a modal dialog with its own graph window, two scroll bars and two
 * zoom sliders. One altitude_profile_t on the stack of ShowAltitudeProfile holds the view, and
 * both the dialog and the graph window keep a pointer to it. Sliders and the plus and minus keys
 * set the zoom, while scroll bars and the other keys move the centre. Both ways end in
 * UpdateScrollBar, which fits the centre, sets the bar and requests a repaint. Painting lays the
 * graph out anew from the profile, so no pixel positions are stored between paints.
 */
#include "dialogs/altitude_profile_win32.h"

#include <commctrl.h>

#include <vector>

#include "dialogs/altitude_profile.h"
#include "dialogs/dialog_helpers_win32.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"
#include "view/drawing_resources.h"

namespace {

// The plot area's fill.
constexpr COLORREF kPlotColor = 0xF0FFE6;

// Null until OnInitDialog has stored the pointer. The graph window already receives messages while
// the dialog is being created, so its procedure has to check.
altitude_profile_t *GraphProfile(HWND graph) {
  return reinterpret_cast<altitude_profile_t *>(GetWindowLongPtrW(graph, GWLP_USERDATA));
}

// Both scroll bars of the graph from the profile's zoom and centre; disabled, not hidden, when
// the whole axis is shown.
void UpdateScrollBar(HWND graph, altitude_profile_t &profile, bool horizontal, bool redraw) {
  // Fitting may also move the profile's centre, so it comes before the bar is set and before the
  // repaint that reads the centre.
  const profile_scroll_t state = FitProfileScroll(profile, horizontal);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // The range holds 65000 positions, and at zoom 1 the page is 65000 too, which tells Windows that
  // there is nothing to scroll.
  info.nMax = kProfileScrollMax;
  info.nPage = static_cast<UINT>(state.page);
  info.nPos = state.position;
  SetScrollInfo(graph, horizontal ? SB_HORZ : SB_VERT, &info, redraw ? TRUE : FALSE);
  // Without erasing, since Paint fills the whole client area itself.
  if (redraw) InvalidateRect(graph, nullptr, FALSE);
}

// Copies the slider's position into the zoom of its axis. The scroll bar is left as it was, so a
// caller has to follow with UpdateScrollBar.
void ReadSlider(HWND dialog, int id, altitude_profile_t &profile) {
  const auto position = static_cast<int32_t>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
  (id == IDC_ALTITUDE_PROFILE_ZOOM_X ? profile.zoom_x : profile.zoom_y) = ProfileZoomForSlider(position);
}

// "+", "=" and "-": both sliders one position up or down, both zooms after them.
void StepSliders(HWND graph, altitude_profile_t &profile, int32_t delta) {
  // The sliders belong to the dialog, the parent of the graph that received the key.
  HWND dialog = GetParent(graph);
  for (int id : {IDC_ALTITUDE_PROFILE_ZOOM_X, IDC_ALTITUDE_PROFILE_ZOOM_Y}) {
    const auto position = static_cast<int32_t>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
    // TBM_SETPOS does not notify the parent, so the zoom is read back here and the bars are
    // updated below. At an end of its range a slider stays put while the other one can still move.
    SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, ProfileSliderStep(position, delta));
    ReadSlider(dialog, id, profile);
  }
  UpdateScrollBar(graph, profile, true, true);
  UpdateScrollBar(graph, profile, false, true);
}

// Serves both bars, as the left and right requests have the same values as the up and down ones.
// The request becomes a position, the position a new centre, and the bar is then set from that
// centre.
void OnScroll(HWND graph, altitude_profile_t &profile, bool horizontal, WORD request) {
  profile_scroll_code code;
  switch (request) {
    case SB_LINEUP: code = profile_scroll_code::kLineBack; break;
    case SB_LINEDOWN: code = profile_scroll_code::kLineForward; break;
    case SB_PAGEUP: code = profile_scroll_code::kPageBack; break;
    case SB_PAGEDOWN: code = profile_scroll_code::kPageForward; break;
    case SB_THUMBTRACK: code = profile_scroll_code::kTrack; break;
    case SB_TOP: code = profile_scroll_code::kStart; break;
    case SB_BOTTOM: code = profile_scroll_code::kEnd; break;
    // This includes the end of a scroll and the release of the thumb; the graph has already
    // followed the thumb while it was dragged.
    default: return;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  // The page and position are read back from the bar, where UpdateScrollBar put them, and
  // nTrackPos gives the thumb's place during a drag.
  GetScrollInfo(graph, horizontal ? SB_HORZ : SB_VERT, &info);
  const profile_scroll_t state{static_cast<int32_t>(info.nPage), info.nPos};
  const int32_t position = ProfileScrollTarget(code, state, info.nTrackPos);
  ScrollProfile(profile, horizontal, position, state.page);
  UpdateScrollBar(graph, profile, horizontal, true);
}

// Keys are sent to the window as scroll messages, so they take the same path and limits as the
// bars. Page Up, Page Down, Home and End move along the distance; the altitude axis has just the
// up and down arrows.
void OnKey(HWND graph, WPARAM key) {
  struct key_scroll_t {
    WPARAM key;
    UINT message;
    WORD request;
  };
  static const key_scroll_t kKeys[] = {
      {VK_PRIOR, WM_HSCROLL, SB_PAGEUP}, {VK_NEXT, WM_HSCROLL, SB_PAGEDOWN}, {VK_HOME, WM_HSCROLL, SB_TOP},
      {VK_END, WM_HSCROLL, SB_BOTTOM},   {VK_LEFT, WM_HSCROLL, SB_LINEUP},   {VK_RIGHT, WM_HSCROLL, SB_LINEDOWN},
      {VK_UP, WM_VSCROLL, SB_LINEUP},    {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
  };
  for (const key_scroll_t &k : kKeys)
    if (k.key == key) SendMessageW(graph, k.message, MAKEWPARAM(k.request, 0), 0);
}

void DrawText16(HDC dc, const std::u16string &text, int x, int y, UINT format) {
  // The rectangle is empty and serves as an anchor: with clipping off, the format decides whether
  // the text starts at the point or is centred on it.
  RECT at{x, y, x, y};
  DrawTextW(dc, AsWide(text.c_str()), static_cast<int>(text.size()), &at, format | DT_SINGLELINE | DT_NOCLIP);
}

void Paint(HWND graph, HDC dc, const altitude_profile_t *profile) {
  RECT client;
  GetClientRect(graph, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
  const int w = client.right, h = client.bottom;
  FillRect(dc, &client, static_cast<HBRUSH>(BackgroundBrush));
  HBRUSH plot = CreateSolidBrush(kPlotColor);
  // Restoring this state later takes the plot brush out of the device context, which must happen
  // before the brush is deleted, and also removes the clipping set for the line.
  const int saved = SaveDC(dc);
  SelectObject(dc, static_cast<HPEN>(BlackPen));
  SelectObject(dc, plot);
  SelectObject(dc, static_cast<HFONT>(UiFont));
  Rectangle(dc, kPlotLeft, kPlotTop, w - kPlotRight, h - kPlotBottom);
  if (profile) {
    // Inside this block the name `graph` means the layout and hides the window handle of the same
    // name.
    const profile_graph_t graph = LayOutAltitudeProfile(*profile, w, h);
    if (graph.drawn) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      for (const profile_tick_t &tick : graph.altitude.ticks) {
        MoveToEx(dc, kPlotLeft, tick.at, nullptr);
        LineTo(dc, kPlotLeft - 2, tick.at);
        // Inside the plot: right-aligned left of it, in a margin of 20 pixels, only the unit
        // name would show.
        DrawText16(dc, tick.text, kPlotLeft + 3, tick.at - 3, DT_LEFT | DT_VCENTER);
      }
      for (const profile_tick_t &tick : graph.distance.ticks) {
        MoveToEx(dc, tick.at, h - kPlotBottom, nullptr);
        LineTo(dc, tick.at, h - kPlotBottom + 2);
        DrawText16(dc, tick.text, tick.at - 2, h - kPlotBottom + 2, DT_CENTER | DT_TOP);
      }
      // Set after the ticks and their texts, because the tick marks and the distance texts lie
      // outside the plot. The line may run past the edges when zoomed and is cut here.
      IntersectClipRect(dc, kPlotLeft, kPlotTop, w - kPlotRight, h - kPlotBottom);
      std::vector<POINT> line;
      line.reserve(graph.points.size());
      for (const screen_point_t &p : graph.points) line.push_back({p.x, p.y});
      // A line needs two points; a single visible one is still marked by its square.
      if (line.size() > 1) Polyline(dc, line.data(), static_cast<int>(line.size()));
      for (const POINT &p : line) {
        // FillRect leaves out the right and bottom edges, so this is a square of 3 by 3 pixels
        // with the point in its middle.
        const RECT square{p.x - 1, p.y - 1, p.x + 2, p.y + 2};
        FillRect(dc, &square, static_cast<HBRUSH>(RedBrush));
      }
    }
  }
  RestoreDC(dc, saved);
  DeleteObject(plot);
  // Drawn after the restore, so that the plot's clipping does not cut the frame, which lies 5
  // pixels inside the client edge and so partly outside the plot.
  if (profile && profile->focus) {
    RECT focus{5, 5, w - 5, h - 5};
    DrawFocusRect(dc, &focus);
  }
}

INT_PTR CALLBACK AltitudeProfileDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The same profile pointer goes to the dialog, for the sliders, and to the graph window, for
// painting and scrolling. It is not owned by either.
void OnInitDialog(HWND dialog, altitude_profile_t *profile) {
  SetDialogState(dialog, profile);
  HWND graph = GetDlgItem(dialog, IDC_ALTITUDE_PROFILE_GRAPH);
  SetWindowLongPtrW(graph, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(profile));
  UpdateScrollBar(graph, *profile, true, false);
  UpdateScrollBar(graph, *profile, false, false);
  EnableScrollBar(graph, SB_BOTH, ESB_ENABLE_BOTH);
  for (int id : {IDC_ALTITUDE_PROFILE_ZOOM_X, IDC_ALTITUDE_PROFILE_ZOOM_Y}) {
    SendDlgItemMessageW(dialog, id, TBM_SETRANGE, FALSE, MAKELPARAM(0, kProfileSliderMax));
    SendDlgItemMessageW(dialog, id, TBM_SETPAGESIZE, 0, kProfileSliderPage);
    // Position 0 means zoom 1, the value a fresh profile starts with, so the sliders and the
    // profile agree without reading them.
    SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, 0);
  }
  // Sized to the screen like every handheld dialog; the resize lays the controls out.
  SetUpFullScreenDialog(dialog);
}

// The graph takes the client area right and below its corner, short of one base unit across
// and half of one down and of its border; the sliders follow its width and height.
void OnSize(HWND dialog) {
  HWND graph = GetDlgItem(dialog, IDC_ALTITUDE_PROFILE_GRAPH);
  if (!graph) return;
  // In dialog units, 4 across and 8 down are one base unit; MapDialogRect turns them into pixels
  // of the dialog's font.
  RECT client, box, units{0, 0, 4, 8};
  GetClientRect(dialog, &client);
  GetWindowRect(graph, &box);
  // Window rectangles are in screen coordinates, while MoveWindow takes those of the parent. A
  // rectangle is converted as its two corner points.
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT *>(&box), 2);
  MapDialogRect(dialog, &units);
  const int width = client.right - box.left - units.right - 2 * GetSystemMetrics(SM_CXEDGE);
  const int height = client.bottom - box.top - units.bottom / 2 - 2 * GetSystemMetrics(SM_CYEDGE);
  // When no room is left for the graph, the controls keep their last layout.
  if (width <= 0 || height <= 0) return;
  MoveWindow(graph, box.left, box.top, width, height, TRUE);
  for (int id : {IDC_ALTITUDE_PROFILE_ZOOM_X, IDC_ALTITUDE_PROFILE_ZOOM_Y}) {
    HWND slider = GetDlgItem(dialog, id);
    RECT r;
    GetWindowRect(slider, &r);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT *>(&r), 2);
    // The sliders stay at their corners and keep their thickness; just the length along their own
    // axis follows the graph.
    if (id == IDC_ALTITUDE_PROFILE_ZOOM_X)
      MoveWindow(slider, r.left, r.top, width, r.bottom - r.top, TRUE);
    else
      MoveWindow(slider, r.left, r.top, r.right - r.left, height, TRUE);
  }
}

INT_PTR CALLBACK AltitudeProfileDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, reinterpret_cast<altitude_profile_t *>(lparam));
      return TRUE;
    case WM_SIZE:
      OnSize(dialog);
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      altitude_profile_t *profile = DialogState<altitude_profile_t>(dialog);
      // For a trackbar, lparam is the control's handle. The graph's own bars report to the graph
      // window and do not arrive here.
      HWND slider = reinterpret_cast<HWND>(lparam);
      if (!profile || !slider) return FALSE;
      const bool horizontal = slider == GetDlgItem(dialog, IDC_ALTITUDE_PROFILE_ZOOM_X);
      if (!horizontal && slider != GetDlgItem(dialog, IDC_ALTITUDE_PROFILE_ZOOM_Y)) return FALSE;
      ReadSlider(dialog, horizontal ? IDC_ALTITUDE_PROFILE_ZOOM_X : IDC_ALTITUDE_PROFILE_ZOOM_Y, *profile);
      // A slider changes the zoom of one axis, so just that axis has its bar fitted and set.
      UpdateScrollBar(GetDlgItem(dialog, IDC_ALTITUDE_PROFILE_GRAPH), *profile, horizontal, true);
      return TRUE;
    }
    case WM_COMMAND:
      // Escape arrives as this command too.
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

bool RegisterGraphClass() {
  // The static makes the registration run once per process; a failure is remembered as well, and
  // later calls return false without another try.
  static const bool done = [] {
    WNDCLASSW wc{};
    // The plot is scaled to the client size, so a change of width or height has to repaint the
    // whole window and not just the uncovered strip.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = GuardedWindowProc<AltitudeProfileWndProc>;
    // The dialog's controls belong to the program, whichever module the template comes from.
    wc.hInstance = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
    wc.lpszClassName = kAltitudeProfileClass;
    // A class that already exists under this name counts as success.
    return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return done;
}

}  // namespace

LRESULT CALLBACK AltitudeProfileWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  altitude_profile_t *profile = GraphProfile(window);
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The flag lets Paint draw the focus frame; the repaint that follows adds or removes it.
      if (profile) profile->focus = message == WM_SETFOCUS ? 1 : 0;
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, which avoids flicker, as Paint fills the client area
      // anyway.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      Paint(window, dc, profile);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_GETDLGCODE:
      // Without this the dialog would take the arrow keys to move between controls and they would
      // not reach OnKey. The characters are wanted for the plus and minus keys.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      OnKey(window, wparam);
      return 0;
    case WM_CHAR:
      // The equals sign counts as plus, because on many keyboards the two share a key and this
      // saves pressing Shift.
      if (profile && (wparam == '+' || wparam == '=')) StepSliders(window, *profile, 1);
      if (profile && wparam == '-') StepSliders(window, *profile, -1);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (profile) OnScroll(window, *profile, message == WM_HSCROLL, LOWORD(wparam));
      return 0;
    case WM_LBUTTONDOWN:
      // A plain window does not take the focus on a click by itself, and without the focus the
      // keys do not reach it.
      SetFocus(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void ShowAltitudeProfile(HWND owner, const map_object_t *object) {
  if (!object) return;
  // Registers the trackbar class, which must exist before the dialog template creates the sliders;
  // the graph's class below is needed for the same reason.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterGraphClass()) return;
  // Lives on the stack through the modal call below, so the pointers held by the two windows stay
  // valid for as long as the dialog runs.
  altitude_profile_t profile;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    BuildAltitudeProfile(*object, profile);
  }
  LanguageDialogBoxParam(IDD_ALTITUDE_PROFILE, owner, GuardedDialogProc<AltitudeProfileDlgProc>,
                         reinterpret_cast<LPARAM>(&profile));
}
