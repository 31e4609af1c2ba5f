// The three message boxes, owned by the main window and titled "TROVA".
#include <vector>

#include "platform/win32/wide_text.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"

namespace {

// Room of the formatted text with its terminating zero.
constexpr size_t kBoxUnits = 520;
constexpr size_t kErrorUnits = 260;

int ShowBox(size_t units, UINT style, const char *format, va_list args) {
  std::vector<char16_t> text(units);
  FormatTextV(text.data(), units, format, args);
  return MessageBoxW(MainWindow, AsWide(text.data()), L"TROVA", style);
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
  const int result = MessageBoxW(MainWindow, AsWide(text.data()), AsWide(caption.data()),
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
