#pragma once
// The "Filter by Label" dialog: asks for a text to filter objects by their labels.
#include "foundation/pstring.h"

struct label_filter_t {
  // Shown when the dialog opens; the text typed when it ends with OK. Held as labels are, in
  // the current map's code page.
  pstring text;
};

// Runs the dialog modally over the main window; true when it ended with OK.
bool ShowFilterByLabelDialog(label_filter_t &filter);
