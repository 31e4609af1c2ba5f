#pragma once
// Edits of the map's attachments: detaching a source file or an attached image (the record stays
// in its list, marked detached, and every object loaded from it is hidden), and moving an image.
#include "editing/editing_services.h"
#include "foundation/geometry_types.h"
#include "foundation/pstring.h"

struct file_ref_t;
struct image_t;

class CDeleteAttachmentAction : public CEditAction {
 public:
  // Copies the file's name: an image's own is emptied while it is detached. Takes MapLock.
  explicit CDeleteAttachmentAction(file_ref_t *file);
  // A state still held (the action dies detached) is freed; after an undo none is.
  ~CDeleteAttachmentAction() override;
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  pstring name_;
  file_ref_t *file_;
  // What SaveState moved out of the record; null for a plain file and after an undo.
  file_ref_t *state_ = nullptr;
  uint8_t was_detached_ = 0;
};

// Shifts an image's bounds and its correction offset (value1, value2) by (dx, dy) degrees. Undo
// puts back the values it replaced, so it is exact whatever the float rounding did.
class CMoveImageAction : public CEditAction {
 public:
  CMoveImageAction(image_t *image, float dx, float dy) : image_(image), dx_(dx), dy_(dy) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  image_t *image_;
  float dx_, dy_;
  rect_t old_bounds_ = kEmptyRect;
  float old_value1_ = 0.0f, old_value2_ = 0.0f;
};

// Creators: each performs one action and returns the result of PerformAction. Neither repaints.
bool DetachFile(file_ref_t *file);
// `offset` is (dx, dy) in degrees.
bool MoveImage(image_t *image, const point_t &offset);
