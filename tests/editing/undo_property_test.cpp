// Random sequences of edits, groups, undos and redos: every state the history returns to must
// equal, record for record, the state it had when first reached.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>

#include "editing/actions/refresh_holes.h"
#include "editing_fixture.h"
#include "foundation/cs_lock.h"

using namespace editing_test;

namespace {

void AppendFloat(std::string &out, float v) {
  char text[32];
  std::snprintf(text, sizeof text, " %a", static_cast<double>(v));
  out += text;
}

void AppendRect(std::string &out, const rect_t &r) {
  AppendFloat(out, r.x0);
  AppendFloat(out, r.y0);
  AppendFloat(out, r.x1);
  AppendFloat(out, r.y1);
}

// The list order, except that polygons of equal area key are taken in address order: moving a
// polygon back to its key puts it behind the others of that key, wherever it stood before.
std::vector<const map_object_t *> ListInKeyOrder(const std::list<map_object_t> &list) {
  std::vector<const map_object_t *> out;
  for (const map_object_t &o : list) out.push_back(&o);
  for (auto run = out.begin(); run != out.end();) {
    auto end = run;
    while (end != out.end() && (*end)->area_key == (*run)->area_key) ++end;
    std::sort(run, end, std::less<const map_object_t *>());
    run = end;
  }
  return out;
}

// Everything an edit may touch, with the records' addresses: after an undo the history's
// pointers must name the live records again.
std::string Snapshot() {
  std::string out;
  char text[96];
  for (unsigned kind = 0; kind < 3; ++kind) {
    for (const map_object_t *object : ListInKeyOrder(TheMap.lists[kind].objects)) {
      const map_object_t &o = *object;
      std::snprintf(text, sizeof text, "%u %p flags %02x code %04x label '%s' key", kind, static_cast<const void *>(&o),
                    o.flags, o.type_code, Label(o).c_str());
      out += text;
      AppendFloat(out, o.area_key);
      AppendRect(out, o.bbox);
      out += "\n";
      for (const object_element_t &e : o.elements) {
        std::snprintf(text, sizeof text, "  level %u hole %u deleted %u area", e.level, e.hole, e.deleted);
        out += text;
        AppendFloat(out, e.length_or_area);
        AppendRect(out, e.bbox);
        out += " :";
        for (const point_t &p : e.points) {
          AppendFloat(out, p.x);
          AppendFloat(out, p.y);
        }
        out += "\n";
      }
      for (const object_point_t &p : o.points) {
        std::snprintf(text, sizeof text, "  item %u %u", p.level, p.deleted);
        out += text;
        AppendFloat(out, p.x);
        AppendFloat(out, p.y);
        out += "\n";
      }
    }
  }
  out += "file order:";
  for (const map_object_t *o = TheMap.first_in_file; o; o = o->next_in_file) {
    std::snprintf(text, sizeof text, " %p", static_cast<const void *>(o));
    out += text;
  }
  out += MapModified ? "\nmodified\n" : "\nsaved\n";
  return out;
}

// Replaces the points of one element and measures the polygon again, as an edit of its shape.
class CTestReshapeAction : public CEditAction {
 public:
  CTestReshapeAction(map_object_t *object, size_t element, point_vector points)
      : object_(object), element_(element), points_(std::move(points)), old_flags_(object->flags) {}
  void GetName(pstring &text) const override { text += u"reshape"; }
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override {
    Exchange();
    object_->flags |= kObjModified;
    return true;
  }
  void Undo() override {
    Exchange();
    object_->flags = static_cast<uint8_t>((object_->flags & ~kObjModified) | (old_flags_ & kObjModified));
  }
  void Redo() override { Do(); }

