// The file browser (dialog 676): the device's folders as a tree under one root "\", each folder
// read when it opens and forgotten when it closes. Kept alone in its file: tests that need no
// browser stand in for BrowseForFile.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/file_browser.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace {

// The chosen path; empty when nothing was chosen. Set afresh by every BrowseForFile.
wchar_t BrowserResult[kBrowserPathUnits + 1];
bool BrowserPickAny = false;

// Posted after a folder closed: its children go once the tree has finished the closing.
constexpr UINT kForgetChildren = WM_APP + 1;

// Steps the error box names.
enum : int { kStepEnumerate = 187, kStepRoots = 241, kStepImages = 300, kStepTree = 547 };

struct browser_state_t {
  HWND tree = nullptr;
  HIMAGELIST images = nullptr;
};

void ErrorBox(int step) {
  char caption[64], text[96];
  std::snprintf(caption, sizeof caption, "An %ld error occured.", static_cast<long>(GetLastError()));
  std::snprintf(text, sizeof text, "Generic, Line=%d, File=%s", step, ".\\FileBrowserDialog");
  MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), MB_OK | MB_ICONWARNING);
}

void SetItemImages(HWND tree, HTREEITEM item, int image) {
  TVITEMW tv{};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.hItem = item;
  tv.iImage = tv.iSelectedImage = image;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

void SetHasChildren(HWND tree, HTREEITEM item, bool has) {
  TVITEMW tv{};
  tv.mask = TVIF_CHILDREN;
  tv.hItem = item;
  tv.cChildren = has ? 1 : 0;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

// False when the tree refused the item; "." and ".." are passed over as done.
bool InsertEntry(HWND tree, HTREEITEM parent, const wchar_t *name, bool folder, bool *inserted) {
  const int image = BrowserEntryImage(AsU16(name), folder);
  if (image == kBrowserSkipped) return true;
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_SORT;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  insert.item.pszText = const_cast<wchar_t *>(name);
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.cChildren = folder ? 1 : 0;
  if (!SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert))) return false;
  *inserted = true;
  return true;
}

std::u16string ItemName(HWND tree, HTREEITEM item, int *image = nullptr) {
  wchar_t text[261] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_IMAGE;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = 261;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  if (image) *image = tv.iImage;
  return AsU16(text);
}

std::u16string ItemPath(HWND tree, HTREEITEM item) {
  std::vector<std::u16string> names;
  for (HTREEITEM at = item; at; at = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT,
                                                                            reinterpret_cast<LPARAM>(at))))
    names.insert(names.begin(), ItemName(tree, at));
  return BrowserItemPath(names);
}

void DeleteChildren(HWND tree, HTREEITEM item) {
  while (HTREEITEM child = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))))
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
}

