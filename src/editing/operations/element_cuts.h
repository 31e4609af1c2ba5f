#pragma once
// What trimming to a rectangle and slicing along a grid share once they have cut elements of an
// object into pieces: the pieces become new elements (the object grows once), and the object is
// measured again, keeps its routing references where their points survive, and goes when
// nothing of it is left.
#include <cstddef>
#include <vector>

#include "foundation/clipping.h"
#include "model/map_data.h"

// Cut as rings: a polygon type, or the generic type for an object of the polygon list.
bool CutAsPolygon(const map_object_t &object);

// A new element for a cut piece: the old element's level and hole flag, no source position, an
// empty box. `points` null gives a deleted element without points (a sliver).
object_element_t PieceElement(const object_element_t &from, point_vector *points);

// An object about to be cut: where its routing references stand (positions on element 0), taken
// before anything changes.
class cut_object_t {
 public:
  // `free_dropped`: the points of dropped elements go (an in-place pass: nothing will show them
  // again); otherwise they stay with the element, as every edit leaves them.
  cut_object_t(map_object_t &object, bool free_dropped);

  map_object_t &object() { return object_; }
  // Marks element `index` deleted.
  void DropElement(size_t index);
  void AddPiece(object_element_t piece) { pieces_.push_back(std::move(piece)); }
  void NoteChange() { changed_ = true; }
  bool changed() const { return changed_; }

  // When anything changed: appends the pieces, marks the object modified and measures it again
  // (holes behind their outer ring for a polygon); references follow their points into the first
  // live element, the rest are dropped with one warning; an object with no live element or
  // point item left is deleted. True when something changed.
  bool Finish(map_data_t &map);

 private:
  void FollowNodeRefs();

  map_object_t &object_;
  std::vector<object_element_t> pieces_;
  // Element 0's points when the object had references, to tell whether element 0 is still the
  // one they name.
  const point_t *first_points_ = nullptr;
  std::vector<point_t> ref_positions_;
  bool free_dropped_;
  bool changed_ = false;
};

// True when the object has an undeleted element with points or an undeleted point item.
bool HasLiveParts(const map_object_t &object);
