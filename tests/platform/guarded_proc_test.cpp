// The exception guard over real procedures under Wine: a procedure of each kind throws through
// the test hook, a second thread reads the box the real user interface shows and presses OK.
#include "platform/win32/guarded_proc.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "editing/editing_services.h"
#include "editing/undo_history.h"
#include "formats/file_types.h"
#include "formats/garmin/img_loader.h"
#include "formats/message_log.h"
#include "foundation/settings.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/post_load.h"
#include "model/type_set.h"
#include "platform/system_codepage.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "support/test_paths.h"
#include "support/ui_windows.h"
#include "view/drawing_resources.h"
#include "view/map_window_win32.h"
#include "view/modes/mouse_modes.h"
#include "view/view_services.h"
#include "view/scales.h"
#include "view/view_state.h"
#include "view/view_win32.h"

namespace {

// The static text of a message box.
constexpr int kBoxTextId = 0xFFFF;
// A message no procedure of the program knows, posted to make one throw.
constexpr UINT kThrowMessage = WM_APP + 0x2A;

// The guard words the two differently: running out of memory announces that the application will
// close, any other exception is reported as a failed action.
enum class thrown_t { out_of_memory, other };

// What the hook throws at: one message of one window (null: of any window), or with message 0
// the next GuardedCall. One shot.
struct armed_t {
  std::atomic<bool> on{false};
  HWND window = nullptr;
  UINT message = 0;
  thrown_t thrown = thrown_t::other;
} Armed;

// The flag is set last, so a hook that sees it on finds the other fields already filled in.
void Arm(thrown_t thrown, HWND window, UINT message) {
  Armed.window = window;
  Armed.message = message;
  Armed.thrown = thrown;
  Armed.on = true;
}

void ThrowingHook(HWND window, UINT message) {
  if (!Armed.on || message != Armed.message || (Armed.window && window != Armed.window)) return;
  // Disarmed before the throw: the report box runs its own message loop, and messages handled
  // there must not throw again.
  Armed.on = false;
  // Three megabytes requested and one free, which the box shows as 3.000 and 1.000 MB.
  if (Armed.thrown == thrown_t::out_of_memory) throw COutOfMemory(3 * 1048576, 1048576);
  throw std::runtime_error("no such page");
}

// The text before any wrapping; the runtime_error's message stands between the fixed words and the
// full stop.
const wchar_t *ExpectedBox(thrown_t thrown) {
  return thrown == thrown_t::out_of_memory
             ? L"Not enough free memory:\n 3.000 MB are requested.\n 1.000 MB are free (but may be highly "
               L"fragmented).\n\nThe application will close."
             : L"The action failed:\n no such page.";
}

// The second thread: runs `before`, then reads and closes every "TROVA" box of the test's
// thread, running `after` once the first is closed, until Finish.
class BoxWatcher {
 public:
  // Must be constructed on the thread whose boxes are to be watched, since its id is taken here.
  explicit BoxWatcher(std::function<void()> before = nullptr, std::function<void()> after = nullptr)
      : ui_(GetCurrentThreadId()), thread_([this, before, after] { Watch(before, after); }) {}
  // The texts of the boxes that were shown.
  std::vector<std::wstring> Finish() {
    done_ = true;
    // The watcher reads window texts of this thread, which this thread must answer.
    while (!ended_) {
      // PeekMessageW also lets messages sent from the other thread through, which is what the
      // watcher's text reads wait for.
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(5);
    }
    thread_.join();
    return texts_;
  }

