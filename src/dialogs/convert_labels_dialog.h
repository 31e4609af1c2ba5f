#pragma once
// The "Convert Labels" dialog (573): the conversion of every label of the map (upper case, lower
// case, capitalised, or through a transliteration table), then the pass. The page model below is
// what the dialog shows and enables; the Win32 procedure only mirrors it into the controls.
#include <cstdint>
#include <memory>
#include <vector>

#include "editing/operations/label_conversion.h"
#include "foundation/pstring.h"

struct translit_table_t;

struct convert_labels_page_t {
  label_conversion_t choice;
  // The tables' names in load order, as the drop-down list shows them.
  std::vector<pstring> table_names;
  // The list's selection; -1 for none.
  int32_t selected_table = -1;
  // "&Transliterate" is enabled only when a table is loaded, the list only with that mode.
  bool transliterate_enabled = false;
  bool table_list_enabled = false;
};

// The page as it opens over `choice`: the last of the tables in the user's language is selected
// and chosen.
convert_labels_page_t OpenConvertLabelsPage(const label_conversion_t &choice,
                                            const std::vector<std::unique_ptr<translit_table_t>> &tables,
                                            uint16_t user_language);
// A tap on the radio button of `mode` (0 to 4); other values change nothing.
void ChooseConversionMode(convert_labels_page_t &page, int32_t mode);
// A selection in the table list; a row outside the list changes nothing.
void ChooseConversionTable(convert_labels_page_t &page, const std::vector<std::unique_ptr<translit_table_t>> &tables,
                           int32_t row);
// What OK leads to: false when the choice cannot change a label (transliterating without a
// table), so that no history is dropped for nothing.
bool ConversionCanChangeLabels(const label_conversion_t &choice);

// Win32: runs dialog 573 over the main window; true when it ended with OK, `choice` then holding
// what was chosen.
bool ShowConvertLabelsDialog(label_conversion_t &choice);
// Win32: the dialog, then on OK the pass (ConvertLabels). True when the labels were converted.
bool ConvertLabelsWithDialog();
