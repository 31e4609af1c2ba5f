// What the menu state, the command table and the language-module names decide.
#include <gtest/gtest.h>

#include <map>

#include "shell/language_names.h"
#include "shell/menu_state.h"

namespace {

// Keyed by command so that tests can look up items in any order. They use at(), which throws for a
// command that ComputeMenuStates did not report, so a missing item fails instead of reading as
// disabled.
std::map<uint32_t, bool> States(const menu_inputs_t &in) {
  std::map<uint32_t, bool> out;
  for (const auto &item : ComputeMenuStates(in)) out[item.command] = item.enabled;
  return out;
}

TEST(MenuState, EverythingThatNeedsTheMapTheSelectionOrTheLogIsGreyWhileLoading) {
  menu_inputs_t in;
  in.map_empty = false;
  in.log_has_lines = true;
  in.wtr_data = true;
  in.selection = true;
  in.clipboard_has_map_data = true;
  // Three entries for a menu of ten: the middle file is gone, and the indexes from 3 on have no
  // entry. All of them still get a state, and it is disabled.
  in.recent_exists = {true, false, true};
  auto idle = States(in);
  for (uint32_t c : std::initializer_list<uint32_t>{kCmdClose, kCmdSaveMap, kCmdExport, kCmdAddFile, kCmdLog, kCmdGdbExport, kCmdDelete,
                     kCmdDeleteNone, kCmdCopy, kCmdPaste, kCmdRecentFirst, kCmdRecentFirst + 2})
    EXPECT_TRUE(idle.at(c)) << c;
  EXPECT_FALSE(idle.at(kCmdRecentFirst + 1));  // its file is gone
  EXPECT_FALSE(idle.at(kCmdRecentFirst + 3));  // no such entry
  EXPECT_FALSE(idle.at(kCmdRecentFirst + 9));

  in.loading = true;
  // Every other input still favors enabling, so loading alone has to override them, and the loop
  // covers each item reported.
  for (const auto &[command, enabled] : States(in)) EXPECT_FALSE(enabled) << command;
}

TEST(MenuState, AnEmptyMapLeavesOnlyAddFileAndTheRecentMaps) {
  // The other inputs keep their defaults, which here stand for an empty map with no log, selection
  // or clipboard data.
  menu_inputs_t in;
  in.recent_exists = {true};
  auto s = States(in);
  EXPECT_FALSE(s.at(kCmdClose));
  EXPECT_FALSE(s.at(kCmdSaveMap));
  EXPECT_FALSE(s.at(kCmdLog));
  EXPECT_FALSE(s.at(kCmdGdbExport));
  EXPECT_FALSE(s.at(kCmdPaste));
  EXPECT_TRUE(s.at(kCmdAddFile));
  EXPECT_TRUE(s.at(kCmdRecentFirst));
}

TEST(MenuState, UndoCaptionNamesTheActionOnlyWhenEnabled) {
  EXPECT_EQ(UndoRedoCaption(u"&Undo", u"Add File", u"Ctrl+Z", true), u"&Undo Add File\tCtrl+Z");
  EXPECT_EQ(UndoRedoCaption(u"&Undo", u"Add File", u"Ctrl+Z", false), u"&Undo\tCtrl+Z");
  // A null name counts as empty: the blank after the verb stays because the item is enabled.
  EXPECT_EQ(UndoRedoCaption(u"&Redo", nullptr, u"Ctrl+Y", true), u"&Redo \tCtrl+Y");
}

TEST(CommandTable, CommandsIgnoredWhileLoading) {
  struct row_t {
    uint32_t command;
    bool ignored;
  };
  // The bare numbers probe the edges of ranges: 2299 is still ignored while 2300 is not, and 33000
  // is ignored while 33002 is not.
  const row_t rows[] = {
      {kCmdExit, false},      {kCmdRotate, true},       {kCmdFind, true},         {kCmdRecentFirst, true},
      {2099, true},           {kCmdUndoFirst, true},   {2299, true},             {2300, false},
      {kCmdCreateKindFirst, false}, {kCmdGdbExport, false}, {kCmdScaleFirst + 5, true}, {kCmdZoomIn, true},
      {kCmdZoomOut, true},    {kCmdFullMap, true},     {kCmdZoomMode, false},    {kCmdAddFile, true},
      {kCmdLog, true},        {33000, true},           {33002, false},           {kCmdDelete, true},
      {kCmdOptions, false},   {kCmdEscape, false},     {kCmdGps, false},         {kCmdFullScreen, false},
      {kCmdSaveMap, true},    {kCmdClose, true},       {kCmdPaste, true},        {kCmdUndo, false},
  };
  for (const row_t &row : rows) EXPECT_EQ(IsIgnoredWhileLoading(row.command), row.ignored) << row.command;
}

TEST(LanguageNames, FileNamesReadAsHexadecimalIds) {
  struct row_t {
    const char16_t *name;
    bool ok;
    uint32_t id;
  };
  // The digits are read as hexadecimal up to the dot, in either case and after leading blanks:
  // "0409" is 4 * 256 + 9 = 1033. "abc" is a valid number too, whereas "readme" starts with a
  // letter that is no digit.
  const row_t rows[] = {
      {u"0407.rll", true, 0x407}, {u"040c.rll", true, 0x40c}, {u"  40C.rll", true, 0x40c},
      {u"abc.rll", true, 0xabc},  {u"readme.rll", false, 0},  {u".rll", false, 0},
      {u"0409.rll", true, 1033},
  };
  for (const row_t &row : rows) {
    uint32_t id = 0;
    EXPECT_EQ(ParseHexLanguageId(row.name, id), row.ok) << static_cast<int>(row.name[0]);
    // The id is compared only on success; what a failed parse leaves in it is not part of the
    // contract.
    if (row.ok) {
      EXPECT_EQ(id, row.id);
    }
  }
}

}  // namespace
