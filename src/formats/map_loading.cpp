#include "formats/map_loading.h"

#include <chrono>
#include <exception>
#include <thread>

#include "editing/editing_services.h"
#include "formats/file_types.h"
#include "formats/loader_flags.h"
#include "formats/map_saving.h"
#include "formats/message_log.h"
#include "gps/gps_services.h"
#include "foundation/out_of_memory.h"
#include "model/map_data.h"
#include "model/map_join.h"
#include "model/post_load.h"
#include "platform/crash_guard.h"
#include "platform/file_mapping.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

char16_t CurrentMapFile[kMapPathUnits + 1] = {};
file_type_t *CurrentSaverType = nullptr;
std::atomic<uint8_t> WtrDataPresent{0};

namespace {

std::thread LoaderThread;
std::atomic<bool> LoaderThreadEnded{true};
std::atomic<bool> LastLoadComplete{false};

struct guarded_load_t {
  map_data_t *map;
  const unsigned char *data;
  size_t size;
  const char16_t *path;
  CMapLoader *loader;
};

int32_t GuardedBody(void *arg) {
  auto &a = *static_cast<guarded_load_t *>(arg);
  return LoadIntoMap(*a.map, a.data, a.size, a.path, *a.loader);
}

void CopyPath(char16_t *target, const char16_t *path) {
  size_t i = 0;
  for (; path[i] && i < kMapPathUnits; ++i) target[i] = path[i];
  target[i] = 0;
}

bool MapHasContent() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  for (const object_list_t &list : TheMap.lists)
    if (!list.objects.empty()) return true;
  return !TheMap.attachments.empty();
}

void LoaderThreadProc(std::vector<pstring> paths, bool replace) {
  try {
    RunLoadRequest(paths, replace);
  } catch (const COutOfMemory &e) {
    ReportOutOfMemory(e, true);
  } catch (const std::exception &e) {
    ShowError("Unhandled exception: %s.", e.what());
  }
  if (LoaderBusy) {
    LoaderBusy = 0;
    UpdateMenuState();
  }
  LoaderThreadEnded = true;
}

}  // namespace

int32_t LoadOneFile(const char16_t *path, std::unique_ptr<map_data_t> &map, file_type_t **saver_record) {
  if (saver_record) *saver_record = nullptr;
  const std::string name = ToUtf8(path);
  std::unique_ptr<CMappedFile> file;
  switch (MapFileReadOnly(path, file)) {
    case map_result_t::cannot_open:
      LogWarning("Can't open file '%s'.", name.c_str());
      return kLoadFailed;
    case map_result_t::cannot_map:
      LogWarning("Can't read file '%s'.", name.c_str());
      return kLoadFailed;
    case map_result_t::ok:
      break;
  }
  uint8_t wtr = 0;
  std::unique_ptr<CMapLoader> loader(FindLoaderForFile(file->data, file->size, path, saver_record, &wtr));
  if (!loader) {
    LogWarning("Unknown file type.");
    return kLoadFailed;
  }
  int32_t result = kLoadFailed;
  hardware_fault_t fault;
  bool faulted = false;
  try {
    guarded_load_t args{map.get(), file->data, file->size, path, loader.get()};
    const int32_t kFaulted = INT32_MIN;
    result = RunGuarded(GuardedBody, &args, kFaulted, &fault);
    if (result == kFaulted) {
      faulted = true;
      result = kLoadFailed;
    }
  } catch (const COutOfMemory &e) {
    LogWarning("Not enough free memory.");
    const float scale = 1.0f / 1048576.0f;
    LogMessage(" %0.3f MB requested, %0.3f MB free (but may be highly fragmented).",
               static_cast<double>(static_cast<float>(e.requested()) * scale),
               static_cast<double>(static_cast<float>(e.available()) * scale));
  } catch (const std::exception &e) {
    LogMessage("Unhandled exception: %s.", e.what());
  }
  if (faulted) {
    crash_record_t record{fault.code, fault.address, fault.parameter_count, {fault.parameters[0], fault.parameters[1]}};
    WriteCrashReport(record);
    // The loader stopped in the middle of a change: neither it nor the map is safe to destroy.
    (void)loader.release();
    (void)map.release();
    map = std::make_unique<map_data_t>();
    if (saver_record) *saver_record = nullptr;
  }
  if (wtr) WtrDataPresent = 1;
  return result;
}

