/*
 * Runs edit actions and keeps them on two stacks of owned pointers. PerformAction settles how an
 * action can be undone, wraps it where needed, runs it and either records it or clears the
 * history; undo and redo then move the top entry between the stacks. Recorded actions may point
 * into the records of the map they changed, so CBackupAction exchanges whole maps, which brings
 * the very same records back, instead of copying contents over them. Steps run through
 * CheckedStep, which cleans the Selection after such an exchange.
 */
#include "editing/undo_history.h"

#include <new>
#include <unordered_set>

#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "foundation/pstring.h"
#include "gps/gps_services.h"
#include "model/map_join.h"
#include "model/map_text.h"
#include "platform/memory.h"
#include "shell/shell_services.h"

std::atomic<uint8_t> MapModified{0};
std::vector<CEditAction *> UndoList;
std::vector<CEditAction *> RedoList;
int ActionGroupLevel = 0;
size_t (*BackupMemoryProbe)() = AvailablePhysicalMemory;

namespace {

constexpr const char *kCannotUndoQuestion =
    "Please be aware that the action cannot be undone later:\n '%s'.\n\nDo you want to continue?\n"
    "(Press YES to apply the action or NO to cancel it.)";
constexpr const char *kActionFailed = "The action failed:\n %s.";

// Bumped at every whole-map swap, so that the outermost step can check the Selection once more
// after the wrappers have put their saved copies back.
uint32_t WholeMapSwaps = 0;

std::string NameOf(const CEditAction &action) { return ToUtf8(ShownActionName(action).c_str()); }

void DestroyAll(std::vector<CEditAction *> &list) {
  for (CEditAction *action : list) delete action;
  list.clear();
}

// Drops the Selection items whose object or image is no record of TheMap.
void DropStaleSelectionItems() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (Selection.empty()) return;
  // Stale pointers are compared by address only. Collecting the wanted ones first keeps the live
  // set no larger than the Selection, however many objects the map has.
  std::unordered_set<const void *> wanted;
  for (const selection_item_t &item : Selection)
    wanted.insert(item.image ? static_cast<const void *>(item.image) : item.object);
  std::unordered_set<const void *> live;
  for (const object_list_t &list : TheMap.lists)
    for (const map_object_t &object : list.objects)
      if (wanted.count(&object)) live.insert(&object);
  for (const image_t &image : TheMap.attachments)
    if (wanted.count(&image)) live.insert(&image);
  std::erase_if(Selection, [&](const selection_item_t &item) {
    if (item.image) return !live.count(item.image);
    // The order matters: item.object is dereferenced for its kind only after it was found among
    // the live records.
    return !item.list || !live.count(item.object) || item.list != &TheMap.lists[item.object->kind];
  });
}

// Runs one step of the history; checks the Selection again when the step swapped whole maps.
template <class Step>
void CheckedStep(Step step) {
  // A counter, not a comparison of maps: a failed backup action swaps twice and ends on the
  // original map, yet still has to trigger the check.
  const uint32_t swaps = WholeMapSwaps;
  step();
  if (swaps != WholeMapSwaps) DropStaleSelectionItems();
}

}  // namespace

pstring ShownActionName(const CEditAction &action) {
  pstring name;
  action.GetName(name);
  return DecodeMapText(name, CurrentMapTextCodePage());
}

uint64_t BackupMemoryNeeded(const map_data_t &map) {
  // A saturated estimate says only "at least 4 GB": never taken as fitting.
  const uint32_t estimate = EstimateMapMemory(map);
  // No amount of available memory is greater than UINT64_MAX, so PerformAction then makes no
  // backup.
  if (estimate == UINT32_MAX) return UINT64_MAX;
  constexpr uint64_t kBytesPerObject = 128;
  const uint64_t objects = uint64_t{map.lists[0].count_added} + map.lists[1].count_added + map.lists[2].count_added;
  // An estimate of 100,000,000 bytes with 200,000 objects needs 150,000,000 + 25,600,000 =
  // 175,600,000.
  return uint64_t{estimate} + estimate / 2 + kBytesPerObject * objects;
}

std::vector<selection_item_t> CopyOfSelection() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return Selection;
}

void ForgetRecordsOfSwappedMap() {
  ++WholeMapSwaps;
  DropStaleSelectionItems();
  ClearGpsRoadLock();
  DropLiveTrack();
}

