#include "foundation/settings.h"

#include <cstring>

#include "foundation/pstring.h"

settings_key_t SettingsKey = nullptr;

void OpenSettingsKey() { SettingsKey = PlatformOpenSettingsKey(); }

namespace {

void CopyDefault(char16_t *buffer, size_t units, const char16_t *def) {
  if (units == 0) return;
  size_t n = TextLength(def);
  // The caller sizes the buffer for the default; a longer one is cut, never overrun.
  if (n > units - 1) n = units - 1;
  if (n) std::memcpy(buffer, def, n * sizeof(char16_t));
  buffer[n] = 0;
}

}  // namespace

void ReadSettingString(const char16_t *name, char16_t *buffer, size_t buffer_bytes, const char16_t *def) {
  const size_t units = buffer_bytes / sizeof(char16_t);
  if (units == 0) return;
  if (!SettingsKey) return CopyDefault(buffer, units, def);
  buffer[0] = 0;
  uint32_t type = 0;
  uint32_t size = static_cast<uint32_t>(units * sizeof(char16_t));
  int32_t status = PlatformQuerySetting(SettingsKey, name, &type, buffer, &size);
  if (status != kSettingsOk || type != kSettingTypeString) return CopyDefault(buffer, units, def);
  // A stored text need not carry its zero: end it within the returned bytes, and when it
  // fills the whole buffer without one, at the buffer's last unit.
  size_t got = size / sizeof(char16_t);
  if (got > units) got = units;
  size_t end = 0;
  while (end < got && buffer[end]) ++end;
  if (end == got) buffer[got < units ? got : units - 1] = 0;
}

uint32_t ReadSettingDword(const char16_t *name, uint32_t def) {
  if (!SettingsKey) return def;
  uint32_t value = 0;
  uint32_t type = 0;
  uint32_t size = sizeof value;
  if (PlatformQuerySetting(SettingsKey, name, &type, &value, &size) != kSettingsOk) return def;
  if (type != kSettingTypeDword || size != sizeof value) return def;
  return value;
}

bool ReadSettingBool(const char16_t *name, bool def) { return ReadSettingDword(name, def ? 1u : 0u) != 0; }

int WriteSettingDword(const char16_t *name, uint32_t value) {
  if (!SettingsKey) return 0;
  return PlatformWriteSetting(SettingsKey, name, kSettingTypeDword, &value, sizeof value);
}

int WriteSettingBool(const char16_t *name, bool value) { return WriteSettingDword(name, value ? 1u : 0u); }

int WriteSettingString(const char16_t *name, const char16_t *text) {
  if (!SettingsKey) return 0;
  if (!text) text = u"";
  size_t bytes = (TextLength(text) + 1) * sizeof(char16_t);
  return PlatformWriteSetting(SettingsKey, name, kSettingTypeString, text, static_cast<uint32_t>(bytes));
}
