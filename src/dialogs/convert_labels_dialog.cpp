/*
 * Keeps the chosen conversion and the state of the controls in step, without touching a window. A
 * page is opened from an earlier choice, changed by mode and table selections, and its choice is
 * finally tested for having any effect. Rows and table pointers refer to the `tables` vector, so
 * its tables must stay loaded while the page or its choice is in use.
 */
#include "dialogs/convert_labels_dialog.h"

#include "model/transliteration.h"

convert_labels_page_t OpenConvertLabelsPage(const label_conversion_t &choice,
                                            const std::vector<std::unique_ptr<translit_table_t>> &tables,
                                            uint16_t user_language) {
  convert_labels_page_t page;
  page.choice = choice;
  if (choice.mode < kConvertUpperCase || choice.mode > kConvertTransliterate) page.choice.mode = kConvertUpperCase;
  for (size_t i = 0; i < tables.size(); ++i) {
    page.table_names.push_back(tables[i]->name);
    // The loop goes on after a match, so with matches at rows 1 and 3 row 3 ends up selected.
    if (tables[i]->language_id == user_language) {
      page.selected_table = static_cast<int32_t>(i);
      page.choice.table = tables[i].get();
    }
  }
  page.transliterate_enabled = !tables.empty();
  page.table_list_enabled = page.choice.mode == kConvertTransliterate && !tables.empty();
  return page;
}

void ChooseConversionMode(convert_labels_page_t &page, int32_t mode) {
  if (mode < kConvertUpperCase || mode > kConvertTransliterate) return;
  page.choice.mode = mode;
  page.table_list_enabled = mode == kConvertTransliterate && page.transliterate_enabled;
}

void ChooseConversionTable(convert_labels_page_t &page, const std::vector<std::unique_ptr<translit_table_t>> &tables,
                           int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= tables.size()) return;
  page.selected_table = row;
  page.choice.table = tables[static_cast<size_t>(row)].get();
}

bool ConversionCanChangeLabels(const label_conversion_t &choice) {
  if (choice.mode == kConvertTransliterate) return choice.table != nullptr;
  return choice.mode >= kConvertUpperCase && choice.mode < kConvertTransliterate;
}
