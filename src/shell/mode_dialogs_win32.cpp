// The dialogs the tool modes open, over the main window.
#include "dialogs/change_type_dialog_win32.h"
#include "dialogs/input_dialogs_win32.h"
#include "dialogs/position_dialogs_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"

// The added HWND argument selects the dialog's own overload, so the call does not recurse. Any
// result other than 1 comes back as false, as a cancel does.
bool RunInputBox(uint32_t &value, const char16_t *prompt) { return RunInputBox(MainWindow, value, prompt) == 1; }
bool EditTextDialog(pstring &text, const char16_t *caption) {
  // The last argument, false, keeps the dialog to one line of text.
  return EditTextDialog(MainWindow, text, caption, false) == 1;
}
bool GoToPositionDialog(point_t &point) { return GoToPositionDialog(MainWindow, point) == 1; }
bool RectanglePropertiesDialog() { return RectanglePropertiesDialog(MainWindow) == 1; }
bool ChangeObjectTypeDialog(int kind, uint16_t &code) { return ChangeObjectTypeDialog(MainWindow, kind, code); }
void EditSelectionType() { EditSelectionType(MainWindow); }
void ChangeSelectionTypeForKind(int kind) { ChangeSelectionTypeForKind(MainWindow, kind); }
