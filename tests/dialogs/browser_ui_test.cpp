// The file browser over a fixture folder under the current drive's root, through "Add File"
// (command 32901) and through BrowseForFile with the pick-any flag.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "formats/add_file_win32.h"
#include "formats/map_loading.h"
#include "model/map_data.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "shell/shell_win32.h"
#include "ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace dialogs_ui;

HTREEITEM Next(HWND tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

std::wstring Name(HWND tree, HTREEITEM item, int *children = nullptr, int *image = nullptr) {
  wchar_t text[261] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_IMAGE;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = 261;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  if (children) *children = tv.cChildren;
  if (image) *image = tv.iImage;
  return text;
}

std::vector<std::wstring> Children(HWND tree, HTREEITEM item) {
  std::vector<std::wstring> names;
  for (HTREEITEM c = Next(tree, TVGN_CHILD, item); c; c = Next(tree, TVGN_NEXT, c)) names.push_back(Name(tree, c));
  return names;
}

HTREEITEM Child(HWND tree, HTREEITEM parent, const std::wstring &name) {
  HTREEITEM found = nullptr;
  WaitUntil([&] {
    for (HTREEITEM c = Next(tree, TVGN_CHILD, parent); c; c = Next(tree, TVGN_NEXT, c))
      if (Name(tree, c) == name) found = c;
    return found != nullptr;
  });
  return found;
}

RECT ItemRect(HWND tree, HTREEITEM item) {
  RECT r{};
  std::memcpy(&r, &item, sizeof item);  // the request takes the item in the rectangle
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  return r;
}

// A tap on the item's plus or minus button.
void TapButton(HWND tree, HTREEITEM item) {
  const RECT r = ItemRect(tree, item);
  TVHITTESTINFO hit{};
  hit.pt.y = (r.top + r.bottom) / 2;
  for (hit.pt.x = r.left; hit.pt.x >= 0; --hit.pt.x) {
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.flags & TVHT_ONITEMBUTTON) break;
  }
  const LPARAM where = MAKELPARAM(hit.pt.x, hit.pt.y);
  PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(tree, WM_LBUTTONUP, 0, where);
}

