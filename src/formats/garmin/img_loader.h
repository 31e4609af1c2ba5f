#pragma once
// Loaders of Garmin IMG images ("garmin-img") and RGN files ("garmin-rgn": 60 bytes of header
// before an image). Each sub-map becomes a map of its own, joined into the loaded map in name
// order; a locked or damaged sub-map is left out with its warning, and the load succeeds when
// any sub-map was read.
#include <cstddef>
#include <cstdint>

#include "formats/file_types.h"
#include "formats/garmin/img_records.h"

class CGarminImgLoader : public CMapLoader {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;

 protected:
  // Logs the decoder's lines and joins the sub-maps into map; the decoded points are moved out.
  static int32_t LoadDecodedImage(img_image_t &image, const char16_t *path, map_data_t &map);
};

class CGarminRgnLoader : public CGarminImgLoader {
 public:
  bool IsValid(const unsigned char *data, size_t size) override;
  int32_t Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) override;
};

CMapLoader *CreateGarminImgLoader();
CMapLoader *CreateGarminRgnLoader();
