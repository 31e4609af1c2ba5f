/*
 * Checks the state behind the label conversion page with no window open. A page is opened from a
 * stored choice, a list of tables and a language id; mode clicks and table picks then change that
 * same page. The last question is whether the resulting choice could change a label at all. The
 * choice holds a plain pointer to a table, so the table list has to outlive the page.
 */
#include "dialogs/convert_labels_dialog.h"

#include <gtest/gtest.h>

#include "model/transliteration.h"

namespace {

// Each table sits in its own allocation, so its address stays the same while the vector grows and
// the tests can compare it with the pointer in the page's choice.
std::vector<std::unique_ptr<translit_table_t>> Tables(std::initializer_list<std::pair<const char16_t *, uint16_t>> list) {
  std::vector<std::unique_ptr<translit_table_t>> tables;
  for (const auto &[name, language] : list) {
    tables.push_back(std::make_unique<translit_table_t>());
    tables.back()->name = name;
    tables.back()->language_id = language;
  }
  return tables;
}

TEST(ConvertLabelsPage, OpensOnTheLastTableOfTheUsersLanguage) {
  // Tables 0 and 2 both carry 1049; the expected selection is 2, so a later match replaces an
  // earlier one.
  const auto tables = Tables({{u"Russian", 1049}, {u"German", 1031}, {u"Russian ISO", 1049}});
  const convert_labels_page_t page = OpenConvertLabelsPage(label_conversion_t{}, tables, 1049);
  EXPECT_EQ(page.table_names, (std::vector<pstring>{u"Russian", u"German", u"Russian ISO"}));
  EXPECT_EQ(page.selected_table, 2);
  EXPECT_EQ(page.choice.table, tables[2].get());
  EXPECT_EQ(page.choice.mode, kConvertUpperCase);
  EXPECT_TRUE(page.transliterate_enabled);
  EXPECT_FALSE(page.table_list_enabled);

  // No table carries 1033, so nothing is selected. The list is still enabled, because that follows
  // from the mode and from tables being there, not from a selection.
  const convert_labels_page_t other = OpenConvertLabelsPage(label_conversion_t{kConvertTransliterate, nullptr}, tables, 1033);
  EXPECT_EQ(other.selected_table, -1);
  EXPECT_EQ(other.choice.table, nullptr);
  EXPECT_TRUE(other.table_list_enabled);
}

TEST(ConvertLabelsPage, WithoutTablesTransliterationCannotBeChosen) {
  const std::vector<std::unique_ptr<translit_table_t>> none;
  convert_labels_page_t page = OpenConvertLabelsPage(label_conversion_t{kConvertLowerCase, nullptr}, none, 1049);
  EXPECT_FALSE(page.transliterate_enabled);
  EXPECT_FALSE(page.table_list_enabled);
  ChooseConversionMode(page, kConvertTransliterate);
  EXPECT_FALSE(page.table_list_enabled);
  EXPECT_FALSE(ConversionCanChangeLabels(page.choice));
}

TEST(ConvertLabelsPage, TheListIsEnabledExactlyForTransliteration) {
  const auto tables = Tables({{u"A", 1}, {u"B", 2}});
  convert_labels_page_t page = OpenConvertLabelsPage(label_conversion_t{}, tables, 1);
  const struct {
    int32_t mode;
    bool list;
  } clicks[] = {{kConvertTransliterate, true}, {kConvertCapitalizeWords, false}, {kConvertTransliterate, true},
                {kConvertUpperCase, false}};
  for (const auto &click : clicks) {
    ChooseConversionMode(page, click.mode);
    EXPECT_EQ(page.choice.mode, click.mode);
    EXPECT_EQ(page.table_list_enabled, click.list) << click.mode;
  }
  // 5 is no known mode, so the click is ignored and the last valid mode stays.
  ChooseConversionMode(page, 5);
  EXPECT_EQ(page.choice.mode, kConvertUpperCase);
  ChooseConversionTable(page, tables, 1);
  EXPECT_EQ(page.choice.table, tables[1].get());
  // With two tables only 0 and 1 are valid. 2 and -1 must leave both the index and the pointer as
  // they were, or the two would disagree.
  ChooseConversionTable(page, tables, 2);
  ChooseConversionTable(page, tables, -1);
  EXPECT_EQ(page.selected_table, 1);
  EXPECT_EQ(page.choice.table, tables[1].get());
}

TEST(ConvertLabelsPage, OnlyAChoiceThatCanChangeALabelRunsThePass) {
  translit_table_t table;
  EXPECT_TRUE(ConversionCanChangeLabels(label_conversion_t{kConvertCapitalize, nullptr}));
  EXPECT_TRUE(ConversionCanChangeLabels(label_conversion_t{kConvertTransliterate, &table}));
  EXPECT_FALSE(ConversionCanChangeLabels(label_conversion_t{kConvertTransliterate, nullptr}));
  // An unknown mode runs no pass.
  EXPECT_FALSE(ConversionCanChangeLabels(label_conversion_t{9, nullptr}));
}

}  // namespace
