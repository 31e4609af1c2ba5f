#pragma once
// Joining a loaded map into another, and the queries that look at every object of a map at once:
// the point visitor, the hit test under a tap and the memory estimate of a whole-map backup.
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"

struct map_data_t;
struct map_object_t;
struct selection_item_t;
class CTransformationBase;

// Moves everything of `joined` into `target`: header and levels reconciled, objects, postal items,
// routing data, attachments and source files moved (never copied), duplicate postal items folded
// together. Routing node ids and road ids of `joined` are renumbered past the target's largest
// when both maps have them. `joined` keeps leftovers only. For TheMap the caller holds MapLock.
void JoinMapData(map_data_t &target, map_data_t &joined);
// Merges the two level tables by zoom and renumbers the levels of both maps' objects.
void JoinLevels(map_data_t &target, map_data_t &joined);
// Element, point-item and object end levels l become remap[l]; levels outside the table stay.
void RemapObjectLevels(map_data_t &map, const std::vector<uint32_t> &remap);
// Folds countries, regions, cities, highways and zip codes of equal parent and name together:
// later duplicates are flagged deleted and the links of visible objects move to the first one.
void MergeDuplicateAddressItems(map_data_t &map);
// True when the map's type set is TheMap's or either is "Null". Takes MapLock.
bool CanJoinTypeSets(const map_data_t &map);

// Calls Transform on every point item and element point of every visible object, in list order;
// stops at once when LoadInterrupt is raised.
void ForEachMapPoint(map_data_t &map, const CTransformationBase &transformation);

// The item under `point` (degrees) within 6 pixels, polygons first, then polylines, then points,
// the last match winning; an attached image only where no object is. `skip` may be null.
selection_item_t &HitTestMap(map_data_t &map, selection_item_t &result, const point_t &point,
                             const map_object_t *skip);

// Bytes a whole-map backup of the visible objects and the map's postal and routing data takes, at
// least; UINT32_MAX when it does not fit the result. EstimateMapMemory() is that of TheMap.
uint32_t EstimateMapMemory(const map_data_t &map);
uint32_t EstimateMapMemory();
