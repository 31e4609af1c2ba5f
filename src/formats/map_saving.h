#pragma once
// Saving the whole map through a registered saver, the exports, and closing the map.
#include <cstddef>
#include <string>

struct file_type_t;

// "Save Map (*.mp)": proposes the program's folder and the map's ID, runs "Save as..." and saves.
// True when the map was saved.
bool SaveMapAsPolish();
// Saves under `path` through the current record's saver, or the first one that can write the map.
bool ChooseSaverAndSave(const char16_t *path);
// Writes TheMap through the record's saver into a temporary file beside `path`, which replaces
// `path` only when the whole save succeeded. Only then do the map become clean and `path` the
// current map file; on failure the old file, the history and MapModified stay as they were.
bool SaveMapAs(file_type_t *record, const char16_t *path);
// Runs the export record with export index n over TheMap; nothing for an index without one.
void ExportByTypeIndex(int n);
// Asks to save a modified map, then empties it; false when the user chose Cancel, or chose Yes
// and the map was not saved.
bool CloseMap();
// The save question alone: false for Cancel, or for Yes without a save.
bool AskSaveModified();

// Replaces everything after the last "." of the file name (never of a folder) by `extension`,
// or appends "." and the extension; a path that would not fit `units` (its zero included) is
// left as it is.
void ForceExtension(char16_t *path, size_t units, const char16_t *extension);
// `folder` and a file name made from a map ID: separators, drive colons, "..", control
// characters and characters not allowed in file names are dropped or replaced, and the name is
// cut so that the path and a forced ".mp" stay within 260 units.
std::u16string ProposeSaveName(const std::u16string &folder, const char16_t *id);

// The "Save as..." dialog over `path` (a buffer of 261 units) with a forced extension: true and
// the new path on OK, false and the path unchanged on Cancel. The filter text is not shown.
bool SaveAsDialog(const char16_t *extension, const char16_t *filter, char16_t *path);
