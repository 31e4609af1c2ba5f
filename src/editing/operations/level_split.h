#pragma once
// Splitting objects by level, the opposite of joining across levels: an object whose elements
// (or point items) lie on several levels is cut into one object per level. And dropping the
// routing node references of every road, so that the map carries no routing network through its
// objects (the map's node list and turn restrictions stay).
struct map_data_t;

// Every live object but W/T/R: what is not on the level of its element 0 (or point item 0,
// deleted or not) moves into a new object per level, appended to the object's list. A new object
// has the object's type, label, comment, flags, end level and extra record, with the modified
// flag set, no source file, RoadID -1 and no node references (those name points of the object's
// own first element). The caller holds MapLock when the map is TheMap.
void SplitMapObjectsByLevel(map_data_t &map);

// Empties the node references of every live road (polyline, not a track or route) that has some,
// marking it modified.
void RemoveMapRoutingNodes(map_data_t &map);

// The passes on TheMap as actions that cannot be undone ("split objects by level", "remove
// routing nodes"). False when the user declined.
bool SplitObjectsByLevel();
bool RemoveAllRoutingNodes();
