#pragma once
// One object made from parts of others, or a part copied within an object: a line cut in two,
// several lines or polygons joined, an element copied to another level, an element moved out
// into an object of its own. Replaced objects are marked deleted, never freed.
#include <cstdint>
#include <vector>

#include "editing/editing_services.h"
#include "foundation/counted_array.h"
#include "foundation/geometry_types.h"
#include "model/postal_items.h"

struct map_object_t;

class CSplitPolylineAction : public CEditAction {
 public:
  CSplitPolylineAction(map_object_t *object, int32_t element, int32_t point);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  void Exchange();

  map_object_t *object_;
  int32_t element_;
  int32_t point_;
  uint8_t was_modified_;
  // After Do: the element's points that it does not have now.
  point_vector points_;
  // Likewise the object's node references, when it has any.
  counted_array<node_ref_t> other_nodes_;
  uint8_t has_nodes_ = 0;
  map_object_t *piece_ = nullptr;
};

class CJoinObjectsAction : public CEditAction {
 public:
  // `made` receives the new object when Do succeeds.
  CJoinObjectsAction(std::vector<map_object_t *> sources, map_object_t **made)
      : sources_(std::move(sources)), made_(made) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  void Show(bool joined);

  std::vector<map_object_t *> sources_;
  map_object_t *joined_ = nullptr;
  map_object_t **made_;
};

class CCopyElementAction : public CEditAction {
 public:
  CCopyElementAction(int level, map_object_t *object, int32_t index);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  uint8_t *CopyDeletedByte() const;

  int level_;
  map_object_t *object_;
  uint8_t was_modified_;
  int32_t index_;
  int32_t copy_ = -1;
};

class CExtractElementAction : public CEditAction {
 public:
  CExtractElementAction(map_object_t *object, int32_t index);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  void Apply(bool extracted);

  map_object_t *object_;
  int32_t index_;
  uint8_t was_modified_;
  map_object_t *piece_ = nullptr;
  // The object's node references while they are the piece's (the first element went).
  counted_array<node_ref_t> moved_nodes_;
};

bool SplitPolyline(map_object_t *object, int32_t element, int32_t point);
// At least two joinable objects selected (whole, shown, no W/T/R, lines or polygons), all of
// one kind.
bool CanJoinSelection();
// Joins the joinable selected objects of the first one's kind; a joined polygon's holes are
// refreshed.
bool JoinSelectedObjects();
bool CopyElement(int level, map_object_t *object, int32_t index);
// Several parts of one object, named by their indices before any copy: copied in order, then
// the holes of a polygon refreshed once.
void CopyElements(int level, map_object_t *object, const std::vector<int32_t> &indices);
bool ExtractElement(map_object_t *object, int32_t index);
