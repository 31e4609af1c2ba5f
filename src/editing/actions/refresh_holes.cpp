/*
 * Decides by nesting depth which elements of an object are holes, then reorders the elements so
 * that holes follow an outer element containing them. Do records the old hole flags and the
 * permutation in saved_, and Undo applies the inverse permutation before writing the flags back.
 * Both directions remap the selection, since it refers to elements by index. When nothing changed,
 * changed_ stays 0 and Undo and Redo do nothing.
 */
#include "editing/actions/refresh_holes.h"

#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "view/selection.h"

namespace {

// Elements move between arrays by exchanging contents; their points are never copied.
// Position i of the result receives the element at index from[i]. Elements past the order stay
// where they are: a copy appended later and undone is still there, deleted.
void Reorder(counted_array<object_element_t> &elements, const std::vector<int32_t> &from) {
  // The order must name each index below its length once: a swap empties the source slot, so a
  // repeated index would fetch an empty element. With from = {2, 0, 1} the element at index 2
  // comes first.
  counted_array<object_element_t> reordered(elements.size());
  for (size_t i = 0; i < from.size(); ++i) SwapElements(reordered[i], elements[static_cast<size_t>(from[i])]);
  for (size_t i = from.size(); i < elements.size(); ++i) SwapElements(reordered[i], elements[i]);
  swap(elements, reordered);
}

// Selected elements of `object` follow their element: index `old` becomes moved_to[old].
void RemapSelectedElements(const map_object_t *object, const std::vector<int32_t> &moved_to) {
  for (selection_item_t &item : Selection)
    if (item.object == object && !item.image && item.element >= 0 &&
        static_cast<size_t>(item.element) < moved_to.size())
      item.element = moved_to[static_cast<size_t>(item.element)];
}

}  // namespace

CRefreshHolesAction::CRefreshHolesAction(map_object_t *object)
    : object_(object), was_modified_(object->flags & kObjModified) {}

void CRefreshHolesAction::GetName(pstring &text) const {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  text += u"refresh holes [";
  GetObjectDisplayName(*object_, text);
  text += u"]";
}

bool CRefreshHolesAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  counted_array<object_element_t> &elements = object_->elements;
  const size_t n = elements.size();
  saved_.assign(n, saved_element_t{0, 0});
  changed_ = 0;
  std::vector<int32_t> holes, outers, deleted;
  for (size_t k = 0; k < n; ++k) {
    object_element_t &e = elements[k];
    saved_[k].hole = e.hole;
    if (e.deleted) {
      deleted.push_back(static_cast<int32_t>(k));
      continue;
    }
    // Even-odd rule: an outline inside no other has depth 0 and is outer, one inside it has depth
    // 1 and is a hole, and an island in that hole has depth 2 and is outer again.
    unsigned inside = 0;
    for (size_t m = 0; m < n; ++m)
      if (m != k && !elements[m].deleted && IsElementInside(e, elements[m])) ++inside;
    const uint8_t hole = inside & 1;
    if (hole != e.hole) changed_ = 1;
    e.hole = hole;
    (hole ? holes : outers).push_back(static_cast<int32_t>(k));
  }

  std::vector<int32_t> from;
  if (!holes.empty() && !outers.empty()) {
    from.reserve(n);
    // Marks holes already listed, so one that lies inside several outer elements enters the order
    // once and from stays a permutation.
    std::vector<uint8_t> placed(holes.size(), 0);
    for (int32_t outer : outers) {
      from.push_back(outer);
      const object_element_t &ring = elements[static_cast<size_t>(outer)];
      for (size_t h = 0; h < holes.size(); ++h)
        if (!placed[h] && IsElementInside(elements[static_cast<size_t>(holes[h])], ring)) {
          placed[h] = 1;
          from.push_back(holes[h]);
        }
    }
    // Holes matched to no outer element and deleted elements still need a place, or from would be
    // shorter than n and the loop below would read past its end.
    for (size_t h = 0; h < holes.size(); ++h)
      if (!placed[h]) from.push_back(holes[h]);
    from.insert(from.end(), deleted.begin(), deleted.end());
    for (size_t i = 0; i < n; ++i) {
      saved_[i].index = from[i];
      if (from[i] != static_cast<int32_t>(i)) changed_ = 1;
    }
    Reorder(elements, from);
    std::vector<int32_t> moved_to(n);
    // Inverse of from: for {2, 0, 1} it is {1, 2, 0}, so a selection on old index 2 moves to 0.
    for (size_t i = 0; i < n; ++i) moved_to[static_cast<size_t>(from[i])] = static_cast<int32_t>(i);
    RemapSelectedElements(object_, moved_to);
  } else {
    // Without both kinds nothing is moved, but hole flags may have changed, so Undo still needs a
    // valid order to read.
    for (size_t i = 0; i < n; ++i) saved_[i].index = static_cast<int32_t>(i);
  }
  if (changed_) {
    RefreshObjectGeometry(*object_, TheMap, true);
    object_->flags |= kObjModified;
  }
  return true;
}

void CRefreshHolesAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!changed_) return;
  counted_array<object_element_t> &elements = object_->elements;
  const size_t n = saved_.size();
  // The element at position i goes back to index saved_[i].index.
  std::vector<int32_t> from(n), moved_to(n);
  for (size_t i = 0; i < n; ++i) {
    from[static_cast<size_t>(saved_[i].index)] = static_cast<int32_t>(i);
    moved_to[i] = saved_[i].index;
  }
  Reorder(elements, from);
  // Has to follow the reorder, because saved_ holds the flags by old index.
  for (size_t j = 0; j < n; ++j) elements[j].hole = saved_[j].hole;
  RemapSelectedElements(object_, moved_to);
  RefreshObjectGeometry(*object_, TheMap, true);
  if (!was_modified_) object_->flags &= static_cast<uint8_t>(~kObjModified);
}

void CRefreshHolesAction::Redo() {
  // Undo has restored the input of the first run, so the order is computed afresh instead of being
  // stored for redo.
  if (changed_) Do();
}

bool RefreshHoles(map_object_t *object) { return PerformAction(new CRefreshHolesAction(object)); }
