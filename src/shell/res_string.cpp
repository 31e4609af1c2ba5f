#include <map>
#include <mutex>
#include <string>

#include "platform/win32/wide_text.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"

// Loaded once per id and kept: callers hold the pointer for the life of the process.
const char16_t *LoadResString(uint32_t id) {
  static std::mutex mutex;
  static std::map<uint32_t, std::u16string> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(id);
  if (it == cache.end()) {
    // With no buffer, LoadStringW gives the resource's own text, which is not zero-terminated.
    const wchar_t *text = nullptr;
    int n = LoadStringW(ResourceModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
    it = cache.emplace(id, n > 0 && text ? std::u16string(AsU16(text), static_cast<size_t>(n)) : std::u16string())
             .first;
  }
  return it->second.c_str();
}
