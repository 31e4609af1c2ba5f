// The three message boxes, owned by the main window and titled "TROVA".
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "shell/box_text.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"

namespace {

// Room of the formatted text with its terminating zero.
constexpr size_t kBoxUnits = 520;
constexpr size_t kErrorUnits = 260;

// Wine lays a box out this much wider than its longest line: the icon, the gaps and the frame.
constexpr int32_t kBoxAllowance = 48;

// The text in lines that keep the box within the screen, measured in the box's font.
std::wstring FittingText(const char16_t *text) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const int32_t width = GetSystemMetrics(SM_CXSCREEN) - GetSystemMetrics(SM_CXICON) - kBoxAllowance;
  const std::u16string lines = WrapBoxText(text, width, [dc](std::u16string_view run) {
    SIZE size{};
    GetTextExtentPoint32W(dc, AsWide(run.data()), static_cast<int>(run.size()), &size);
    return static_cast<int32_t>(size.cx);
  });
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return AsWide(lines.c_str());
}

int ShowBox(size_t units, UINT style, const char *format, va_list args) {
  std::vector<char16_t> text(units);
  FormatTextV(text.data(), units, format, args);
  return MessageBoxW(MainWindow, FittingText(text.data()).c_str(), L"TROVA", style);
}

}  // namespace

bool AskYesNo(const char *format, ...) {
  va_list args;
  va_start(args, format);
  int result = ShowBox(kBoxUnits, MB_YESNO | MB_ICONQUESTION, format, args);
  va_end(args);
  return result == IDYES;
}

void ShowWarning(const char *format, ...) {
  va_list args;
  va_start(args, format);
  ShowBox(kBoxUnits, MB_OK | MB_ICONWARNING, format, args);
  va_end(args);
}

void ShowError(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // The label editor may be up when the error comes; it gets back the flag it had.
  uint8_t was = ModelessLabelActive.exchange(1);
  ShowBox(kErrorUnits, MB_OK | MB_ICONERROR, format, args);
  ModelessLabelActive = was;
  va_end(args);
}

int AskYesNoCancel(const char *title, const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vector<char16_t> text(kBoxUnits);
  FormatTextV(text.data(), kBoxUnits, format, args);
  va_end(args);
  std::vector<char16_t> caption(64);
  FormatText(caption.data(), caption.size(), "%s", title);
  const int result = MessageBoxW(MainWindow, FittingText(text.data()).c_str(), AsWide(caption.data()),
                                 MB_YESNOCANCEL | MB_ICONQUESTION);
  return result == IDYES ? kAnswerYes : result == IDNO ? kAnswerNo : kAnswerCancel;
}

void DispatchPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
