#include "dialogs/find_search.h"

#include <cstdio>

#include "foundation/codepage.h"
#include "foundation/letter_case.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "model/type_set.h"

namespace {

bool IsLiveWtrFree(const map_object_t &o) { return !IsObjectHidden(o) && !IsWtrObject(o); }

bool IsRoadType(uint16_t code) { return (code >= 0x01 && code <= 0x0C) || code == 0x16; }

bool Inside(const rect_t &r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

bool HasLiveElementAtLevel0(const map_object_t &o) {
  for (const object_element_t &e : o.elements)
    if (!e.deleted && e.level == 0) return true;
  return false;
}

bool HasLivePointItemAtLevel0(const map_object_t &o) {
  for (const object_point_t &p : o.points)
    if (!p.deleted && p.level == 0) return true;
  return false;
}

// The label as shown, upper-cased, one unit at a time: map bytes 0x80..0xFF decode through the
// code page (a table made once per search), every other unit is typed text already.
class label_folder_t {
 public:
  explicit label_folder_t(unsigned codepage) {
    char16_t bytes[128];
    for (int i = 0; i < 128; ++i) bytes[i] = static_cast<char16_t>(0xFF80 + i);
    const pstring shown = DecodeMapText(pstring(bytes, bytes + 128), codepage);
    for (int i = 0; i < 128; ++i) high_[i] = UpperCaseUnit(shown.c_str()[i]);
  }
  char16_t operator()(char16_t unit) const {
    return unit >= 0xFF80 ? high_[unit - 0xFF80] : UpperCaseUnit(unit);
  }

 private:
  char16_t high_[128];
};

// The name test of a label (label code left out) against the upper-cased key: the key begins
// the label, or with any_part stands anywhere in it. An empty key matches every label.
bool NameMatches(const pstring &label, const std::u16string &key, bool any_part, const label_folder_t &fold) {
  const char16_t *text = LabelWithoutCode(label);
  const size_t length = TextLength(text);
  const size_t n = key.size();
  if (n > length) return false;
  const size_t last_start = any_part ? length - n : 0;
  for (size_t start = 0; start <= last_start; ++start) {
    size_t i = 0;
    while (i < n && fold(text[start + i]) == key[i]) ++i;
    if (i == n) return true;
  }
  return false;
}

class result_list_t {
 public:
  result_list_t(find_continue_t go_on, unsigned codepage) : go_on_(go_on), codepage_(codepage) {}

  // False when the user chose to stop.
  bool Add(const map_object_t &object) {
    pstring text;
    GetObjectSearchText(object, text);
    results_.push_back({const_cast<map_object_t *>(&object), DecodeMapText(text, codepage_)});
    if (results_.size() == kFindAskAfter + 1 && !asked_) {
      asked_ = true;
      if (go_on_.ask && !go_on_.ask(go_on_.context)) return false;
    }
    return true;
  }
  std::vector<find_result_t> Take() { return std::move(results_); }

 private:
  std::vector<find_result_t> results_;
  find_continue_t go_on_;
  unsigned codepage_;
  bool asked_ = false;
};

bool AnyPointInside(const map_object_t &o, const rect_t &r) {
  for (const object_element_t &e : o.elements)
    for (const point_t &p : e.points)
      if (Inside(r, p.x, p.y)) return true;
  return false;
}

unsigned KindOf(const map_object_t &o) {
  return o.type && !o.type->generic ? o.type->kind : o.kind;
}

}  // namespace

std::u16string FindSearchKey(const pstring &typed) {
  std::u16string key;
  const char16_t *text = typed.c_str();
  for (size_t i = 0; i < typed.length() && i < kFindTextUnits; ++i) key += UpperCaseUnit(text[i]);
  return key;
}

std::vector<find_result_t> FindStreets(const map_data_t &map, const find_options_t &options, find_continue_t go_on) {
  const std::u16string key = FindSearchKey(options.text);
  const label_folder_t fold(map.header.code_page);
  result_list_t results(go_on, map.header.code_page);
  for (const map_object_t &o : map.lists[kKindPolyline].objects) {
    if (options.visible_only && !AnyPointInside(o, options.visible)) continue;
    if (KindOf(o) != kKindPolyline || !IsRoadType(o.type_code)) continue;
    if (o.label.empty() || !NameMatches(o.label, key, options.any_part, fold)) continue;
    if (!IsLiveWtrFree(o) || !HasLiveElementAtLevel0(o)) continue;
    if (!results.Add(o)) break;
  }
  return results.Take();
}

std::vector<find_result_t> FindPlaces(const map_data_t &map, const find_options_t &options, find_continue_t go_on) {
  const std::u16string key = FindSearchKey(options.text);
  const label_folder_t fold(map.header.code_page);
  const type_desc_t *category = nullptr;
  if (options.category >= 0 && map.type_set && static_cast<uint32_t>(options.category) < map.type_set->count)
    category = &map.type_set->records[options.category];
  result_list_t results(go_on, map.header.code_page);
  for (const map_object_t &o : map.lists[kKindPoint].objects) {
    if (options.category >= 0 && (o.type != category || category == nullptr || o.label.empty())) continue;
    if (!NameMatches(o.label, key, options.any_part, fold)) continue;
    if (!IsLiveWtrFree(o) || o.points.empty()) continue;
    const object_point_t &first = o.points[0];
    if (options.visible_only && !Inside(options.visible, first.x, first.y)) continue;
    if (first.deleted || first.level != 0) continue;
    if (!results.Add(o)) break;
  }
  return results.Take();
}

std::vector<place_category_t> PlaceCategories(const map_data_t &map) {
  std::vector<place_category_t> out;
  const type_set_t *set = map.type_set;
  if (!set || set->count == 0) return out;
  std::vector<uint32_t> counts(set->count, 0);
  for (const object_list_t &list : map.lists)
    for (const map_object_t &o : list.objects) {
      if (!o.type || o.type < set->records || o.type >= set->records + set->count || !IsLiveWtrFree(o)) continue;
      if (HasLiveElementAtLevel0(o) || HasLivePointItemAtLevel0(o)) ++counts[static_cast<size_t>(o.type - set->records)];
    }
  for (uint32_t i = 1; i < set->count; ++i) {
    const type_desc_t &type = set->records[i];
    if (type.kind != kKindPoint || counts[i] == 0) continue;
    std::u16string text = type.name ? type.name : u"";
    char count[16];
    std::snprintf(count, sizeof count, "  [%u]", static_cast<unsigned>(counts[i]));
    for (const char *c = count; *c; ++c) text += static_cast<char16_t>(*c);
    out.push_back({std::move(text), i});
  }
  return out;
}

pstring RecentTextOfResult(const map_object_t &object, unsigned codepage) {
  const char16_t *label = LabelWithoutCode(object.label);
  // A label that begins with "~" but carries no code we know is no search text.
  if (label[0] == u'~' && label == object.label.c_str()) return pstring();
  return DecodeMapText(pstring(label), codepage);
}