 private:
  void Exchange() {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    std::swap(object_->elements[element_].points, points_);
    RefreshObjectGeometry(*object_, TheMap, true);
  }
  map_object_t *object_;
  size_t element_;
  point_vector points_;
  uint8_t old_flags_;
};

// Flips a flag and puts it back: of the object, or of its element at `element` (measuring the
// object again each time, as after deleting an element). Elements are named by position: the
// array itself is replaced when a refresh reorders it.
CEditAction *NewToggle(map_object_t *object, int element) {
  auto flip = [object, element] {
    if (element < 0) {
      object->flags ^= kObjDeleted;
      return;
    }
    object->elements[static_cast<size_t>(element)].deleted ^= 1;
    RefreshObjectGeometry(*object, TheMap, true);
  };
  return new CTestAction(
      kUndoSelf, "toggle",
      [flip] {
        flip();
        return true;
      },
      flip, flip);
}

map_object_t *NthObject(unsigned kind, size_t n) {
  auto &list = TheMap.lists[kind].objects;
  if (list.empty()) return nullptr;
  auto it = list.begin();
  std::advance(it, static_cast<ptrdiff_t>(n % list.size()));
  return &*it;
}

// A whole-map action: works on whichever map is live at its Do, then succeeds or fails.
CEditAction *NewDeep(unsigned kind, size_t n, int variant, bool succeed) {
  return new CTestAction(kUndoByBackup, "deep", [=] {
    if (map_object_t *o = NthObject(kind, n)) {
      if (variant == 0) o->label = u"deep";
      if (variant == 1) o->flags ^= kObjDeleted;
      if (variant == 2 && !o->elements.empty() && !o->elements[0].deleted) {
        o->elements[0].points[0].x += 0.5f;
        RefreshObjectGeometry(*o, TheMap, true);
      }
    }
    return succeed;
  });
}

class PropertyTest : public EditingTest {
 protected:
  void BuildMap() {
    std::uniform_real_distribution<float> pos(0.0f, 10.0f), size(0.5f, 8.0f);
    for (int p = 0; p < 5; ++p) {
      std::vector<object_element_t> rings;
      const int n = 1 + static_cast<int>(rng() % 4);
      for (int r = 0; r < n; ++r) rings.push_back(Square(pos(rng), pos(rng), size(rng), rng() % 2));
      AddPolygon(rings);
    }
    SortObjectsByArea(TheMap.lists[kKindPolygon]);
    for (int p = 0; p < 3; ++p) AddPoint(TheMap, pos(rng), pos(rng));
    map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}, {2, 0}})});
    RefreshObjectGeometry(*line, TheMap, false);
  }

  CEditAction *RandomAction() {
    std::uniform_real_distribution<float> pos(0.0f, 10.0f), size(0.5f, 8.0f);
    // Backups drop hidden objects, so a list may run empty.
    map_object_t *poly = NthObject(kKindPolygon, rng());
    map_object_t *any = NthObject(static_cast<unsigned>(rng() % 3), rng());
    if (!poly || !any) return NewDeep(kKindPoint, 0, 0, true);
    const size_t element = rng() % poly->elements.size();
    switch (rng() % 8) {
      case 0:
      case 1: return new CRefreshHolesAction(poly);
      // Only visible rings are reshaped: a deleted one keeps the measures of its points.
      case 2:
        if (poly->elements[element].deleted) return new CRefreshHolesAction(poly);
        return new CTestReshapeAction(poly, element, Square(pos(rng), pos(rng), size(rng)).points);
      case 3: return NewToggle(poly, static_cast<int>(element));
      case 4: return NewToggle(any, -1);
      case 5: return NewDeep(static_cast<unsigned>(rng() % 3), rng(), static_cast<int>(rng() % 3), true);
      case 6: return NewDeep(static_cast<unsigned>(rng() % 3), rng(), static_cast<int>(rng() % 3), false);
      default: return new CTestAction(kUndoSelf, "refused", [] { return false; });
    }
  }

  void RandomSelection() {
    Selection.clear();
    for (unsigned n = rng() % 3; n > 0; --n) {
      map_object_t *o = NthObject(static_cast<unsigned>(rng() % 3), rng());
      if (!o) continue;
      const size_t parts = o->kind == kKindPoint ? o->points.size() : o->elements.size();
      Selection.push_back(WholeObject(o, rng() % 2 ? -1 : static_cast<int32_t>(rng() % parts)));
    }
  }

  void Group(int depth) {
    const int level = BeginActionGroup();
    for (unsigned n = rng() % 4; n > 0; --n) {
      if (depth < 2 && rng() % 5 == 0)
        Group(depth + 1);
      else
        PerformAction(RandomAction());
    }
    EndActionGroup(level, u"group");
  }

  void CheckSelection() {
    ASSERT_TRUE(SelectionNamesOnlyLiveRecords());
    for (const selection_item_t &item : Selection) {
      const size_t parts = item.object->kind == kKindPoint ? item.object->points.size() : item.object->elements.size();
      ASSERT_LT(item.element, static_cast<int32_t>(parts));
    }
  }

  std::mt19937 rng;
};

TEST_F(PropertyTest, EveryStateComesBackExactly) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    ResetEditingState();
    rng.seed(seed);
    BuildMap();
    // The state for each length of the undo list; unknown where one step made several entries.
    std::vector<std::optional<std::string>> states = {Snapshot()};
    for (int step = 0; step < 60; ++step) {
      const size_t before = UndoList.size();
      const unsigned what = rng() % 10;
      if (what < 2) {
        UndoLastAction();
        if (before > 0 && states[before - 1]) {
          ASSERT_EQ(Snapshot(), *states[before - 1]) << "undo at step " << step;
        }
      } else if (what < 3) {
        const bool could = CanRedo();
        RedoLastAction();
        if (could && before + 1 < states.size() && states[before + 1]) {
          ASSERT_EQ(Snapshot(), *states[before + 1]) << "redo at step " << step;
        }
      } else {
        if (what < 4) RandomSelection();
        if (what < 6)
          Group(0);
        else
          PerformAction(RandomAction());
        const size_t after = UndoList.size();
        if (after == before) {
          if (states[before]) {
            ASSERT_EQ(Snapshot(), *states[before]) << "failed or empty step " << step;
          }
        } else {
          ASSERT_GT(after, before);
          states.resize(before + 1);
          states.resize(after);
          states.push_back(Snapshot());
        }
      }
      ASSERT_EQ(ActionGroupLevel, 0);
      ASSERT_NO_FATAL_FAILURE(CheckSelection());
    }
    while (CanUndo()) UndoLastAction();
    ASSERT_EQ(Snapshot(), *states[0]);
    ASSERT_NO_FATAL_FAILURE(CheckSelection());
  }
}

}  // namespace
