#pragma once
// Map-window and tool-mode entries the shell calls that the view's window code does not give
// yet; pending_view_win32.cpp stands in for them until it does.
#include <windows.h>

#include <cstdint>

// The map window over the main window's client area; false when it cannot be made.
bool CreateMapWindow(HWND parent);
void DeleteMapBuffers();
// Resizes the map window to the main window's client area.
void LayoutMapWindow(HWND parent);
void InitMouseModes();
void DestroyMouseModes();
int32_t CurrentMouseMode();
void SetMouseMode(int32_t mode);
// True when the current tool mode took the command.
bool ForwardCommandToMode(uint32_t command);
void ForwardContextMenuToMode(int32_t x, int32_t y);
void ForwardEscapeToMode();
void SetCreateKind(int32_t kind);
int32_t CreateKind();
