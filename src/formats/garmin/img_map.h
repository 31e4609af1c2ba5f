#pragma once
// Turns one decoded sub-map into the map it becomes: header, levels, postal items and objects,
// as the IMG loader joins them into the loaded map.
#include <cstdint>

#include "formats/garmin/img_records.h"

struct map_data_t;
struct file_ref_t;

// `map` is a freshly constructed map. Its header is marked as read, `ID` is the sub-map's name,
// `Name` the image's description, and every object points to `source`. The decoded points are
// moved out of `submap`.
void BuildImgSubmapMap(img_submap_t &submap, const pstring &description, int32_t header_end_offset,
                       file_ref_t *source, map_data_t &map);