// The request's work; `every_file` is cleared for each file that does not reach the map.
static int32_t LoadRequest(const std::vector<pstring> &paths, bool replace, bool &every_file) {
  ShowWaitCursor();
  ClearMessageLog();
  const auto start = std::chrono::steady_clock::now();
  bool error = false;
  bool loaded = false;
  // In join mode the first file that reaches the map goes through the undo history.
  bool joined_through_history = false;
  for (size_t i = 0; i < paths.size(); ++i) {
    const char16_t *path = paths[i].c_str();
    if (i > 0) LogMessage("%s", "");
    LogMessage("Loading data from file '%s'...", ToUtf8(path).c_str());
    LoadInterrupt = 0;
    auto map = std::make_unique<map_data_t>();
    file_type_t *saver = nullptr;
    const int32_t result = LoadOneFile(path, map, &saver);
    if (result != kLoadDone) every_file = false;
    if (result == kLoadInterrupted) {
      LogMessage("Loading was interrupted by user request.");
      error = true;
      break;
    }
    if (result == kLoadCanceled) {
      LogMessage("Loading was canceled by user request.");
      continue;
    }
    if (result != kLoadDone) {
      LogMessage("ERROR: loading has terminated.");
      error = true;
      break;
    }
    if (replace) AddRecentMap(path);
    bool joinable = true;
    if (replace && i == 0) {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      SwapMapData(TheMap, *map);
      // A live track begun since the map was closed leaves with the old map.
      DropLiveTrack();
      CopyPath(CurrentMapFile, path);
      CurrentSaverType = saver;
    } else if (!replace && !joined_through_history) {
      joinable = CanJoinTypeSets(*map);
      if (joinable) {
        joined_through_history = true;
        if (!PerformAction(NewAddMapAction(map.get()))) {
          every_file = false;
          map.reset();
          LoaderBusy = 0;
          UpdateMenuState();
          ShowModeCursor();
          return 1;
        }
      }
    } else {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      joinable = CanJoinTypeSets(*map);
      if (joinable) JoinMapData(TheMap, *map);
    }
    if (!joinable) {
      every_file = false;
      LogWarning("Sorry, the map can't be joined with previously loaded data due to different type set.");
      error = true;
    }
    loaded = true;
  }
  LoadInterrupt = 0;
  if (const uint32_t warnings = GetWarningCount()) LogMessage("%d warning(s).", static_cast<int>(warnings));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  LogMessage("Load time is %0.2f s.", static_cast<double>(ms.count()) * 0.001);
  if (error) {
    ShowModeCursor();
    ShowMessageLog();
  }
  if (!loaded) {
    LoaderBusy = 0;
    UpdateMenuState();
    ShowModeCursor();
    return 1;
  }
  bool empty;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    empty = TheMap.bounds.x1 < TheMap.bounds.x0 || TheMap.bounds.y1 < TheMap.bounds.y0;
    if (!empty && TheView.shown_level != -1) TheView.shown_level = -1;
  }
  if (empty) {
    LoaderBusy = 0;
    UpdateMenuState();
    LogMessage("ERROR: The map is empty.");
    ShowModeCursor();
    ShowMessageLog();
    return 1;
  }
  ShowImagesAndWtr = 1;
  ZoomFullMap();
  UpdateMiniMapPicture();
  LoaderBusy = 0;
  RebuildLevelMenu();
  UpdateMenuState();
  RepaintMapWindows();
  ProgressPercent = 0;
  ShowModeCursor();
  return 0;
}

int32_t RunLoadRequest(const std::vector<pstring> &paths, bool replace) {
  bool every_file = true;
  const int32_t result = LoadRequest(paths, replace, every_file);
  LastLoadComplete = result == 0 && every_file;
  return result;
}

bool LastLoadSucceeded() { return LastLoadComplete; }

void WaitForLoaderThread() {
  // A message dispatched here may stop this load and start another (or wait and join it
  // itself): wait for whatever thread is current until none is left to join.
  while (LoaderThread.joinable()) {
    if (LoaderThreadEnded) {
      LoaderThread.join();
      continue;
    }
    DispatchPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void StopLoaderThread() {
  if (!LoaderThread.joinable()) return;
  LoadInterrupt = 1;
  WaitForLoaderThread();
}

bool LoadMapFiles(const std::vector<pstring> &paths, bool replace) {
  if (LoaderThread.joinable()) {
    LoadInterrupt = 1;
    WaitForLoaderThread();
  }
  LastLoadComplete = false;
  LoadInterrupt = 0;
  LoaderBusy = 1;
  UpdateMenuState();
  if (!replace && !MapHasContent()) replace = true;
  if (replace && !CloseMap()) {
    LoaderBusy = 0;
    UpdateMenuState();
    return false;
  }
  std::vector<pstring> request;
  for (const pstring &p : paths) {
    bool seen = false;
    for (const pstring &q : request) seen = seen || q == p;
    if (!seen) request.push_back(p);
  }
  LoaderThreadEnded = false;
  try {
    LoaderThread = std::thread(LoaderThreadProc, std::move(request), replace);
  } catch (const std::exception &) {
    LoaderThreadEnded = true;
    ShowError("Internal error.");
    LoaderBusy = 0;
    UpdateMenuState();
    return false;
  }
  return true;
}
