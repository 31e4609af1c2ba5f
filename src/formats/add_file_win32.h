#pragma once
// "Add File": a file chosen in the file browser is joined into the map.

// Runs the file browser (files only) and, when a file was chosen, loads it in join mode.
void AddMapFileFromBrowser();
