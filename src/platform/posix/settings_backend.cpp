#include "platform/settings_backend.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// In memory for the native build, with the registry's rules for types, sizes, status codes and
// value names (compared without regard to case: "GPSProt" and "GpsProt" are one value).
namespace {

char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

struct name_less_t {
  bool operator()(const std::u16string &a, const std::u16string &b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); });
  }
};

struct stored_value_t {
  uint32_t type;
  std::vector<unsigned char> bytes;
};

// Read and written from the user-interface and GPS threads.
std::mutex StoreMutex;
std::map<std::u16string, stored_value_t, name_less_t> Store;
// Stands for the open key: any non-null value.
int KeyToken;

bool IsOurKey(settings_key_t key) { return key == &KeyToken; }

}  // namespace

settings_key_t PlatformOpenSettingsKey() { return &KeyToken; }

int32_t PlatformQuerySetting(settings_key_t key, const char16_t *name, uint32_t *type, void *data,
                             uint32_t *size) {
  if (!IsOurKey(key)) return kSettingsInvalidHandle;
  std::lock_guard<std::mutex> lock(StoreMutex);
  auto it = Store.find(name ? name : u"");
  if (it == Store.end()) return kSettingsNotFound;
  const stored_value_t &v = it->second;
  if (type) *type = v.type;
  uint32_t needed = static_cast<uint32_t>(v.bytes.size());
  if (!size) return data ? kSettingsMoreData : kSettingsOk;
  if (data && needed > *size) {
    *size = needed;
    return kSettingsMoreData;
  }
  if (data && needed) std::memcpy(data, v.bytes.data(), needed);
  *size = needed;
  return kSettingsOk;
}

int32_t PlatformWriteSetting(settings_key_t key, const char16_t *name, uint32_t type, const void *data,
                             uint32_t size) {
  if (!IsOurKey(key)) return kSettingsInvalidHandle;
  const auto *p = static_cast<const unsigned char *>(data);
  std::lock_guard<std::mutex> lock(StoreMutex);
  // A value written under another spelling keeps its first name, as the registry does.
  Store[name ? name : u""] = stored_value_t{type, std::vector<unsigned char>(p, p + (p ? size : 0))};
  return kSettingsOk;
}

int32_t PlatformDeleteSetting(settings_key_t key, const char16_t *name) {
  if (!IsOurKey(key)) return kSettingsInvalidHandle;
  std::lock_guard<std::mutex> lock(StoreMutex);
  return Store.erase(name ? name : u"") ? kSettingsOk : kSettingsNotFound;
}