bool IsOpen(HWND tree, HTREEITEM item) {
  return (SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Two taps of the stylus on the item, through the system's input.
void DoubleTap(HWND tree, HTREEITEM item) {
  const RECT r = ItemRect(tree, item);
  POINT screen{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tree, &screen);
  SetCursorPos(screen.x, screen.y);
  INPUT taps[4] = {};
  const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
  for (int i = 0; i < 4; ++i) {
    taps[i].type = INPUT_MOUSE;
    taps[i].mi.dwFlags = flags[i];
  }
  SendInput(4, taps, sizeof(INPUT));
}

class FileBrowser : public MainWindowTest {
 protected:
  void SetUp() override {
    // "\" is the root of the current drive: the prefix's C:, where the fixture can live.
    GetCurrentDirectoryW(MAX_PATH, saved_dir_);
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    name_ = L"trova_browser_" + std::to_wstring(GetCurrentProcessId());
    root_ = fs::path(L"C:\\") / name_;
    docs_ = root_ / L"My Documents";
    std::error_code ignored;
    fs::remove_all(root_, ignored);  // left by a run that did not end
    fs::create_directories(docs_ / L"Empty");
    fs::copy_file(SharedDataPath("img/town.mp"), docs_ / L"map.MP");
    // A read-only source makes a read-only copy, which the clean-up could not remove.
    fs::permissions(docs_ / L"map.MP", fs::perms::owner_write, fs::perm_options::add);
    fs::copy_file(WindowsPath(TROVA_MARKER_TOOL), docs_ / L"tool.EXE");
  }
  void TearDown() override {
    SetCurrentDirectoryW(saved_dir_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Opens the root and then the fixture folder; the fixture's item.
  HTREEITEM OpenFixture(HWND tree) {
    HTREEITEM root = Next(tree, TVGN_ROOT, nullptr);
    EXPECT_EQ(Name(tree, root), L"\\");
    TapButton(tree, root);
    HTREEITEM fixture = Child(tree, root, name_);
    EXPECT_NE(fixture, nullptr);
    return fixture;
  }
  wchar_t saved_dir_[MAX_PATH] = {};
  std::wstring name_;
  fs::path root_, docs_;
};

TEST_F(FileBrowser, AddFileJoinsTheDoubleTappedFileAndStartsProgramsInPlace) {
  const size_t polylines = TheMap.lists[kKindPolyline].objects.size();
  struct seen_t {
    bool found = false;
    std::vector<std::wstring> docs, docs_again;
    int empty_children = -1, tool_image = -1;
    bool tool_ran = false, open_after_tool = false, ended = false;
    std::wstring tool_line;
  } seen;
  RunCommand(kCmdAddFile, [&](DWORD ui) {
    HWND dialog = WaitForDialog(ui, L"Dialog");
    if (!dialog) return;
    seen.found = true;
    HWND tree = GetDlgItem(dialog, IDC_BROWSER_TREE);
    HTREEITEM fixture = OpenFixture(tree);
    TapButton(tree, fixture);
    HTREEITEM docs = Child(tree, fixture, L"My Documents");
    TapButton(tree, docs);
    Child(tree, docs, L"tool.EXE");
    seen.docs = Children(tree, docs);
    // An empty folder loses its button once opened.
    HTREEITEM empty = Child(tree, docs, L"Empty");
    TapButton(tree, empty);
    WaitUntil([&] {
      Name(tree, empty, &seen.empty_children);
      return seen.empty_children == 0;
    });
    // A program starts, with its path alone, and the browser stays.
    HTREEITEM tool = Child(tree, docs, L"tool.EXE");
    Name(tree, tool, nullptr, &seen.tool_image);
    DoubleTap(tree, tool);
    const fs::path marker = docs_ / L"tool.EXE.ran";
    seen.tool_ran = WaitUntil([&] { return fs::exists(marker) && fs::file_size(marker) > 0; });
    if (seen.tool_ran) {
      std::ifstream in(marker, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      seen.tool_line.assign(reinterpret_cast<const wchar_t *>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }
    seen.open_after_tool = IsWindow(dialog) != 0;
    // Closed and opened again, the folder is read afresh.
    TapButton(tree, docs);
    WaitUntil([&] { return !IsOpen(tree, docs); });
    std::ofstream(docs_ / L"added.mp") << "";
    TapButton(tree, docs);
    Child(tree, docs, L"added.mp");
    seen.docs_again = Children(tree, docs);
    DoubleTap(tree, Child(tree, docs, L"map.MP"));
    seen.ended = Ended(dialog, ui);
  });
  WaitForLoaderThread();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.docs, (std::vector<std::wstring>{L"Empty", L"map.MP", L"tool.EXE"}));
  EXPECT_EQ(seen.empty_children, 0);
  EXPECT_EQ(seen.tool_image, 2);
  EXPECT_TRUE(seen.tool_ran);
  // No arguments: the command line the system makes from the program's path alone.
  const size_t name = seen.tool_line.rfind(L"tool.EXE");
  ASSERT_NE(name, std::wstring::npos) << seen.tool_line;
  const std::wstring rest = seen.tool_line.substr(name + 8);
  EXPECT_TRUE(rest.empty() || rest == L"\"") << seen.tool_line;
  EXPECT_TRUE(seen.open_after_tool);
  // Read afresh: the file made meanwhile and the program's mark are there.
  EXPECT_EQ(seen.docs_again,
            (std::vector<std::wstring>{L"added.mp", L"Empty", L"map.MP", L"tool.EXE", L"tool.EXE.ran"}));
  EXPECT_TRUE(seen.ended);
  // Joined: the town's polylines twice, and the file among the map's sources.
  EXPECT_EQ(TheMap.lists[kKindPolyline].objects.size(), 2 * polylines);
  bool listed = false;
  for (const file_ref_t &f : TheMap.source_files)
    listed |= std::u16string(f.name.c_str()) == u"\\" + std::u16string(reinterpret_cast<const char16_t *>(name_.c_str())) + u"\\My Documents\\map.MP";
  EXPECT_TRUE(listed);
  ReloadTown();
}

TEST_F(FileBrowser, PickAnyReturnsAFolder) {
  wchar_t path[kMapPathUnits] = L"unchanged";
  int chosen = -1;
  bool ended = false;
  Run([&] { chosen = BrowseForFile(MainWindow, nullptr, path, 1); },
      [&](DWORD ui) {
        HWND dialog = WaitForDialog(ui, L"Dialog");
        if (!dialog) return;
        HWND tree = GetDlgItem(dialog, IDC_BROWSER_TREE);
        DoubleTap(tree, OpenFixture(tree));
        ended = Ended(dialog, ui);
      });
  EXPECT_TRUE(ended);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(std::wstring(path), L"\\" + name_);
}

TEST_F(FileBrowser, NothingChosenLeavesThePath) {
  wchar_t path[kMapPathUnits] = L"unchanged";
  int chosen = -1;
  Run([&] { chosen = BrowseForFile(MainWindow, nullptr, path, 0); },
      [&](DWORD ui) {
        // Done (IDOK) without a double-tap chooses nothing.
        HWND dialog = WaitForDialog(ui, L"Dialog");
        if (dialog) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        Ended(dialog, ui);
      });
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(std::wstring(path), L"unchanged");
}

}  // namespace
