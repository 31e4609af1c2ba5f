/*
 * Connects two lists of recent texts to combo boxes: loading reads a list and fills its box, while
 * adding changes the list alone and leaves the box as it is.
 */
#include "shell/recent_combo_win32.h"

#include "platform/win32/wide_text.h"
#include "shell/recent_list.h"

namespace {

void FillRecentCombo(const recent_list_t &list, HWND combo) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // Each text goes in at index 0, which reverses the order: the list A, B, C shows as C, B, A.
  for (size_t i = 0; i < list.size() && i < kRecentShown; ++i)
    SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(AsWide(list[i].c_str())));
}

// An empty list leaves the present contents of the box alone.
void LoadRecentCombo(recent_list_t &list, HWND combo) {
  list.Load();
  if (list.size()) FillRecentCombo(list, combo);
}

}  // namespace

void LoadRecentPlaces(HWND combo) { LoadRecentCombo(RecentPlaces, combo); }
void LoadRecentAddresses(HWND combo) { LoadRecentCombo(RecentAddresses, combo); }
void AddRecentPlace(const char16_t *text) { RecentPlaces.Add(text); }
void AddRecentAddress(const char16_t *text) { RecentAddresses.Add(text); }
