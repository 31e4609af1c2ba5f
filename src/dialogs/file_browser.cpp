#include "dialogs/file_browser.h"

int BrowserEntryImage(const std::u16string &name, bool folder) {
  if (name == u"." || name == u"..") return kBrowserSkipped;
  if (folder) return kBrowserClosedFolder;
  const size_t n = name.size();
  if (n >= 4 && name[n - 4] == u'.') {
    bool exe = true;
    const char16_t *want = u"exe";
    for (size_t i = 0; i < 3; ++i) {
      char16_t c = name[n - 3 + i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      exe &= c == want[i];
    }
    if (exe) return kBrowserProgram;
  }
  return kBrowserFile;
}

std::u16string BrowserItemPath(const std::vector<std::u16string> &names) {
  std::u16string path;
  for (const std::u16string &name : names) {
    if (name.empty()) continue;
    if (!path.empty() && path.back() != u'\\') path += u'\\';
    // The root is named by a backslash: it gives the leading one, once.
    if (name == u"\\" && !path.empty()) continue;
    path += name;
  }
  return path;
}

std::u16string BrowserFolderPattern(const std::u16string &path) {
  if (path == u"\\") return u"\\*.*";
  return path + u"\\*.*";
}

browser_tap_t BrowserDoubleTap(int image, bool pick_any, size_t path_units) {
  if (path_units > kBrowserPathUnits) return browser_tap_t::nothing;
  if (pick_any) return browser_tap_t::choose;
  if (image == kBrowserProgram) return browser_tap_t::start_program;
  if (image == kBrowserFile) return browser_tap_t::choose;
  return browser_tap_t::nothing;
}
