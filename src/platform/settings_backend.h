#pragma once
// Where the settings live: the registry under HKEY_CURRENT_USER "Software\QUILLBERG\TROVA" on
// Windows, an in-memory store with the same rules in the native build. Status codes and value
// types are the registry's.
#include <cstdint>

// Null when no key is open.
using settings_key_t = void *;

constexpr int32_t kSettingsOk = 0;
constexpr int32_t kSettingsNotFound = 2;
constexpr int32_t kSettingsMoreData = 234;
constexpr int32_t kSettingsInvalidHandle = 6;

constexpr uint32_t kSettingTypeString = 1;  // REG_SZ
constexpr uint32_t kSettingTypeBinary = 3;  // REG_BINARY
constexpr uint32_t kSettingTypeDword = 4;   // REG_DWORD

// Creates or opens the program's key; null on failure.
settings_key_t PlatformOpenSettingsKey();
// As RegQueryValueExW: on entry *size is the buffer size in bytes; on success the value's type
// and size. A value larger than the buffer gives kSettingsMoreData with the needed size.
int32_t PlatformQuerySetting(settings_key_t key, const char16_t *name, uint32_t *type, void *data,
                             uint32_t *size);
// Stores `size` bytes of any type (tests use it to plant values of the wrong type or size).
int32_t PlatformWriteSetting(settings_key_t key, const char16_t *name, uint32_t type, const void *data,
                             uint32_t size);
int32_t PlatformDeleteSetting(settings_key_t key, const char16_t *name);
