#pragma once
// What the "Attachments" options page shows and does: the attached files of waypoints, tracks
// and routes with their counts, the attached raster images, and "&Locate", which selects what
// came from one of them and fits the view to it. "&Detach" is the detach action (DetachFile).
#include <cstdint>
#include <vector>

#include "dialogs/list_sort.h"
#include "foundation/pstring.h"

struct file_ref_t;

struct attachment_row_t {
  // A source file, or an image_t for a raster row.
  file_ref_t *file = nullptr;
  bool raster = false;
  pstring name;
  // Live objects that came from the file.
  uint32_t tracks = 0, waypoints = 0, routes = 0;
};
// Files first (in loading order), then images; detached ones and overlap pieces left out. Takes
// MapLock.
std::vector<attachment_row_t> ListAttachments();

enum : int { kAttachType, kAttachPath, kAttachTracks, kAttachWaypoints, kAttachRoutes, kAttachColumns };
void AttachmentCell(const attachment_row_t &row, int column, char16_t (&cell)[kListCellUnits]);
// "Tracks" and "Waypts" compare as numbers, every other column (also "Routes") as text.
int CompareAttachmentRows(const attachment_row_t &a, const attachment_row_t &b, const list_sort_t &sort);
// For the life of the process.
extern list_sort_t AttachmentsSort;

// Selects every live object from `file` (and the image that is `file`) and fits the view to
// them, redrawing. With nothing to show the selection is emptied and the view stays.
void LocateAttachment(file_ref_t *file);
