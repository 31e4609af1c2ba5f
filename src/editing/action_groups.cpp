#include "editing/action_groups.h"

#include "editing/undo_history.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "shell/shell_services.h"

void CBookmarkAction::GetName(pstring &text) const { text += u"------"; }

int BeginActionGroup() {
  ++ActionGroupLevel;
  // Recorded directly rather than performed: a group in which nothing happens must leave the
  // redo list and MapModified as they were. The first member performed does both.
  auto bookmark = std::make_unique<CBookmarkAction>(ActionGroupLevel, MapModified.load());
  UndoList.push_back(bookmark.get());
  bookmark.release();
  return ActionGroupLevel;
}

void EndActionGroup(int /*level*/, const char16_t *name) {
  size_t at = UndoList.size();
  int counted = 0;
  bool found = false;
  while (at > 0) {
    const int tag = UndoList[--at]->GetGroupTag();
    if (tag == ActionGroupLevel) {
      found = true;
      break;
    }
    if (tag != -1) ++counted;
  }
  if (found) {
    auto *bookmark = static_cast<CBookmarkAction *>(UndoList[at]);
    const uint8_t flag = bookmark->saved_modified();
    UndoList.erase(UndoList.begin() + static_cast<ptrdiff_t>(at));
    delete bookmark;
    if (counted < 2) {
      // Each entry restores the flag from before its own Do: the group's for the first, and
      // "modified" for the later ones, which the earlier members had already set.
      const std::vector<selection_item_t> selection = CopyOfSelection();
      uint8_t before = flag;
      for (size_t i = at; i < UndoList.size(); ++i) {
        UndoList[i] = new CSaveStateWrapperAction(UndoList[i], selection, before);
        before = 1;
      }
    } else {
      auto combined = std::make_unique<CCombinedAction>(ActionGroupLevel, pstring(name), flag);
      combined->TakeMembers(UndoList.begin() + static_cast<ptrdiff_t>(at), UndoList.end());
      UndoList.resize(at);
      PerformAction(combined.release());
    }
  }
  UpdateMenuState();
  --ActionGroupLevel;
}

bool IsActionGroupOpen() { return ActionGroupLevel > 0; }

CCombinedAction::CCombinedAction(int level, pstring name, uint8_t modified)
    : level_(level), name_(std::move(name)), modified_(modified) {}

CCombinedAction::~CCombinedAction() {
  for (CEditAction *member : done_) delete member;
  for (CEditAction *member : undone_) delete member;
}

void CCombinedAction::TakeMembers(std::vector<CEditAction *>::const_iterator first,
                                  std::vector<CEditAction *>::const_iterator last) {
  done_.insert(done_.end(), first, last);
}

bool CCombinedAction::Do() {
  selection_ = CopyOfSelection();
  return true;
}

void CCombinedAction::Undo() {
  while (!done_.empty()) {
    CEditAction *member = done_.back();
    done_.pop_back();
    undone_.push_back(member);
    member->Undo();
  }
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    Selection = selection_;
  }
  MapModified = modified_;
}

void CCombinedAction::Redo() {
  selection_ = CopyOfSelection();
  modified_ = MapModified;
  while (!undone_.empty()) {
    CEditAction *member = undone_.back();
    undone_.pop_back();
    done_.push_back(member);
    member->Redo();
  }
}
