#include <windows.h>
#include <commdlg.h>

#include "shell/shell_win32.h"
#include "view/drawing_resources.h"

bool ChooseColorDialog(HWND owner, uint32_t &color) {
  // Offered as the custom colours of this one call: the day scheme's first sixteen.
  COLORREF custom[16];
  for (int i = 0; i < 16; ++i) custom[i] = kDaySchemeColors[i];
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = owner;
  choose.rgbResult = color;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  if (!ChooseColorW(&choose)) return false;
  color = choose.rgbResult;
  return true;
}
