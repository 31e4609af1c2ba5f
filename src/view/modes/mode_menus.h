#pragma once
// The context menus of the editing modes: the submenus of the modes' menu resource, their
// commands, and which items each mode enables for what it has in hand. Portable, so that the
// rules are tested without windows; the window code applies the states to the loaded menu.
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "shell/menu_state.h"

// Menu resource of the modes' context menus and its submenus, in the resource's order.
constexpr int32_t kModeMenuResource = 101;
enum : int32_t {
  kMenuObject = 0,
  kMenuImage,
  kMenuWtr,
  kMenuPoint,
  kMenuLine,
  kMenuTrim,
  kMenuCreate,
  kModeMenuCount,
  kNoMenu = -1,
};

// Commands of the menus. Those of the select mode's menus that no mode handles (delete, the
// property sheets, the points mode) are the main window's.
enum : uint32_t {
  kCmdZoomToWindow = 33001,
  kCmdWtrToPolyline = 33108,
  kCmdWtrToPolygon = 33109,
  kCmdObjectLabel = 33107,
  kCmdEditType = 33110,
  kCmdAddPointHere = 33111,
  kCmdDeletePoint = 33112,
  kCmdJoinObjects = 33113,
  kCmdExtractElement = 33114,
  kCmdSplitPolyline = 33119,
  kCmdVectorizeHere = 33120,
  kCmdTrimOutside = 34000,
  kCmdTrimInside = 34001,
  kCmdPointProperties = 34002,
  kCmdMaskProperties = 34003,
  kCmdLoadMask = 34004,
  kCmdSaveMask = 34005,
  kCmdReversePoints = 34008,
  kCmdWtrToPoint = 34023,
  kCmdExtendToLevel = 34024,
  kCmdObjectCity = 34025,
  kCmdGeneralizePoints = 34030,
  kCmdRemoveLastPoint = 34033,
  kCmdCancelCreate = 34034,
  kCmdEndCreate = 34035,
  kCmdContinueCreate = 34036,
  kCmdRefreshInners = 34039,
  kCmdPointsText = 34041,
  kCmdToPolyline = 34045,
  kCmdToPolygon = 34046,
  kCmdObjectStreet = 34058,
  kCmdObjectZip = 34060,
  kCmdRevertCorrection = 34061,
};

// What the select mode counts in the selection before it chooses a menu. "Plain" objects are
// shown map objects that are no waypoint, track or route; hidden objects and detached images
// count nowhere.
struct select_menu_inputs_t {
  int32_t items = 0;  // selection items, counted or not
  int32_t images = 0;
  int32_t objects = 0;
  int32_t whole = 0;
  int32_t polylines = 0;
  int32_t polygons = 0;
  int32_t indexed_points = 0;  // whole objects of an indexed point type
  int32_t waypoints = 0;
  int32_t tracks = 0;
  int32_t routes = 0;
  // The one item is an image with a correction, an element or point item, a whole object.
  bool one_corrected_image = false;
  bool one_element = false;
  bool one_whole_object = false;
  bool can_change_type = false;
  bool can_join = false;
  bool map_has_cities = false;
};
// The submenu for the selection (kNoMenu for a mixture) and the states of its items.
int32_t SelectModeMenu(const select_menu_inputs_t &in, std::vector<menu_item_state_t> &states);

// The points mode's "<POINT>" menu at vertex `index` of an element of `points` points.
std::vector<menu_item_state_t> PointMenuStates(bool polygon, uint32_t points, int32_t index, bool level_known);
// Whether a vertex may go: a ring keeps three points, a line two.
inline bool CanDeletePoint(bool polygon, uint32_t points) { return points >= (polygon ? 4u : 3u); }
// The "<LINE>" menu over an edge.
std::vector<menu_item_state_t> LineMenuStates(bool polygon, bool level_known);
// The create mode's menu with `points` points of a line (kind 1) or polygon (kind 2).
std::vector<menu_item_state_t> CreateMenuStates(int32_t kind, size_t points);
// Whether the points of `kind` make an object: two for a line, three for a polygon.
inline bool CanEndCreate(int32_t kind, size_t points) {
  return (kind == 1 && points >= 2) || (kind == 2 && points >= 3);
}
// Trimming needs a mask of some width and height: against none it would take the whole map.
inline bool CanTrimToMask(const rect_t &m) { return m.x0 < m.x1 && m.y0 < m.y1; }
// The mask mode's "<TRIM>" menu.
std::vector<menu_item_state_t> TrimMenuStates(const rect_t &mask);
