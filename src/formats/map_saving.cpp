/*
 * Writes TheMap to files, runs the export records and empties the map. An interactive save goes
 * from SaveMapAsPolish through the dialog to ChooseSaverAndSave, which picks a record, and on to
 * SaveMapAs, which does the writing. SaveMapAs changes MapModified, CurrentMapFile and
 * CurrentSaverType together, after the new file is in place, so they describe the last complete
 * save. CloseMap asks through AskSaveModified before it touches anything, so a cancelled or failed
 * save leaves the map open.
 */
#include "formats/map_saving.h"

#include <chrono>
#include <exception>
#include <memory>

#include "editing/editing_services.h"
#include "formats/file_replacement.h"
#include "formats/file_types.h"
#include "formats/map_loading.h"
#include "formats/message_log.h"
#include "formats/wtr/ms_exporters.h"
#include "foundation/out_of_memory.h"
#include "gps/gps_services.h"
#include "model/map_data.h"
#include "platform/file_mapping.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

namespace {

// `target` must have room for kMapPathUnits + 1 units: a path of 260 units or more fills 260 and
// the zero takes the last one. A longer path is cut without notice.
void CopyPath(char16_t *target, const char16_t *path) {
  size_t i = 0;
  for (; path[i] && i < kMapPathUnits; ++i) target[i] = path[i];
  target[i] = 0;
}

// The exporters ask for their file through the same dialog.
const bool kExportDialogWired = (ExportSaveAsDialog = SaveAsDialog, true);

}  // namespace

bool SaveMapAs(file_type_t *record, const char16_t *path) {
  if (!record || !record->saver || !path) return false;
  // A copy of its own, so that the name stays valid even if `path` were CurrentMapFile, which is
  // rewritten at the end.
  const std::u16string target(path);
  const std::string name = ToUtf8(path);
  std::unique_ptr<CMapSaver> saver(record->saver());
  // Taken before Prepare, so that Prepare and Save work on the same state of the map.
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Prepare comes before the replacement file is created, so a refusal here leaves nothing on disk
  // to undo.
  if (!saver->Prepare(&TheMap)) {
    ProgressPercent = 0;
    return false;
  }
  ShowWaitCursor();
  const auto start = std::chrono::steady_clock::now();
  // The old file stays whole until the new one is complete; a read-only target refuses the
  // save as creating it over the old one would.
  CFileReplacement replacement(target.c_str());
  if (!replacement.file()) {
    ShowError("Can't open file\n%s.", name.c_str());
    ProgressPercent = 0;
    ShowModeCursor();
    return false;
  }
  // Emptied only once the file is open: a save refused earlier leaves the previous log readable,
  // and the warning count below covers this save alone.
  ClearMessageLog();
  LogMessage("Saving map to file '%s'...", name.c_str());
  bool ok = false;
  try {
    ok = saver->Save(replacement.file(), target.c_str(), &TheMap);
  } catch (const COutOfMemory &e) {
    ReportOutOfMemory(e, true);
  } catch (const std::exception &e) {
    ShowError("Unhandled exception: %s.", e.what());
  }
  // Destroyed before the commit, so that the saver's destructor has run by the time the new file
  // takes the old one's place.
  saver.reset();
  // The saver has told the user why it failed; failures after it are ours to tell.
  bool told = !ok;
  // Commit runs only after a successful Save. `told` was fixed before this line, so a failed
  // Commit still gets its own message below.
  ok = ok && replacement.Commit();
  if (!ok) {
    LogMessage("Saving has failed.");
    EndProgress();
    replacement.Discard();
    ShowModeCursor();
    if (!told) ShowError("Saving has failed.");
    return false;
  }
  if (const uint32_t warnings = GetWarningCount()) LogMessage("%d warning(s).", static_cast<int>(warnings));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  LogMessage("Save time %0.2f s", static_cast<double>(ms.count()) * 0.001);
  AddRecentMap(target.c_str());
  // Reached only after the commit. From here the map counts as unmodified and belongs to the new
  // path and record.
  ClearActionHistory();
  MapModified = 0;
  CurrentSaverType = record;
  CopyPath(CurrentMapFile, target.c_str());
  UpdateMenuState();
  EndProgress();
  ShowModeCursor();
  return true;
}

