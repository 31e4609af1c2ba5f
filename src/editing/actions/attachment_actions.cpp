/*
 * Detaches files and moves images as undoable actions, each changing its record in place under
 * MapLock. Do saves what it is about to overwrite and Undo puts it back, while Redo simply runs Do
 * again. After an image's bounds change in either direction, ObjectBoundsChanged has to be told.
 */
#include "editing/actions/attachment_actions.h"

#include "foundation/cs_lock.h"
#include "model/attachments.h"
#include "model/map_data.h"
#include "model/object_index.h"

CDeleteAttachmentAction::CDeleteAttachmentAction(file_ref_t *file) : file_(file) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  name_ = file->name;
}

CDeleteAttachmentAction::~CDeleteAttachmentAction() {
  if (state_) file_->FreeState(state_);
}

void CDeleteAttachmentAction::GetName(pstring &text) const {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  text += u"detach [";
  text += name_;
  text += u"]";
}

namespace {

// An image's bounds go with its state; a plain file has none.
void StateMoved(file_ref_t *file) {
  if (auto *image = dynamic_cast<image_t *>(file)) ObjectBoundsChanged(TheMap, *image);
}

}  // namespace

bool CDeleteAttachmentAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // A second Do without an undo keeps the state it holds rather than saving the emptied record.
  if (state_ == nullptr) state_ = file_->SaveState();
  // Once SaveState has returned a state, the old flag is read from there, since the record has
  // been emptied; without a state the record still holds it.
  was_detached_ = state_ ? state_->detached : file_->detached;
  file_->detached = 1;
  StateMoved(file_);
  return true;
}

void CDeleteAttachmentAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  file_->RestoreState(state_);
  // The record has its state back, so the pointer is cleared to keep the destructor from freeing
  // it and to let the next Do save afresh.
  state_ = nullptr;
  file_->detached = was_detached_;
  StateMoved(file_);
}

void CMoveImageAction::GetName(pstring &text) const { text += u"move image"; }

bool CMoveImageAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  image_t &image = *image_;
  old_bounds_ = image.bounds;
  old_value1_ = image.value1;
  old_value2_ = image.value2;
  image.bounds.x0 += dx_;
  image.bounds.x1 += dx_;
  image.bounds.y0 += dy_;
  image.bounds.y1 += dy_;
  // The correction offset moves with the box: a dx of 0.5 adds 0.5 to x0, x1 and value1 alike.
  image.value1 += dx_;
  image.value2 += dy_;
  ObjectBoundsChanged(TheMap, image);
  return true;
}

void CMoveImageAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  image_->bounds = old_bounds_;
  image_->value1 = old_value1_;
  image_->value2 = old_value2_;
  ObjectBoundsChanged(TheMap, *image_);
}

bool DetachFile(file_ref_t *file) { return PerformAction(new CDeleteAttachmentAction(file)); }

bool MoveImage(image_t *image, const point_t &offset) {
  return PerformAction(new CMoveImageAction(image, offset.x, offset.y));
}
