#pragma once
// Exporters of waypoints, tracks and routes to MPS (version 104: waypoints and tracks) and
// GDB (version 109, UTF-8 texts: waypoints, tracks and routes). Hidden objects are skipped; every written
// item gets a name of its own per kind (MakeUniqueName), and a GDB route names each of its
// waypoints by the name that waypoint was written under.
#include <cstdint>
#include <map>

#include "formats/file_types.h"
#include "foundation/pstring.h"

struct map_data_t;

// How often each name was used in one file, per kind of item.
using name_counter_t = std::map<pstring, uint32_t>;

// The name an item labelled `label` is written under: the label itself the first time, else
// the label with " (2)", " (3)" ... Every name given out is entered too, so no two items of
// one counter ever share a name ("Camp", "Camp", "Camp (2)" give three different names).
pstring MakeUniqueName(const pstring &label, name_counter_t &counter);

// Writes the whole file through `file` (which the caller opened and closes). False when a
// write failed; the buffered output has then logged the system's error code.
bool WriteMpsFile(COutputFile &file, map_data_t &map);
bool WriteGdbFile(COutputFile &file, map_data_t &map);

// Writes the file at `path` through a temporary beside it, so a file that was there is
// replaced only by a complete one. Failures are shown to the user and give false, with any
// old file left byte for byte: "Can't create file:\n %s" when no file can be made there,
// "Can't write file:\n %s" after a write error.
bool ExportMpsFile(const char16_t *path, map_data_t &map);
bool ExportGdbFile(const char16_t *path, map_data_t &map);

// The "Save as..." step of the exports: runs the dialog on `path` (a buffer of 261 units)
// with a forced extension; false when cancelled. Set by the user interface; while it is
// null an export writes nothing, so no proposed path (the open map's) is ever overwritten.
using export_dialog_t = bool (*)(const char16_t *extension, const char16_t *filter, char16_t *path);
extern export_dialog_t ExportSaveAsDialog;

// The export-only savers of "garmin-mps" and "garmin-gdb": ask for the file, then write it.
// True when the file was written.
class CMpsExport : public CMapSaver {
 public:
  bool Save(COutputFile *file, const char16_t *path, map_data_t *map) override;
};

class CGdbExport : public CMapSaver {
 public:
  bool Save(COutputFile *file, const char16_t *path, map_data_t *map) override;
};

CMapSaver *CreateMpsExport();
CMapSaver *CreateGdbExport();
