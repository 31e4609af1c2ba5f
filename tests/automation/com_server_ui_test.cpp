// The automation server in the test's own process: the factory and the object called directly,
// the registration written into a private copy of HKEY_CLASSES_ROOT, and the requests carried
// out by a stand-in main window.
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <initguid.h>

#include "trova_idl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "automation/automation.h"
#include "automation/com_server_win32.h"
#include "formats/file_types.h"
#include "formats/map_loading.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "support/test_paths.h"
#include "support/ui_windows.h"

namespace {

// Another program's class that the ProgID names before registration.
constexpr wchar_t kForeign[] = L"{5B0E27F4-3D47-4C2B-9A61-7E5D2C1B0A93}";
// Lies under HKEY_CURRENT_USER and is built anew for each Registration test.
constexpr wchar_t kPrivateClasses[] = L"Software\\TROVA-test\\Classes";

// Holds because wchar_t has 16 bits on Windows, like char16_t; the units are reinterpreted, not
// converted.
std::wstring W(const char16_t *s) { return reinterpret_cast<const wchar_t *>(s); }

std::wstring ReadText(HKEY root, const std::wstring &key, const wchar_t *name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return L"<none>";
  return value;
}

bool HasKey(HKEY root, const std::wstring &key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Writes the default value and creates the key where it is missing. The size counts bytes with the
// terminator: "ab" takes (2 + 1) * 2 = 6.
void WriteText(HKEY root, const std::wstring &key, const std::wstring &text) {
  RegSetKeyValueW(root, key.c_str(), nullptr, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
}

// Registration and Requests derive from this, so their tests also run with COM initialised, once
// per suite, on the thread that runs the tests.
class Com : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_F(Com, FactoryMakesTheObjectOnlyAlone) {
  IClassFactory *factory = NewComClassFactory(CreateApplicationObject);
  ASSERT_NE(factory, nullptr);
  // Starts non-null so that the checks below prove a refused CreateInstance clears the pointer.
  void *out = reinterpret_cast<void *>(1);
  // Aggregation is refused for a non-null outer object, and the factory is simply one at hand.
  IUnknown *outer = factory;
  EXPECT_EQ(factory->CreateInstance(outer, IID_IApplication, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  // The application object does not offer IClassFactory, so creation gets as far as the interface
  // query and fails there.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);

  IApplication *app = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IApplication, reinterpret_cast<void **>(&app)), S_OK);
  IDispatch *dispatch = nullptr;
  ASSERT_EQ(app->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&dispatch)), S_OK);
  // Both interfaces are one pointer, as IApplication derives from IDispatch. The query added a
  // reference, which the next line gives back.
  EXPECT_EQ(static_cast<void *>(dispatch), static_cast<void *>(app));
  dispatch->Release();
  ITypeInfo *info = reinterpret_cast<ITypeInfo *>(1);
  // The object describes itself with one type info at index 0, so index 1 is out of range; the
  // pointer preset to 1 must come back null.
  EXPECT_EQ(app->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
  BSTR version = nullptr;
  EXPECT_EQ(app->GetVersion(&version), S_OK);
  EXPECT_EQ(std::wstring(version), L"1.1");
  SysFreeString(version);
  EXPECT_EQ(app->GetVersion(nullptr), E_POINTER);
  // A count of 0 shows that the calls above left no reference behind. The factory also reaches 0
  // below, so LockServer(TRUE) adds none to it.
  EXPECT_EQ(app->Release(), 0u);
  EXPECT_EQ(factory->Release(), 0u);
}

// The save's recent-map entry goes through the shell, which under Wine ends COM on a thread of
// the multithreaded apartment: the apartment, and the server's class in it, would go with it.
TEST_F(Com, AddingARecentMapKeepsTheThreadInTheApartment) {
  const std::string town = trova_test::SharedData("img/town.mp");
  // Called on the test's own thread, because that thread's apartment is what could be lost.
  AddRecentMap(std::u16string(town.begin(), town.end()).c_str());
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  // Fails with CO_E_NOTINITIALIZED if the thread has no apartment left, hence the assertion before
  // type is read.
  ASSERT_EQ(CoGetApartmentType(&type, &qualifier), S_OK);
  EXPECT_EQ(type, APTTYPE_MTA);
}

// Registration into a private copy of HKEY_CLASSES_ROOT, so the test prefix keeps its own.
class Registration : public Com {
 protected:
  void SetUp() override {
    // Clears what an interrupted earlier run may have left, so that entries found later come from
    // this test.
    RegDeleteTreeW(HKEY_CURRENT_USER, kPrivateClasses);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPrivateClasses, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes_,
                              nullptr),
              ERROR_SUCCESS);
    // Redirects HKEY_CLASSES_ROOT for this process alone. The key has to exist and be open first,
    // since its handle is what the override takes.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), ERROR_SUCCESS);
  }
  void TearDown() override {
    // The override goes first, so that HKEY_CLASSES_ROOT no longer leads to a key about to be
    // closed and deleted. The tree is removed from one level above Classes, leaving no empty
    // parent.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegCloseKey(classes_);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TROVA-test");
  }
  HKEY classes_ = nullptr;
};

