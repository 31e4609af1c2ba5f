/*
 * Builds the list of interface languages from the program itself and the .rll files in a folder,
 * and keeps LanguageModule on the module of the chosen one. InitLanguages must run first: it fills
 * the list that SelectLanguage indexes and the other functions read. Entry 0 is the program's own
 * English.
 */
#include <cstdio>
#include <vector>

#include "foundation/settings.h"
#include "platform/win32/wide_text.h"
#include "shell/language_names.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_win32.h"

namespace {

constexpr uint32_t kProgramLanguage = 1033;
std::vector<language_t> LanguageList;
size_t CurrentLanguage = 0;

HINSTANCE ProgramModule() { return ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr); }

// An id the system has no name for gives "English" or, with hex_fallback, its four digits: 0x407
// gives "0407".
pstring LanguageName(uint32_t id, bool hex_fallback) {
  wchar_t name[64];
  if (GetLocaleInfoW(id, LOCALE_SLANGUAGE, name, 64) > 0) return pstring(AsU16(name));
  if (!hex_fallback) return pstring(u"English");
  wchar_t digits[16];
  swprintf(digits, 16, L"%04x", id);
  return pstring(AsU16(digits));
}

void SelectLanguage(size_t index) {
  CurrentLanguage = index;
  const language_t &language = LanguageList[index];
  WriteSettingDword(u"Language", language.id);
  // The program's own module was not loaded here, so it must not be freed.
  if (LanguageModule && LanguageModule != ProgramModule()) FreeLibrary(LanguageModule);
  if (language.id == kProgramLanguage) {
    LanguageModule = ProgramModule();
    return;
  }
  // Resources only: no code of a module beside the program runs.
  LanguageModule = LoadLibraryExW(AsWide(language.path.c_str()), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

}  // namespace

void InitLanguages(const wchar_t *folder_in) {
  wchar_t path[MAX_PATH + 1] = {};
  GetModuleFileNameW(ProgramModule(), path, MAX_PATH);
  std::wstring folder;
  if (folder_in) {
    folder = folder_in;
  } else {
    folder = path;
    // Keeps the final backslash, since "*.rll" and the file names are appended directly; a
    // caller's folder_in must end with one too.
    folder.resize(folder.rfind(L'\\') == std::wstring::npos ? 0 : folder.rfind(L'\\') + 1);
  }
  LanguageList.clear();
  LanguageList.push_back({pstring(AsU16(path)), LanguageName(kProgramLanguage, false), kProgramLanguage});
  CurrentLanguage = 0;
  if (LanguageModule && LanguageModule != ProgramModule()) FreeLibrary(LanguageModule);
  LanguageModule = ProgramModule();

  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*.rll").c_str(), &found);
  // Without any .rll file the program's language stays in use and the stored setting is not
  // rewritten.
  if (search == INVALID_HANDLE_VALUE) return;
  const uint32_t wanted = ReadSettingDword(u"Language", kProgramLanguage);
  do {
    uint32_t id = 0;
    if (!ParseHexLanguageId(AsU16(found.cFileName), id) || id == kProgramLanguage) continue;
    std::wstring full = folder + found.cFileName;
    LanguageList.push_back({pstring(AsU16(full.c_str())), LanguageName(id, true), id});
    // If two files name the wanted id, the later one found wins. If none does, index 0 stays and
    // SelectLanguage stores 1033.
    if (id == wanted) CurrentLanguage = LanguageList.size() - 1;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  SelectLanguage(CurrentLanguage);
}

// The pointer holds until InitLanguages runs again and refills the list.
const language_t *Languages(size_t &count) {
  count = LanguageList.size();
  return LanguageList.data();
}

size_t CurrentLanguageIndex() { return CurrentLanguage; }
