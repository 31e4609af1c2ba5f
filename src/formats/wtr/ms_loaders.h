#pragma once
// Loaders of the two W/T/R record formats (see ms_format.h for the layouts).
//
// MPS ("MsRcd"): waypoints and tracks; routes are not read. Versions below 103 are refused,
// above 105 read with a warning. The track recorder writes this layout too, and a segment it
// never closed keeps its placeholders (length 31000, count 1000): its points run to the end.
//
// GDB ("MsRcf"): waypoints (typed by their symbol), tracks and routes; every version is read.
// 108 and later carry 8 more bytes per route waypoint; 109 and later (BaseCamp, "version 3")
// store UTF-8 texts, counted link lists and address fields, and are read with a warning.
// Routes refer to the waypoints read before them by name; MapSource also writes the map
// points a route passes (waypoint classes above 0) as waypoint records.
#include <list>
#include <map>

#include "formats/file_types.h"
#include "formats/wtr/ms_records.h"
#include "foundation/pstring.h"
#include "model/attachments.h"

struct map_object_t;

class CMpsLoader : public CMapLoader {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;

 private:
  void ReadMpsWaypoint(const ms_record_t &record);
  void ReadMpsTrack(const ms_record_t &record);

  map_data_t *map_ = nullptr;
  // The one record naming the file; moved into the map on success.
  std::list<file_ref_t> source_files_;
};

class CGdbLoader : public CMapLoader {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;

 private:
  void ReadGdbWaypoint(const ms_record_t &record);
  void ReadGdbTrack(const ms_record_t &record);
  void ReadGdbRoute(const ms_record_t &record);

  map_data_t *map_ = nullptr;
  std::list<file_ref_t> source_files_;
  // The waypoints read so far, by label; a later one of the same label replaces the earlier.
  // Not owned: objects of the map being filled.
  std::map<pstring, map_object_t *> waypoint_names_;
  uint16_t version_ = 0;
};

CMapLoader *CreateMpsLoader();
CMapLoader *CreateGdbLoader();
