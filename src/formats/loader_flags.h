#pragma once
// Flags of loading, shared by the user-interface thread and the loader thread.
#include <atomic>
#include <cstdint>

// Set while a load request runs; the main window then ignores save, close and "Log".
extern std::atomic<uint8_t> LoaderBusy;
// Raised to stop the running load at its next poll (loaders, the post-load pass,
// ForEachMapPoint, HitTestMap).
extern std::atomic<uint8_t> LoadInterrupt;