bool ChooseSaverAndSave(const char16_t *path) {
  file_type_t *current = CurrentSaverType;
  // An export-only record can't take a whole-map save, so the default record stands in for it.
  if (!current || current->export_only) current = FindDefaultSaverType();
  for (file_type_t *r = FileTypeList(); r; r = r->next) {
    if (!r->saver || r->export_only) continue;
    // The current record qualifies without a probe, others when their CanSave accepts the map; the
    // first in list order that qualifies is used.
    bool accepted = r == current;
    if (!accepted) {
      std::unique_ptr<CMapSaver> probe(r->saver());
      accepted = probe->CanSave(&TheMap);
    }
    if (accepted) return SaveMapAs(r, path);
  }
  ShowError("The data can't be saved.");
  return false;
}

bool SaveMapAsPolish() {
  (void)kExportDialogWired;
  pstring id;
  {
    // Held just long enough to copy the ID, not while the modal dialog waits for the user.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    id = TheMap.header.id;
  }
  // The proposal lives in a buffer of its own: the current file name changes only with a save.
  char16_t path[kMapPathUnits + 1] = {};
  const std::u16string proposal = ProposeSaveName(ProgramFolder(), id.c_str());
  CopyPath(path, proposal.c_str());
  // Cancel returns false, which AskSaveModified passes on as "not saved", so CloseMap keeps the
  // map.
  if (!SaveAsDialog(u"mp", u"Polish Format (*.mp)", path)) return false;
  return ChooseSaverAndSave(path);
}

void ExportByTypeIndex(int n) {
  file_type_t *record = FindExportType(n);
  if (!record || !record->saver) {
    ProgressPercent = 0;
    return;
  }
  try {
    // The saver and the guard live inside the try block, so both are gone before a handler shows
    // its message.
    std::unique_ptr<CMapSaver> saver(record->saver());
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // No file is handed over, as an exporter asks for its own. MapModified and CurrentMapFile stay
    // as they are, since an export is not a save of the map.
    if (saver->Prepare(&TheMap)) saver->Save(nullptr, CurrentMapFile, &TheMap);
  } catch (const COutOfMemory &e) {
    ReportOutOfMemory(e, true);
  } catch (const std::exception &e) {
    ShowError("Unhandled exception: %s.", e.what());
  }
  ProgressPercent = 0;
}

bool AskSaveModified() {
  if (!MapModified) return true;
  const int answer = AskYesNoCancel("Save", "The map is modified.\nDo you want to save it?");
  if (answer == kAnswerCancel) return false;
  // A Yes that ends without a save keeps the map: closing now would lose the work.
  if (answer == kAnswerYes) return SaveMapAsPolish();
  return true;
}

bool CloseMap() {
  if (!AskSaveModified()) return false;
  ClearActionHistory();
  ClearGpsRoadLock();
  MapModified = 0;
  WtrDataPresent = 0;
  // Runs ahead of ClearMapData, while the map's objects still exist.
  for (CMouseMode *mode : MouseModes)
    if (mode) mode->Reset();
  CurrentMapFile[0] = 0;
  CollapseMiniMap();
  CollapseNaviBar();
  ShowWaitCursor();
  {
    // Map, live track, selection and view change under one hold of the lock, so a thread that
    // takes MapLock doesn't meet an emptied map with the old selection.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ClearMapData(TheMap);
    DropLiveTrack();
    Selection.clear();
    UpdateViewTransform();
  }
  ShowModeCursor();
  RedrawMap();
  ClearMessageLog();
  UpdateMenuState();
  return true;
}
