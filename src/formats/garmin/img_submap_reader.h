#pragma once
// Reader of one sub-map (TRE, LBL, NET and RGN sub-files) into an img_submap_t. Internal to the
// decoder: img_submap.cpp reads the TRE, NET and RGN layout, img_lbl.cpp the labels and postal
// items, img_rgn.cpp the object records.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/garmin/img_bytes.h"
#include "formats/garmin/img_log.h"
#include "formats/garmin/img_records.h"

// Section indexes of a subdivision, in the order they are stored.
enum : int { kImgSecPoints = 0, kImgSecIndexed = 1, kImgSecPolylines = 2, kImgSecPolygons = 3 };

struct img_subdivision_t {
  // Within the RGN data.
  uint32_t rgn_offset = 0;
  // 0x10 points, 0x20 indexed points, 0x40 polylines, 0x80 polygons.
  uint8_t kinds = 0;
  int32_t centre_x = 0;
  int32_t centre_y = 0;
  uint32_t level = 0;
  // 24 - bits of its level; kinds are cleared when the level's bits give no valid shift.
  uint32_t shift = 0;
  // Within the RGN data; sections absent or empty have size 0.
  uint32_t start[4] = {0, 0, 0, 0};
  uint32_t size[4] = {0, 0, 0, 0};
  bool present[4] = {false, false, false, false};
};

// Labels by byte offset in the label data. Each is decoded from the offset that refers to it,
// the first time it is asked for: a walk from offset 0 goes astray where the writer leaves a
// gap (mkgmap puts the empty label there as two zero bytes in 6-bit data).
class CImgLabelTable {
 public:
  void Reset(const CImgBytes &data, uint8_t coding, CImgLog *log);
  // The empty text for an offset past the label data.
  const pstring &Find(uint32_t key);
  bool Contains(uint32_t key) const { return key < data_.size(); }

 private:
  pstring Decode(uint64_t pos) const;

  CImgBytes data_;
  uint8_t coding_ = 6;
  CImgLog *log_ = nullptr;
  std::unordered_map<uint32_t, pstring> decoded_;
  pstring empty_;
};

class CImgSubmapReader {
 public:
  CImgSubmapReader(const CImgBytes &image, const img_submap_files_t &files, const img_decode_options_t &options,
                   CImgLog &log, img_submap_t &out);
  int Read();

 private:
  bool Interrupted() const { return options_.interrupted && options_.interrupted(); }
  // Bytes of a section of `parent` given by an offset and size from the file, cut to the parent;
  // a cut is reported once with the section's name.
  CImgBytes Section(const CImgBytes &parent, uint32_t offset, uint32_t size, const char *what);

  // img_submap.cpp
  int ReadTre();
  bool ReadNet();
  int ReadRgnHeader();
  void LayOutSections();

  // img_lbl.cpp
  int ReadLbl();
  void ReadCopyright();
  void ReadPostalTables();
  void NameCitiesByIndexedPoints();
  void ApplyPoiProperties(img_object_t &object, uint64_t record, uint8_t type_byte);
  void ReadExitData(const pstring &label, img_poi_t &poi, const CImgBytes &rec, uint64_t at);
  void ReadAddressData(img_object_t &object, img_poi_t &poi, const CImgBytes &rec, uint64_t at, uint8_t flags);
  // The label at a record's offset, shifted back to a byte offset.
  const pstring &Label(uint32_t offset) { return labels_.Find(LabelKey(offset)); }
  uint32_t LabelKey(uint32_t offset) const {
    const uint64_t key = label_shift_ < 32 ? static_cast<uint64_t>(offset) << label_shift_ : UINT64_MAX;
    return key <= UINT32_MAX ? static_cast<uint32_t>(key) : UINT32_MAX;
  }
  int32_t RegionOfCountry(int32_t country);

  // img_rgn.cpp
  int ReadObjects();
  void ReadPoints(const img_subdivision_t &sub, bool indexed);
  void ReadPolys(const img_subdivision_t &sub, uint8_t kind);
  // Label offset of a polyline or polygon through NET; false when the road record is out of reach.
  bool RoadLabel(uint32_t field, uint32_t *label_offset) const;

  CImgBytes image_;
  img_submap_files_t files_;
  const img_decode_options_t &options_;
  CImgLog &log_;
  img_submap_t &out_;

  CImgBytes tre_, lbl_, net_, rgn_;
  // RGN data, cut to the RGN sub-file.
  CImgBytes rgn_data_;
  // NET road records, empty without NET; their offsets carry NET's own shift.
  CImgBytes net_roads_;
  uint32_t road_shift_ = 0;
  std::vector<img_subdivision_t> subdivisions_;
  float reference_lon_ = 0.0f;

  CImgLabelTable labels_;
  uint32_t label_shift_ = 0;
  uint8_t coding_ = 6;
  CImgBytes poi_properties_;
  bool has_poi_properties_ = false;
  // POI record offsets are shifted by their own multiplier, not by the label shift.
  uint32_t poi_shift_ = 0;
  uint8_t global_poi_flags_ = 0;
  CImgBytes exits_;
  uint32_t exit_count_ = 0;
  std::vector<int32_t> city_slots_;
  // Raw city records, kept for naming cities by indexed points.
  CImgBytes city_records_;
  std::map<int32_t, int32_t> default_regions_;
  // Indexed-point record position in the image -> city index.
  std::map<uint64_t, int32_t> city_refs_;
};
