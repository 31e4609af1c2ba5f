#include <map>
#include <mutex>
#include <string>

#include "platform/win32/wide_text.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"

namespace {

// At most 255 units, as a 256-unit buffer holds.
bool LoadFrom(HINSTANCE module, uint32_t id, std::u16string &text) {
  if (!module) return false;
  wchar_t buffer[256];
  int n = LoadStringW(module, id, buffer, 256);
  if (n <= 0) return false;
  text.assign(AsU16(buffer), static_cast<size_t>(n));
  return true;
}

}  // namespace

// Loaded once per id and kept: callers hold the pointer for the life of the process. A string
// the language module lacks comes from the program's own table.
const char16_t *LoadResString(uint32_t id) {
  static std::mutex mutex;
  static std::map<uint32_t, std::u16string> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(id);
  if (it != cache.end()) return it->second.c_str();
  std::u16string text;
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  if (!LoadFrom(ResourceModule(), id, text) && !LoadFrom(program, id, text)) return u"";
  return cache.emplace(id, std::move(text)).first->second.c_str();
}
