/*
 * Works out which context menu items are enabled, purely from the arguments: no lock is taken and
 * no state is kept. Each result pairs commands with flags, and the modes pass such lists to
 * ModeHost->TrackModeMenu when they open a menu.
 */
#include "view/modes/mode_menus.h"

#include "view/modes/mouse_modes.h"

int32_t SelectModeMenu(const select_menu_inputs_t &in, std::vector<menu_item_state_t> &states) {
  states.clear();
  const int32_t wtr = in.waypoints + in.tracks + in.routes;
  const int32_t lines = in.tracks + in.routes;
  int32_t menu = kNoMenu;
  // A menu needs exactly one of the three groups: an image together with a waypoint gives kNoMenu
  // and an empty list.
  if (in.images > 0 && in.objects == 0 && wtr == 0) {
    menu = kMenuImage;
    states.push_back({kCmdRevertCorrection, in.one_corrected_image});
  } else if (wtr > 0 && in.objects == 0 && in.images == 0) {
    menu = kMenuWtr;
    // Waypoints mixed with tracks or routes grey all three conversions.
    states.push_back({kCmdWtrToPoint, in.waypoints > 0 && lines == 0});
    states.push_back({kCmdWtrToPolyline, lines > 0 && in.waypoints == 0});
    states.push_back({kCmdWtrToPolygon, lines > 0 && in.waypoints == 0});
  } else if (in.objects > 0 && in.images == 0 && wtr == 0) {
    menu = kMenuObject;
    // Two polygons and a polyline together grey both conversions, as each wants one sort alone.
    states.push_back({kCmdToPolyline, in.polygons > 0 && in.polylines == 0 && in.can_change_type});
    states.push_back({kCmdToPolygon, in.polylines > 0 && in.polygons == 0 && in.can_change_type});
    states.push_back({kCmdEditType, in.can_change_type});
    states.push_back({kCmdObjectCity, in.map_has_cities});
    states.push_back({kCmdExtendToLevel, in.whole > 0});
    states.push_back({kCmdObjectStreet, in.indexed_points > 0});
    states.push_back({kCmdObjectZip, in.indexed_points > 0});
    states.push_back({kCmdJoinObjects, in.can_join});
    // items also counts hidden objects, so a hidden one beside the single visible object greys
    // these items.
    states.push_back({kCmdExtractElement, in.items == 1 && in.one_element});
    states.push_back({kCmdMovePoints, in.items == 1 && in.one_whole_object});
    states.push_back({kCmdProperties, in.items == 1 && in.one_whole_object});
  }
  if (menu != kNoMenu) states.push_back({kCmdZoomToWindow, true});
  return menu;
}

std::vector<menu_item_state_t> PointMenuStates(bool polygon, uint32_t points, int32_t index, bool level_known) {
  // Splitting needs a vertex with neighbours on both sides: of 5 points, indexes 1 to 3. Testing
  // for a positive index first keeps a negative one from being cast.
  const bool inner = index > 0 && static_cast<uint32_t>(index) + 1 < points;
  return {{kCmdDeletePoint, CanDeletePoint(polygon, points)},
          {kCmdSplitPolyline, !polygon && inner},
          {kCmdReversePoints, !polygon},
          {kCmdGeneralizePoints, level_known},
          {kCmdPointProperties, true}};
}

std::vector<menu_item_state_t> LineMenuStates(bool polygon, bool level_known) {
  return {{kCmdAddPointHere, true},
          {kCmdReversePoints, !polygon},
          {kCmdGeneralizePoints, level_known},
          {kCmdRefreshInners, polygon},
          {kCmdPointsText, true}};
}

std::vector<menu_item_state_t> CreateMenuStates(int32_t kind, size_t points) {
  const bool some = points >= 1;
  // A polygon of two points can be shortened, continued or cancelled, but not ended.
  return {{kCmdRemoveLastPoint, some},
          {kCmdContinueCreate, some},
          {kCmdCancelCreate, some},
          {kCmdEndCreate, CanEndCreate(kind, points)}};
}

std::vector<menu_item_state_t> TrimMenuStates(const rect_t &mask) {
  return {{kCmdTrimOutside, CanTrimToMask(mask)},
          {kCmdMaskProperties, true},
          {kCmdLoadMask, false},
          {kCmdSaveMask, false}};
}
