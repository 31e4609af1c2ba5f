/*
 * Lists the vector files and raster images attached to the map, supplies the text and order of
 * their rows, and brings a chosen one into view. ListAttachments counts the live objects by source
 * file in one pass, then makes the file rows followed by the image rows. Sorting compares the
 * texts that AttachmentCell produces, so it works from what the list displays. LocateAttachment
 * takes a row's file pointer, selects what belongs to it and fits the view to the combined bounds.
 */
#include "dialogs/attachments_page.h"

#include <map>

#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "foundation/geometry.h"
#include "model/map_data.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_state.h"

list_sort_t AttachmentsSort;

namespace {

struct wtr_counts_t {
  uint32_t tracks = 0, waypoints = 0, routes = 0;
};

}  // namespace

std::vector<attachment_row_t> ListAttachments() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Keyed by the address of the file entry, so two files of the same name are counted apart.
  std::map<const file_ref_t *, wtr_counts_t> counts;
  for (object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects) {
      if (IsObjectHidden(o)) continue;
      if (IsWaypointObject(o)) ++counts[o.source_file].waypoints;
      else if (IsTrackObject(o)) ++counts[o.source_file].tracks;
      else if (IsRouteObject(o)) ++counts[o.source_file].routes;
    }
  std::vector<attachment_row_t> rows;
  for (file_ref_t &file : TheMap.source_files) {
    if (file.detached || !file.attached) continue;
    attachment_row_t row;
    row.file = &file;
    row.name = file.name;
    // A file whose objects are all hidden is not found here but still gets its row.
    if (auto it = counts.find(&file); it != counts.end()) {
      row.tracks = it->second.tracks;
      row.waypoints = it->second.waypoints;
      row.routes = it->second.routes;
    }
    rows.push_back(std::move(row));
  }
  for (image_t &image : TheMap.attachments) {
    if (image.detached || image.overlap_piece) continue;
    attachment_row_t row;
    row.file = &image;
    row.raster = true;
    row.name = image.name;
    rows.push_back(std::move(row));
  }
  return rows;
}

void AttachmentCell(const attachment_row_t &row, int column, char16_t (&cell)[kListCellUnits]) {
  // Emptied first, so an unknown column or the route cell of a raster row reads as an empty text.
  cell[0] = 0;
  switch (column) {
    case kAttachType:
      FormatText(cell, kListCellUnits, "%s", row.raster ? "raster" : "vector");
      return;
    case kAttachPath:
      FormatText(cell, kListCellUnits, "%s", ToUtf8(row.name.c_str()).c_str());
      return;
    case kAttachTracks:
      FormatText(cell, kListCellUnits, "%u", row.tracks);
      return;
    case kAttachWaypoints:
      FormatText(cell, kListCellUnits, "%u", row.waypoints);
      return;
    case kAttachRoutes:
      // A raster row has no route count.
      if (!row.raster) FormatText(cell, kListCellUnits, "%u", row.routes);
      return;
    default:
      return;
  }
}

int CompareAttachmentRows(const attachment_row_t &a, const attachment_row_t &b, const list_sort_t &sort) {
  // Without a valid sort column all rows compare as equal.
  if (sort.column < 0 || sort.column >= kAttachColumns) return 0;
  char16_t x[kListCellUnits], y[kListCellUnits];
  AttachmentCell(a, sort.column, x);
  AttachmentCell(b, sort.column, y);
  return CompareSortedCells(sort, x, y, sort.column == kAttachTracks || sort.column == kAttachWaypoints);
}

void LocateAttachment(file_ref_t *file) {
  // Done before the search, so the old selection goes even when nothing is found.
  ClearSelection();
  rect_t bounds = kEmptyRect;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    for (object_list_t &list : TheMap.lists)
      for (map_object_t &o : list.objects) {
        if (IsObjectHidden(o) || o.source_file != file) continue;
        // Grows the box over each match, so the view will take in all of them together.
        ExtendRectByRect(bounds, o.bbox);
        Selection.push_back({&list, &o, -1, {0.0f, 0.0f}, nullptr});
      }
    for (image_t &image : TheMap.attachments) {
      if (&image != file) continue;
      ExtendRectByRect(bounds, image.bounds);
      Selection.push_back({nullptr, nullptr, -1, {0.0f, 0.0f}, &image});
      // An address matches one image at most, so the search can end.
      break;
    }
  }
  // Nothing live came from the file: an empty rectangle has no scale or middle to show.
  if (RectIsEmpty(bounds)) return;
  ZoomAround(FitScaleToRect(bounds), TheView.client_width / 2, TheView.client_height / 2, true);
  // The middle is the mean of opposite edges: x from 10 to 14 centres on 12. The zoom before it
  // works around the window's middle and does not bring the bounds there by itself.
  CenterViewOn({(bounds.x0 + bounds.x1) * 0.5f, (bounds.y0 + bounds.y1) * 0.5f});
  RedrawMap();
}
