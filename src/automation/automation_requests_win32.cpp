// What the automation methods do on the user-interface thread, where the main window, the
// loader and the savers expect to be driven from.
#include <windows.h>

#include "automation/automation.h"
#include "automation/com_server_win32.h"
#include "formats/loader_flags.h"
#include "formats/map_loading.h"
#include "formats/map_saving.h"
#include "platform/wince/wince_shell.h"
#include "shell/shell_win32.h"

namespace {

// A modal dialog of the program disables the main window; it may hold pointers into the map.
bool ModalDialogUp() { return !IsWindowEnabled(MainWindow); }

HRESULT OpenFile(const automation_request_t &request) {
  if (ModalDialogUp()) return kAutomationBusy;
  if (!LoadMapFiles({pstring(request.path.c_str())}, !request.add)) return E_FAIL;
  if (!request.wait) return S_OK;
  WaitForLoaderThread();
  return LastLoadSucceeded() ? S_OK : E_FAIL;
}

HRESULT SaveMap(const automation_request_t &request) {
  // As the menu's save: not while a load replaces the map.
  if (ModalDialogUp() || LoaderBusy) return kAutomationBusy;
  file_type_t *format = AutomationSaveFormat(request.format.c_str(), request.format.size());
  if (!format) return E_INVALIDARG;
  return SaveMapAs(format, request.path.c_str()) ? S_OK : E_FAIL;
}

}  // namespace

LRESULT RunAutomationRequest(LPARAM lparam) {
  auto *request = reinterpret_cast<automation_request_t *>(lparam);
  if (!request || !MainWindow) return 0;
  // What the window's guard catches leaves this answer.
  request->result = E_UNEXPECTED;
  switch (request->call) {
    case automation_call::kMinimize:
      ShowWindow(MainWindow, SW_MINIMIZE);
      request->result = S_OK;
      break;
    case automation_call::kRestore:
      ShowWindowCe(MainWindow, kShowWindowRestoreCe);
      request->result = S_OK;
      break;
    case automation_call::kOpen:
      request->result = OpenFile(*request);
      break;
    case automation_call::kSaveAs:
      request->result = SaveMap(*request);
      break;
  }
  return 0;
}
