/*
 * Turns a map object into the texts, flags and counts that the property pages show, and carries
 * the user's edits back to it. The load functions decode map text and format values; the apply
 * functions encode typed text again, compare it with what is stored and call an editing action
 * only for a difference. Type descriptions, text coding and the choice of pages all depend on the
 * shared TheMap, so it has to stay the same map between loading and applying.
 */
#include "dialogs/object_sheet.h"

#include <vector>

#include "dialogs/change_type_page.h"
#include "dialogs/local_time_text.h"
#include "editing/actions/change_type.h"
#include "editing/actions/object_attributes.h"
#include "foundation/format_text.h"
#include "geodesy/units.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "model/wtr_records.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

namespace {

// The number alone does not make a road: the caller also requires a polyline, because the code is
// looked up together with the object's kind.
bool IsRoutableRoadCode(uint16_t code) { return (code >= 1 && code <= 12) || code == 22; }

const char16_t *KindName(unsigned kind) {
  // Kinds 0 to 2 index TypeKindNames; a null entry there falls back to the resource strings, which
  // must be numbered consecutively from kStrPoint.
  if (kind > 2) return u"";
  return TypeKindNames[kind] ? TypeKindNames[kind] : LoadResString(kStrPoint + kind);
}

// The code is a parameter instead of being read from the object, so a type not yet applied can be
// described. It is printed in hexadecimal: code 22 appears as 0x16.
pstring TypeText(const map_object_t &object, uint16_t code, const char16_t *third) {
  const type_desc_t *type = FindTypeDesc(TheMap.type_set, code, object.kind);
  const char16_t *name = type && type->name ? type->name : LoadResString(kStrUnknownType);
  char16_t text[160];
  FormatText(text, 160, "%s (0x%x, %s)", ToUtf8(name).c_str(), code, ToUtf8(third).c_str());
  return pstring(text);
}

// The kind test is what makes the downcast valid, since the record pointer is shared by several
// record types. Callers must expect null.
const waypoint_info_t *WaypointRecord(const map_object_t &object) {
  if (!object.extra || !object.extra->wtr || object.extra->wtr->kind != kWtrWaypoint) return nullptr;
  return static_cast<const waypoint_info_t *>(object.extra->wtr);
}

// A value and its unit, each as the formatters write them.
void SetValue(pstring &value, pstring &unit, const char16_t *value_text, const char16_t *unit_text) {
  value = pstring(value_text);
  unit = pstring(unit_text);
}

}  // namespace

// The order of the pushes is the order of the pages. With the Garmin set, a polyline of code 5
// that is no exit point gets object, elements, address, routing, source and extras; a track gets
// track, track points and source.
std::vector<int> ObjectSheetPages(const map_object_t &object) {
  std::vector<int> pages;
  const bool wtr = IsWtrObject(object);
  if (IsWaypointObject(object))
    pages = {kPageWaypoint};
  else if (IsTrackObject(object))
    pages = {kPageTrack, kPageTrackPoints};
  else if (IsRouteObject(object))
    pages = {kPageRoute};
  else
    pages = {kPageObject};
  const type_set_t *set = TheMap.type_set;
  const bool garmin = set == &GarminTypeSet;
  if (!wtr) {
    pages.push_back(kPageElements);
    if (garmin) pages.push_back(kPageAddress);
    if (set && set->is_exit_point && set->is_exit_point(object)) pages.push_back(kPageExit);
    // Waypoints, tracks and routes have no routing data of their own.
    if (garmin && IsPolylineObject(object) && IsRoutableRoadCode(object.type_code)) pages.push_back(kPageRouting);
  }
  pages.push_back(kPageSource);
  if (!wtr) pages.push_back(kPageExtras);
  return pages;
}

uint32_t ObjectSheetCaption(const map_object_t &object) {
  if (!IsWtrObject(object)) return kStrObjectProperties;
  if (IsWaypointObject(object)) return kStrWaypointProperties;
  if (IsTrackObject(object)) return kStrTrackProperties;
  if (IsRouteObject(object)) return kStrRouteProperties;
  return 0;
}

// Tracks and routes return before the type lookup, so `code` has no effect on them.
pstring ObjectTypeText(const map_object_t &object, uint16_t code) {
  if (IsTrackObject(object)) return pstring(LoadResString(kStrTrackKind));
  if (IsRouteObject(object)) return pstring(LoadResString(kStrRouteKind));
  return TypeText(object, code, IsWaypointObject(object) ? LoadResString(kStrWaypointKind) : KindName(object.kind));
}

pstring WaypointTypeText(const map_object_t &object, uint16_t code) {
  return TypeText(object, code, LoadResString(kStrWaypointKind));
}

void LoadObjectPage(const map_object_t &object, uint16_t code, object_page_t &page) {
  page.type_text = ObjectTypeText(object, code);
  page.label = DecodeMapText(object.label, TheMap);
  page.comment = DecodeMapText(object.comment, TheMap);
  page.wtr = IsWtrObject(object);
  page.direction = (object.flags & kObjDirIndicator) != 0;
  page.direction_enabled = IsPolylineObject(object) && !IsTrackObject(object);
  // Reset first because the loops below only add, and the caller may pass a page that was already
  // filled.
  page.elements = page.points = 0;
  for (const object_element_t &e : object.elements) {
    if (e.deleted) continue;
    ++page.elements;
    page.points += static_cast<int32_t>(e.points.size());
  }
  // A point item counts both as an element and as a point. Two live elements with 3 and 4 points
  // plus one live point item give 3 elements and 8 points; deleted ones count nowhere.
  for (const object_point_t &p : object.points) {
    if (p.deleted) continue;
    ++page.elements;
    ++page.points;
  }
}

