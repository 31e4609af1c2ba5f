// The GPS cursor over the map window's picture, and the road lock's side of closing a map.
#include <windows.h>

#include "gps/gps_cursor.h"
#include "gps/gps_link.h"
#include "gps/gps_screens_win32.h"
#include "gps/gps_services.h"
#include "view/drawing_resources.h"

void DrawGpsCursor(HDC dc) {
  gps_fix_t fix;
  GetGpsFix(fix);
  gps_cursor_t c;
  if (!UpdateGpsCursor(fix, GetTickCount(), c)) return;
  // Drawn after the night inversion of the picture: white on the dark map.
  const bool night = NightView.load() != 0;
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(night ? WHITE_PEN : BLACK_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(night ? WHITE_BRUSH : BLACK_BRUSH));
  const int32_t x = c.at.x, y = c.at.y;
  if (c.arrow) {
    POINT corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = {c.arrow_corners[i].x, c.arrow_corners[i].y};
    Polygon(dc, corners, 4);
  } else {
    Ellipse(dc, x - c.dot_radius, y - c.dot_radius, x + c.dot_radius, y + c.dot_radius);
  }
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, x - c.ring_radius, y - c.ring_radius, x + c.ring_radius, y + c.ring_radius);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

void ClearGpsRoadLock() { ClearRoadSnap(); }
