#pragma once
// The real main window, menu bar and map window, made as WinMain makes them, for the tests that
// run in the handheld's Wine desktop; a map loaded into them as the user's "recent map" is.
#include <string>

namespace trova_test {

// Once per test program.
void CreateProgramWindows();
// Replaces the map by a file of tests/data/external (through the loader thread) and waits for
// the load; the history and the modified flag are cleared.
void LoadSharedMap(const std::string &relative);

}  // namespace trova_test
