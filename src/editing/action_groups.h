#pragma once
// Action groups: the actions performed between BeginActionGroup and EndActionGroup become one
// entry of the history (a CCombinedAction) when two or more of them count, else ordinary
// wrapped entries. Groups nest.
#include <vector>

#include "editing/editing_services.h"
#include "foundation/pstring.h"
#include "view/selection.h"

// Opens a group; returns its level.
int BeginActionGroup();
// Closes the innermost open group, naming its combined entry `name`.
void EndActionGroup(int level, const char16_t *name);
bool IsActionGroupOpen();

// Marks where a group begins in UndoList.
class CBookmarkAction : public CEditAction {
 public:
  CBookmarkAction(int level, uint8_t modified) : level_(level), modified_(modified) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override { return true; }
  void Undo() override {}
  void Redo() override {}
  int GetGroupTag() const override { return level_; }
  uint8_t saved_modified() const { return modified_; }

 private:
  int level_;
  uint8_t modified_;
};

// The members of a closed group, undone newest first and redone oldest first.
class CCombinedAction : public CEditAction {
 public:
  CCombinedAction(int level, pstring name, uint8_t modified);
  ~CCombinedAction() override;
  void GetName(pstring &text) const override { text += name_; }
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;
  int GetGroupTag() const override { return -level_; }
  // Takes ownership of the members, oldest first.
  void TakeMembers(std::vector<CEditAction *>::const_iterator first, std::vector<CEditAction *>::const_iterator last);

 private:
  int level_;
  pstring name_;
  std::vector<CEditAction *> done_;
  std::vector<CEditAction *> undone_;
  std::vector<selection_item_t> selection_;
  uint8_t modified_;
};
