/*
 * Passes the browsed path to the map loader as a one-element list; a cancelled browser loads
 * nothing.
 */
#include "formats/add_file_win32.h"

#include <vector>

#include "formats/map_loading.h"
#include "platform/win32/wide_text.h"
#include "shell/shell_win32.h"

void AddMapFileFromBrowser() {
  wchar_t path[kMapPathUnits] = {};
  if (!BrowseForFile(MainWindow, ProgramInstance, path, 0)) return;
  LoadMapFiles(std::vector<pstring>{pstring(AsU16(path))}, false);
}
