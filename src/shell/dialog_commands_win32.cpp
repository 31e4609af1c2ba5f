#include "shell/dialog_commands_win32.h"

#include "dialogs/about_box_win32.h"
#include "dialogs/find_sheet_win32.h"
#include "dialogs/object_sheet_win32.h"
#include "dialogs/position_dialogs_win32.h"
#include "formats/add_file_win32.h"
#include "shell/menu_state.h"
#include "shell/shell_win32.h"
#include "view/view_services.h"
#include "view/view_state.h"

namespace {

// The dialog starts at the point in the middle of the map window; OK centres the view on the
// point typed.
void GoToPosition() {
  point_t point{};
  ScreenToMap(TheView.client_width / 2, TheView.client_height / 2, point);
  if (!GoToPositionDialog(MainWindow, point)) return;
  CenterViewOn(point);
  RedrawMap();
}

}  // namespace

bool HandleDialogCommand(uint32_t command) {
  switch (command) {
    case kCmdFind:
      FindSheet();
      return true;
    case kCmdAddFile:
      AddMapFileFromBrowser();
      return true;
    case kCmdGoTo:
      GoToPosition();
      return true;
    case kCmdProperties:
      ShowSelectedObjectProperties(MainWindow);
      return true;
    case kCmdAbout:
    case kCmdAboutNone:
      ShowAboutBox(MainWindow);
      return true;
    default:
      return false;
  }
}
