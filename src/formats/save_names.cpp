// The file-name rules of "Save as...": kept apart so the dialog needs nothing else of saving.
#include "formats/map_loading.h"
#include "formats/map_saving.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsBadNameChar(char16_t c) {
  return c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
         c == u'>' || c == u'|';
}

}  // namespace

void ForceExtension(char16_t *path, size_t units, const char16_t *extension) {
  std::u16string p(path);
  const size_t name = [&] {
    for (size_t i = p.size(); i > 0; --i)
      if (IsSeparator(p[i - 1])) return i;
    return size_t(0);
  }();
  const size_t dot = p.find_last_of(u'.');
  if (dot != std::u16string::npos && dot >= name)
    p.erase(dot + 1);
  else
    p += u'.';
  p += extension;
  if (p.size() + 1 > units) return;
  p.copy(path, p.size());
  path[p.size()] = 0;
}

std::u16string ProposeSaveName(const std::u16string &folder, const char16_t *id) {
  std::u16string name;
  for (const char16_t *c = id; c && *c; ++c) name += IsBadNameChar(*c) ? u'_' : *c;
  for (size_t at; (at = name.find(u"..")) != std::u16string::npos;) name.erase(at, 2);
  // Windows drops leading spaces and trailing dots and spaces; a name of dots is none.
  while (!name.empty() && (name.front() == u'.' || name.front() == u' ')) name.erase(0, 1);
  while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
  // Room for ".mp", which the dialog forces.
  constexpr size_t kExtensionRoom = 3;
  const size_t room = folder.size() + kExtensionRoom < kMapPathUnits ? kMapPathUnits - kExtensionRoom - folder.size() : 0;
  if (name.size() > room) name.resize(room);
  return folder + name;
}

