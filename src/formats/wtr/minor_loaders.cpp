/*
 * Recognises a TKL file by its size and two mark bytes, then enters its path in the map as the one
 * source file; the other factories only create their loaders.
 */
#include "formats/wtr/minor_loaders.h"

#include <list>

#include "shell/shell_services.h"
#include "model/attachments.h"
#include "model/map_data.h"

namespace {
constexpr size_t kTklMinSize = 0x20169;
constexpr size_t kTklMarkOffset = 0x20000;
}  // namespace

CMapLoader *CreateTklLoader() { return new CTklLoader; }
CMapLoader *CreateGpxLoader() { return new CGpxLoader; }
CMapLoader *CreatePCX5TrkLoader() { return new CPCX5TrkLoader; }
CMapLoader *CreatePCX5WptLoader() { return new CPCX5WptLoader; }
CMapLoader *CreatePCX5RteLoader() { return new CPCX5RteLoader; }

// The size test must come first: it guarantees that the bytes at 0x20000 and 0x20001 exist.
bool CTklLoader::IsValid(const unsigned char *data, size_t size) {
  return size >= kTklMinSize && data[kTklMarkOffset] == 0x73 && data[kTklMarkOffset + 1] == 0x61;
}

int32_t CTklLoader::Load(const unsigned char *, size_t, const char16_t *path, map_data_t *map) {
  std::list<file_ref_t> files(1);
  files.front().name = path;
  files.front().attached = 1;
  // The swap replaces the whole list, so earlier entries do not remain.
  files.swap(map->source_files);
  if (ProgressPercent.load() != 50) ProgressPercent.store(50);
  map->header_is_default = 1;
  map->header_end_offset = 0;
  return kLoadDone;
}
