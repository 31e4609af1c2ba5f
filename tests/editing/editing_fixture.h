#pragma once
// The undo history's tests: a clean history, map and selection per test, and small actions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editing/action_groups.h"
#include "editing/undo_history.h"
#include "foundation/format_text.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "model/model_builders.h"
#include "platform/memory.h"
#include "support/service_fakes.h"
#include "view/selection.h"

namespace editing_test {

using namespace model_test;

// Free memory the history sees; plenty unless a test says otherwise.
inline size_t FakeFreeMemory = size_t(1) << 40;

inline void ResetEditingState() {
  ClearActionHistory();
  ActionGroupLevel = 0;
  MapModified = 0;
  Selection.clear();
  ClearMapData(TheMap);
  trova_test::ResetServiceFakes();
  FakeFreeMemory = size_t(1) << 40;
  BackupMemoryProbe = [] { return FakeFreeMemory; };
}

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEditingState(); }
  void TearDown() override {
    ResetEditingState();
    BackupMemoryProbe = AvailablePhysicalMemory;
  }
  // Outlives the history, whose actions write to it until TearDown destroys them.
  std::vector<std::string> log;
};

inline std::string NameOf(const CEditAction &action) {
  pstring name;
  action.GetName(name);
  return ToUtf8(name.c_str());
}

inline std::vector<std::string> Names(const std::vector<CEditAction *> &list) {
  std::vector<std::string> out;
  for (const CEditAction *a : list) out.push_back(NameOf(*a));
  return out;
}

inline selection_item_t WholeObject(map_object_t *object, int32_t element = -1) {
  return selection_item_t{&TheMap.lists[object->kind], object, element, {0, 0}, nullptr};
}

inline std::string Label(const map_object_t &object) { return ToUtf8(object.label.c_str()); }

// Relabels one object the way a real action would: flag 0x02 set by Do and Redo, put back by
// Undo. With `select`, Do and Redo also make the object the selection. Every call goes to `log`.
class CTestLabelAction : public CEditAction {
 public:
  CTestLabelAction(map_object_t *object, const char16_t *label, std::vector<std::string> *log = nullptr,
                   bool select = false)
      : object_(object), new_(label), old_(object->label), old_flags_(object->flags), log_(log), select_(select) {}
  ~CTestLabelAction() override { Note("destroy"); }
  void GetName(pstring &text) const override {
    text += u"label ";
    text += new_;
  }
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override {
    Note("do");
    Apply();
    return true;
  }
  void Undo() override {
    Note("undo");
    object_->label = old_;
    object_->flags = static_cast<uint8_t>((object_->flags & ~kObjModified) | (old_flags_ & kObjModified));
  }
  void Redo() override {
    Note("redo");
    Apply();
  }

 private:
  void Apply() {
    object_->label = new_;
    object_->flags |= kObjModified;
    if (select_) Selection = {WholeObject(object_)};
  }
  void Note(const char *what) const {
    if (log_) log_->push_back(std::string(what) + " " + ToUtf8(new_.c_str()));
  }

  map_object_t *object_;
  pstring new_, old_;
  uint8_t old_flags_;
  std::vector<std::string> *log_;
  bool select_;
};

// An action of any undo mode made of closures; Undo and Redo default to nothing.
class CTestAction : public CEditAction {
 public:
  CTestAction(int mode, std::string name, std::function<bool()> do_, std::function<void()> undo = {},
              std::function<void()> redo = {}, int *destroyed = nullptr)
      : mode_(mode), name_(std::move(name)), do_(std::move(do_)), undo_(std::move(undo)), redo_(std::move(redo)),
        destroyed_(destroyed) {}
  ~CTestAction() override {
    if (destroyed_) ++*destroyed_;
  }
  void GetName(pstring &text) const override { text.append(name_.data(), name_.size()); }
  int GetUndoMode() const override { return mode_; }
  bool Do() override { return do_(); }
  void Undo() override {
    if (undo_) undo_();
  }
  void Redo() override {
    if (redo_) redo_();
  }

 private:
  int mode_;
  std::string name_;
  std::function<bool()> do_;
  std::function<void()> undo_, redo_;
  int *destroyed_;
};

// A polygon of TheMap measured as a loaded one is.
inline map_object_t *AddPolygon(std::vector<object_element_t> rings) {
  map_object_t *o = AddObject(TheMap, kKindPolygon, std::move(rings));
  RefreshObjectGeometry(*o, TheMap, false);
  return o;
}

// The first object of a kind list of TheMap; null when it is empty.
inline map_object_t *FirstObject(unsigned kind) {
  auto &list = TheMap.lists[kind].objects;
  return list.empty() ? nullptr : &list.front();
}

// A mode-2 action that relabels the first point of TheMap (whichever map is live at its Do)
// and then succeeds or fails.
inline CEditAction *NewDeepRelabel(const char16_t *label, bool succeed, int *destroyed = nullptr) {
  pstring text(label);
  return new CTestAction(
      kUndoByBackup, "deep relabel",
      [text, succeed] {
        if (map_object_t *o = FirstObject(kKindPoint)) o->label = text;
        return succeed;
      },
      {}, {}, destroyed);
}

inline bool SelectionNamesOnlyLiveRecords() {
  for (const selection_item_t &item : Selection) {
    bool found = false;
    for (const object_list_t &list : TheMap.lists)
      for (const map_object_t &o : list.objects) found = found || &o == item.object;
    if (!found) return false;
  }
  return true;
}

}  // namespace editing_test
