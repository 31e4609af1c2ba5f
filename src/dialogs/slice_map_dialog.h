#pragma once
// Dialog 579 "Slice Map": the cell size of map slicing, in degrees, remembered in the settings
// SliceMap_Width and SliceMap_Height. The page model decides what the dialog shows and accepts;
// the Win32 procedure beside it mirrors it.
#include "foundation/pstring.h"

struct slice_cells_t {
  double width = 0;
  double height = 0;
};

struct slice_map_texts_t {
  pstring width;
  pstring height;
};

// What the two settings hold: at most 31 characters each, "0.040" when unset.
constexpr size_t kSliceTextLimit = 31;
slice_map_texts_t ReadSliceMapTexts();
void StoreSliceMapTexts(const slice_map_texts_t &texts);

// A cell size OK accepts: the field's whole text is one real number, above 0.0001 degrees.
bool IsSliceCellSize(bool whole_text_real, double value);

// Slices TheMap with the cells from the grid origin (0, 0); false when the user declined.
bool SliceMapWithCells(const slice_cells_t &cells);

// Win32: runs the dialog over the main window and, on OK, slices the map; false on Cancel.
bool SliceMapWithDialog();