 private:
  void Watch(const std::function<void()> &before, const std::function<void()> &after) {
    if (before) before();
    bool first = true;
    // Each pass counts as 20 ms, so the watcher gives up after about ten seconds even if Finish is
    // not called.
    for (int waited = 0; !done_ && waited < 10000; waited += 20) {
      HWND box = trova_test::WaitForThreadWindow(ui_, L"#32770", L"TROVA", 20);
      if (!box) continue;
      texts_.push_back(trova_test::ControlText(box, kBoxTextId));
      // Posted, not sent, so that this thread does not wait inside the box's procedure.
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      // Waits until the box is gone, for up to five seconds, or the next pass would find it again
      // and record it twice.
      for (int gone = 0; IsWindow(box) && gone < 5000; gone += 10) Sleep(10);
      if (first && after) after();
      first = false;
    }
    // From here on no text is read across threads, so Finish can stop pumping and join without a
    // deadlock.
    ended_ = true;
  }
  const DWORD ui_;
  std::atomic<bool> done_{false};
  std::atomic<bool> ended_{false};
  std::vector<std::wstring> texts_;
  // Declared last on purpose: members are initialised in this order, and the new thread uses the
  // ones above at once.
  std::thread thread_;
};

// What a row found after the failure.
struct outcome_t {
  // The window concerned still existed after the report was closed.
  bool lives = false;
  // A later message or call got the procedure's real answer, not a default one.
  bool next_handled = false;
};

// A cheap fingerprint of the map: object counts, bounds, first label, modified flag and undo
// length. It shows that a failed action left these alone, without comparing every object.
struct map_snapshot_t {
  size_t objects[3];
  rect_t bounds;
  std::u16string first_label;
  uint8_t modified;
  size_t undo;
  bool operator==(const map_snapshot_t &o) const {
    return objects[0] == o.objects[0] && objects[1] == o.objects[1] && objects[2] == o.objects[2] &&
           bounds.x0 == o.bounds.x0 && bounds.y0 == o.bounds.y0 && bounds.x1 == o.bounds.x1 &&
           bounds.y1 == o.bounds.y1 && first_label == o.first_label && modified == o.modified && undo == o.undo;
  }
};

map_snapshot_t SnapshotMap() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  map_snapshot_t s{};
  for (int k = 0; k < 3; ++k) s.objects[k] = TheMap.lists[k].objects.size();
  s.bounds = TheMap.bounds;
  // Copied, so the snapshot does not depend on the item living on; with no first item the label
  // stays empty.
  if (TheMap.first_in_file) s.first_label = TheMap.first_in_file->label.c_str();
  s.modified = MapModified;
  s.undo = UndoList.size();
  return s;
}

// ---- The procedures of each kind ---------------------------------------------------------

HWND Main = nullptr;

// The main window's own answer to WM_SIZING is 1; DefWindowProc's is 0.
bool MainWindowAnswers() {
  RECT r{0, 0, 240, 294};
  return IsWindow(Main) && SendMessageW(Main, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r)) == 1;
}

// The watcher must be running before the message is sent, because SendMessageW returns only after
// the report box has been closed by it.
outcome_t MainWindowMessage(thrown_t thrown, std::unique_ptr<BoxWatcher> &watcher) {
  watcher = std::make_unique<BoxWatcher>();
  Arm(thrown, Main, kThrowMessage);
  SendMessageW(Main, kThrowMessage, 0, 0);
  return {IsWindow(Main) != 0, MainWindowAnswers()};
}

// A close that fails before the save question is answered leaves the window, and the map, open.
outcome_t MainWindowClose(thrown_t thrown, std::unique_ptr<BoxWatcher> &watcher) {
  watcher = std::make_unique<BoxWatcher>();
  Arm(thrown, Main, WM_CLOSE);
  SendMessageW(Main, WM_CLOSE, 0, 0);
  MSG quit;
  // Removes a WM_QUIT from the queue as well as detecting it; left there, it would end the message
  // loops of the following rows.
  const bool quitting = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  return {IsWindow(Main) != 0 && !quitting, MainWindowAnswers()};
}

// The first press throws. The second stroke moves from x 100 to 130 in drag mode, chosen in the
// suite's set-up, so a changed scroll_x proves that the window handles the mouse again. The view
// stays scrolled, which the map snapshot does not cover.
outcome_t MapWindowTap(thrown_t thrown, std::unique_ptr<BoxWatcher> &watcher) {
  watcher = std::make_unique<BoxWatcher>();
  Arm(thrown, MapWindow, WM_LBUTTONDOWN);
  SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  // The next stylus stroke drags the map.
  const int32_t x = TheView.scroll_x;
  SendMessageW(MapWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  SendMessageW(MapWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 110));
  SendMessageW(MapWindow, WM_LBUTTONUP, 0, MAKELPARAM(130, 110));
  return {IsWindow(MapWindow) != 0, TheView.scroll_x != x};
}

