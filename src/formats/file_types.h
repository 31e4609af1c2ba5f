#pragma once
// The registry of file formats. Each format is one static record naming it by a key, with its
// extensions, a display text and a factory for its loader or its saver; a format read and
// written has two records with one key. Searches walk the list newest record first.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"

struct map_data_t;
class COutputFile;

// Load results; any other non-zero value counts as failed.
enum : int32_t { kLoadDone = 0, kLoadInterrupted = 1, kLoadCanceled = 2, kLoadFailed = 3 };

class CMapLoader {
 public:
  virtual ~CMapLoader() = default;
  // True when the bytes are of this format; reads nothing past size and changes nothing.
  virtual bool IsValid(const unsigned char *data, size_t size) = 0;
  // Reads the whole file into map, a private freshly cleared map (never TheMap). Problems
  // become message-log lines.
  virtual int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) = 0;
};

class CMapSaver {
 public:
  virtual ~CMapSaver() = default;
  virtual bool CanSave(map_data_t *map);
  // Called with MapLock held; false stops before any file is touched.
  virtual bool Prepare(map_data_t *map);
  // A save gets the file the caller created; an export gets none and asks for its own file.
  virtual bool Save(COutputFile *file, const char16_t *path, map_data_t *map) = 0;
};

using loader_factory_t = CMapLoader *(*)();
using saver_factory_t = CMapSaver *(*)();

struct file_type_t {
  loader_factory_t loader = nullptr;
  saver_factory_t saver = nullptr;
  const char16_t *key = nullptr;
  // Without the dot, in registration order.
  std::vector<pstring> extensions;
  // Display text, a zero unit, then "*.ext" items separated by ";".
  pstring filter;
  uint8_t default_save = 0;
  // Writes W/T/R data to a file of its own choosing; reached only as an export.
  uint8_t export_only = 0;
  // Loading a file of this type marks the map as holding W/T/R data.
  uint8_t wtr = 0;
  file_type_t *next = nullptr;
};

// Head of the list, newest registration first. Complete before the first use.
file_type_t *FileTypeList();

file_type_t *RegisterFileType(file_type_t *record, loader_factory_t loader, saver_factory_t saver,
                              const char16_t *key, const char16_t *extensions, const char16_t *display_text,
                              uint8_t default_save, uint8_t export_only, uint8_t wtr);

// Picks the loader by the path's extension and the first IsValid that accepts; the caller owns it.
CMapLoader *FindLoaderForFile(const unsigned char *data, size_t size, const char16_t *path,
                              file_type_t **saver_record, uint8_t *wtr);
file_type_t *FindSaverForType(const file_type_t *record);
file_type_t *FindFileTypeByName(const char16_t *name);
file_type_t *FindDefaultSaverType();
// Export records numbered from 0 in list order; null for any other index.
file_type_t *FindExportType(int index);

// Case-insensitive comparison of ASCII letters, as file-name extensions and keys need.
bool EqualNoCase(const char16_t *a, const char16_t *b);
