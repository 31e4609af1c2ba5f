#pragma once
// Trimming the map to the mask rectangle: what lies outside goes, elements crossing its border
// are cut at it. One edit, undone through a whole-map backup.
#include "editing/actions/map_level_actions.h"
#include "foundation/geometry_types.h"

// A box (an object's or element's) against the mask M; borders count as inside.
bool BoxMeetsMask(const rect_t &box, const rect_t &mask);
bool BoxInsideMask(const rect_t &box, const rect_t &mask);
// Meets M without lying inside it.
bool BoxCrossesMask(const rect_t &box, const rect_t &mask);

// Trims TheMap to a copy of the rectangle taken when it is built. With `inside` it refuses (Do
// fails, changing nothing): the cut of a crossing element keeps only its part inside.
class CTrimMaskAction : public CWholeMapAction {
 public:
  CTrimMaskAction(const rect_t &mask, bool inside) : mask_(mask), inside_(inside) {}
  void GetName(pstring &text) const override;
  bool Do() override;

 private:
  rect_t mask_;
  bool inside_;
};

// The trim of a map the caller holds MapLock for (or owns): objects wholly outside `mask` are
// deleted, those crossing it keep their parts inside, W/T/R objects stay; the map's bounds are
// rebuilt from what is left and the attachments. Ends the progress; nothing at all for a map
// without objects.
void TrimMapOutside(map_data_t &map, const rect_t &mask);

// Performs "trim outside" (the history keeps the map as it was) and then re-centres the view on
// the middle of what it showed and redraws, whatever the result. With `inside` nothing is changed
// or recorded. False when nothing was performed.
bool TrimToMask(const rect_t &mask, bool inside);