// ShowMessageLog does not return while the dialog is open, so both steps are driven from the
// watcher's thread: `before` posts the message that throws, `after` closes the dialog once the
// report is gone.
outcome_t MessageLogDialog(thrown_t thrown, std::unique_ptr<BoxWatcher> &watcher) {
  outcome_t out;
  const DWORD ui = GetCurrentThreadId();
  HWND dialog = nullptr;
  // The dialog does not exist yet, so the hook is armed for any window and relies on the message
  // being unique.
  Arm(thrown, nullptr, kThrowMessage);
  watcher = std::make_unique<BoxWatcher>(
      [&] {
        dialog = trova_test::WaitForThreadWindow(ui, L"#32770", L"Message Log");
        if (dialog) PostMessageW(dialog, kThrowMessage, 0, 0);
      },
      [&] {
        out.lives = IsWindow(dialog) != 0;
        // Close is the dialog's own command: the dialog ends only if its procedure answers.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      });
  ShowMessageLog();
  // The first test guards against a dialog that was never found, whose null handle would otherwise
  // pass as closed.
  out.next_handled = dialog && !IsWindow(dialog);
  return out;
}

std::vector<UINT> SheetCalls;

int CALLBACK SheetCallback(HWND, UINT message, LPARAM) {
  return GuardedCall(0, [&] {
    // Recorded inside the guarded body, so a call that throws on entry leaves no entry.
    SheetCalls.push_back(message);
    return 0;
  });
}

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

struct page_template_t {
  // A template for an empty dialog: the three zero words after it stand for no menu, the default
  // window class and no title.
  DLGTEMPLATE dialog;
  WORD menu, window_class, title;
};

// The sheet is modal, so the watcher cancels it after the report box is closed; finding it at all
// shows that it survived the failed callback.
outcome_t PropertySheetCallback(thrown_t thrown, std::unique_ptr<BoxWatcher> &watcher) {
  outcome_t out;
  const DWORD ui = GetCurrentThreadId();
  watcher = std::make_unique<BoxWatcher>(nullptr, [&] {
    HWND sheet = trova_test::WaitForThreadWindow(ui, L"#32770", L"Sheet");
    out.lives = sheet != nullptr;
    if (sheet) PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  // Windows wants dialog templates aligned to four bytes.
  alignas(4) static page_template_t page_template{};
  page_template.dialog.style = WS_CHILD | WS_CAPTION;
  page_template.dialog.cx = 100;
  page_template.dialog.cy = 60;
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_DLGINDIRECT;
  page.hInstance = GetModuleHandleW(nullptr);
  page.pResource = &page_template.dialog;
  page.pfnDlgProc = GuardedDialogProc<PageProc>;
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
  header.hwndParent = Main;
  header.pszCaption = L"Sheet";
  header.nPages = 1;
  header.ppsp = &page;
  header.pfnCallback = SheetCallback;
  SheetCalls.clear();
  // Message 0 arms the next GuardedCall, here the sheet's first callback, PSCB_PRECREATE. That one
  // is lost, and PSCB_INITIALIZED must still arrive.
  Arm(thrown, nullptr, 0);
  PropertySheetW(&header);
  // The call that threw is not recorded; the ones after it are.
  out.next_handled = !SheetCalls.empty() && SheetCalls.back() == PSCB_INITIALIZED;
  return out;
}

// Rows keyed by their lParam, as a list of map items is.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM) {
  // The keys are 1 to 5, so the difference cannot overflow.
  return GuardedCall(0, [&] { return static_cast<int>(a) - static_cast<int>(b); });
}

// Returns the keys in the order in which the rows are displayed.
std::vector<LPARAM> RowKeys(HWND list) {
  std::vector<LPARAM> keys;
  for (int row = 0; row < ListView_GetItemCount(list); ++row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ListView_GetItem(list, &item);
    keys.push_back(item.lParam);
  }
  return keys;
}

outcome_t ListViewSort(thrown_t thrown, std::unique_ptr<BoxWatcher> &watcher) {
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 200, 200, Main, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  for (LPARAM key : {3, 1, 4, 5, 2}) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    // Using the current count as the index appends the row, so the list starts out as 3, 1, 4, 5,
    // 2.
    item.iItem = ListView_GetItemCount(list);
    item.lParam = key;
    ListView_InsertItem(list, &item);
  }
  watcher = std::make_unique<BoxWatcher>();
  // The first comparison of the coming sort throws. The order that sort leaves is not checked,
  // since one comparison gave no true answer.
  Arm(thrown, nullptr, 0);
  ListView_SortItems(list, CompareRows, 0);
  outcome_t out{IsWindow(list) != 0, false};
  // Nothing was lost, and the next sort orders every row.
  ListView_SortItems(list, CompareRows, 0);
  out.next_handled = RowKeys(list) == std::vector<LPARAM>{1, 2, 3, 4, 5};
  DestroyWindow(list);
  return out;
}

bool HasPage(const std::vector<system_codepage_t> &pages, const char16_t *number) {
  for (const system_codepage_t &page : pages)
    if (page.number == number) return true;
  return false;
}

// The first enumeration is cut short by the throw and must return fewer pages than the second,
// which runs undisturbed and has to include 1252.
outcome_t CodePageEnumeration(thrown_t thrown, std::unique_ptr<BoxWatcher> &watcher) {
  watcher = std::make_unique<BoxWatcher>();
  Arm(thrown, nullptr, 0);
  const std::vector<system_codepage_t> stopped = SupportedSystemCodePages();
  const std::vector<system_codepage_t> pages = SupportedSystemCodePages();
  return {IsWindow(Main) && stopped.size() < pages.size(), HasPage(pages, u"1252")};
}

class GuardedProcedures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OpenSettingsKey();
    WriteSettingBool(u"ShowMiniMap", false);
    InitCommonControls();
    CreateGdiObjects();
    CreateMapDrawingResources();
    // The table is built before the set is registered, and its resources are created last because
    // they number the finished records.
    BuildGarminTypeTable();
    RegisterGarminTypeSet();
    CreateTypeSetResources(GarminTypeSet);
    ASSERT_TRUE(RegisterMainWindowClass(GetModuleHandleW(nullptr)));
    Main = CreateWindowExW(0, kMainWindowClass, L"TROVA", WS_VISIBLE, 0, 0, 240, 294, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(Main, nullptr);
    MainWindow = Main;
    ASSERT_TRUE(CreateMapWindow(Main, GetModuleHandleW(nullptr)));
    ASSERT_TRUE(InitMouseModes());
    SetMouseMode(kDragMode);

    // A real map, loaded as a user's file is and swapped in.
    const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData("img/town.img"));
    // The file is loaded into a map of its own and exchanged with TheMap under MapLock, so the
    // windows do not see it half loaded.
    std::unique_ptr<CMapLoader> loader(CreateGarminImgLoader());
    map_data_t loaded;
    ASSERT_EQ(LoadIntoMap(loaded, bytes.data(), bytes.size(), u"town.img", *loader), kLoadDone);
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      SwapMapData(TheMap, loaded);
    }
    ZoomFullMap();
    ZoomAround(TheView.scale / 4, 120, 134, true);
    // Installed after the set-up; it lets every message pass until Arm is called.
    GuardedProcTestHook = ThrowingHook;
  }
  static void TearDownTestSuite() {
    GuardedProcTestHook = nullptr;
    MapModified = 0;
    DestroyWindow(Main);
    MainWindow = Main = nullptr;
    MSG quit;
    // Takes away a quit message left by destroying the main window, which would end the message
    // loop of a later test.
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
};

