/*
 * Turns the options of a search into a list of matching map objects. FindStreets and FindPlaces
 * work alike: each makes an upper-cased key and a label_folder_t for the map's code page, walks
 * one object list in order, puts the objects through a chain of tests and hands the survivors to
 * result_list_t, which may end the search early. PlaceCategories counts the point types in use and
 * yields the indexes FindPlaces takes as its category. Results point into the map's own lists, so
 * they are good only while those objects exist.
 */
#include "dialogs/find_search.h"

#include <cstdio>

#include "foundation/codepage.h"
#include "foundation/text_case.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/type_set.h"

namespace {

bool IsLiveWtrFree(const map_object_t &o) { return !IsObjectHidden(o) && !IsWtrObject(o); }

bool IsRoadType(uint16_t code) { return (code >= 0x01 && code <= 0x0C) || code == 0x16; }

// All four edges count as inside.
bool Inside(const rect_t &r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// An object whose elements are all deleted, or which has none at level 0, fails this test and is
// not listed as a street.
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

// Labels as shown, upper-cased. In an 8-bit page map bytes 0x80..0xFF decode one by one (a
// table made once per search); UTF-8 labels decode as whole sequences.
class label_folder_t {
 public:
  explicit label_folder_t(unsigned page) : utf8_(page == kUtf8CodePage) {
    char16_t bytes[128];
    // Label bytes from 0x80 up are held as sign-extended units: byte 0xE9 is 0xFFE9 and lands in
    // high_[0x69]. The table relies on the decoder giving one unit for each byte.
    for (int i = 0; i < 128; ++i) bytes[i] = static_cast<char16_t>(0xFF80 + i);
    const pstring shown = DecodeMapText(pstring(bytes, bytes + 128), utf8_ ? kDefaultCodePage : page);
    for (int i = 0; i < 128; ++i) high_[i] = UpperCaseUnit(shown.c_str()[i]);
  }
  // True when the folded text begins with `key` (empty included).
  bool StartsWith(const char16_t *text, const std::u16string &key, std::u16string &scratch) const {
    if (utf8_) {
      Fold(text, scratch);
      return scratch.compare(0, key.size(), key) == 0;
    }
    size_t i = 0;
    // Folds unit by unit and stops at the first difference, so a mismatch costs no string. A label
    // that ends before the key leaves i short of key.size() and fails; an empty key passes at
    // once.
    for (; i < key.size() && text[i]; ++i)
      if (Unit(text[i]) != key[i]) return false;
    return i == key.size();
  }
  // The folded text of `text` into `out` (reused between labels).
  void Fold(const char16_t *text, std::u16string &out) const {
    out.clear();
    if (utf8_) {
      bool bytes = false;
      // Units below 0xFF80 need no decoding, so a plain ASCII label takes the shorter path at the
      // end. One high unit is enough to decode the whole label, since a UTF-8 character spans
      // several bytes.
      for (const char16_t *u = text; *u; ++u) bytes |= *u >= 0xFF80;
      if (bytes) {
        const pstring shown = DecodeMapText(pstring(text), kUtf8CodePage);
        for (const char16_t *u = shown.c_str(); *u; ++u) out += UpperCaseUnit(*u);
        return;
      }
    }
    for (const char16_t *u = text; *u; ++u) out += utf8_ ? UpperCaseUnit(*u) : Unit(*u);
  }

 private:
  char16_t Unit(char16_t u) const { return u >= 0xFF80 ? high_[u - 0xFF80] : UpperCaseUnit(u); }

  bool utf8_;
  char16_t high_[128];
};

// The name test of a label (label code left out) against the upper-cased key: the key begins
// the label, or with any_part stands anywhere in it. An empty key matches every label.
bool NameMatches(const pstring &label, const std::u16string &key, bool any_part, const label_folder_t &fold,
                 std::u16string &folded) {
  const char16_t *text = LabelWithoutCode(label);
  if (!any_part) return fold.StartsWith(text, key, folded);
  fold.Fold(text, folded);
  return folded.find(key) != std::u16string::npos;
}

// Collects matches and puts the "go on?" question at most once per search. Without an ask callback
// the search runs on to the end.
class result_list_t {
 public:
  result_list_t(find_continue_t go_on, const map_data_t &map) : go_on_(go_on), map_(map) {}

  // False when the user chose to stop.
  bool Add(const map_object_t &object) {
    pstring text;
    GetObjectSearchText(object, text);
    results_.push_back({const_cast<map_object_t *>(&object), DecodeMapText(text, map_)});
    // The match is already stored when the question is put, so stopping here returns 301 results,
    // not 300.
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
  const map_data_t &map_;
  bool asked_ = false;
};

// Looks at vertices only: a line that crosses the rectangle without a vertex in it does not count.
bool AnyPointInside(const map_object_t &o, const rect_t &r) {
  for (const object_element_t &e : o.elements)
    for (const point_t &p : e.points)
      if (Inside(r, p.x, p.y)) return true;
  return false;
}

// The kind of the type record wins over the object's own kind, unless the object has no record or
// a generic one.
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
  const label_folder_t fold(MapTextCodePage(map.header));
  std::u16string folded;
  result_list_t results(go_on, map);
  // The type and label tests come before the walk over the elements for live ones. Objects without
  // a label are passed over here, even with an empty key.
  for (const map_object_t &o : map.lists[kKindPolyline].objects) {
    if (options.visible_only && !AnyPointInside(o, options.visible)) continue;
    if (KindOf(o) != kKindPolyline || !IsRoadType(o.type_code)) continue;
    if (o.label.empty() || !NameMatches(o.label, key, options.any_part, fold, folded)) continue;
    if (!IsLiveWtrFree(o) || !HasLiveElementAtLevel0(o)) continue;
    if (!results.Add(o)) break;
  }
  return results.Take();
}

std::vector<find_result_t> FindPlaces(const map_data_t &map, const find_options_t &options, find_continue_t go_on) {
  const std::u16string key = FindSearchKey(options.text);
  const label_folder_t fold(MapTextCodePage(map.header));
  std::u16string folded;
  const type_desc_t *category = nullptr;
  // An index outside the type set leaves category null, and the test in the loop then rejects
  // every object instead of treating the choice as "Any Category".
  if (options.category >= 0 && map.type_set && static_cast<uint32_t>(options.category) < map.type_set->count)
    category = &map.type_set->records[options.category];
  result_list_t results(go_on, map);
  for (const map_object_t &o : map.lists[kKindPoint].objects) {
    // With a category chosen, unlabelled points are left out; with -1 and an empty key they are
    // listed, as an empty key matches an empty label.
    if (options.category >= 0 && (o.type != category || category == nullptr || o.label.empty())) continue;
    if (!NameMatches(o.label, key, options.any_part, fold, folded)) continue;
    if (!IsLiveWtrFree(o) || o.points.empty()) continue;
    // The first point alone stands for the object: its position decides the view test, and its
    // deleted flag and level decide whether it is listed.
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
  // Only point types are listed, and only the point list holds objects of point types (a type
  // record is looked up by the kind of the list its object is in).
  for (const map_object_t &o : map.lists[kKindPoint].objects) {
    // The range check must come before the subtraction below: a type record outside this set would
    // give an index beyond counts.
    if (!o.type || o.type->kind != kKindPoint || o.type < set->records || o.type >= set->records + set->count ||
        !IsLiveWtrFree(o))
      continue;
    if (HasLiveElementAtLevel0(o) || HasLivePointItemAtLevel0(o)) ++counts[static_cast<size_t>(o.type - set->records)];
  }
  // Starts at 1 because the sheet gives item data 0 to "Any Category", so record 0 could not be
  // told apart from it.
  for (uint32_t i = 1; i < set->count; ++i) {
    const type_desc_t &type = set->records[i];
    if (type.kind != kKindPoint || counts[i] == 0) continue;
    std::u16string text = type.name ? type.name : u"";
    // The longest count, "  [4294967295]", takes 14 characters and the terminator, so 16 is
    // enough.
    char count[16];
    std::snprintf(count, sizeof count, "  [%u]", static_cast<unsigned>(counts[i]));
    for (const char *c = count; *c; ++c) text += static_cast<char16_t>(*c);
    out.push_back({std::move(text), i});
  }
  return out;
}

// Comparing pointers tells whether LabelWithoutCode skipped anything: it returns the start of the
// label when no code was recognised.
pstring RecentTextOfResult(const map_object_t &object, const map_data_t &map) {
  const char16_t *label = LabelWithoutCode(object.label);
  // A label that begins with "~" but carries no code we know is no search text.
  if (label[0] == u'~' && label == object.label.c_str()) return pstring();
  return DecodeMapText(pstring(label), map);
}
