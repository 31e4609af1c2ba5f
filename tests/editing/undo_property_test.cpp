// Random sequences of edits, groups, undos and redos: every state the history returns to must
// equal, record for record, the state it had when first reached.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <unordered_set>

#include "editing/actions/attachment_actions.h"
#include "editing/actions/change_type.h"
#include "editing/actions/create_delete.h"
#include "editing/actions/object_attributes.h"
#include "editing/actions/point_geometry.h"
#include "editing/actions/split_join.h"
#include "editing/operations/delete_selection.h"
#include "editing/operations/selection_type.h"
#include "editing/actions/map_level_actions.h"
#include "editing/actions/postal_actions.h"
#include "editing/actions/refresh_holes.h"
#include "editing/operations/generalize.h"
#include "editing/operations/trim_mask.h"
#include "editing_fixture.h"
#include "foundation/cs_lock.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "support/fake_bitmap.h"
#include "test_type_sets.h"
#include "view/modes/mode_menus.h"
#include "view/modes/select_mode.h"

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

// ---- Map-level state: header, level tables, type set, postal items, attachments ----------

std::string Text(const pstring &text) { return ToUtf8(text.c_str()); }

// Undoing an addition leaves the item in its list, deleted: a deleted item that nothing live
// refers to is the same as none.
template <class Item>
void AppendPostalList(std::string &out, const char *what, const std::list<Item> &items,
                      const std::unordered_set<const void *> &referenced) {
  char text[96];
  for (const Item &item : items) {
    if (item.deleted && !referenced.count(&item)) continue;
    std::snprintf(text, sizeof text, "%s %p index %d deleted %u '", what, static_cast<const void *>(&item), item.index,
                  item.deleted);
    out += text + Text(item.name) + "'";
    if constexpr (requires { item.abbreviation; }) out += " abbr '" + Text(item.abbreviation) + "'";
    if constexpr (requires { item.country; }) {
      std::snprintf(text, sizeof text, " in %p", static_cast<const void *>(item.country));
      out += text;
    }
    if constexpr (requires { item.region; }) {
      std::snprintf(text, sizeof text, " in %p", static_cast<const void *>(item.region));
      out += text;
    }
    out += "\n";
  }
}

void AppendMapLevelState(std::string &out) {
  char text[160];
  const map_header_t &h = TheMap.header;
  std::snprintf(text, sizeof text, "header default %u cp %u coding %d elev %d pre %d tre %d", TheMap.header_is_default,
                h.code_page, h.label_coding, h.elevation_unit, h.preprocess, h.tre_size);
  out += text;
  AppendFloat(out, h.tre_margin);
  std::snprintf(text, sizeof text, " limit %d flags %u%u%u%u%u%u%u", h.region_limit, h.transparent, h.poi_index,
                h.poi_number_first, h.poi_zip_first, h.mg, h.numbering, h.routing);
  out += text;
  out += " id '" + Text(h.id) + "' name '" + Text(h.name) + "' (c) '" + Text(h.copyright) + "'";
  for (const auto &[key, value] : h.other_keys) out += " " + Text(key) + "=" + Text(value);
  out += "\nlevels";
  for (size_t i = 0; i < TheMap.bits.size(); ++i) out += " " + std::to_string(TheMap.bits[i]);
  out += " zoom";
  for (uint32_t z : TheMap.zoom) out += " " + std::to_string(z);
  out += "\ntype set " + ToUtf8(TheMap.type_set->name) + "\n";
  std::unordered_set<const void *> referenced;
  for (const region_t &r : TheMap.regions)
    if (!r.deleted) referenced.insert(r.country);
  for (const city_t &c : TheMap.cities)
    if (!c.deleted) referenced.insert(c.region);
  for (const highway_t &h : TheMap.highways)
    if (!h.deleted) referenced.insert(h.region);
  AppendPostalList(out, "country", TheMap.countries, referenced);
  AppendPostalList(out, "region", TheMap.regions, referenced);
  AppendPostalList(out, "city", TheMap.cities, referenced);
  AppendPostalList(out, "zip", TheMap.zips, referenced);
  AppendPostalList(out, "highway", TheMap.highways, referenced);
  for (const image_t &image : TheMap.attachments) {
    std::snprintf(text, sizeof text, "image %p detached %u bitmaps %p %p '", static_cast<const void *>(&image),
                  image.detached, static_cast<const void *>(image.full.get()),
                  static_cast<const void *>(image.reduced.get()));
    out += text + Text(image.name) + "'";
    AppendRect(out, image.bounds);
    AppendFloat(out, image.value1);
    AppendFloat(out, image.value2);
    out += "\n";
  }
  for (const file_ref_t &file : TheMap.source_files) {
    std::snprintf(text, sizeof text, "file %p detached %u '", static_cast<const void *>(&file), file.detached);
    out += text + Text(file.name) + "'\n";
  }
}

