/*
 * Keeps the formats in one singly linked list and answers each lookup by walking it from the head,
 * so a later registration is tried before an earlier one. The list is filled on the first
 * FileTypeList call, and the lookups reach it through that call. FindLoaderForFile narrows by
 * extension, lets each candidate loader test the bytes, then uses FindSaverForType to report the
 * record that can write the same key. Records are linked in place, not copied, so a registered
 * record must stay alive and unmoved.
 */
#include "formats/file_types.h"

#include "formats/file_type_table.h"

bool CMapSaver::CanSave(map_data_t *) { return true; }
bool CMapSaver::Prepare(map_data_t *) { return true; }

namespace {

file_type_t *list_head = nullptr;

char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool EqualNoCase(const char16_t *a, const char16_t *b) {
  if (!a || !b) return a == b;
  // Stops at the first terminator of either text; the final comparison then rejects a mere prefix
  // such as "img" against "imgx".
  for (; *a && *b; ++a, ++b)
    if (FoldCase(*a) != FoldCase(*b)) return false;
  return *a == *b;
}

file_type_t *RegisterFileType(file_type_t *record, loader_factory_t loader, saver_factory_t saver,
                              const char16_t *key, const char16_t *extensions, const char16_t *display_text,
                              uint8_t default_save, uint8_t export_only, uint8_t wtr) {
  record->loader = loader;
  record->saver = saver;
  record->key = key;
  record->extensions.clear();
  const char16_t *p = extensions ? extensions : u"";
  // Empty pieces are skipped: "img;;rgn" gives "img" and "rgn", and the filter ends in
  // "*.img;*.rgn".
  while (*p) {
    const char16_t *end = p;
    while (*end && *end != u';') ++end;
    if (end > p) record->extensions.emplace_back(p, end);
    p = *end ? end + 1 : end;
  }
  pstring filter(display_text);
  filter += char16_t(0);
  for (size_t i = 0; i < record->extensions.size(); ++i) {
    if (i) filter += u";";
    filter += u"*.";
    filter += record->extensions[i];
  }
  record->filter = filter;
  record->default_save = default_save;
  record->export_only = export_only;
  record->wtr = wtr;
  record->next = list_head;
  list_head = record;
  return record;
}

file_type_t *FileTypeList() {
  // Built on first use, before any load or save can ask (the start-up sequence touches it).
  static const bool registered = (RegisterBuiltInFileTypes(), true);
  (void)registered;
  return list_head;
}

CMapLoader *FindLoaderForFile(const unsigned char *data, size_t size, const char16_t *path,
                              file_type_t **saver_record, uint8_t *wtr) {
  if (saver_record) *saver_record = nullptr;
  if (wtr) *wtr = 0;
  const char16_t *dot = nullptr;
  // The last dot wins, so "a.b.img" is looked up as "img".
  for (const char16_t *p = path; p && *p; ++p)
    if (*p == u'.') dot = p;
  if (!dot) return nullptr;
  const char16_t *extension = dot + 1;
  for (file_type_t *r = FileTypeList(); r; r = r->next) {
    if (!r->loader) continue;
    for (const pstring &e : r->extensions) {
      if (!EqualNoCase(e.c_str(), extension)) continue;
      CMapLoader *loader = r->loader();
      if (loader->IsValid(data, size)) {
        if (saver_record) *saver_record = FindSaverForType(r);
        if (wtr) *wtr = r->wtr;
        return loader;
      }
      // A loader that rejects the bytes is freed here, and the break leaves just the extension
      // loop, so the next record still gets its turn.
      delete loader;
      break;
    }
  }
  return nullptr;
}

file_type_t *FindSaverForType(const file_type_t *record) {
  if (!record) return nullptr;
  for (file_type_t *r = FileTypeList(); r; r = r->next)
    if (r->saver && EqualNoCase(r->key, record->key)) return r;
  return nullptr;
}

file_type_t *FindFileTypeByName(const char16_t *name) {
  for (file_type_t *r = FileTypeList(); r; r = r->next)
    if (r->saver && EqualNoCase(r->key, name)) return r;
  return nullptr;
}

file_type_t *FindDefaultSaverType() {
  for (file_type_t *r = FileTypeList(); r; r = r->next)
    if (r->saver && r->default_save) return r;
  return nullptr;
}

file_type_t *FindExportType(int index) {
  if (index < 0) return nullptr;
  // The && order matters: index counts down on export records alone.
  for (file_type_t *r = FileTypeList(); r; r = r->next)
    if (r->saver && r->export_only && index-- == 0) return r;
  return nullptr;
}
