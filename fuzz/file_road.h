#pragma once
// The road a user's file takes once a loader accepts it, for the loader fuzz targets: loaded into
// a private map with the post-load pass, joined into the open map (which holds a real map first)
// when the type sets allow it, and the open map then copied as a whole-map backup is. Traps when
// an object is lost on the way.
#include <cstddef>

class CMapLoader;

void TakeFileRoad(CMapLoader &loader, const unsigned char *data, size_t size, const char16_t *path);
