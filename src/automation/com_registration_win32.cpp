// The registry entries of the automation server and its type library, written at every start.
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <string>

#include "automation/automation.h"
#include "automation/com_server_win32.h"
#include "platform/win32/wide_text.h"

namespace {

// A key under `parent`, made when missing; null when it can be neither opened nor made.
HKEY CreateKey(HKEY parent, const std::u16string &name) {
  HKEY key = nullptr;
  if (!parent || RegCreateKeyExW(parent, AsWide(name.c_str()), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

void CloseKey(HKEY key) {
  if (key) RegCloseKey(key);
}

// A REG_SZ value (null name: the default), its size counting the terminator.
void SetText(HKEY key, const char16_t *name, const std::u16string &text) {
  if (!key) return;
  RegSetValueExW(key, name ? AsWide(name) : nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// A subkey of `parent` with its default value; nothing for a null parent.
void SetSubkeyText(HKEY parent, const std::u16string &name, const std::u16string *text) {
  HKEY key = CreateKey(parent, name);
  if (key && text) SetText(key, nullptr, *text);
  CloseKey(key);
}

}  // namespace

void RegisterComClass(const char16_t *prog_id, const char16_t *clsid, const char16_t *program_path) {
  const std::u16string id(clsid);
  // The ProgID names our class whatever it named before: following another class's CLSID would
  // write our server into that class's entries.
  HKEY prog = CreateKey(HKEY_CLASSES_ROOT, prog_id);
  SetSubkeyText(prog, u"CLSID", &id);
  CloseKey(prog);

  HKEY entry = CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\" + id);
  SetText(entry, u"AppID", kAutomationAppId);
  const std::u16string server = LocalServerCommand(program_path);
  SetSubkeyText(entry, u"LocalServer32", &server);
  const std::u16string name(prog_id);
  SetSubkeyText(entry, u"ProgID", &name);
  SetSubkeyText(entry, u"Programmable", nullptr);
  CloseKey(entry);
}

void RegisterComServer() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  for (const char16_t *app : {kAutomationAppId, kAutomationExeName}) {
    HKEY key = CreateKey(HKEY_CLASSES_ROOT, u"AppID\\" + std::u16string(app));
    CloseKey(key);
  }
  for (com_class_record_t *record = ComClassRecords(); record; record = record->next)
    RegisterComClass(record->prog_id, record->clsid, AsU16(path));
  // TYPELIB 1 of the program; registering it also names the type-library marshaller for its
  // interfaces, which carries calls from other processes.
  ITypeLib *library = nullptr;
  if (SUCCEEDED(LoadTypeLibEx(path, REGKIND_REGISTER, &library)) && library) library->Release();
}
