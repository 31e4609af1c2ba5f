/*
 * Quotes the program's path for a command line and vets a client's format key and file path,
 * answering null or false to refuse.
 */
#include "automation/automation.h"

#include "formats/file_types.h"
#include "formats/map_loading.h"

std::u16string LocalServerCommand(const char16_t *program_path) {
  return u"\"" + std::u16string(program_path ? program_path : u"") + u"\"";
}

file_type_t *AutomationSaveFormat(const char16_t *key, size_t length) {
  file_type_t *format = nullptr;
  // The current type must pass the test below too, so an export-only one gives null.
  if (length == 0) {
    format = CurrentSaverType;
  } else {
    // A key with a zero inside would name another key than the client's.
    if (!key || std::char_traits<char16_t>::length(key) != length) return nullptr;
    format = FindFileTypeByName(key);
  }
  if (!format || !format->saver || format->export_only) return nullptr;
  return format;
}

bool IsAcceptableClientPath(const char16_t *units, size_t length) {
  // A path of exactly kMapPathUnits still passes; a zero inside fails, since it would end the path
  // early.
  if (!units || length == 0 || length > kMapPathUnits) return false;
  for (size_t i = 0; i < length; ++i)
    if (units[i] == 0) return false;
  return true;
}
