#pragma once
// The automation server: the registry entries of the class and its type library, written at
// every start; the class factory that clients reach while the program runs; the application
// object behind IApplication. Methods run on COM's worker threads and hand what touches the map
// or the main window to the user-interface thread, as a message sent to the main window.
#include <objbase.h>
#include <windows.h>

#include <cstdint>
#include <string>

// One automation class: made by static construction, listed for the life of the process.
struct com_class_record_t {
  const char16_t *prog_id;
  const char16_t *clsid;
  // A new object's IDispatch part with a count of 0, or null when memory runs out.
  IDispatch *(*creator)();
  com_class_record_t *next;
};
com_class_record_t *ComClassRecords();

// Start-up, after CoInitializeEx: the AppID, ProgID and CLSID entries under HKEY_CLASSES_ROOT for
// every class record, and the type library in the program (TYPELIB 1) with its interfaces.
// Failures are ignored: the program runs without automation.
void RegisterComServer();
// The class's keys alone: ProgID\CLSID always names `clsid` (another class named there is left
// alone), CLSID\{clsid} gets AppID, LocalServer32 (the quoted path), ProgID and Programmable.
void RegisterComClass(const char16_t *prog_id, const char16_t *clsid, const char16_t *program_path);

// Start-up, once the main window and the empty map stand: one factory per class record
// registered with COM (local server, many clients). RevokeClassFactories takes them back; it
// runs first at shut-down and may run twice.
void RegisterClassFactories();
void RevokeClassFactories();

// A new class factory of a record's creator, with one reference for the caller.
IClassFactory *NewComClassFactory(IDispatch *(*creator)());
IDispatch *CreateApplicationObject();

// ---- Requests carried out on the user-interface thread ------------------------------------
// Sent to the main window with a pointer to an automation_request_t; RunAutomationRequest does
// the work there and leaves its answer in the request.
constexpr UINT kMsgAutomationRequest = WM_APP + 40;

enum class automation_call : uint8_t { kMinimize, kRestore, kOpen, kSaveAs };
struct automation_request_t {
  automation_call call;
  std::u16string path;
  std::u16string format;
  bool add = false;
  bool wait = false;
  // What the method returns; left at CO_E_SERVER_STOPPING when the main window is gone.
  HRESULT result = CO_E_SERVER_STOPPING;
};
// Called by the main window's procedure.
LRESULT RunAutomationRequest(LPARAM request);
// What Open and SaveAs answer while a modal dialog of the program is up (the main window
// disabled): the user's dialog may hold pointers into the map that a load would free.
constexpr HRESULT kAutomationBusy = RPC_E_CALL_REJECTED;
