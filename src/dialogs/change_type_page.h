#pragma once
// What the "Change Object Type" dialog shows and does, apart from its window: the type list of
// one kind, the row of the start code, the label of the one selected object, and the typed label
// checked and stored on OK.
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"

struct map_object_t;

struct type_row_t {
  uint16_t code;
  // In the type set's image list of the dialog's kind.
  int32_t image;
  // The type set's static text.
  const char16_t *name;
};

struct change_type_page_t {
  int kind = 0;
  // Every type of the kind in the set's order, the generic record left out.
  std::vector<type_row_t> rows;
  // The row of the start code; -1 when the set has none.
  int start_row = -1;
  // The type set's image list of the kind (shared, not owned).
  void *image_list = nullptr;
  // The one selected object whose label the Label field shows (decoded for the map's code
  // page); null when the field stays empty.
  map_object_t *labelled = nullptr;
  pstring shown_label;
};

// A map of the "Null" type set first gets the default set, as an entry of its own that stays
// even when the dialog is cancelled.
void InstallDefaultTypeSetForTypeChange();
// Reads the map's type set and the selection under MapLock.
void LoadChangeTypePage(change_type_page_t &page, int kind, uint16_t start_code);
// The first row of `code`, -1 for none.
int FindTypeRow(const std::vector<type_row_t> &rows, uint16_t code);

enum class typed_label_t {
  // No label field, or the text as shown: nothing to do.
  kUnchanged,
  // Label coding 6 and a character it cannot hold: the dialog stays open with this error.
  kNotAscii7,
  kRenamed,
};
constexpr const char *kNotAscii7Error =
    "The label includes symbols not allowed for ASCII-7 coding (currently selected).";
// OK's label step: a changed text is encoded with the map's code page, checked against label
// coding 6 and given to the object as its own undo entry.
typed_label_t ApplyTypedLabel(const change_type_page_t &page, const pstring &typed);