TEST_F(Registration, WritesOurEntriesAndNeverAnotherClasses) {
  const std::wstring prog = W(kAutomationProgId), clsid = W(kAutomationClsid);
  // The ProgID starts out pointing at the other class. Code that followed it to find where to
  // write would change that class, which the checks on the foreign key would show.
  WriteText(HKEY_CLASSES_ROOT, prog + L"\\CLSID", kForeign);
  WriteText(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + kForeign + L"\\LocalServer32", L"C:\\other\\server.exe");
  RegisterComServer();

  wchar_t exe[MAX_PATH] = {};
  // The server registers the running program, which here is the test executable, so the expected
  // path is asked for and not written out.
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::wstring entry = L"CLSID\\" + clsid;
  // Read through classes_ and not HKEY_CLASSES_ROOT, which proves that the entries landed in the
  // private copy. The ProgID now names our class instead of the foreign one.
  EXPECT_EQ(ReadText(classes_, prog + L"\\CLSID", nullptr), clsid);
  EXPECT_EQ(ReadText(classes_, entry, L"AppID"), W(kAutomationAppId));
  EXPECT_EQ(ReadText(classes_, entry + L"\\LocalServer32", nullptr), L"\"" + std::wstring(exe) + L"\"");
  EXPECT_EQ(ReadText(classes_, entry + L"\\ProgID", nullptr), prog);
  EXPECT_TRUE(HasKey(classes_, entry + L"\\Programmable"));
  EXPECT_TRUE(HasKey(classes_, L"AppID\\" + W(kAutomationAppId)));
  EXPECT_TRUE(HasKey(classes_, L"AppID\\trova.exe"));
  // The other class keeps its server and gets nothing of ours.
  const std::wstring foreign = std::wstring(L"CLSID\\") + kForeign;
  EXPECT_EQ(ReadText(classes_, foreign + L"\\LocalServer32", nullptr), L"C:\\other\\server.exe");
  EXPECT_EQ(ReadText(classes_, foreign, L"AppID"), L"<none>");
  EXPECT_FALSE(HasKey(classes_, foreign + L"\\ProgID"));
  // The type library of the program, with the marshaller of its interface.
  // Wine writes the path in its long form.
  const std::wstring library =
      ReadText(classes_, L"TypeLib\\{DDF145DD-8C2B-4177-A90E-808B67A295E5}\\1.0\\0\\win64", nullptr);
  EXPECT_TRUE(library == exe || library == L"\\\\?\\" + std::wstring(exe)) << library;
  EXPECT_TRUE(HasKey(classes_, L"Interface\\{F2172432-C29B-47DE-91B6-4E8FFF0B3AFE}\\ProxyStubClsid32"));

  // Registered, the library describes the object, and IDispatch calls by name.
  IDispatch *object = CreateApplicationObject();
  ASSERT_NE(object, nullptr);
  // The test takes a reference of its own and gives it back with Release at the end.
  object->AddRef();
  UINT count = 0;
  EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  OLECHAR name[] = L"GetVersion";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  // Finding the name needs the type library, so this works only after RegisterComServer has run.
  ASSERT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(result.bstrVal), L"1.1");
  VariantClear(&result);
  object->Release();
}

