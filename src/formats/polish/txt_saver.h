#pragma once
// CTxtSaver writes the whole map as a Polish-format file through one CBufferedFile, in the
// naming NewSectionNames chooses. A save also re-anchors the map in the new file: the file
// joins the map's source files, and every object written takes it as its source, with its new
// offsets and line; postal items get the numbers written.
#include "formats/file_types.h"
#include "platform/file_io.h"

struct map_data_t;

class CTxtSaver : public CMapSaver {
 public:
  // False when any write failed (the caller keeps the old file).
  bool Save(COutputFile *file, const char16_t *path, map_data_t *map) override;
};

// The saver factory of the "polish" file type.
CMapSaver *CreateTxtSaver();

// Writes the map; false on a write error. The caller owns and closes the file.
bool SavePolishMap(COutputFile &file, const char16_t *path, map_data_t &map);
