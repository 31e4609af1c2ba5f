#pragma once
// W/T/R formats that are only recognised or only registered: Holux TKL track files are
// attached to the map as source files without reading their points; GPX and PCX5 files are
// never recognised (a .wpt or .rte falls through to the OziExplorer loaders).
#include "formats/file_types.h"

class CTklLoader : public CMapLoader {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;
};

class CGpxLoader : public CMapLoader {
 public:
  bool IsValid(const unsigned char *, size_t) override { return false; }
  int32_t Load(const unsigned char *, size_t, const char16_t *, map_data_t *) override { return kLoadDone; }
};

class CPCX5Loader : public CMapLoader {
 public:
  bool IsValid(const unsigned char *, size_t) override { return false; }
  int32_t Load(const unsigned char *, size_t, const char16_t *, map_data_t *) override { return kLoadDone; }
};
class CPCX5TrkLoader : public CPCX5Loader {};
class CPCX5WptLoader : public CPCX5Loader {};
class CPCX5RteLoader : public CPCX5Loader {};

CMapLoader *CreateTklLoader();
CMapLoader *CreateGpxLoader();
CMapLoader *CreatePCX5TrkLoader();
CMapLoader *CreatePCX5WptLoader();
CMapLoader *CreatePCX5RteLoader();
