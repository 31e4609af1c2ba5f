#pragma once
// Loaders of OziExplorer's plain-text waypoint (.wpt), route (.rte) and track (.plt) files.
// Each file names its datum on line 2; points are read as they stand and converted to WGS 84
// once the whole file is read. Lines are split at LF and fields at commas, in place.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "formats/file_types.h"
#include "foundation/pstring.h"
#include "foundation/text_scan.h"
#include "model/attachments.h"
#include "foundation/geometry_types.h"
#include "model/wtr_records.h"

class CTransformationBase;
struct map_object_t;

// The fields of one line, located once: field n (from 1) runs from starts[n-1] to the comma
// before starts[n] or the line's end.
class COziFields {
 public:
  COziFields(const char *first, const char *last) : last_(last) {
    starts_.push_back(first);
    for (const char *p = first; p < last; ++p)
      if (*p == ',') starts_.push_back(p + 1);
  }
  bool Has(size_t n) const { return n >= 1 && n <= starts_.size(); }
  const char *Start(size_t n) const { return starts_[n - 1]; }
  // End of field n without its comma; the line's end for the last field.
  const char *Stop(size_t n) const { return n < starts_.size() ? starts_[n] - 1 : last_; }
  // Where field n + 1 starts, or the line's end: the range a colour number is read from.
  const char *Next(size_t n) const { return n < starts_.size() ? starts_[n] : last_; }

  // The field without trailing blanks, widened; the byte 0xD1 stands for a comma.
  void Text(size_t n, pstring &out) const {
    out = pstring();
    if (!Has(n)) return;
    std::string field(Start(n), TrimmedLengthA(Start(n), Stop(n)));
    for (char &c : field)
      if (static_cast<unsigned char>(c) == 0xD1) c = ',';
    out.assign(field.data(), field.size());
  }
  bool Float(size_t n, float *value) const { return Has(n) && ParseFloatA(Start(n), last_, nullptr, value); }
  bool Double(size_t n, double *value) const { return Has(n) && ParseDoubleA(Start(n), last_, nullptr, value); }
  bool UInt(size_t n, const char *stop, uint32_t *value) const {
    return Has(n) && ParseUIntA(Start(n), stop, nullptr, value);
  }

 private:
  std::vector<const char *> starts_;
  const char *last_;
};


// The common line loop: line 2 is the datum, the rest goes to HandleLine.
class COziLoaderBase : public CMapLoader {
 protected:
  int32_t LoadLines(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map);
  // One non-empty line [first, last); last is after its LF or the end of the data.
  virtual void HandleLine(const char *first, const char *last) = 0;
  virtual void FinishFile() {}
  void ReadDatum(const char *first, const char *last);
  int32_t Offset(const char *p) const { return static_cast<int32_t>(p - data_); }

  map_data_t *map_ = nullptr;
  const char *data_ = nullptr;
  const char *end_ = nullptr;
  int32_t line_number_ = 1;
  const CTransformationBase *transformation_ = nullptr;
  // The one record naming the file; moved into the map when the load completes.
  std::list<file_ref_t> source_files_;
};

class COziWptLoader : public COziLoaderBase {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;

 private:
  void HandleLine(const char *first, const char *last) override;
  void ParseWaypointLine(const char *first, const char *last);
};

class COziRteLoader : public COziLoaderBase {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;

 private:
  void HandleLine(const char *first, const char *last) override;
  void FinishFile() override;
  void ParseRouteLine(const char *first, const char *last);
  void ParseRoutePointLine(const char *first, const char *last);
  void NewRoute(const char *end);

  // The current 'R' line, or the first 'W' line of points before any 'R' line; null when none.
  const char *route_line_ = nullptr;
  pstring route_name_;
  pstring route_description_;
  uint32_t route_colour_ = 0;
  uint8_t route_colour_present_ = 0;
  point_vector route_points_;
  std::vector<map_object_t *> route_waypoints_;
};

class COziPltLoader : public COziLoaderBase {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;

 private:
  void HandleLine(const char *first, const char *last) override;
  void FinishFile() override;
  void ParseTrackPointLine(const char *first, const char *last);
  void NewTrack(const char *end);

  uint32_t track_width_ = 0;
  uint32_t track_colour_ = 0;
  bool track_colour_present_ = false;
  point_vector track_points_;
  std::vector<track_point_t> track_point_records_;
  int32_t segment_line_ = 1;
  int32_t segment_offset_ = 0;
  pstring track_name_;
};

CMapLoader *CreateOziWptLoader();
CMapLoader *CreateOziRteLoader();
CMapLoader *CreateOziPltLoader();
