#pragma once
// What the "Elements" page (122) of the object property sheet shows and does, apart from its
// window: a row per element of a line or polygon (or point item of a point), the sort of the
// rows, the group edits of the rows chosen, the end level, the points as text and locating one
// element. Rows are named by their element's index, which deleted elements keep.
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "foundation/pstring.h"

struct map_object_t;

constexpr int kElementColumns = 6;
// Titles by the object's kind; a point object has three columns.
std::vector<const char16_t *> ElementColumnTitles(const map_object_t &object);
// Columns 3 and 4 are right-aligned.
inline bool IsElementColumnRight(int column) { return column == 3 || column == 4; }

struct element_row_t {
  int32_t index;
  pstring cells[kElementColumns];
};
// The undeleted elements (or point items) in order.
std::vector<element_row_t> ElementRows(const map_object_t &object);

// The sort: column -1 (none) or 0 to 5, kept for the life of the process.
extern int32_t ElementSortColumn;
extern bool ElementSortAscending;
// Compares the rows of elements `a` and `b` by the sort column: "#", "Level" and "Points" as
// numbers, "Length"/"Area" by the measured value, the others by their text.
int CompareElementRows(const map_object_t &object, int32_t column, bool ascending, int32_t a, int32_t b);

struct element_buttons_t {
  bool remove, copy, edit, locate, refresh_holes;
};
element_buttons_t ElementButtons(const map_object_t &object, int32_t selected);

// The rows' elements are named before the first goes; one group, holes refreshed once.
void RemoveElements(map_object_t *object, const std::vector<int32_t> &indices);
// Every element to every level (ascending) but its own and the last; one group, holes
// refreshed once.
void CopyElementsToLevels(map_object_t *object, const std::vector<int32_t> &indices, const std::vector<uint32_t> &levels);
// The end level typed, 9 for more, as an entry when it differs; a field that holds no number
// applies nothing.
void ApplyElementsEndLevel(map_object_t *object, const pstring &typed);

// One line per point: latitude, a space, longitude, CR LF.
pstring PointsText(const point_vector &points);
// True when every line that is not blank read as one latitude and one longitude.
bool ParsePointsText(const pstring &text, point_vector &points);
// Selects the element (its box, a point item 0.001 degree round), shows its level and zooms
// onto it.
void LocateElement(map_object_t &object, int32_t index);
