#pragma once
// Source files of the map and attached raster images. Both are kept by value in the lists of
// map_data_t; a file can be detached by an undoable edit, hence the three state operations.
#include <cstdint>
#include <list>
#include <memory>

#include "foundation/geometry_types.h"
#include "foundation/pstring.h"

class CPBitmap;

struct file_ref_t {
  file_ref_t() = default;
  file_ref_t(const file_ref_t &) = default;
  file_ref_t &operator=(const file_ref_t &) = default;
  virtual ~file_ref_t() = default;

  // Moves what the record holds into a new state object; null for a plain file.
  virtual file_ref_t *SaveState() { return nullptr; }
  // Takes the contents back from a state object and deletes it.
  virtual void RestoreState(file_ref_t *) {}
  // Deletes a state object that will not be restored.
  virtual void FreeState(file_ref_t *) {}

  // Full path.
  pstring name;
  // Set while the file is detached by an edit: its objects are hidden.
  uint8_t detached = 0;
  // 1 when a Polish save lists the file as attached (W/T/R files), 0 for map files.
  uint8_t attached = 0;
};

// Bitmaps are shared between copies of an image and freed with the last reference.
using bitmap_ref = std::shared_ptr<CPBitmap>;

struct image_t : file_ref_t {
  image_t() { attached = 1; }
  image_t(const image_t &) = default;
  image_t &operator=(const image_t &) = default;
  ~image_t() override = default;

  file_ref_t *SaveState() override;
  void RestoreState(file_ref_t *state) override;
  void FreeState(file_ref_t *state) override;

  // West, south, east, north in degrees.
  rect_t bounds = kEmptyRect;
  // The two numbers of the image's attachment line; nothing sets them.
  float value1 = 0.0f;
  float value2 = 0.0f;
  bitmap_ref full;
  // Half-size copy of the full bitmap, used when the image is shown small.
  bitmap_ref reduced;
  // 1 for the pieces MergeImageList makes over the overlap of two images.
  uint8_t overlap_piece = 0;
};

void SwapImages(image_t &a, image_t &b) noexcept;
// Empties the name, releases both bitmaps and empties the bounds; the flags stay.
void ResetImage(image_t &image);
void MakeReducedBitmap(image_t &image);

// Pixel rectangle of part (inside bounds) in a bitmap of w x h pixels covering bounds.
struct pixel_rect_t {
  int32_t left, top, right, bottom;
};
// False when bounds has zero width or height, whose pixel rectangles are undefined.
bool ImagePixelRect(const rect_t &bounds, const rect_t &part, int32_t w, int32_t h, pixel_rect_t &out);

// Joins the attachments of a joined map; overlaps of a new image with earlier ones become
// overlap pieces holding the new image's pixels. The other list is left empty.
void MergeImageList(std::list<image_t> &map_list, std::list<image_t> &other);

// How DrawAttachedImage draws one image: the steps decided without the system's drawing.
enum class image_draw_step : uint8_t {
  kNothing,
  // The placeholder brush over the destination.
  kFill,
  // The source rectangle of the full bitmap stretched into the destination; a failure fills.
  kFull,
  // Likewise from the reduced bitmap.
  kReduced,
};

struct image_draw_plan {
  image_draw_step step = image_draw_step::kNothing;
  // Destination in client pixels, y down.
  int32_t left = 0, top = 0, width = 0, height = 0;
  // Source rectangle of the bitmap of step (kFull, kReduced).
  pixel_rect_t source = {0, 0, 0, 0};
  // Fill when the stretch fails (never for overlap pieces).
  bool fill_on_failure = false;
};

struct view_placement_t;
image_draw_plan PlanAttachedImage(const image_t &image, const view_placement_t &view, const rect_t &visible,
                                  int32_t x_offset, int32_t y_offset);
// Draws through PlanAttachedImage on the system's device context (Win32 build); the renderer
// passes GetViewPlacement().
void DrawAttachedImage(const image_t &image, void *dc, const view_placement_t &view, const rect_t &visible,
                       int32_t x_offset, int32_t y_offset);
