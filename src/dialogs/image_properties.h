#pragma once
// What the "Image Properties" page (595) shows and its "&Show on map", apart from its window.
// The sheet holds MapLock while it runs, and these run inside it.
#include <cstdint>

#include "foundation/pstring.h"

struct image_t;

struct image_page_t {
  pstring file_name;
  // Of the rectified picture; 0 when the image has none.
  uint32_t width = 0;
  uint32_t height = 0;
  // Metres (or the distance unit) per pixel of the picture's height: "%s %s/pixel".
  pstring resolution;
};
void LoadImagePage(const image_t &image, image_page_t &page);

// Only the image selected, the view fitted to its bounds and centred on them, the map redrawn.
void ShowImageOnMap(image_t *image);