void OpenFolder(HWND tree, HTREEITEM item) {
  SetItemImages(tree, item, kBrowserOpenFolder);
  DeleteChildren(tree, item);
  const std::u16string pattern = BrowserFolderPattern(ItemPath(tree, item));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(AsWide(pattern.c_str()), &found);
  bool inserted = false;
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND) ErrorBox(kStepEnumerate);
  } else {
    do {
      if (!InsertEntry(tree, item, found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       &inserted))
        break;
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // A folder with nothing but "." and ".." has nothing to open either.
  if (!inserted) SetHasChildren(tree, item, false);
}

void CloseFolder(HWND tree, HTREEITEM item) {
  DeleteChildren(tree, item);
  // The tree forgets the button with the last child; the folder is read again when it opens.
  SetHasChildren(tree, item, true);
  TVITEMW tv{};
  tv.mask = TVIF_STATE;
  tv.hItem = item;
  tv.stateMask = TVIS_EXPANDEDONCE;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

// True when the tap was taken (the tree then does not open or close the item).
bool OnDoubleTap(HWND dialog, HWND tree) {
  const DWORD at = GetMessagePos();
  TVHITTESTINFO hit{};
  hit.pt = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  ScreenToClient(tree, &hit.pt);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (!item) return false;
  int image = 0;
  ItemName(tree, item, &image);
  const std::u16string path = ItemPath(tree, item);
  switch (BrowserDoubleTap(image, BrowserPickAny, path.size())) {
    case browser_tap_t::start_program: {
      // The path is the program itself: nothing of it is read as a command line.
      STARTUPINFOW start{};
      start.cb = sizeof start;
      PROCESS_INFORMATION process{};
      if (CreateProcessW(AsWide(path.c_str()), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                         &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
      }
      return true;
    }
    case browser_tap_t::choose:
      path.copy(AsU16(BrowserResult), kBrowserPathUnits);
      BrowserResult[path.size()] = 0;
      EndDialog(dialog, IDOK);
      return true;
    case browser_tap_t::nothing:
      break;
  }
  return false;
}

void LayOutTree(HWND dialog, HWND tree) {
  RECT client;
  GetClientRect(dialog, &client);
  MoveWindow(tree, 0, 0, client.right, client.bottom > kMenuBarHeight ? client.bottom - kMenuBarHeight : 0, TRUE);
}

BOOL OnInitDialog(HWND dialog, browser_state_t *state) {
  SetDialogState(dialog, state);
  InitFullScreenDialog(dialog, IDM_DIALOG_MENU_BAR);
  SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR};
  SHInitDialog(&info);
  InitCommonControls();
  HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"Tree View Control",
                              WS_CHILD | WS_VISIBLE | TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS, 0, 0, 0, 0,
                              dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BROWSER_TREE)),
                              GetModuleHandleW(nullptr), nullptr);
  if (!tree) {
    ErrorBox(kStepTree);
    return FALSE;
  }
  LayOutTree(dialog, tree);
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  state->images = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, 5, 0);
  HBITMAP pictures = LoadBitmapW(program, MAKEINTRESOURCEW(IDB_BROWSER_TREE));
  if (state->images && pictures) ImageList_AddMasked(state->images, pictures, RGB(0, 255, 0));
  if (pictures) DeleteObject(pictures);
  if (!state->images || ImageList_GetImageCount(state->images) < 3) {
    ErrorBox(kStepImages);
    DestroyWindow(tree);
    return FALSE;
  }
  SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(state->images));
  // One root: the root folder of the file system (of the current drive under Wine).
  bool inserted = false;
  if (!InsertEntry(tree, nullptr, L"\\", true, &inserted) || !inserted) {
    ErrorBox(kStepRoots);
    DestroyWindow(tree);
    return FALSE;
  }
  state->tree = tree;
  return FALSE;
}

INT_PTR CALLBACK FileBrowserDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  browser_state_t *state = DialogState<browser_state_t>(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog, reinterpret_cast<browser_state_t *>(lparam));
    case WM_NOTIFY: {
      auto *header = reinterpret_cast<NMHDR *>(lparam);
      if (!state || !state->tree || header->hwndFrom != state->tree) return FALSE;
      if (header->code == TVN_ITEMEXPANDINGW) {
        auto *note = reinterpret_cast<NMTREEVIEWW *>(lparam);
        if (note->action & TVE_EXPAND) OpenFolder(state->tree, note->itemNew.hItem);
        else if (note->action & TVE_COLLAPSE) SetItemImages(state->tree, note->itemNew.hItem, kBrowserClosedFolder);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, FALSE);
        return TRUE;
      }
      if (header->code == TVN_ITEMEXPANDEDW) {
        auto *note = reinterpret_cast<NMTREEVIEWW *>(lparam);
        if (note->action & TVE_COLLAPSE)
          PostMessageW(dialog, kForgetChildren, 0, reinterpret_cast<LPARAM>(note->itemNew.hItem));
        return TRUE;
      }
      if (header->code == NM_DBLCLK) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, OnDoubleTap(dialog, state->tree) ? TRUE : FALSE);
        return TRUE;
      }
      return FALSE;
    }
    case kForgetChildren: {
      auto *item = reinterpret_cast<HTREEITEM>(lparam);
      if (state && state->tree &&
          !(SendMessageW(state->tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED))
        CloseFolder(state->tree, item);
      return TRUE;
    }
    case WM_SIZE:
      if (state && state->tree) LayOutTree(dialog, state->tree);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) SHFullScreen(dialog, SHFS_HIDESIPBUTTON);
      EndDialog(dialog, LOWORD(wparam));
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_DESTROY:
      if (state && state->tree) DestroyWindow(state->tree);
      if (state && state->images) ImageList_Destroy(state->images);
      if (state) *state = browser_state_t{};
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int BrowseForFile(HWND owner, HINSTANCE, wchar_t *path, int mode) {
  BrowserResult[0] = 0;
  BrowserPickAny = mode != 0;
  browser_state_t state;
  if (!owner) owner = MainWindow;
  const INT_PTR result =
      LanguageDialogBoxParam(IDD_FILE_BROWSER, owner, GuardedDialogProc<FileBrowserDlgProc>,
                             reinterpret_cast<LPARAM>(&state));
  if (owner) SetForegroundWindow(owner);
  if (!Confirmed(result) || BrowserResult[0] == 0) return 0;
  lstrcpynW(path, BrowserResult, kBrowserPathUnits + 1);
  return 1;
}
