#pragma once
// The tool-mode framework: the mode interface, the six mode objects, switching, and the
// routing of pointer input, commands and painting from the map window to the current mode.
// User-interface thread only. What needs a window (capture, cursors, ticks, the hold
// recogniser, drawing) goes through ModeHost, which the map window sets; without a host
// (native tests that set none) those steps do nothing.
#include <cstdint>
#include <vector>

#include "shell/menu_state.h"
#include "view/view_services.h"

// Index of each mode in MouseModes, also the value of the setting "SelectMode".
enum : int32_t { kDragMode = 0, kZoomMode, kSelectMode, kPointsMode, kCreateMode, kMaskMode };

// The hold recogniser's answer for a press held still (a context-menu gesture).
constexpr int32_t kGestureContextMenu = 1000;
// A move this close to the press point and this soon after it is stylus jitter.
constexpr int32_t kHoldThreshold = 2;
constexpr uint32_t kMoveFilterMs = 1000;
// The standard arrow cursor's resource number.
constexpr int32_t kArrowCursorId = 32512;

class mode_host_t {
 public:
  virtual ~mode_host_t() = default;
  virtual uint32_t Ticks() = 0;
  virtual void CapturePointer() = 0;
  virtual void ReleasePointer() = 0;
  // A cursor by resource number (0: no cursor); null when there is none.
  virtual void *LoadModeCursor(int32_t id) = 0;
  // Shows the cursor now; with only_over_map only when the map window is under the pointer.
  virtual void ApplyCursor(void *cursor, bool only_over_map) = 0;
  // Held still for the hold time: kGestureContextMenu; else 0.
  virtual int32_t RecognizeGesture(int32_t x, int32_t y) = 0;
  // Invalidates the map window and repaints it at once.
  virtual void RepaintNow() = 0;
  // A closed line through the points in a 1-pixel pen of the colour (COLORREF).
  virtual void DrawPolyline(void *dc, const screen_point_t *points, int32_t count, uint32_t color) = 0;
  // A solid brush of the colour (COLORREF), and deleting a drawing object made here.
  virtual void *MakeSolidBrush(uint32_t color) = 0;
  virtual void DeleteDrawObject(void *object) = 0;
  // Open lines in a solid pen of the colour (COLORREF) and width: line i takes the next
  // counts[i] points. With xor_mode they invert what lies under them (drawn twice, gone again).
  virtual void DrawLines(void *dc, const screen_point_t *points, const int32_t *counts, int32_t lines,
                         uint32_t color, int32_t width, bool xor_mode) = 0;
  // Invalidates the rectangle of the map window and repaints it at once.
  virtual void RepaintRect(const mode_rect_t &rect) = 0;
  // Submenu `submenu` of the modes' menu resource (kMenuObject...) at the cursor, owned by the
  // main window, with these items enabled or grey; the chosen command comes back as a command
  // of the main window.
  virtual void TrackModeMenu(int32_t submenu, const std::vector<menu_item_state_t> &states) = 0;
  // Straight onto the map window at (x, y), 400 x 400 pixels: the map background with the
  // images drawn over it for the map rectangle `area`, moved by the pixel offset.
  virtual void DrawImagePreview(const std::vector<const image_t *> &images, const rect_t &area, int32_t x_offset,
                                int32_t y_offset, int32_t x, int32_t y) = 0;
  virtual void FreeImagePreview() = 0;
  // The system's double-click rectangle (width, height) and time in milliseconds.
  virtual screen_point_t DoubleClickSize() = 0;
  virtual uint32_t DoubleClickTime() = 0;
};
extern mode_host_t *ModeHost;

// Shared pointer state of the framework.
struct mouse_state_t {
  bool captured = false;  // the map window's drag-in-progress flag
  screen_point_t capture_start{0, 0};
  uint32_t capture_tick = 0;
  screen_point_t capture_current{0, 0};
  bool filter_active = false;
  screen_point_t press{0, 0};
  uint32_t press_tick = 0;
  int32_t hold_x = kHoldThreshold;
  int32_t hold_y = kHoldThreshold;
  void *mode_cursor = nullptr;
  void *shown_cursor = nullptr;
  void *wait_cursor = nullptr;
};
extern mouse_state_t MouseState;

// Null before InitMouseModes.
extern CMouseMode *CurrentMouseMode;
extern int32_t CurrentMouseModeIndex;

// Initialises the six modes in order (false at the first that fails) and makes the drag mode
// current.
bool InitMouseModes();
void DestroyMouseModes();
void ResetMouseModes();
// An index above 5 is the drag mode.
void SetMouseMode(int32_t index);

// Each does nothing (false) while TheMap's bounds are empty.
void ForwardButtonDownToMode(int32_t x, int32_t y, uint32_t flags);
void ForwardButtonUpToMode(int32_t x, int32_t y, uint32_t flags);
void ForwardMoveToMode(int32_t x, int32_t y, uint32_t flags);
void ForwardDoubleTapToMode(int32_t x, int32_t y, uint32_t flags);
void ForwardTapAndHoldToMode(int32_t x, int32_t y, uint32_t flags);
void ForwardContextMenuToMode(int32_t x, int32_t y);
void ForwardEscapeToMode();
void ForwardBackspaceToMode();
void ForwardEnterToMode();
bool ForwardCommandToMode(uint32_t command);
void ForwardDrawToMode(void *dc, const mode_rect_t &paint);

void BeginModeCapture(int32_t x, int32_t y);
// The editing modes test taps in the view as it is unturned: a window pixel turned back by the
// map's rotation about the window centre, and an unturned pixel turned to where it is shown.
// Both take MapLock; without the rotation flag they change nothing.
void TurnBackTap(int32_t &x, int32_t &y);
screen_point_t TurnToScreen(screen_point_t p);
// A level index of TheMap (the caller holds MapLock or is on the user-interface thread).
bool IsMapLevel(int32_t level);
void EndModeCapture();
void SetModeCursor(void *cursor);
void RestoreModeCursor();

// Mode-switching commands of the main window.
constexpr uint32_t kCmdDragMap = 32851;
constexpr uint32_t kCmdZoomButton = 32852;
constexpr uint32_t kCmdSelectButton = 32853;
constexpr uint32_t kCmdCreateButton = 32854;
constexpr uint32_t kCmdMovePoints = 32855;
constexpr uint32_t kCmdMaskMode = 32856;

// Pointer messages of the map window. A press outside the drag mode that the recogniser calls
// a hold is a tap-and-hold and nothing else. All are ignored while a load runs; a move that repeats
// the last position is dropped, and outside a drag moves over a map without bounds are too.
// False for a move that is ignored (loading, or the same position).
bool MapPointerMove(int32_t x, int32_t y, uint32_t flags);
void MapPointerDown(int32_t x, int32_t y, uint32_t flags);
// True when the release ends a tap in the drag mode (the window then shows the tap box).
bool MapPointerUp(int32_t x, int32_t y, uint32_t flags);
void MapPointerDoubleTap(int32_t x, int32_t y, uint32_t flags);
// Set by a press, cleared by any move.
extern bool MapTapFlag;
