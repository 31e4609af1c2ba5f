#pragma once
// What the pages of the object property sheet share: each page's state (its object, the text
// fields the user edited, the controls that follow the page's size), the page procedures the
// sheet puts together, and the small steps every page takes.
#include <windows.h>
#include <prsht.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "foundation/pstring.h"

struct map_object_t;

// Where a control goes when the sheet fits the page to its tabs: its right edge (or its
// bottom) keeps its distance from the page's, or the whole control moves with that edge.
enum : uint8_t { kGrowWidth = 1, kGrowHeight = 2, kMoveDown = 4, kMoveRight = 8 };
struct page_anchor_t {
  int id;
  uint8_t how;
};

struct page_state_t {
  virtual ~page_state_t() = default;
  map_object_t *object = nullptr;
  // While WM_INITDIALOG fills the controls: their notifications are not the user's.
  bool filling = true;
  // Text fields the user changed; only these are applied.
  std::set<int> edited;
  // Client size the controls were laid out for, and each anchored control's rectangle then.
  SIZE laid_out{};
  std::vector<std::pair<page_anchor_t, RECT>> anchors;
};

// Stores the state, owned by the page from then on, and notes the anchored controls.
void BeginPage(HWND page, page_state_t *state, std::initializer_list<page_anchor_t> anchors);
// WM_INITDIALOG of a page: a new state for the object the sheet gave the page.
template <class State>
State *CreatePageState(HWND page, LPARAM lparam, std::initializer_list<page_anchor_t> anchors = {}) {
  auto *state = new State;
  state->object = reinterpret_cast<map_object_t *>(reinterpret_cast<const PROPSHEETPAGEW *>(lparam)->lParam);
  BeginPage(page, state, anchors);
  return state;
}
// WM_DESTROY: the state goes.
void EndPage(HWND page);
// WM_SIZE: the anchored controls follow the page's new size.
void FollowPageSize(HWND page, const page_state_t &state);
// An edit field's EN_CHANGE: noted as edited (unless filling) and the sheet told.
void NoteEdited(HWND page, page_state_t &state, int id);
// Tells the sheet that the page changed (PSM_CHANGED), unless filling.
void NoteChanged(HWND page, const page_state_t &state);
// The field's text when the user edited it.
std::optional<pstring> EditedText(HWND page, const page_state_t &state, int id);
// Answers a page notification.
INT_PTR PageResult(HWND page, LONG_PTR result);
// A 16 x 16 icon of the program's resources on a button.
void SetButtonIcon(HWND page, int id, int icon);
void SetFieldText(HWND page, int id, const pstring &text);

// What one page does with its messages; PageMessage answers the others as every page does:
// WM_SIZE (the anchored controls follow), WM_DESTROY (the state goes) and PSN_APPLY.
template <class State>
struct page_handlers_t {
  BOOL (*init)(HWND page, LPARAM lparam);
  // WM_COMMAND; may be null.
  void (*command)(HWND page, State &state, int id, int code);
  // PSN_APPLY; false refuses, and the sheet stays open on the page. Null: nothing to apply.
  bool (*apply)(HWND page, State &state);
  // The page's other notifications; may be null.
  void (*notify)(HWND page, State &state, NMHDR *header);
};

template <class State>
INT_PTR PageMessage(const page_handlers_t<State> &handlers, HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return handlers.init(page, lparam);
  auto *state = reinterpret_cast<State *>(GetWindowLongPtrW(page, GWLP_USERDATA));
  if (!state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (handlers.command) handlers.command(page, *state, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_NOTIFY: {
      auto *header = reinterpret_cast<NMHDR *>(lparam);
      if (header->code == PSN_APPLY) {
        const bool applied = !handlers.apply || handlers.apply(page, *state);
        return PageResult(page, applied ? PSNRET_NOERROR : PSNRET_INVALID);
      }
      if (handlers.notify) handlers.notify(page, *state, header);
      return FALSE;
    }
    case WM_SIZE:
      FollowPageSize(page, *state);
      return FALSE;
    case WM_DESTROY:
      EndPage(page);
      return FALSE;
    default:
      return FALSE;
  }
}

// The waypoint, track and route pages' own commands (link, "&Show on map", their fields' edits);
// false for others. Their OK: label and comment when edited, then the map is redrawn.
bool OnWtrPageCommand(HWND page, page_state_t &state, int id, int code);
bool ApplyWtrPage(HWND page, page_state_t &state);
// Fills a report list with a table's rows (row data: the row's index) and deletes, from the
// last to the second, the columns no row used; then sizes every column.
struct text_table_t;
void FillTableList(HWND list, const text_table_t &table);

struct file_source_t;
// Fills the source text box (IDC_SOURCE_TEXT) in the fixed-pitch font, selects the target and
// scrolls its line to the sixth visible line.
void ShowSource(HWND dialog, const file_source_t &source);
// The "Source Text" dialog (120) over a file, around a byte offset or a line; no command opens it.
void ShowSourceText(HWND owner, const char16_t *path, int64_t position, bool by_line);
// The points of element `index` as text, or for a point object the position of point item
// `index`; true when something changed.
bool EditPointsAsText(HWND parent, map_object_t *object, int32_t index);

// Page procedures, each behind the exception guard when the sheet installs it.
INT_PTR CALLBACK ObjectPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK WaypointPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ElementsPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK AddressPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ExitPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK RoutingPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK TrackPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK TrackPointsPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK RoutePageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK SourcePageInit(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ExtraKeysDlgProc(HWND, UINT, WPARAM, LPARAM);