// A stand-in main window that carries out the requests, over town.mp.
LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The result of the request becomes the result of the message. The window belongs to the test's
  // thread, and the tests run no message loop of their own.
  if (message == kMsgAutomationRequest) return RunAutomationRequest(lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

// Puts a loaded map, its saver and a hidden main window into the program's globals, so the
// object's calls run against real data. TearDown empties those globals again for the next test.
class Requests : public Com {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = StandInProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"automation_stand_in";
    // From the second test on this fails because the class exists already, and the window is made
    // from that earlier registration.
    RegisterClassW(&wc);
    MainWindow = CreateWindowExW(0, wc.lpszClassName, L"TROVA", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    ASSERT_NE(MainWindow, nullptr);
    const std::string town = trova_test::SharedData("img/town.mp");
    auto map = std::make_unique<map_data_t>();
    file_type_t *saver = nullptr;
    ASSERT_EQ(LoadOneFile(std::u16string(town.begin(), town.end()).c_str(), map, &saver), kLoadDone);
    // The loaded map moves into TheMap, and the former contents go away with the local map when
    // SetUp ends.
    SwapMapData(TheMap, *map);
    // An empty key stands for the map's own format, so without this SaveAs with L"" would have no
    // saver to use.
    CurrentSaverType = saver;
    folder = trova_test::GeneratedFolder("automation_requests");
    object = static_cast<IApplication *>(CreateApplicationObject());
    ASSERT_NE(object, nullptr);
    object->AddRef();
  }
  void TearDown() override {
    // TearDown also runs after an assertion in SetUp has failed, so the object and the window may
    // not have been made.
    if (object) object->Release();
    if (MainWindow) DestroyWindow(MainWindow);
    MainWindow = nullptr;
    ClearMapData(TheMap);
    CurrentSaverType = nullptr;
  }
  HRESULT SaveAs(const std::wstring &path, const std::wstring &key) {
    // Allocating by length carries a zero inside the path to the server: "cut.mp", a zero and "x"
    // arrive as 8 units, where SysAllocString would stop after 6.
    BSTR p = SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
    BSTR k = SysAllocStringLen(key.data(), static_cast<UINT>(key.size()));
    const HRESULT hr = object->SaveAs(p, k);
    SysFreeString(p);
    SysFreeString(k);
    return hr;
  }
  std::wstring File(const char *name) { return std::filesystem::path(folder + "/" + name).wstring(); }
  bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  std::string folder;
  IApplication *object = nullptr;
};

// The find sheet and the property pages hold pointers into the map while they run: a load that
// replaced it, or a save that cleared the history, would pull them away.
TEST_F(Requests, OpenAndSaveAsAreRefusedWhileAModalDialogIsUp) {
  // A modal dialog disables its owner window, so disabling the main window is enough to imitate
  // one.
  EnableWindow(MainWindow, FALSE);
  EXPECT_EQ(SaveAs(File("busy.mp"), L""), kAutomationBusy);
  EXPECT_FALSE(Exists(File("busy.mp")));
  const std::wstring other = std::filesystem::path(trova_test::SharedData("img/pampa.mp")).wstring();
  BSTR path = SysAllocString(other.c_str());
  EXPECT_EQ(object->Open(path, VARIANT_FALSE, VARIANT_TRUE), kAutomationBusy);
  SysFreeString(path);
  // The first object list still holds the 7 objects of town.mp, so the refused Open replaced
  // nothing.
  EXPECT_EQ(TheMap.lists[0].objects.size(), 7u) << "town.mp stays";

  // The same kind of save succeeds once the window is enabled, so the disabled state alone caused
  // the refusal.
  EnableWindow(MainWindow, TRUE);
  EXPECT_EQ(SaveAs(File("saved.mp"), L""), S_OK);
  EXPECT_TRUE(Exists(File("saved.mp")));
}

TEST_F(Requests, SaveAsRefusesKeysAndPathsAndReportsAFailedSave) {
  // In order: a format that can only export, an unknown key, an empty path, and a path with a zero
  // inside it.
  EXPECT_EQ(SaveAs(File("export.mp"), L"garmin-gdb"), E_INVALIDARG);
  EXPECT_EQ(SaveAs(File("nosuch.mp"), L"nosuch"), E_INVALIDARG);
  EXPECT_EQ(SaveAs(L"", L""), E_INVALIDARG);
  EXPECT_EQ(SaveAs(File("cut.mp") + std::wstring(1, L'\0') + L"x", L""), E_INVALIDARG);
  // export.gdb is included because an export could have used its own extension, and cut.mp because
  // a path cut at the zero would have created it.
  for (const char *name : {"export.mp", "export.gdb", "nosuch.mp", "cut.mp"}) EXPECT_FALSE(Exists(File(name))) << name;

  // A folder that does not exist: the save's own error box is closed by another thread.
  const DWORD ui = GetCurrentThreadId();
  // The error box is modal and holds SaveAs on this thread until it is closed, so the helper must
  // be waiting before the call. It looks for the box among the windows of the thread whose id it
  // was given.
  std::thread closer([ui] {
    if (HWND box = trova_test::WaitForThreadWindow(ui, L"#32770", L"TROVA")) PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(SaveAs(File("no folder/saved.mp"), L"polish"), E_FAIL);
  closer.join();
}

TEST_F(Requests, CallsAfterTheMainWindowIsGoneFail) {
  // MainWindow keeps its old, now invalid value, so the calls have to notice that the window
  // itself is gone and not just test for null.
  DestroyWindow(MainWindow);
  EXPECT_EQ(object->Minimize(), CO_E_SERVER_STOPPING);
  EXPECT_EQ(object->Quit(), CO_E_SERVER_STOPPING);
  EXPECT_EQ(SaveAs(File("late.mp"), L""), CO_E_SERVER_STOPPING);
  EXPECT_FALSE(Exists(File("late.mp")));
  // Keeps TearDown from destroying the window a second time.
  MainWindow = nullptr;
}

}  // namespace
