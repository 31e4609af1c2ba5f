#pragma once
// Geometry of one object: one point of an element moved, added or deleted, the object or one of
// its parts shifted, an element's points replaced or reversed. Routing node references (indices
// into the first element) follow the points they stand on.
#include <cstdint>

#include "editing/editing_services.h"
#include "foundation/counted_array.h"
#include "foundation/geometry_types.h"
#include "model/postal_items.h"

struct map_object_t;

class CMovePointAction : public CEditAction {
 public:
  CMovePointAction(map_object_t *object, int32_t element, int32_t point, point_t position);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  map_object_t *object_;
  int32_t element_;
  int32_t point_;
  point_t new_;
  point_t old_;
  uint8_t was_modified_;
};

class CAddPointAction : public CEditAction {
 public:
  // The new point goes right after `after`.
  CAddPointAction(map_object_t *object, int32_t element, int32_t after, point_t position);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  map_object_t *object_;
  int32_t element_;
  int32_t after_;
  point_t position_;
  uint8_t was_modified_;
};

class CDeletePointAction : public CEditAction {
 public:
  CDeletePointAction(map_object_t *object, int32_t element, int32_t point);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  map_object_t *object_;
  int32_t element_;
  int32_t point_;
  point_t removed_;
  uint8_t was_modified_;
  // The references as they were, kept only when one stood on the removed point.
  counted_array<node_ref_t> nodes_before_;
  uint8_t dropped_ = 0;
};

class CMoveObjectAction : public CEditAction {
 public:
  // `element` -1 moves the whole object.
  CMoveObjectAction(map_object_t *object, int32_t element, float dx, float dy);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  float dx_;
  float dy_;
  map_object_t *object_;
  int32_t element_;
  uint8_t was_modified_;
  // The moved positions before the move, in the order the move visits them: undo gives back
  // exactly these (x + dx - dx need not be x in floats).
  counted_array<point_t> before_;
};

class CSetElementPointsAction : public CEditAction {
 public:
  CSetElementPointsAction(map_object_t *object, int32_t element, point_vector points);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  void Exchange();

  // The new points until Do, then the element's other points.
  point_vector points_;
  map_object_t *object_;
  int32_t element_;
  uint8_t was_modified_;
  // The references the element does not have now.
  counted_array<node_ref_t> other_nodes_;
  uint8_t has_nodes_ = 0;
};

class CReversePointsAction : public CEditAction {
 public:
  CReversePointsAction(map_object_t *object, int32_t element);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  void Reverse();

  map_object_t *object_;
  int32_t element_;
  uint8_t was_modified_;
};

// Each builds its action and returns the result of PerformAction; the first three then redraw
// the map. MoveObject refreshes a polygon's holes after moving one element of it.
bool MovePoint(map_object_t *object, int32_t element, int32_t point, point_t position);
bool AddPoint(map_object_t *object, int32_t element, int32_t after, point_t position);
bool DeletePoint(map_object_t *object, int32_t element, int32_t point);
bool MoveObject(map_object_t *object, int32_t element, float dx, float dy);
bool SetElementPoints(map_object_t *object, int32_t element, const point_vector &points);
bool ReversePoints(map_object_t *object, int32_t element);
