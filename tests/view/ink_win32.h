#pragma once
// Text pictures of the Win32 view tests: the ink of a device context cut to its bounding box, so
// that one text drawn at two places compares equal, and the same text drawn by DrawTextW.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/map_bytes.h"
#include "view/dd_bitmap_win32.h"

namespace view_test {

struct ink_t {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  bool operator==(const ink_t &) const = default;
};

// The pixels of `area` that are not `paper`, cut to their bounding box.
inline ink_t InkOf(HDC dc, RECT area, COLORREF paper) {
  int x0 = area.right, y0 = area.bottom, x1 = -1, y1 = -1;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (GetPixel(dc, x, y) != paper) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  ink_t ink;
  if (x1 < 0) return ink;
  ink.width = x1 - x0 + 1;
  ink.height = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) ink.pixels.push_back(GetPixel(dc, x, y));
  return ink;
}

// `text` drawn by DrawTextW straight from Unicode, in a font and colour, on `paper`.
inline ink_t DrawnByTheSystem(HFONT font, COLORREF color, COLORREF paper, const std::wstring &text) {
  CDDBitmap bitmap{240, 40};
  RECT all = {0, 0, 240, 40};
  HBRUSH brush = CreateSolidBrush(paper);
  FillRect(bitmap.dc(), &all, brush);
  DeleteObject(brush);
  HGDIOBJ old = SelectObject(bitmap.dc(), font);
  SetBkMode(bitmap.dc(), TRANSPARENT);
  SetTextColor(bitmap.dc(), color);
  RECT at = {10, 10, 230, 40};
  DrawTextW(bitmap.dc(), text.c_str(), static_cast<int>(text.size()), &at, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  SelectObject(bitmap.dc(), old);
  return InkOf(bitmap.dc(), all, paper);
}

// Map bytes as the loaders keep them, as window text.
inline std::wstring Widened(const std::string &bytes) {
  const std::u16string units = trova_test::WidenedBytes(bytes);
  return std::wstring(units.begin(), units.end());
}

}  // namespace view_test
