#pragma once
// The file browser's rules that need no window: which picture an entry gets, the path of a tree
// item, and what a double-tap does.
#include <cstddef>
#include <string>
#include <vector>

// Pictures of bitmap 630, by position.
enum : int {
  kBrowserOpenFolder = 0,
  kBrowserClosedFolder = 1,
  kBrowserProgram = 2,
  kBrowserFile = 4,
  // "." and "..": not listed.
  kBrowserSkipped = -1,
};

// Longest path the browser hands back or starts, terminator not counted.
constexpr size_t kBrowserPathUnits = 259;

// Folder: closed folder; a name ending in ".exe" in any case: program; else file.
int BrowserEntryImage(const std::u16string &name, bool folder);

// The path of an item from the names of the root ("\") down to the item, joined by single
// backslashes: "\", "My Documents", "map.mp" give "\My Documents\map.mp".
std::u16string BrowserItemPath(const std::vector<std::u16string> &names);
// The enumeration pattern of a folder: its path, a backslash unless it is the root, "*.*".
std::u16string BrowserFolderPattern(const std::u16string &path);

enum class browser_tap_t { nothing, start_program, choose };
// With pick-any every item is chosen (a program is never started); otherwise a program starts,
// a file is chosen and a folder only opens or closes. A path too long for the result does
// neither.
browser_tap_t BrowserDoubleTap(int image, bool pick_any, size_t path_units);
