#pragma once
// Loader of Garmin map index (.tdb) files: the product description and copyrights go into the
// message log, and every map tile becomes a closed border line (0x1c) and a "Definition area"
// polygon (0x4a) labelled with the tile's IMG file name.
//
// The file is a run of blocks: a type letter, a 16-bit body length and the body. Every field
// is read within its own block; a block too short for its fixed fields is skipped with a
// warning.
#include <cstdint>
#include <list>

#include "formats/file_types.h"
#include "model/attachments.h"

class CGarminTdbLoader : public CMapLoader {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;
};

struct map_object_t;
class pstring;

// One tile object of the rectangle, a closed ring for the polyline (kind 1).
map_object_t *AddTdbTile(map_data_t &map, int32_t offset, int32_t length, file_ref_t *file, unsigned kind,
                         unsigned type, const pstring *label, const pstring *comment, float west, float south,
                         float east, float north);

CMapLoader *CreateGarminTdbLoader();
