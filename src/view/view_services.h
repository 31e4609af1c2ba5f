#pragma once
// What the core needs of the map view and the tool modes. The view state, the scales and the
// selection are portable (the headers below); the rest is defined by the Win32 build in the
// view's window code, and native tests link the recording fake of tests/support.
#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_state.h"

struct map_object_t;
struct object_list_t;
struct image_t;

// Attached images and W/T/R objects are shown (1 at start-up); set by the loader thread.
extern std::atomic<uint8_t> ShowImagesAndWtr;

// Rectangle of the mask tool mode; kEmptyRect until that mode sets it.
extern rect_t MaskRect;

struct mode_rect_t {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Tool-mode interface (src/view/modes/mouse_modes.h routes input to the current mode). Points
// are map-window client pixels, flags the pointer message's button-state flags; dc is the
// composition buffer's device context. The bases do nothing but where noted.
class CMouseMode {
 public:
  virtual ~CMouseMode() = default;
  virtual bool Init() = 0;
  virtual void Destroy() {}
  // Drops the mode's unfinished work.
  virtual void Reset() {}
  virtual void Activate() {}
  virtual void Deactivate() {}
  virtual void OnButtonDown(int32_t, int32_t, uint32_t) {}
  virtual void OnButtonUp(int32_t, int32_t, uint32_t) {}
  // A second button-down.
  virtual void OnDoubleTap(int32_t x, int32_t y, uint32_t flags) { OnButtonDown(x, y, flags); }
  virtual void OnSecondaryButton(int32_t, int32_t, uint32_t) {}
  virtual void OnTapAndHold(int32_t, int32_t, uint32_t) {}
  virtual void OnMove(int32_t, int32_t, uint32_t) {}
  virtual void OnContextMenu(int32_t, int32_t) {}
  virtual void OnEscape() {}
  virtual void OnBackspace() {}
  virtual void OnEnter() {}
  // True when the mode handled the command.
  virtual bool OnCommand(uint32_t) { return false; }
  virtual void OnDraw(void *, const mode_rect_t &) {}
};
constexpr int kMouseModeCount = 6;
// The tool-mode objects in mode order 0 to 5.
extern CMouseMode *MouseModes[kMouseModeCount];

// Re-renders the map into the back buffer and repaints the map window and the mini-map.
// Enters MapLock.
void RedrawMap();
// Invalidates the map window without erasing and repaints it at once from the back buffer
// (the selection highlight changed, the map did not).
void RepaintMapWindow();
// Rebuilds the mini-map picture from the back buffer and resizes its window to it.
void UpdateMiniMapPicture();
// Rebuilds the Levels submenu from LevelMenuItems and checks "Auto".
void RebuildLevelMenu();
// After a load: invalidates the map window (erasing) and the mini-map (not erasing) and
// updates both at once. Posts when called off the user-interface thread.
void RepaintMapWindows();
// Closing the map: mini-map picture 0 x 0 and its window sized 0 x 0, not moved.
void CollapseMiniMap();
// CurrentCursor becomes WaitCursor, shown; ShowModeCursor restores the tool mode's cursor.
void ShowWaitCursor();
void ShowModeCursor();

// Map drawing objects (fonts, pens, brushes, icons). Type records hold the addresses of the
// handle variables, not the handles. InitTypeSets creates them once; FreeTypeSets deletes them.
void CreateMapDrawingResources();
void DeleteMapDrawingResources();

// Drawing-resource variables the map model points at: type records hold their addresses, the
// handles are made by CreateGdiObjects and CreateMapDrawingResources (null until then).
extern void *UnknownPointIcon;       // cursor resource 100
extern void *ImagePlaceholderBrush;  // attached images drawn without their pixels
extern void *HollowBrush;            // stock hollow brush
extern void *GreyPen;                // solid grey, one pixel

struct type_set_t;
// The drawing half of a type set's resources: each polygon record's and the generic record's
// plain pen and brush, and the 16x16 pictures in the set's three image lists.
void CreateTypeSetDrawing(type_set_t &set);
// Deletes what CreateTypeSetDrawing made (shared stock objects stay).
void FreeTypeSetDrawing(type_set_t &set);

// Abstract bitmap of attached images; images share one through bitmap_ref (model/attachments.h),
// whose count changes with interlocked operations.
class CPBitmap {
 public:
  virtual ~CPBitmap() = default;
  // Destination device context is the system's; true on success.
  virtual bool Draw(void *dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t src_x,
                    int32_t src_y, int32_t src_width, int32_t src_height, uint32_t rop) = 0;
  virtual int32_t Reserved() { return 0; }
  // A new bitmap of width / 2 x height / 2 with the picture stretched into it.
  virtual CPBitmap *HalfSizeCopy() = 0;

  int32_t width = 0;
  int32_t height = 0;
};

// A new bitmap of width x height with the source rectangle of `source` stretched into it;
// null when it cannot be made.
CPBitmap *NewStretchedBitmap(CPBitmap &source, int32_t src_x, int32_t src_y, int32_t src_width,
                             int32_t src_height, int32_t width, int32_t height);
