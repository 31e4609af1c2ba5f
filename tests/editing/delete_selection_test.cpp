/*
 * Exercises DeleteSelection, which reads the global Selection and removes what it names: polygon
 * elements, whole objects, loaded waypoints and attached images. The deletions of one call form a
 * single undo entry, after which the selection is cleared and the map and menus are refreshed.
 * Undo brings back what the call removed, and the selection too.
 */
#include "editing/operations/delete_selection.h"

#include "editing_fixture.h"
#include "model/attachments.h"

using namespace editing_test;

namespace {

class DeleteSelectionTest : public EditingTest {};

TEST_F(DeleteSelectionTest, TwoElementsOfAPolygonAreTheOnesDeleted) {
  // Outer A with hole a, outer B with hole b; a and B selected.
  map_object_t *poly = AddPolygon({Square(0, 0, 4), Square(1, 1, 1, 1), Square(10, 0, 4), Square(11, 1, 1, 1)});
  // Remembered by coordinate, as a ring's index may change when others are deleted.
  const float a_x = poly->elements[0].points[0].x, b_x = poly->elements[3].points[0].x;
  // DeleteSelection clears Selection, so this copy is what undo is measured against.
  const std::vector<selection_item_t> chosen = {WholeObject(poly, 1), WholeObject(poly, 2)};
  Selection = chosen;
  // Discards the calls recorded so far, leaving only those of DeleteSelection to check.
  trova_test::TakeServiceCalls();
  DeleteSelection();
  std::vector<float> left;
  for (const object_element_t &e : poly->elements)
    if (!e.deleted) left.push_back(e.points[0].x);
  EXPECT_EQ(left, (std::vector<float>{a_x, b_x}));
  ASSERT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(NameOf(*UndoList.back()), "delete [multiple objects]");
  EXPECT_TRUE(Selection.empty());
  const std::vector<std::string> calls = trova_test::TakeServiceCalls();
  // Also keeps size() - 2, which is unsigned, from wrapping round.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "RedrawMap");
  EXPECT_EQ(calls.back(), "UpdateMenuState");

  UndoLastAction();
  for (const object_element_t &e : poly->elements) EXPECT_EQ(e.deleted, 0);
  EXPECT_EQ(Selection, chosen);
}

TEST_F(DeleteSelectionTest, EachKindOfItemGoesItsOwnWay) {
  file_ref_t &gpx = TheMap.source_files.emplace_back();
  gpx.name = u"walk.gdb";
  gpx.attached = 1;
  map_object_t *loaded = AddPoint(TheMap, 1, 1, kObjWaypoint);
  loaded->source_file = &gpx;
  map_object_t *made = AddPoint(TheMap, 2, 2, kObjWaypoint);
  map_object_t *gone = AddPoint(TheMap, 3, 3, kObjDeleted);
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}}), Element({{2, 2}, {3, 3}})});
  line->elements[1].deleted = 1;
  image_t &image = TheMap.attachments.emplace_back();
  image.name = u"photo.bmp";
  image.bounds = {0, 0, 1, 1};
  image_t &detached = TheMap.attachments.emplace_back();
  detached.detached = 1;
  // Six items, three of which still exist: loaded, made and image. The other three, gone, element
  // 1 of line and detached, were removed before and must be passed over.
  Selection = {WholeObject(loaded), WholeObject(made), WholeObject(gone), WholeObject(line, 1),
               selection_item_t{nullptr, nullptr, -1, {0, 0}, &image},
               selection_item_t{nullptr, nullptr, -1, {0, 0}, &detached}};
  DeleteSelection();
  // The loaded waypoint's whole file goes; a waypoint made here is deleted.
  EXPECT_EQ(gpx.detached, 1);
  EXPECT_EQ(loaded->flags & kObjDeleted, 0);
  // Hidden through its detached file, without a deleted flag of its own; undo needs only to attach
  // the file again.
  EXPECT_TRUE(IsObjectHidden(*loaded));
  EXPECT_EQ(made->flags & kObjDeleted, kObjDeleted);
  EXPECT_EQ(image.detached, 1);
  // Nothing for the deleted point, the deleted element and the detached image.
  EXPECT_EQ(line->flags, 0);
  ASSERT_EQ(UndoList.size(), 1u);
  UndoLastAction();
  EXPECT_EQ(gpx.detached, 0);
  EXPECT_EQ(made->flags & kObjDeleted, 0);
  EXPECT_EQ(image.detached, 0);
  EXPECT_EQ(ToUtf8(image.name.c_str()), "photo.bmp");
  // Undo must not revive what was gone before the call.
  EXPECT_EQ(gone->flags, kObjDeleted);
  EXPECT_EQ(detached.detached, 1);
}

TEST_F(DeleteSelectionTest, OneObjectIsOneEntryOfItsOwnNameAndNothingIsNothing) {
  DeleteSelection();
  EXPECT_TRUE(UndoList.empty());
  // With nothing selected there is not even a redraw.
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  map_object_t *point = AddPoint(TheMap, 1, 1);
  point->label = u"Well";
  Selection = {WholeObject(point)};
  DeleteSelection();
  ASSERT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(NameOf(*UndoList.back()), "delete [Well (Unknown)]");
  EXPECT_TRUE(IsObjectHidden(*point));
}

}  // namespace