const char16_t *LabelCodeOfCommand(uint32_t command, int32_t label_coding) {
  // Shield codes: 6-bit coding has its own, 8-bit codings the low ones.
  static const char16_t *const kShields6[6] = {u"~[0x2a]", u"~[0x2b]", u"~[0x2c]", u"~[0x2d]", u"~[0x2e]", u"~[0x2f]"};
  static const char16_t *const kShields[6] = {u"~[0x01]", u"~[0x02]", u"~[0x03]", u"~[0x04]", u"~[0x05]", u"~[0x06]"};
  switch (command) {
    case 34012: return u"~[0x1e]";
    case 34013: return u"~[0x1f]";
    case 34014: return u"~[0x1b]";
    case 34015: return u"~[0x1b2b]";
    case 34016: return u"~[0x1b2c]";
    default: break;
  }
  // These bounds keep the index within the six entries of either table. Command 34019 gives index
  // 2: ~[0x2c] under label coding 6, ~[0x03] under the others.
  if (command < 34017 || command > kCmdLabelCodeLast) return nullptr;
  return (label_coding == 6 ? kShields6 : kShields)[command - 34017];
}

// Compares in encoded form, because that is what the map stores. `encoded` is left untouched when
// nothing was typed, so callers use it only after a true result.
bool TypedTextDiffers(const std::optional<pstring> &typed, const pstring &stored, pstring &encoded) {
  if (!typed) return false;
  encoded = EncodeMapText(*typed, TheMap);
  return !(encoded == stored);
}

page_apply_t ApplyObjectPage(map_object_t *object, const object_page_edits_t &edits) {
  pstring label, comment;
  const bool rename = TypedTextDiffers(edits.label, object->label, label);
  // Runs before the first change to the object, so a refusal leaves the comment, type and
  // direction as they were too. An edited label is checked even if it equals the stored one.
  if (edits.label && TheMap.header.label_coding == 6) {
    // Checked as the bytes the map will hold.
    const pstring stored = EncodeMapText(*edits.label, TheMap);
    std::vector<char> narrow(stored.length() + 1, '\0');
    WideToNarrow(stored.c_str(), narrow.data(), MapTextCodePage(TheMap.header));
    if (!IsValidLabelText(narrow.data())) {
      ShowError("%s", kNotAscii7Error);
      return page_apply_t::kRefused;
    }
  }
  if (rename) RenameObject(object, label);
  if (TypedTextDiffers(edits.comment, object->comment, comment)) SetObjectComment(object, comment);
  // Type and direction are not optional like the texts: the caller must fill in the current values
  // when the user left them alone, or the defaults 0 and false would be applied as changes.
  if (edits.type_code != object->type_code) SetObjectType(object, edits.type_code);
  if (edits.direction != ((object->flags & kObjDirIndicator) != 0)) SetDirIndicator(object, edits.direction);
  RedrawMap();
  return page_apply_t::kApplied;
}

void LoadWaypointPage(const map_object_t &object, waypoint_page_t &page) {
  // Starting from an empty page leaves each value the record lacks blank together with its unit,
  // even when the page is loaded again.
  page = waypoint_page_t{};
  page.type_text = WaypointTypeText(object, object.type_code);
  page.label = DecodeMapText(object.label, TheMap);
  page.comment = DecodeMapText(object.comment, TheMap);
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  // The position comes from the object's first point, with y as latitude and x as longitude, so it
  // is shown even without a waypoint record.
  if (!object.points.empty()) {
    FormatCoordinate(value, object.points[0].y, u'N', u'S');
    page.latitude = pstring(value);
    FormatCoordinate(value, object.points[0].x, u'E', u'W');
    page.longitude = pstring(value);
  }
  const waypoint_info_t *record = WaypointRecord(object);
  if (!record) return;
  page.has_record = true;
  page.show = record->flags & kWptDisplayMask;
  page.link = DecodeMapText(record->link, TheMap);
  // Each optional value is read only when its flag is set; the flag, not a special number, tells a
  // missing altitude from one of 0.
  if (record->flags & kWptAltitude) {
    FormatElevationMetres(value, unit, record->altitude);
    SetValue(page.altitude, page.altitude_unit, value, unit);
  }
  if (record->flags & kWptTime) page.time = LocalDateTimeText(record->time, true, false);
  if (record->flags & kWptDepth) {
    FormatElevationMetres(value, unit, record->depth);
    SetValue(page.depth, page.depth_unit, value, unit);
  }
  if (record->flags & kWptTemperature) {
    FormatTemperature(value, unit, record->temperature);
    SetValue(page.temperature, page.temperature_unit, value, unit);
  }
  if (record->flags & kWptProximity) {
    FormatDistance(value, unit, record->proximity);
    SetValue(page.proximity, page.proximity_unit, value, unit);
  }
}

void ApplyLabelAndComment(map_object_t *object, const std::optional<pstring> &label,
                       const std::optional<pstring> &comment) {
  // One buffer serves both fields, since TypedTextDiffers overwrites it before it returns true.
  pstring text;
  if (TypedTextDiffers(label, object->label, text)) RenameObject(object, text);
  if (TypedTextDiffers(comment, object->comment, text)) SetObjectComment(object, text);
  RedrawMap();
}
