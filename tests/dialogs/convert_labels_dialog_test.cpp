// Dialog 573 under Wine: ConvertLabelsWithDialog opens it over a real map, a second thread reads
// what it shows, taps its buttons and ends it, and the map shows what OK or Cancel did.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "dialogs/convert_labels_dialog.h"
#include "editing/undo_history.h"
#include "editing/editing_maps.h"
#include "foundation/codepage.h"
#include "model/map_data.h"
#include "model/transliteration.h"
#include "resource_ids.h"
#include "support/ui_windows.h"

namespace {

// Filled by the driver thread and read by the test after Run has joined it. The defaults of -1
// stand for nothing checked or selected.
struct seen_t {
  bool found = false, ended = false;
  int checked = -1;
  bool transliterate_enabled = false, list_enabled = false;
  bool list_enabled_after_transliterate = false, list_enabled_after_capitalise = false;
  std::vector<std::wstring> tables;
  int selected = -1;
};

// Relies on the mode buttons having consecutive ids from IDC_CONVERT_UPPER to
// IDC_CONVERT_TRANSLITERATE. The result is the offset from the first, so 0 is upper case, and -1
// means none is checked.
int CheckedMode(HWND dialog) {
  for (int id = IDC_CONVERT_UPPER; id <= IDC_CONVERT_TRANSLITERATE; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id - IDC_CONVERT_UPPER;
  return -1;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// SendMessageW returns once the dialog's thread has handled the click, so the state of the
// controls can be read straight afterwards.
void Tap(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

class ConvertLabelsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's folder is read once; the tables of this test stand in for what it had.
    LoadTransliterationTables();
    // Loading first uses up the one read of the folder, so opening the dialog later adds nothing
    // to the three tables below.
    FreeTransliterationTables();
    const LANGID user = GetUserDefaultLangID();
    // Alpha and Beta share the user's language and Other does not, whatever that language is.
    // Their rules differ as well: Alpha would turn "Café Müller" into "CafE MUller", Beta makes
    // "Cafe Mueller".
    AddTable(u"Alpha", user, u"é E\r\nü U\r\n");
    AddTable(u"Other", static_cast<uint16_t>(user + 1), u"é 3\r\n");
    AddTable(u"Beta", user, u"é e\r\nü ue\r\n");

    editing_test::LoadIntoTheMap("img/town.mp");
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ClearActionHistory();
    MapModified = 0;
    // Loading the town replaces the map's objects, so a pointer from an earlier SetUp is dropped
    // and the label is looked up again. It stays null if the label is missing, which the tests
    // assert on first.
    cafe = nullptr;
    for (map_object_t &o : TheMap.lists[kKindPoint].objects)
      if (Shown(o) == L"Café Müller") cafe = &o;
  }
  void TearDown() override {
    FreeTransliterationTables();
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ClearMapData(TheMap);
    MapModified = 0;
  }

  // Builds the text of a table file in memory and parses it with the real loader. Tables are
  // appended, so the order of the calls is the order expected in the dialog's list.
  static void AddTable(const char16_t *name, uint16_t language, const char16_t *data) {
    std::u16string text = u".TRANSLITERATION\r\n.NAME ";
    text += name;
    text += u"\r\n.DATA\r\n";
    text += data;
    auto table = std::make_unique<translit_table_t>();
    LoadTransliterationFile(*table, text.data(), text.data() + text.size());
    // The text built above names no language, so it is set on the table after parsing.
    table->language_id = language;
    TransliterationTables.push_back(std::move(table));
  }

  static std::wstring Shown(const map_object_t &o) {
    const pstring text = DecodeMapText(o.label, 1252);
    return std::wstring(text.c_str(), text.c_str() + text.length());
  }

  // Opens the dialog here; the other thread notes what it shows, runs `act` and waits for the end.
  seen_t Run(const std::function<void(HWND)> &act, bool &result) {
    seen_t seen;
    // Taken before the thread starts, because the driver has to search the windows of this thread
    // and not its own.
    const DWORD ui = GetCurrentThreadId();
    std::thread driver([&] {
      HWND dialog = trova_test::WaitForThreadWindow(ui, L"#32770", L"Convert Labels");
      if (!dialog) return;
      seen.found = true;
      // The opening state is noted before `act` runs, since its taps change it.
      seen.checked = CheckedMode(dialog);
      seen.transliterate_enabled = Enabled(dialog, IDC_CONVERT_TRANSLITERATE);
      seen.list_enabled = Enabled(dialog, IDC_CONVERT_TABLES);
      const int n = static_cast<int>(SendDlgItemMessageW(dialog, IDC_CONVERT_TABLES, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXT is given no buffer size, so the buffer must be large enough; the names used
        // here have at most five letters.
        wchar_t text[64] = {};
        SendDlgItemMessageW(dialog, IDC_CONVERT_TABLES, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        seen.tables.push_back(text);
      }
      seen.selected = static_cast<int>(SendDlgItemMessageW(dialog, IDC_CONVERT_TABLES, CB_GETCURSEL, 0, 0));
      act(dialog);
      for (int waited = 0; waited < 3000 && IsWindow(dialog); waited += 20) Sleep(20);
      seen.ended = !IsWindow(dialog);
      // A dialog that ignores its buttons is ended here, so that the test fails rather than hangs.
      if (!seen.ended) PostThreadMessageW(ui, WM_QUIT, 0, 0);
    });
    // Blocks in the dialog's modal loop until the driver ends it, which is why the driver is
    // started first.
    result = ConvertLabelsWithDialog();
    // The driver writes to `seen` by reference, so it must have finished before the struct is
    // returned.
    driver.join();
    return seen;
  }

  map_object_t *cafe = nullptr;
};

TEST_F(ConvertLabelsDialog, OpensOnUpperCaseWithTheLastTableOfTheUsersLanguage) {
  ASSERT_NE(cafe, nullptr);
  bool result = true;
  seen_t seen = Run(
      [&](HWND dialog) {
        Tap(dialog, IDC_CONVERT_TRANSLITERATE);
        seen.list_enabled_after_transliterate = Enabled(dialog, IDC_CONVERT_TABLES);
        Tap(dialog, IDC_CONVERT_CAPITALIZE_ALL);
        seen.list_enabled_after_capitalise = Enabled(dialog, IDC_CONVERT_TABLES);
        Tap(dialog, IDCANCEL);
      },
      result);
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ(seen.checked, 0);
  EXPECT_TRUE(seen.transliterate_enabled);
  EXPECT_FALSE(seen.list_enabled);
  EXPECT_EQ(seen.tables, (std::vector<std::wstring>{L"Alpha", L"Other", L"Beta"}));
  // Index 2 is Beta. Alpha matches the user's language too but comes earlier, so the last match is
  // the one selected.
  EXPECT_EQ(seen.selected, 2);
  EXPECT_TRUE(seen.list_enabled_after_transliterate);
  EXPECT_FALSE(seen.list_enabled_after_capitalise);
  // Cancel converts nothing.
  EXPECT_FALSE(result);
  EXPECT_EQ(Shown(*cafe), L"Café Müller");
  EXPECT_EQ(MapModified, 0);
}

TEST_F(ConvertLabelsDialog, OkConvertsEveryLabelOfTheMap) {
  ASSERT_NE(cafe, nullptr);
  struct Case {
    int tap;
    const wchar_t *expected;
  };
  // A tap of -1 leaves the dialog as it opened, on upper case. The transliterating case taps no
  // table, so it uses the preselected Beta, where ü becomes ue.
  for (const Case &c : {Case{-1, L"CAFÉ MÜLLER"}, Case{IDC_CONVERT_TRANSLITERATE, L"Cafe Mueller"},
                        Case{IDC_CONVERT_LOWER, L"café müller"}}) {
    SCOPED_TRACE(c.tap);
    // Reloads the map for this case, so the label starts as "Café Müller" again and MapModified as
    // 0, instead of carrying over the previous conversion.
    SetUp();
    bool result = false;
    seen_t seen = Run(
        [&](HWND dialog) {
          if (c.tap >= 0) Tap(dialog, c.tap);
          Tap(dialog, IDOK);
        },
        result);
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.ended);
    EXPECT_TRUE(result);
    EXPECT_EQ(Shown(*cafe), c.expected);
    EXPECT_EQ(MapModified, 1);
  }
}

}  // namespace
