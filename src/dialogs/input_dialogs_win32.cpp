#include "dialogs/input_dialogs_win32.h"

#include "dialogs/dialog_helpers_win32.h"
#include "foundation/text_scan.h"

bool IsEditTextReal(HWND edit) {
  const pstring text = GetControlText(edit);
  const char16_t *end = nullptr;
  float value = 0.0f;
  return ParseFloatW(text.c_str(), text.c_str() + text.length(), &end, &value) && end == text.c_str() + text.length();
}

float GetEditTextReal(HWND edit) {
  const pstring text = GetControlText(edit);
  float value = 0.0f;
  ParseFloatW(text.c_str(), text.c_str() + text.length(), nullptr, &value);
  return value;
}
