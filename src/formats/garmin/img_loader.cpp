#include "formats/garmin/img_loader.h"

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_map.h"
#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "model/map_data.h"
#include "model/map_join.h"
#include "model/type_set.h"

namespace {

img_decode_options_t Options() {
  img_decode_options_t options;
  options.interrupted = [] { return LoadInterrupt.load() != 0; };
  return options;
}

}  // namespace

bool CGarminImgLoader::IsValid(const unsigned char *data, size_t size) { return IsImgImage(data, size); }

int32_t CGarminImgLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  img_image_t image = DecodeImgFile(data, size, Options());
  return LoadDecodedImage(image, path, *map);
}

bool CGarminRgnLoader::IsValid(const unsigned char *data, size_t size) { return IsRgnFile(data, size); }

int32_t CGarminRgnLoader::Load(const unsigned char *data, size_t size, const char16_t *path, map_data_t *map) {
  img_image_t image = DecodeRgnFile(data, size, Options());
  return LoadDecodedImage(image, path, *map);
}

int32_t CGarminImgLoader::LoadDecodedImage(img_image_t &image, const char16_t *path, map_data_t &map) {
  file_ref_t &source = map.source_files.emplace_back();
  source.name = path;
  map.type_set = &GarminTypeSet;
  map.header.elevation_unit = 0;
  map.header.name = image.description;
  map.header.transparent = 1;
  if (map.header.id.empty()) map.header.id = image.first_entry_name;

  for (const img_message_t &line : image.messages) {
    if (line.warning)
      LogFormattedWarningAtA(line.offset, line.format, line.text.c_str());
    else
      LogMessageA("%s", line.text.c_str());
  }

  for (img_submap_t &submap : image.submaps) {
    // A locked or damaged sub-map said why with its warnings; it adds nothing, not even levels.
    if (submap.result == kImgFailed) continue;
    map_data_t piece;
    BuildImgSubmapMap(submap, image.description, static_cast<int32_t>(image.data_offset), &source, piece);
    JoinMapData(map, piece);
  }
  map.type_set = &GarminTypeSet;
  return image.result;
}

CMapLoader *CreateGarminImgLoader() { return new CGarminImgLoader; }
CMapLoader *CreateGarminRgnLoader() { return new CGarminRgnLoader; }
