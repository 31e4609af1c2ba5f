#pragma once
// What the object property sheet shows and does, apart from its windows: the pages it has for an
// object, its caption, and the object and waypoint pages. Map text is shown decoded with the
// map's code page and stored encoded; a text field the user did not edit applies nothing. The
// sheet holds MapLock for its whole run, and these run inside it (on TheMap).
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/pstring.h"

struct map_object_t;

// Dialog templates of the pages.
enum : int {
  kPageObject = 103,
  kPageSource = 121,
  kPageElements = 122,
  kPageExtras = 124,
  kPageExit = 520,
  kPageAddress = 574,
  kPageRouting = 586,
  kPageTrackPoints = 587,
  kPageWaypoint = 588,
  kPageRoute = 591,
  kPageTrack = 594,
};

// The sheet's pages in order, by the object and TheMap's type set.
std::vector<int> ObjectSheetPages(const map_object_t &object);
// Number of the caption's string; 0 for none (W/T/R flags without their kind).
uint32_t ObjectSheetCaption(const map_object_t &object);

// The "Type:" field: "name (0xcode, kind)", or "track" / "route".
pstring ObjectTypeText(const map_object_t &object, uint16_t code);
// The waypoint page's twin: "name (0xcode, waypoint)".
pstring WaypointTypeText(const map_object_t &object, uint16_t code);

// The object page (103) as it opens.
struct object_page_t {
  pstring type_text;
  pstring label;
  pstring comment;
  // Waypoint, track or route: type button off, label and comment read-only.
  bool wtr = false;
  bool direction = false;
  bool direction_enabled = false;
  int32_t elements = 0;
  int32_t points = 0;
};
void LoadObjectPage(const map_object_t &object, uint16_t code, object_page_t &page);

// The label code that a command of the label button's menu inserts, by the map's label coding;
// null for any other command.
constexpr uint32_t kCmdLabelCodeFirst = 34012;
constexpr uint32_t kCmdLabelCodeLast = 34022;
const char16_t *LabelCodeOfCommand(uint32_t command, int32_t label_coding);

// What the user left on the page; a text field is set only when it was edited.
struct object_page_edits_t {
  std::optional<pstring> label;
  std::optional<pstring> comment;
  uint16_t type_code = 0;
  bool direction = false;
};
enum class page_apply_t { kApplied, kRefused };
// OK: a label that label coding 6 cannot hold refuses (kNotAscii7Error shown), nothing applied;
// otherwise rename, comment, type and direction, each as its own entry when it differs, then
// the map is redrawn.
page_apply_t ApplyObjectPage(map_object_t *object, const object_page_edits_t &edits);

// The waypoint page (588) as it opens. Values the record lacks are empty, with their units.
struct waypoint_page_t {
  pstring type_text;
  pstring label;
  pstring comment;
  pstring latitude, longitude;
  pstring time;
  pstring altitude, altitude_unit;
  pstring depth, depth_unit;
  pstring temperature, temperature_unit;
  pstring proximity, proximity_unit;
  pstring link;
  // The waypoint record exists: "Show:" is filled and `show` (flags AND 3) selected.
  bool has_record = false;
  int32_t show = 0;
};
void LoadWaypointPage(const map_object_t &object, waypoint_page_t &page);
// OK of the waypoint, track and route pages: rename and comment when edited and different,
// then the map is redrawn.
void ApplyLabelAndComment(map_object_t *object, const std::optional<pstring> &label,
                       const std::optional<pstring> &comment);

// Shared by the pages: stores an edited text field when its encoded text differs from the map's.
bool TypedTextDiffers(const std::optional<pstring> &typed, const pstring &stored, pstring &encoded);