// The spatial index answers as a walk over the boxes would, for objects and images alike: every
// step that moves a box has told it.
void CheckIndexAgreesWithWalk() {
  // The last two graze the image's edges, which its moves cross.
  static const rect_t kQueries[] = {
      {0, 0, 10, 10}, {0, 0, 2, 2}, {4, 4, 5, 6}, {0.9f, 0.985f, 1.6f, 0.995f}, {1.52f, 1.0f, 1.6f, 1.2f}};
  for (const rect_t &rect : kQueries) {
    for (unsigned kind = 0; kind < 3; ++kind) {
      std::vector<const map_object_t *> walked, indexed;
      for (const map_object_t &o : TheMap.lists[kind].objects)
        if (RectsIntersect(o.bbox, rect)) walked.push_back(&o);
      ForEachObjectInRect(TheMap, kind, rect, [&](map_object_t &o) {
        indexed.push_back(&o);
        return true;
      });
      ASSERT_EQ(indexed, walked) << "kind " << kind;
    }
    std::vector<const image_t *> walked, indexed;
    for (const image_t &image : TheMap.attachments)
      if (RectsIntersect(image.bounds, rect)) walked.push_back(&image);
    ForEachImageInRect(TheMap, rect, [&](image_t &image) {
      indexed.push_back(&image);
      return true;
    });
    ASSERT_EQ(indexed, walked) << "images";
  }
}

// ---- Object attributes and routing data ------------------------------------------------

// Undoing a creation, a split, a join or a conversion leaves the object it made in its list,
// deleted: a deleted object is the same as none (one brought back shows all it holds again).
bool IsLeftOver(const map_object_t &o) { return (o.flags & kObjDeleted) != 0; }
// Likewise the parts a copy appended: deleted parts at the end of the array are as none.
template <class Part>
size_t PartsShown(const counted_array<Part> &parts) {
  size_t n = parts.size();
  while (n > 0 && parts[n - 1].deleted) --n;
  return n;
}

// Kind, comment and the extra record; a record holding nothing (one made for a change that was
// undone) is the same as none.
void AppendObjectAttributes(std::string &out, const map_object_t &o) {
  char text[192];
  std::snprintf(text, sizeof text, " kind %u comment '%s'", o.kind, ToUtf8(o.comment.c_str()).c_str());
  out += text;
  const object_extra_t *x = o.extra;
  const bool empty = !x || (!x->city && !x->zip && !x->highway && x->house_number.empty() && x->street_desc.empty() &&
                            x->phone.empty() && x->road_id == -1 && x->route_params == 0 && x->nodes.empty() &&
                            x->other_keys.empty() && !x->wtr);
  if (empty) return;
  std::snprintf(text, sizeof text, " extra city %p zip %p hw %p road %d params %u wtr %d '%s' '%s' '%s' '%s' nodes",
                static_cast<const void *>(x->city), static_cast<const void *>(x->zip),
                static_cast<const void *>(x->highway), x->road_id, x->route_params, x->wtr ? x->wtr->kind : -1,
                ToUtf8(x->house_number.c_str()).c_str(), ToUtf8(x->street_desc.c_str()).c_str(),
                ToUtf8(x->phone.c_str()).c_str(), ToUtf8(x->other_keys.c_str()).c_str());
  out += text;
  for (const node_ref_t &ref : x->nodes) {
    std::snprintf(text, sizeof text, " %u:%p", ref.point_index, static_cast<const void *>(ref.node));
    out += text;
  }
  if (const auto *route = dynamic_cast<const route_info_t *>(x->wtr)) {
    out += " route";
    for (const map_object_t *w : route->waypoints) {
      std::snprintf(text, sizeof text, " %p", static_cast<const void *>(w));
      out += text;
    }
  }
}