// Owns the action from the first line: declined, failed or not undoable, it is destroyed here;
// otherwise it passes to UndoList.
bool PerformAction(CEditAction *action) {
  std::unique_ptr<CEditAction> owned(action);
  int mode = owned->GetUndoMode();
  if (mode == kUndoByBackup) {
    uint64_t needed;
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      needed = BackupMemoryNeeded(TheMap);
    }
    const size_t available = BackupMemoryProbe();
    // Stays "never" unless the copy below succeeds, so both too little memory and a failed copy
    // lead to the question.
    mode = kUndoNever;
    if (available > needed) {
      auto backup = std::make_unique<CBackupAction>(owned.release());
      // The copy is taken before anything is asked or changed: when it does not fit after all,
      // the action is offered as one that cannot be undone.
      if (backup->TakeCopy()) {
        owned = std::move(backup);
        mode = kUndoSelf;
      } else {
        owned.reset(backup->ReleaseWrapped());
      }
    }
  }
  // With an empty UndoList there are no earlier steps to lose, and the action runs unasked.
  if (mode == kUndoNever && !UndoList.empty() && !AskYesNo(kCannotUndoQuestion, NameOf(*owned).c_str())) return false;

  bool done = false;
  CheckedStep([&] { done = owned->Do(); });
  // A failed action leaves both lists and MapModified as they were here.
  if (!done) {
    ShowError(kActionFailed, NameOf(*owned).c_str());
    return false;
  }
  // Read before the flag is set, so that undoing the first edit of an unmodified map can put 0
  // back.
  const uint8_t previous = MapModified;
  MapModified = 1;
  if (mode == kUndoNever) {
    ClearActionHistory();
    owned.reset();
  } else {
    // Inside a group the action is recorded bare, without its own saved Selection and flag.
    if (ActionGroupLevel < 1)
      owned = std::make_unique<CSaveStateWrapperAction>(owned.release(), CopyOfSelection(), previous);
    DestroyAll(RedoList);
    // owned lets go only after push_back, so an allocation failure there still frees the action.
    UndoList.push_back(owned.get());
    owned.release();
  }
  if (ActionGroupLevel < 1) UpdateMenuState();
  return true;
}

void UndoLastAction() {
  if (UndoList.empty()) return;
  CEditAction *entry = UndoList.back();
  UndoList.pop_back();
  RedoList.push_back(entry);
  CheckedStep([&] { entry->Undo(); });
}

void RedoLastAction() {
  if (RedoList.empty()) return;
  CEditAction *entry = RedoList.back();
  RedoList.pop_back();
  UndoList.push_back(entry);
  CheckedStep([&] { entry->Redo(); });
  // Set after the step, because the wrapper's Redo must first save the flag's earlier value.
  MapModified = 1;
}

void ClearActionHistory() {
  DestroyAll(UndoList);
  DestroyAll(RedoList);
}

bool CanUndo() { return !UndoList.empty(); }
bool CanRedo() { return !RedoList.empty(); }

CSaveStateWrapperAction::CSaveStateWrapperAction(CEditAction *wrapped, std::vector<selection_item_t> selection,
                                                 uint8_t modified)
    : wrapped_(wrapped), selection_(std::move(selection)), modified_(modified) {}

void CSaveStateWrapperAction::GetName(pstring &text) const { wrapped_->GetName(text); }
int CSaveStateWrapperAction::GetUndoMode() const { return wrapped_->GetUndoMode(); }
bool CSaveStateWrapperAction::Do() { return wrapped_->Do(); }

void CSaveStateWrapperAction::Undo() {
  // The wrapped action goes first: a map swap in it drops items from the Selection, and the saved
  // one has to be put in after that.
  wrapped_->Undo();
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    Selection = selection_;
  }
  MapModified = modified_;
}

void CSaveStateWrapperAction::Redo() {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // Saved afresh before redoing, so the next undo returns to the state just before this redo,
    // not to the one at the first run.
    selection_ = Selection;
  }
  modified_ = MapModified;
  wrapped_->Redo();
}

CBackupAction::CBackupAction(CEditAction *wrapped) : wrapped_(wrapped) {}

// Members are destroyed in reverse order, which would free held_ first; the reset makes the
// wrapped action go while the records it may point to still exist.
CBackupAction::~CBackupAction() { wrapped_.reset(); }

void CBackupAction::GetName(pstring &text) const { wrapped_->GetName(text); }

void CBackupAction::SwapWithHeld() {
  SwapMapData(TheMap, held_);
  ForgetRecordsOfSwappedMap();
}

bool CBackupAction::TakeCopy() {
  // PerformAction takes the copy ahead of time, and the call in Do then finds it here.
  if (copied_) return true;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  try {
    CopyMapData(held_, TheMap);
  } catch (const std::bad_alloc &) {
    ClearMapData(held_);
    EndProgress();
    return false;
  }
  EndProgress();
  copied_ = true;
  return true;
}

bool CBackupAction::Do() {
  // TakeCopy, the Selection check and wrapped actions enter MapLock again on this thread, so it
  // has to remain a lock its owner can re-enter.
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!TakeCopy()) return false;
  // From here the action works on the copy, while held_ keeps the original records that older
  // entries refer to.
  SwapWithHeld();
  if (wrapped_->Do()) return true;
  // The earlier history and the saved selections point into the map as it was.
  SwapWithHeld();
  return false;
}

void CBackupAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Swapped before the wrapped Undo, which therefore sees the original records.
  SwapWithHeld();
  wrapped_->Undo();
}

void CBackupAction::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // held_ contains the finished result since the undo, so nothing is run again.
  SwapWithHeld();
}
