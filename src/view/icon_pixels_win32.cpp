#include "view/icon_pixels_win32.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// An icon as DrawIconEx applies it: each pixel of the target becomes (pixel AND mask) XOR image.
struct icon_pixels_t {
  bool usable = false;
  int32_t width = 0, height = 0;
  // 0xFFFFFF where the mask keeps the target, 0 where the image replaces it; rows top down.
  std::vector<uint32_t> mask;
  std::vector<uint32_t> image;
  // Per row, the columns [first, last) outside which the icon leaves the target as it was.
  std::vector<int32_t> first, last;
};

BITMAPINFO TopDown32(int32_t w, int32_t h) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

icon_pixels_t ReadIcon(HICON icon) {
  icon_pixels_t p;
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return p;
  BITMAP color = {}, mask = {};
  // A monochrome icon (no colour bitmap) draws by rules of its own; so do images with alpha.
  if (info.hbmColor && info.hbmMask && GetObjectW(info.hbmColor, sizeof color, &color) == sizeof color &&
      GetObjectW(info.hbmMask, sizeof mask, &mask) == sizeof mask && color.bmWidth == mask.bmWidth &&
      color.bmHeight == mask.bmHeight && color.bmWidth > 0 && color.bmHeight > 0 && color.bmWidth <= 256 &&
      color.bmHeight <= 256) {
    const int32_t w = color.bmWidth, h = color.bmHeight;
    BITMAPINFO bi = TopDown32(w, h);
    p.mask.resize(static_cast<size_t>(w) * h);
    p.image.resize(p.mask.size());
    HDC dc = CreateCompatibleDC(nullptr);
    const bool read = dc && GetDIBits(dc, info.hbmColor, 0, h, p.image.data(), &bi, DIB_RGB_COLORS) == h &&
                      GetDIBits(dc, info.hbmMask, 0, h, p.mask.data(), &bi, DIB_RGB_COLORS) == h;
    if (dc) DeleteDC(dc);
    bool alpha = false;
    if (color.bmBitsPixel == 32)
      for (uint32_t v : p.image) alpha = alpha || (v >> 24) != 0;
    if (read && !alpha) {
      p.usable = true;
      p.width = w;
      p.height = h;
      p.first.assign(static_cast<size_t>(h), w);
      p.last.assign(static_cast<size_t>(h), 0);
      for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
          const size_t i = static_cast<size_t>(r) * w + c;
          p.mask[i] = (p.mask[i] & 0xFFFFFF) ? 0xFFFFFF : 0;
          p.image[i] &= 0xFFFFFF;
          if (p.mask[i] == 0xFFFFFF && p.image[i] == 0) continue;
          p.first[static_cast<size_t>(r)] = std::min(p.first[static_cast<size_t>(r)], c);
          p.last[static_cast<size_t>(r)] = c + 1;
        }
    }
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return p;
}

// The program loads its icons once and keeps them to the end, so a handle names one picture.
std::mutex CacheLock;
std::unordered_map<HICON, icon_pixels_t> Cache;

const icon_pixels_t &PixelsOf(HICON icon) {
  std::lock_guard<std::mutex> guard(CacheLock);
  auto it = Cache.find(icon);
  if (it == Cache.end()) it = Cache.emplace(icon, ReadIcon(icon)).first;
  return it->second;
}

}  // namespace

bool GetIconTarget(HDC dc, dib_pixels_t &target) {
  target = dib_pixels_t{};
  HGDIOBJ bitmap = dc ? GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
  DIBSECTION ds = {};
  if (!bitmap || GetObjectW(bitmap, sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits || ds.dsBm.bmBitsPixel != 32 ||
      ds.dsBmih.biCompression != BI_RGB || ds.dsBm.bmWidth <= 0 || ds.dsBm.bmHeight <= 0)
    return false;
  POINT viewport, window;
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  const int clipped = clip ? GetClipRgn(dc, clip) : -1;
  if (clip) DeleteObject(clip);
  if (clipped != 0 || GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) != GM_COMPATIBLE || GetLayout(dc) != 0 ||
      !GetViewportOrgEx(dc, &viewport) || !GetWindowOrgEx(dc, &window) || viewport.x || viewport.y || window.x ||
      window.y)
    return false;
  const ptrdiff_t row = ds.dsBm.bmWidthBytes;
  uint8_t *bits = static_cast<uint8_t *>(ds.dsBm.bmBits);
  uint8_t *last_row = bits + row * (ds.dsBm.bmHeight - 1);
  // The header GetObject returns does not say which way the rows run: one pixel written through
  // GDI at the top-left tells, and the two words are put back as they were.
  uint32_t *first = reinterpret_cast<uint32_t *>(bits), *last = reinterpret_cast<uint32_t *>(last_row);
  GdiFlush();
  const uint32_t saved_first = *first, saved_last = *last;
  uint32_t probe = (saved_first ^ 0x5A5A5Au) & 0xFFFFFF;
  if (probe == (saved_last & 0xFFFFFF)) probe ^= 0x010101;
  SetPixelV(dc, 0, 0, RGB(probe >> 16, (probe >> 8) & 0xFF, probe & 0xFF));
  GdiFlush();
  const bool top_down = (*first & 0xFFFFFF) == probe, bottom_up = (*last & 0xFFFFFF) == probe;
  *first = saved_first;
  *last = saved_last;
  if (top_down == bottom_up && first != last) return false;
  target.top_row = bottom_up && first != last ? last_row : bits;
  target.stride = bottom_up && first != last ? -row : row;
  target.width = ds.dsBm.bmWidth;
  target.height = ds.dsBm.bmHeight;
  return true;
}

bool DrawIconPixels(const dib_pixels_t &target, HICON icon, int32_t x, int32_t y) {
  if (!icon || !target.top_row) return false;
  const icon_pixels_t &p = PixelsOf(icon);
  if (!p.usable) return false;
  // Wholly outside: DrawIconEx would change nothing either.
  if (x >= target.width || y >= target.height || x <= -p.width || y <= -p.height) return true;
  // What GDI has queued must land first.
  GdiFlush();
  const int32_t r0 = std::max(0, -y), r1 = std::min(p.height, target.height - y);
  for (int32_t r = r0; r < r1; ++r) {
    const size_t ri = static_cast<size_t>(r);
    const int32_t c0 = std::max(p.first[ri], -x), c1 = std::min(p.last[ri], target.width - x);
    if (c0 >= c1) continue;
    uint32_t *out = reinterpret_cast<uint32_t *>(target.top_row + target.stride * (y + r)) + x;
    const uint32_t *mask = p.mask.data() + ri * p.width, *image = p.image.data() + ri * p.width;
    // The fourth byte is unused in these bitmaps: kept as it was.
    for (int32_t c = c0; c < c1; ++c) out[c] = (out[c] & (mask[c] | 0xFF000000u)) ^ image[c];
  }
  return true;
}

HBITMAP CreateMapPictureBitmap(int32_t width, int32_t height) {
  BITMAPINFO bi = TopDown32(std::max(width, 1), std::max(height, 1));
  void *bits = nullptr;
  return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
}
