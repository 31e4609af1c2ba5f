#pragma once
// The "Find" sheet over the main window: streets by name, places by name and category.

// Runs the sheet modally; a tapped result is located on the map behind it.
void FindSheet();
