/*
 * Matches objects against a kind plus either a type code or the generic flag, words a type for
 * display, and commits the dialog's edits. Edits wait in edit_kind and edit_code, which matching
 * ignores, until ConfirmTypeFilter copies them over.
 */
#include "dialogs/type_filter.h"

#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "model/map_object.h"
#include "model/type_set.h"
#include "shell/shell_services.h"

bool ObjectPassesFilter(const type_filter_t &filter, const map_object_t &object) {
  if (IsWtrObject(object) || static_cast<int32_t>(object.kind) != filter.kind) return false;
  // With the flag set the code is ignored, and an object without a type record fails.
  if (filter.by_type_flag) return object.type != nullptr && object.type->generic != 0;
  return object.type_code == filter.code;
}

pstring FilterTypeText(const type_set_t *set, uint16_t code, int32_t kind) {
  const type_desc_t *type = set ? FindTypeDesc(set, code, static_cast<unsigned>(kind)) : nullptr;
  // A code the set does not know gets the generic record's name.
  const char16_t *name = type && type->name ? type->name : u"unknown";
  // Any kind other than 1 and 2 is worded as a point.
  const uint32_t kind_string = kind == 1 ? kStrPolyline : kind == 2 ? kStrPolygon : kStrPoint;
  char16_t text[260];
  FormatText(text, 260, "%s (0x%x, %s)", ToUtf8(name).c_str(), static_cast<unsigned>(code),
             ToUtf8(LoadResString(kind_string)).c_str());
  return pstring(text);
}

void ConfirmTypeFilter(type_filter_t &filter) {
  // by_type_flag is neither changed nor stored here.
  filter.kind = filter.edit_kind;
  filter.code = filter.edit_code;
  WriteSettingDword(u"FilterKind", static_cast<uint32_t>(filter.kind));
  WriteSettingDword(u"FilterType", filter.code);
}
