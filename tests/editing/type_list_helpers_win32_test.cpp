// The code field and the type list's sort callback on real controls.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/actions/type_list_helpers.h"
#include "editing/actions/type_list_helpers_win32.h"
#include "resource_ids.h"

namespace {

// A plain top-level window holding the code field and a two-column report list.
class TypeFieldWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the list view class; without it, creating the WC_LISTVIEWW window below can fail.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    window = CreateWindowExW(0, L"STATIC", L"types", WS_OVERLAPPED, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(window);
    // For a child window the menu argument is the control ID. The tests hand ShowTypeCode and
    // ReadTypeCodeField only the parent window, so the field needs this ID to be found.
    field = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 100, 20, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CHANGE_TYPE_CODE)), nullptr, nullptr);
    list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 30, 240, 200, window, nullptr, nullptr,
                           nullptr);
    ASSERT_TRUE(field && list);
    // A report list shows a subitem only under an existing column, so both are made before rows
    // are added.
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNW column{};
      column.mask = LVCF_WIDTH;
      column.cx = 100;
      ListView_InsertColumn(list, c, &column);
    }
  }
  void TearDown() override {
    // Destroying the parent also destroys the field and the list. The sort settings are globals
    // and must be reset separately.
    DestroyWindow(window);
    TypeListSortColumn = -1;
    TypeListSortAscending = true;
  }
  std::wstring FieldText() const {
    wchar_t text[64] = {};
    GetWindowTextW(field, text, 64);
    return text;
  }
  // Appends at the current count. Inserting sets only the first column, so the name is written to
  // the new row afterwards; the casts are there because the API takes non-const text.
  void AddRow(const wchar_t *code, const wchar_t *name) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t *>(code);
    const int row = ListView_InsertItem(list, &item);
    ListView_SetItemText(list, row, 1, const_cast<wchar_t *>(name));
  }
  // Reads the cells in their current row order, which is what a sort changes.
  std::vector<std::wstring> Column(int c) const {
    std::vector<std::wstring> out;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
      wchar_t text[64] = {};
      ListView_GetItemText(list, row, c, text, 64);
      out.push_back(text);
    }
    return out;
  }
  HWND window = nullptr, field = nullptr, list = nullptr;
};

TEST_F(TypeFieldWindow, ShowLeavesWhatReadsAndWritesHexOtherwise) {
  SetWindowTextW(field, L"47");
  ShowTypeCode(window, 47);
  EXPECT_EQ(FieldText(), L"47");
  // An empty field does not read as a code, so 5 is written as hex and then read back through the
  // same control.
  SetWindowTextW(field, L"");
  ShowTypeCode(window, 5);
  EXPECT_EQ(FieldText(), L"0x05");
  uint16_t code = 0;
  EXPECT_TRUE(ReadTypeCodeField(window, code));
  EXPECT_EQ(code, 5);
  SetWindowTextW(field, L"x12");
  EXPECT_FALSE(ReadTypeCodeField(window, code));
}

TEST_F(TypeFieldWindow, SortsRowsByTheChosenColumnBothWays) {
  // The rows start out unsorted by either column, so each sort below has to move something.
  AddRow(L"0x0002", L"Roads");
  AddRow(L"0x0001", L"Road");
  AddRow(L"0x0003", L"Alley");
  TypeListSortColumn = 1;
  // ListView_SortItemsEx passes row indexes to the callback, not item data, so the list handle
  // goes along as the extra argument for fetching the cell texts.
  ListView_SortItemsEx(list, CompareTypeListRows, reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"Alley", L"Road", L"Roads"}));
  TypeListSortAscending = false;
  ListView_SortItemsEx(list, CompareTypeListRows, reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"Roads", L"Road", L"Alley"}));
  TypeListSortColumn = 0;
  TypeListSortAscending = true;
  // The previous sort left the codes as 2, 1, 3, so this one must reorder them.
  ListView_SortItemsEx(list, CompareTypeListRows, reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"0x0001", L"0x0002", L"0x0003"}));
}

}  // namespace
