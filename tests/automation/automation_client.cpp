// An automation client in a process of its own, driving a running TROVA.exe in the Wine desktop
// "TROVA" through IApplication: automation_client SAVE_FOLDER OTHER_MAP MISSING_MAP
// Prints what it saw, one check a line; 0 when all held.
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <initguid.h>

#include "trova_idl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Becomes the exit code; once a check has failed it stays false.
bool ok = true;

// A failed check does not stop the run, so later checks still print. The detail is mostly the
// HRESULT of the call under test, shown in decimal.
void Check(bool held, const char *what, long detail = 0) {
  std::printf("%s %s (%ld)\n", held ? "ok" : "FAILED", what, detail);
  ok &= held;
}

// True for a folder as well as for a file.
bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Lines of a saved map that begin with `section`.
int CountSections(const std::wstring &path, const char *section) {
  // A file that cannot be opened gives -1, which no expected count equals, so it cannot pass for a
  // map without sections.
  FILE *f = _wfopen(path.c_str(), L"rb");
  if (!f) return -1;
  char line[4096];
  int n = 0;
  const size_t length = std::strlen(section);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, section, length) == 0) ++n;
  std::fclose(f);
  return n;
}

// A BSTR for one call.
class Text {
 public:
  // Allocating by length gives an empty string a real zero-length BSTR. Used as a temporary
  // argument, the object lives until the whole call expression ends, so the string outlasts the
  // call.
  explicit Text(const std::wstring &s) : b_(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  ~Text() { SysFreeString(b_); }
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

std::wstring RecentMap() {
  // The buffer starts zeroed and size leaves out its last unit, so the text read is terminated. A
  // missing or longer value gives an empty string.
  wchar_t value[MAX_PATH + 1] = {};
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\QUILLBERG\\TROVA", L"RecentF0", RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS)
    return {};
  return value;
}

// Looks every 100 ms: a limit of 30000 means up to 300 tries, then null.
HWND WaitForWindow(const wchar_t *cls, const wchar_t *title, int ms) {
  for (int waited = 0; waited < ms; waited += 100) {
    if (HWND w = FindWindowW(cls, title)) return w;
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc != 4) return 2;
  const std::wstring folder = argv[1], other = argv[2], missing = argv[3];
  HDESK desk = nullptr;
  // The program may still be creating its desktop, so this retries for about 30 seconds.
  for (int i = 0; i < 300 && !desk; ++i) {
    desk = OpenDesktopW(L"TROVA", 0, FALSE, GENERIC_ALL);
    if (!desk) Sleep(100);
  }
  // FindWindowW searches the calling thread's desktop, so the switch must precede WaitForWindow.
  // It must also come before this thread owns a window, or SetThreadDesktop fails.
  if (!desk || !SetThreadDesktop(desk)) {
    std::printf("desktop TROVA not found\n");
    return 1;
  }
  HWND main = WaitForWindow(L"TROVA", L"TROVA", 30000);
  if (!main) {
    std::printf("no TROVA window\n");
    return 1;
  }
  Sleep(2000);  // the recent map loads on the loader thread
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  // Opened while the program still runs: the handle keeps the exit code readable after Quit has
  // ended it.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);

  // In the multithreaded apartment the opener thread below can use the same app pointer without
  // marshalling it.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IApplication *app = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IApplication,
                                reinterpret_cast<void **>(&app));
  Check(SUCCEEDED(hr) && app, "CoCreateInstance of the local server", hr);
  if (!app) return 1;

  BSTR version = nullptr;
  hr = app->GetVersion(&version);
  Check(hr == S_OK && version && std::wstring(version) == L"1.1", "GetVersion gives 1.1", hr);
  SysFreeString(version);
  // The same through IDispatch, by name.
  OLECHAR name[] = L"GetVersion";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  // The id found here is what Invoke is called with below, so a failure here makes that check fail
  // too.
  hr = app->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  Check(hr == S_OK, "GetIDsOfNames of GetVersion", hr);
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  hr = app->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
  Check(hr == S_OK && result.vt == VT_BSTR && std::wstring(result.bstrVal) == L"1.1", "Invoke of GetVersion gives 1.1",
        hr);
  VariantClear(&result);

  // Keys that name no saver of the map, or only the W/T/R export.
  for (const wchar_t *key : {L"nosuch", L"garmin-gdb", L"garmin-mps"}) {
    const std::wstring path = folder + L"\\" + key + L".mp";
    hr = app->SaveAs(Text(path), Text(key));
    Check(hr == E_INVALIDARG, "SaveAs with an export or unknown key is refused", hr);
    // An export might have written under its own extension instead, so garmin-gdb.gdb and
    // garmin-gdb.mps are looked for beside garmin-gdb.mp.
    Check(!Exists(path) && !Exists(folder + L"\\" + key + L".gdb") && !Exists(folder + L"\\" + key + L".mps"),
          "and writes no file");
  }
  for (const wchar_t *key : {L"", L"POLISH"}) {
    // The empty key saves to saved.mp and the other to savedPOLISH.mp, so the second save is not
    // judged by the first one's file. The capitals show that the case of a key does not matter.
    const std::wstring path = folder + L"\\saved" + key + L".mp";
    hr = app->SaveAs(Text(path), Text(key));
    Check(hr == S_OK, "SaveAs in the map's own format, and by the Polish key", hr);
    Check(CountSections(path, "[POI]") == 7 && CountSections(path, "[POLYLINE]") == 7 &&
              CountSections(path, "[POLYGON]") == 5,
          "the saved map has the town's 7, 7 and 5 sections", CountSections(path, "[POI]"));
  }

  // A file that cannot be loaded: Open waits, the loader shows its log, and while that modal
  // dialog is up a save from another call is refused.
  HRESULT failed_open = S_OK;
  // Open does not return until the log is closed, so it needs a thread of its own. That thread
  // writes failed_open by reference, and the value is read only after the join.
  std::thread opener([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    failed_open = app->Open(Text(missing), VARIANT_FALSE, VARIANT_TRUE);
    CoUninitialize();
  });
  // #32770 is the window class of system dialogs.
  HWND log = WaitForWindow(L"#32770", L"Message Log", 20000);
  Check(log != nullptr, "the loader shows its log");
  Check(!IsWindowEnabled(main), "which disables the main window");
  const std::wstring busy = folder + L"\\busy.mp";
  hr = app->SaveAs(Text(busy), Text(L""));
  Check(hr == RPC_E_CALL_REJECTED && !Exists(busy), "SaveAs is refused while a modal dialog is up", hr);
  // Closing the log lets Open return; without this the join would keep waiting.
  if (log) PostMessageW(log, WM_COMMAND, IDOK, 0);
  opener.join();
  Check(failed_open == E_FAIL, "Open with wait of a file that was not loaded fails", failed_open);

  hr = app->Open(Text(other), VARIANT_FALSE, VARIANT_TRUE);
  const std::wstring recent = RecentMap();
  Check(hr == S_OK && recent == other, "Open with wait returns after the load: the recent map is its path", hr);

  hr = app->Minimize();
  // The window may change state after the call has returned, so it gets 300 ms before being looked
  // at.
  Sleep(300);
  Check(hr == S_OK && IsIconic(main), "Minimize", hr);
  hr = app->Restore();
  Sleep(300);
  Check(hr == S_OK && !IsIconic(main), "Restore", hr);

  hr = app->Quit();
  Check(hr == S_OK, "Quit", hr);
  // Stays 99, and fails the check, when the process could not be opened or does not end within 20
  // seconds.
  DWORD code = 99;
  if (process && WaitForSingleObject(process, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  Check(code == 0, "the program ends with 0", static_cast<long>(code));
  app->Release();
  CoUninitialize();
  return ok ? 0 : 1;
}
