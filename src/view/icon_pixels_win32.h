#pragma once
// Point icons written straight into the pixels of a 32-bit DIB section, with the two operations
// DrawIconEx applies (AND the mask, XOR the image). Under Wine each DrawIconEx costs some 85 us,
// so a view with tens of thousands of points took seconds; in memory an icon costs well under
// one. The renderer's canvas uses this where it can and DrawIconEx everywhere else.
#include <windows.h>

#include <cstddef>
#include <cstdint>

// A bitmap's pixels as 32-bit words, row 0 at the top.
struct dib_pixels_t {
  uint8_t *top_row = nullptr;
  // Bytes from a row to the one below it (negative for a bottom-up bitmap).
  ptrdiff_t stride = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The pixels of the bitmap selected into dc when an icon may be written there exactly as
// DrawIconEx would draw it: a 32-bit uncompressed DIB section, and a device context without a
// clipping region, transform, origin shift or mirroring. False otherwise.
bool GetIconTarget(HDC dc, dib_pixels_t &target);

// What DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL) draws, into the target's pixels
// (clipped to them). False, drawing nothing, for an icon that is not a colour image with a
// mask and without alpha: the caller draws that one with DrawIconEx.
bool DrawIconPixels(const dib_pixels_t &target, HICON icon, int32_t x, int32_t y);

// A 32-bit top-down DIB section of width x height (at least 1 x 1), which GetIconTarget
// accepts: what the map is rendered into. Null when it cannot be made.
HBITMAP CreateMapPictureBitmap(int32_t width, int32_t height);