// Seven procedures fail in two ways each, fourteen runs in one process. The runs share the windows
// and the map, so damage done by one would also show in those after it.
TEST_F(GuardedProcedures, EveryKindShowsTheReportLivesAndAnswersTheNextMessage) {
  struct kind_t {
    const char *name;
    outcome_t (*run)(thrown_t, std::unique_ptr<BoxWatcher> &);
  } kinds[] = {
      {"main window", MainWindowMessage},
      {"main window closing", MainWindowClose},
      {"map window", MapWindowTap},
      {"dialog", MessageLogDialog},
      {"property-sheet callback", PropertySheetCallback},
      {"list-view sort callback", ListViewSort},
      {"enumeration callback", CodePageEnumeration},
  };
  const map_snapshot_t before = SnapshotMap();
  // With an empty map the later comparisons would prove little.
  ASSERT_GT(before.objects[0] + before.objects[1] + before.objects[2], 0u);
  for (const kind_t &kind : kinds) {
    for (thrown_t thrown : {thrown_t::out_of_memory, thrown_t::other}) {
      const std::string what = std::string(kind.name) + (thrown == thrown_t::out_of_memory ? ", out of memory" : ", error");
      std::unique_ptr<BoxWatcher> watcher;
      const outcome_t out = kind.run(thrown, watcher);
      // Collected before the checks, so that the thread has been joined even if an assertion
      // leaves the test.
      const std::vector<std::wstring> boxes = watcher->Finish();
      EXPECT_FALSE(Armed.on) << what << ": the procedure was reached";
      // If the procedure was not reached, the pending throw must not hit the next row.
      Armed.on = false;
      // The box may break the text into lines that fit the screen.
      ASSERT_EQ(boxes.size(), 1u) << what;
      EXPECT_TRUE(trova_test::ShownAsWrapped(boxes[0], ExpectedBox(thrown))) << what << ": " << boxes[0];
      EXPECT_TRUE(out.lives) << what;
      EXPECT_TRUE(out.next_handled) << what;
      EXPECT_TRUE(SnapshotMap() == before) << what << ": the map is unchanged";
    }
  }
}

}  // namespace
