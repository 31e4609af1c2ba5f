#pragma once
// What the object actions share: the modified flag, names, new objects and the routing data
// (RoadID and node references) that must follow an object's points.
#include <cstdint>

#include "foundation/counted_array.h"
#include "foundation/geometry_types.h"
#include "model/map_data.h"
#include "model/postal_items.h"

class pstring;

inline uint8_t ModifiedFlag(const map_object_t &object) { return object.flags & kObjModified; }
inline void MarkModified(map_object_t &object) { object.flags |= kObjModified; }
// Puts flag 0x02 back as it was when the action was built.
inline void RestoreModified(map_object_t &object, uint8_t was) {
  object.flags = static_cast<uint8_t>((object.flags & ~kObjModified) | (was & kObjModified));
}

// Appends `phrase`, the object's display name and "]", under MapLock.
void AppendObjectName(pstring &text, const char16_t *phrase, const map_object_t &object);

// A new object of `kind` at the end of its list and of the file-order chain, made by editing:
// file positions -1, no source file, its kind set.
map_object_t *AppendEditedObject(unsigned kind);
// Label, comment, end level and a copy of the extra record (when there is one).
void CopyObjectAttributes(map_object_t &to, const map_object_t &from);

// A RoadID that no object of TheMap carries.
int32_t UnusedRoadId();
// Gives a copy a RoadID of its own, so that no two live objects share one; nothing for an object
// without a RoadID.
void GiveOwnRoadId(map_object_t &copy);

// The node references of an object's first element, or null when it has none.
counted_array<node_ref_t> *FirstElementNodes(map_object_t &object);
// References at `from` and after move by `delta` (a point inserted or removed before them).
void ShiftNodeRefs(counted_array<node_ref_t> &nodes, uint32_t from, int32_t delta);
// Drops the references on point `index`; true when one was dropped.
bool DropNodeRefsAt(counted_array<node_ref_t> &nodes, uint32_t index);
// Index i becomes count - 1 - i.
void FlipNodeRefs(counted_array<node_ref_t> &nodes, size_t count);
// Each reference goes to the new point at its old point's position (or at that position snapped
// for `level`), the nearest such index when several are; one whose position is gone is dropped.
void RefindNodeRefs(counted_array<node_ref_t> &nodes, const point_vector &old_points, const point_vector &new_points,
                    int level);
// A line cut at point `cut`: the head keeps the references up to the cut, the tail those from
// it on, rebased by -cut; a reference on the cut point goes to both.
void CutNodeRefs(counted_array<node_ref_t> &nodes, uint32_t cut, bool tail);
