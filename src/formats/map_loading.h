#pragma once
// Loading files into TheMap on the loader thread: each file is mapped read-only, its loader fills
// a private map with no lock held, and only the finished map is swapped or joined in.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/pstring.h"

struct map_data_t;
struct file_type_t;

// Path of the current map file (at most 260 units and a zero); empty when the map was not
// loaded in replace mode or has been closed. Written under MapLock.
constexpr size_t kMapPathUnits = 260;
extern char16_t CurrentMapFile[kMapPathUnits + 1];
// The record whose saver writes the current map back; null when none.
extern file_type_t *CurrentSaverType;
// The map holds W/T/R data: set when a W/T/R loader recognised a file, cleared by CloseMap.
extern std::atomic<uint8_t> WtrDataPresent;

// Starts a load of `paths` (duplicates dropped) on the loader thread, first stopping a running
// one. In replace mode the current map is closed first; a join into a map without objects and
// attachments becomes a replace. False when no load started (the user kept the modified map).
bool LoadMapFiles(const std::vector<pstring> &paths, bool replace);
// Waits for the loader thread to end, dispatching this thread's messages meanwhile; also when
// a message so dispatched starts or waits for a load of its own.
void WaitForLoaderThread();
// True when the last load request that ended brought every one of its files into the map and
// showed it; false while one runs.
bool LastLoadSucceeded();
// Raises LoadInterrupt and waits.
void StopLoaderThread();

// The loader thread's work for one request; its result (0 shown, 1 nothing shown or declined).
int32_t RunLoadRequest(const std::vector<pstring> &paths, bool replace);

// One file into `map` (freshly constructed): 0 done, 1 interrupted, 2 canceled, 3 failed. After a
// hardware fault the half-filled map is abandoned and `map` holds a new, empty one.
int32_t LoadOneFile(const char16_t *path, std::unique_ptr<map_data_t> &map, file_type_t **saver_record);
