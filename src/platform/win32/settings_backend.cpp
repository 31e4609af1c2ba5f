/*
 * Passes settings calls straight to the registry and returns its status codes unchanged. The key
 * from PlatformOpenSettingsKey is what the other calls work on.
 */
#include "platform/settings_backend.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

settings_key_t PlatformOpenSettingsKey() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QUILLBERG\\TROVA", 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

int32_t PlatformQuerySetting(settings_key_t key, const char16_t *name, uint32_t *type, void *data,
                             uint32_t *size) {
  DWORD t = 0;
  // The size travels through a local DWORD, both as buffer size going in and as value size coming
  // out.
  DWORD n = size ? *size : 0;
  LONG status = RegQueryValueExW(static_cast<HKEY>(key), AsWide(name), nullptr, &t, static_cast<BYTE *>(data),
                                 size ? &n : nullptr);
  if (type) *type = t;
  // Copied back on failure too, so a caller told kSettingsMoreData learns how large a buffer to
  // bring.
  if (size) *size = n;
  return status;
}

int32_t PlatformWriteSetting(settings_key_t key, const char16_t *name, uint32_t type, const void *data,
                             uint32_t size) {
  return RegSetValueExW(static_cast<HKEY>(key), AsWide(name), 0, type, static_cast<const BYTE *>(data), size);
}

int32_t PlatformDeleteSetting(settings_key_t key, const char16_t *name) {
  return RegDeleteValueW(static_cast<HKEY>(key), AsWide(name));
}
