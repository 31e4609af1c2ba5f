/*
 * Reads a language id from the start of a file name, so "0407.rll" gives 1031.
 */
#include "shell/language_names.h"

bool ParseHexLanguageId(const char16_t *name, uint32_t &id) {
  while (*name == u' ' || *name == u'\t') ++name;
  uint32_t value = 0;
  bool digit = false;
  for (;; ++name) {
    char16_t c = *name;
    uint32_t d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else break;
    value = value * 16 + d;
    digit = true;
  }
  // Without a digit the caller's id stays as it was.
  if (digit) id = value;
  return digit;
}