// Everything an edit may touch, with the records' addresses: after an undo the history's
// pointers must name the live records again.
std::string Snapshot() {
  std::string out;
  char text[192];
  for (unsigned kind = 0; kind < 3; ++kind) {
    for (const map_object_t *object : ListInKeyOrder(TheMap.lists[kind].objects)) {
      const map_object_t &o = *object;
      if (IsLeftOver(o)) continue;
      std::snprintf(text, sizeof text, "%u %p flags %02x code %04x type %p end %u label '%s' key", kind,
                    static_cast<const void *>(&o), o.flags, o.type_code, static_cast<const void *>(o.type),
                    o.end_level, Label(o).c_str());
      out += text;
      AppendFloat(out, o.area_key);
      AppendRect(out, o.bbox);
      AppendObjectAttributes(out, o);
      out += "\n";
      for (size_t i = 0; i < PartsShown(o.elements); ++i) {
        const object_element_t &e = o.elements[i];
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
      for (size_t i = 0; i < PartsShown(o.points); ++i) {
        const object_point_t &p = o.points[i];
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
    if (IsLeftOver(*o)) continue;
    std::snprintf(text, sizeof text, " %p", static_cast<const void *>(o));
    out += text;
  }
  out += MapModified ? "\nmodified\n" : "\nsaved\n";
  AppendMapLevelState(out);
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
// array itself is replaced when a refresh reorders it. A deleted element keeps the measures it had
// when it went, which need not be those of its points now (a trim leaves the parts it cut away
// as they were): bringing it back measures it anew, and deleting it again puts those back.
CEditAction *NewToggle(map_object_t *object, int element) {
  struct measures_t {
    bool kept = false;
    rect_t bbox;
    float length_or_area;
  };
  auto measures = std::make_shared<measures_t>();
  auto flip = [object, element, measures] {
    if (element < 0) {
      object->flags ^= kObjDeleted;
      return;
    }
    object_element_t &e = object->elements[static_cast<size_t>(element)];
    if (e.deleted) {
      *measures = {true, e.bbox, e.length_or_area};
    } else if (measures->kept) {
      e.bbox = measures->bbox;
      e.length_or_area = measures->length_or_area;
    }
    e.deleted ^= 1;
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
    // Its middle points lie within the tolerance of every level: generalising removes them.
    map_object_t *wiggle = AddObject(TheMap, kKindPolyline,
                                     {Element({{1, 2}, {2, 2.000001f}, {3, 2}, {4, 1.999999f}, {5, 2}})});
    RefreshObjectGeometry(*wiggle, TheMap, false);
    BuildMapLevelState();
    BuildObjectState();
  }

  // ---- Map-level steps: header, type set, levels, postal items, attachments ----------------

  // Four levels, items spread over them, typed objects of set A, postal items, an image and a
  // source file that two objects came from.
  void BuildMapLevelState() {
    TheMap.bits = {24, 22, 20, 18};
    TheMap.zoom = {0, 1, 2, 3};
    TheMap.header_is_default = static_cast<uint8_t>(rng() % 2);
    TheMap.type_set = &TestSetA.set;
    file_ref_t &file = TheMap.source_files.emplace_back();
    file.name = u"part.mp";
    size_t n = 0;
    for (object_list_t &list : TheMap.lists)
      for (map_object_t &o : list.objects) {
        AssignObjectType(o, &TestSetA.set, 1 + rng() % 4, o.kind);
        for (object_element_t &e : o.elements) e.level = static_cast<uint8_t>(rng() % 4);
        for (object_point_t &p : o.points) p.level = static_cast<uint8_t>(rng() % 4);
        o.end_level = static_cast<uint8_t>(rng() % 4);
        if (n++ % 4 == 1) o.source_file = &file;
      }
    country_t &country = TheMap.countries.emplace_back();
    country.name = u"Land";
    region_t &region = TheMap.regions.emplace_back();
    region.name = u"Region";
    region.country = &country;
    TheMap.cities.emplace_back().region = &region;
    image_t &image = TheMap.attachments.emplace_back();
    image.name = u"photo.jpg";
    image.bounds = {1.0f, 1.0f, 1.5f, 1.25f};
    image.full = std::make_shared<trova_test::CFakeBitmap>(8, 4);
  }

  template <class Item>
  Item *NthItem(std::list<Item> &items) {
    if (items.empty()) return nullptr;
    auto it = items.begin();
    std::advance(it, static_cast<ptrdiff_t>(rng() % items.size()));
    return &*it;
  }

  CEditAction *RandomMapLevelAction() {
    static const char16_t *const kNames[] = {u"A", u"B", u"C"};
    const char16_t *name = kNames[rng() % 3];
    type_set_t *other = TheMap.type_set == &TestSetA.set ? &TestSetB.set : &TestSetA.set;
    // Indices run one past the tables now and then: such an action fails and changes nothing.
    const uint32_t level = static_cast<uint32_t>(rng() % (TheMap.bits.size() + 1));
    switch (rng() % 12) {
      case 0: {
        map_header_t header;
        CopyMapHeader(header, TheMap.header);
        header.name = name;
        header.code_page = static_cast<uint16_t>(rng() % 2 ? 1252 : 0);
        header.other_keys[u"Key"] = name;
        return new CChangeMapHeaderAction(header);
      }
      case 1: return new CChangeTypeSetAction(other);
      case 2: return new CChangeTypeSetDeepAction(other);
      case 3: return new CChangeLevelAction(level, 16 + static_cast<uint32_t>(rng() % 9), static_cast<uint32_t>(rng() % 5));
      case 4:
        if (TheMap.bits.size() >= 10) return new CRemoveLevelAction(level);
        return new CInsertLevelAction(level);
      case 5: return new CRemoveLevelAction(level);
      case 6:
        switch (rng() % 5) {
          case 0: return new CAddCountryAction(country_t{{name}, u"AB"});
          case 1: return new CAddRegionAction(region_t{{name}, {}, NthItem(TheMap.countries)});
          case 2: return new CAddCityAction(city_t{{name}, NthItem(TheMap.regions)});
          case 3: return new CAddZipAction(zip_t{{name}});
          default: return new CAddHighwayAction(highway_t{{name}, NthItem(TheMap.regions)});
        }
      case 7:
        if (country_t *country = NthItem(TheMap.countries); country && rng() % 2)
          return new CRenamePAIAction(country, name, &country->abbreviation, u"XY");
        if (city_t *city = NthItem(TheMap.cities)) return new CRenamePAIAction(city, name);
        break;
      case 8:
        if (region_t *region = NthItem(TheMap.regions)) return new CDeletePAIAction(region);
        break;
      case 9:
        if (image_t *image = NthItem(TheMap.attachments)) return new CDeleteAttachmentAction(image);
        break;
      case 10:
        if (file_ref_t *file = NthItem(TheMap.source_files)) return new CDeleteAttachmentAction(file);
        break;
      default:
        if (image_t *image = NthItem(TheMap.attachments))
          return new CMoveImageAction(image, 0.01f * static_cast<float>(rng() % 7), -0.02f);
        break;
    }
    return new CChangeTypeSetAction(other);
  }

  // ---- Object steps: the creators of the object actions and the selection commands ---------

  // A road with a RoadID and nodes, a labelled line with a comment, a waypoint and a track of
  // two elements.
  void BuildObjectState() {
    object_element_t e;
    for (int i = 0; i < 6; ++i) e.points.push_back({static_cast<float>(i), 5.0f + static_cast<float>(i % 2)});
    map_object_t *road = AddObject(TheMap, kKindPolyline, {e}, 2);
    road->label = u"Road";
    road->comment = u"old";
    object_extra_t &extra = GetObjectExtra(&road->extra);
    extra.road_id = 4;
    extra.route_params = 3;
    routing_node_t &a = TheMap.nodes.emplace_back(), &b = TheMap.nodes.emplace_back();
    a.id = 1;
    b.id = 2;
    extra.nodes.resize(2);
    extra.nodes[0] = node_ref_t{0, &a};
    extra.nodes[1] = node_ref_t{3, &b};
    RefreshObjectGeometry(*road, TheMap, false);
    map_object_t *waypoint = AddPoint(TheMap, 3, 3, kObjWaypoint);
    GetObjectExtra(&waypoint->extra).wtr = new waypoint_info_t;
    map_object_t *track = AddObject(TheMap, kKindPolyline, {Element({{1, 1}, {2, 2}}), Element({{3, 3}, {4, 3}})});
    track->flags = kObjTrack;
    track->type = nullptr;
    // Measured as a loaded map is, so that an edit's refresh finds the values it would compute.
    for (object_list_t &list : TheMap.lists)
      for (map_object_t &o : list.objects) RefreshObjectGeometry(o, TheMap, false);
    SortObjectsByArea(TheMap.lists[kKindPolygon]);
  }

  // A live object of any kind (or a W/T/R one for conversions); null when none is.
  map_object_t *LiveObject(bool wtr = false) {
    for (int tries = 0; tries < 8; ++tries) {
      map_object_t *o = NthObject(static_cast<unsigned>(rng() % 3), rng());
      if (o && !IsObjectHidden(*o) && IsWtrObject(*o) == wtr) return o;
    }
    return nullptr;
  }

  static size_t Parts(const map_object_t &o) { return o.kind == kKindPoint ? o.points.size() : o.elements.size(); }

  // A part index, now and then one past the end.
  int32_t PartOf(const map_object_t &o) { return static_cast<int32_t>(rng() % (Parts(o) + 1)); }

  point_t Somewhere() {
    std::uniform_real_distribution<float> pos(0.0f, 10.0f);
    return point_t{pos(rng), pos(rng)};
  }

  void WholeObjectSelection() {
    Selection.clear();
    for (unsigned n = 1 + rng() % 3; n > 0; --n)
      if (map_object_t *o = LiveObject(rng() % 4 == 0)) Selection.push_back(WholeObject(o));
  }

  // One creator call, as the tool modes and commands make them: some perform two actions (an
  // edit and a holes refresh), the selection commands one group.
  void RandomObjectStep() {
    map_object_t *o = LiveObject();
    if (!o) return;
    const int32_t part = PartOf(*o);
    object_element_t *e = o->kind != kKindPoint && part < static_cast<int32_t>(o->elements.size())
                              ? &o->elements[static_cast<size_t>(part)]
                              : nullptr;
    const int32_t point = e ? static_cast<int32_t>(rng() % (e->points.size() + 1)) : 0;
    static const char16_t *const kTexts[] = {u"", u"A", u"B"};
    const char16_t *text = kTexts[rng() % 3];
    switch (rng() % 21) {
      case 0: {
        CreateWtrKind = static_cast<int32_t>(rng() % 3);
        std::vector<point_t> points;
        for (unsigned n = 1 + rng() % 3; n > 0; --n) points.push_back(Somewhere());
        CreateObject(points, static_cast<unsigned>(rng() % 3), static_cast<uint8_t>(rng() % 4));
        CreateWtrKind = 1;
        return;
      }
      case 1: DeleteObject(&TheMap.lists[o->kind], o); return;
      // Callers name only parts that are there.
      case 2: {
        const size_t parts = Parts(*o);
        if (parts == 0) return;
        const size_t at = static_cast<size_t>(part) % parts;
        if (!(o->kind == kKindPoint ? o->points[at].deleted : o->elements[at].deleted))
          DeleteElement(nullptr, o, static_cast<int32_t>(at));
        return;
      }
      case 3:
        if (map_object_t *source = LiveObject(true))
          ConvertWaypointOrTrack({static_cast<int>(rng() % 2), 2}, source, static_cast<unsigned>(rng() % 3));
        return;
      case 4: MovePoint(o, part, point, Somewhere()); return;
      case 5: AddPoint(o, part, point, Somewhere()); return;
      case 6: DeletePoint(o, part, point); return;
      case 7: MoveObject(o, rng() % 2 ? -1 : part, 0.1f, -0.3f); return;
      case 8: SetElementPoints(o, part, {Somewhere(), Somewhere(), Somewhere()}); return;
      case 9: ReversePoints(o, part); return;
      case 10:
        if (o->kind == kKindPolyline) SplitPolyline(o, part, point);
        return;
      case 11:
        WholeObjectSelection();
        JoinSelectedObjects();
        return;
      case 12: CopyElement(static_cast<int>(rng() % 4), o, part); return;
      case 13: ExtractElement(o, part); return;
      case 14:
        switch (rng() % 5) {
          case 0: RenameObject(o, text); return;
          case 1: SetObjectComment(o, text); return;
          case 2: SetObjectEndLevel(o, static_cast<int32_t>(rng() % 4)); return;
          case 3: SetIndexedCity(o, rng() % 2); return;
          default: SetDirIndicator(o, rng() % 2); return;
        }
      case 15:
        switch (rng() % 4) {
          case 0: SetObjectStreet(o, text); return;
          case 1: SetObjectCity(o, rng() % 2 ? NthItem(TheMap.cities) : nullptr); return;
          case 2: SetObjectRouteParam(o, static_cast<unsigned short>(rng() % 8)); return;
          default: SetObjectZip(o, nullptr); return;
        }
      case 16: ChangeObjectType(o, static_cast<uint16_t>(1 + rng() % 4), static_cast<int>(rng() % 3)); return;
      case 17:
        WholeObjectSelection();
        ChangeSelectionType(static_cast<uint16_t>(1 + rng() % 4), static_cast<int>(rng() % 3));
        return;
      case 18:
        if (rng() % 2) WholeObjectSelection();
        DeleteSelection();
        return;
      case 19: GeneralizeObject(o, static_cast<int32_t>(rng() % 4)); return;
      default: {
        std::vector<int32_t> parts;
        for (size_t i = 0; i < Parts(*o); ++i)
          if (rng() % 2 && !(o->kind == kKindPoint ? o->points[i].deleted : o->elements[i].deleted))
            parts.push_back(static_cast<int32_t>(i));
        const int level = BeginActionGroup();
        if (rng() % 2)
          DeleteElements(o, parts);
        else
          CopyElements(static_cast<int>(rng() % 4), o, parts);
        EndActionGroup(level, u"parts");
        return;
      }
    }
  }

  // One of the select mode's grouped commands over a selection of whole objects and parts, its
  // dialog answered. It draws from a stream of its own, so that the other steps make the
  // choices they made before it was added.
  void RandomSelectModeGroup() {
    Selection.clear();
    for (unsigned n = 1 + mode_rng() % 3; n > 0; --n) {
      map_object_t *o = NthObject(static_cast<unsigned>(mode_rng() % 3), mode_rng());
      if (!o) continue;
      const size_t parts = Parts(*o);
      Selection.push_back(WholeObject(o, mode_rng() % 2 || !parts ? -1 : static_cast<int32_t>(mode_rng() % parts)));
    }
    static const char16_t *const kTexts[] = {u"", u"A", u"B"};
    const char16_t *text = kTexts[mode_rng() % 3];
    switch (mode_rng() % 7) {
      case 0: MoveSelectedItems({0.25f, -0.5f}); return;
      case 1:
        trova_test::QueueTextAnswer(true, text);
        SelectModeObject.OnCommand(kCmdObjectLabel);
        return;
      case 2:
        trova_test::QueueNumberAnswer(true, static_cast<uint32_t>(mode_rng() % 6));
        SelectModeObject.OnCommand(kCmdExtendToLevel);
        return;
      case 3: {
        city_t *city = TheMap.cities.empty() || mode_rng() % 2 ? nullptr : &TheMap.cities.front();
        trova_test::QueueCityAnswer(true, city);
        SelectModeObject.OnCommand(kCmdObjectCity);
        return;
      }
      case 4:
        trova_test::QueueZipAnswer(true, nullptr);
        SelectModeObject.OnCommand(kCmdObjectZip);
        return;
      case 5:
        trova_test::QueueTextAnswer(true, text);
        SelectModeObject.OnCommand(kCmdObjectStreet);
        return;
      default:
        trova_test::QueueLevelsAnswer(true, {static_cast<int>(mode_rng() % 2), 2});
        trova_test::QueueTypeAnswer(true, static_cast<uint16_t>(1 + mode_rng() % 4));
        SelectModeObject.OnCommand(mode_rng() % 2 ? kCmdWtrToPolyline : kCmdWtrToPoint);
        return;
    }
  }

  void RandomStep() {
    if (mode_rng() % 8 == 0)
      RandomSelectModeGroup();
    else if (rng() % 2)
      RandomObjectStep();
    else
      PerformAction(RandomAction());
  }

  CEditAction *RandomAction() {
    std::uniform_real_distribution<float> pos(0.0f, 10.0f), size(0.5f, 8.0f);
    // Backups drop hidden objects, so a list may run empty.
    map_object_t *poly = NthObject(kKindPolygon, rng());
    map_object_t *any = NthObject(static_cast<unsigned>(rng() % 3), rng());
    if (rng() % 3 == 0) return RandomMapLevelAction();
    if (!poly || !any) return NewDeep(kKindPoint, 0, 0, true);
    // A waypoint made a polygon has no element.
    if (poly->elements.empty()) return new CRefreshHolesAction(poly);
    const size_t element = rng() % poly->elements.size();
    switch (rng() % 9) {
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
      // Now and then the inside, which is refused.
      case 7: {
        const point_t corner = {pos(rng), pos(rng)};
        const float side = size(rng);
        return new CTrimMaskAction(rect_t{corner.x, corner.y, corner.x + side, corner.y + side}, rng() % 8 == 0);
      }
      default: return new CTestAction(kUndoSelf, "refused", [] { return false; });
    }
  }

  void RandomSelection() {
    Selection.clear();
    for (unsigned n = rng() % 3; n > 0; --n) {
      map_object_t *o = NthObject(static_cast<unsigned>(rng() % 3), rng());
      if (!o) continue;
      const size_t parts = o->kind == kKindPoint ? o->points.size() : o->elements.size();
      Selection.push_back(WholeObject(o, rng() % 2 || !parts ? -1 : static_cast<int32_t>(rng() % parts)));
    }
  }

  void Group(int depth) {
    const int level = BeginActionGroup();
    for (unsigned n = rng() % 4; n > 0; --n) {
      if (depth < 2 && rng() % 5 == 0)
        Group(depth + 1);
      else
        RandomStep();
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
  std::mt19937 mode_rng;
};

TEST_F(PropertyTest, EveryStateComesBackExactly) {
  // Recoding works both ways between the two test sets.
  ScopedTestConverter to_b, to_a(&TestSetB.set, &TestSetA.set, TestConvertBack);
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    ResetEditingState();
    rng.seed(seed);
    mode_rng.seed(seed);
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
          RandomStep();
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
      ASSERT_NO_FATAL_FAILURE(CheckIndexAgreesWithWalk());
    }
    while (CanUndo()) UndoLastAction();
    ASSERT_EQ(Snapshot(), *states[0]);
    ASSERT_NO_FATAL_FAILURE(CheckSelection());
  }
}

}  // namespace
