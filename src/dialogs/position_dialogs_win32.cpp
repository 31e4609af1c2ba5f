// "Go to Position" (502) and "Rectangle Properties" (503).
#include "dialogs/position_dialogs_win32.h"

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/field_checks.h"
#include "platform/win32/guarded_proc.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"
#include "view/view_services.h"

namespace {

constexpr coordinate_kind kLatitude = coordinate_kind::latitude;
constexpr coordinate_kind kLongitude = coordinate_kind::longitude;

// The input panel comes up for a field that takes the focus and goes down after it.
void OnFieldFocus(HWND dialog, WORD code) {
  // The two notifications are mirror images: focus brings the panel button and the panel up,
  // losing it hides both. Moving from latitude to longitude therefore runs the hiding branch and
  // the showing branch in turn. Other codes, EN_CHANGE among them, fall through untouched.
  if (code == EN_SETFOCUS) {
    SHFullScreen(dialog, SHFS_SHOWSIPBUTTON);
    SHSipPreference(dialog, SIP_UP);
  } else if (code == EN_KILLFOCUS) {
    SHFullScreen(dialog, SHFS_HIDESIPBUTTON);
    SHSipPreference(dialog, SIP_DOWN);
  }
}

// Parses both fields as they stand now. The greying of OK and the OK command share this one test,
// so they cannot disagree about what counts as readable.
bool ReadPosition(HWND dialog, point_t *point) {
  return ReadPositionFields(GetItemText(dialog, IDC_GOTO_LATITUDE), GetItemText(dialog, IDC_GOTO_LONGITUDE), point);
}

INT_PTR CALLBACK GoToPositionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto *point = DialogState<point_t>(dialog);
  switch (message) {
    case WM_INITDIALOG:
      point = reinterpret_cast<point_t *>(lparam);
      InitFullScreenDialog(dialog, IDM_DIALOG_MENU_BAR);
      SetDialogState(dialog, point);
      SetItemText(dialog, IDC_GOTO_LATITUDE, CoordinateText(point->y, kLatitude));
      SetItemText(dialog, IDC_GOTO_LONGITUDE, CoordinateText(point->x, kLongitude));
      // Must follow the two texts: setting them raises EN_CHANGE, and with the state already
      // stored the handler below would enable OK for a position nobody has edited.
      EnableItem(dialog, IDOK, false);
      return TRUE;
    case WM_COMMAND: {
      // Control notifications can arrive before WM_INITDIALOG has stored the point.
      if (!point) return FALSE;
      const WORD id = LOWORD(wparam), code = HIWORD(wparam);
      // A scratch value takes the parse, so the caller's point changes only once both fields have
      // been read.
      point_t read{};
      if (id == IDC_GOTO_LATITUDE || id == IDC_GOTO_LONGITUDE) {
        OnFieldFocus(dialog, code);
        if (code == EN_CHANGE) EnableItem(dialog, IDOK, ReadPosition(dialog, &read));
        return TRUE;
      }
      if (id == IDOK) {
        // Enter can send IDOK while the button is grey; unreadable fields then leave the dialog
        // open and the point as it was.
        if (!ReadPosition(dialog, &read)) return TRUE;
        *point = read;
        return EndDialogWith(dialog, IDOK);
      }
      if (id == IDCANCEL) return EndDialogWith(dialog, IDCANCEL);
      return FALSE;
    }
  }
  return FALSE;
}

bool ReadRectangle(HWND dialog, rect_t *rect) {
  return ReadRectangleFields(GetItemText(dialog, IDC_RECT_WEST), GetItemText(dialog, IDC_RECT_SOUTH),
                             GetItemText(dialog, IDC_RECT_EAST), GetItemText(dialog, IDC_RECT_NORTH), rect);
}

INT_PTR CALLBACK RectangleDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto *rect = DialogState<rect_t>(dialog);
  switch (message) {
    case WM_INITDIALOG:
      rect = reinterpret_cast<rect_t *>(lparam);
      // Stored before the four texts are set, so their EN_CHANGE notifications already find a
      // rectangle; OK is greyed after them for that reason.
      SetDialogState(dialog, rect);
      SetItemText(dialog, IDC_RECT_WEST, CoordinateText(rect->x0, kLongitude));
      SetItemText(dialog, IDC_RECT_EAST, CoordinateText(rect->x1, kLongitude));
      SetItemText(dialog, IDC_RECT_SOUTH, CoordinateText(rect->y0, kLatitude));
      SetItemText(dialog, IDC_RECT_NORTH, CoordinateText(rect->y1, kLatitude));
      EnableItem(dialog, IDOK, false);
      return TRUE;
    case WM_COMMAND: {
      if (!rect) return FALSE;
      const WORD id = LOWORD(wparam);
      rect_t read{};
      switch (id) {
        case IDC_RECT_WEST:
        case IDC_RECT_SOUTH:
        case IDC_RECT_EAST:
        case IDC_RECT_NORTH:
          // One edit rereads all four fields, since whether OK may be pressed depends on the
          // rectangle as a whole and not on the field just changed.
          if (HIWORD(wparam) == EN_CHANGE) EnableItem(dialog, IDOK, ReadRectangle(dialog, &read));
          return TRUE;
        case IDOK:
          // The rectangle is written in one assignment after all four fields pass, so a failed
          // read cannot leave it half updated.
          if (!ReadRectangle(dialog, &read)) return TRUE;
          *rect = read;
          return EndDialogWith(dialog, IDOK);
        case IDCANCEL:
          return EndDialogWith(dialog, IDCANCEL);
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

int GoToPositionDialog(HWND owner, point_t &point) {
  return RunConfirmedDialog(IDD_GO_TO_POSITION, owner, GuardedDialogProc<GoToPositionDlgProc>, &point);
}

// Passes the address of MaskRect itself as the dialog's state: the texts start from the current
// mask, and OK writes into it directly.
int RectanglePropertiesDialog(HWND owner) {
  return RunConfirmedDialog(IDD_RECTANGLE, owner, GuardedDialogProc<RectangleDlgProc>, &MaskRect);
}
