/*
 * Reads a type code from text and writes it back, orders type list cells, and decides whether the
 * selection may change its type. Writing goes through reading: the shown text is parsed first, so
 * another spelling of the same code is kept. Of these functions, just the selection check looks at
 * map objects and needs the lock.
 */
#include "editing/actions/type_list_helpers.h"

#include <algorithm>
#include <cstdio>

#include "formats/loader_flags.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "view/selection.h"

int32_t TypeListSortColumn = -1;
bool TypeListSortAscending = true;

namespace {

int HexDigit(char16_t u) {
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

bool ReadTypeCodeText(const char16_t *text, size_t length, uint16_t &code) {
  if (text == nullptr) return false;
  const size_t n = std::min(length, kTypeCodeFieldUnits);
  size_t i = 0;
  uint32_t base = 10;
  // The prefix is looked for before the blanks: "  0x10" reads as decimal 0.
  if (n >= 2 && text[0] == u'0' && text[1] == u'x') {
    base = 16;
    i = 2;
  }
  while (i < n && text[i] == u' ') ++i;
  uint32_t value = 0;
  size_t digits = 0;
  for (; i < n; ++i, ++digits) {
    const int d = base == 16 ? HexDigit(text[i]) : (text[i] >= u'0' && text[i] <= u'9' ? text[i] - u'0' : -1);
    if (d < 0) break;
    value = value * base + static_cast<uint32_t>(d);  // wraps, as a 32-bit field does
  }
  // A bare "0x" ends here as well, and `code` then keeps the caller's value.
  if (digits == 0) return false;
  code = static_cast<uint16_t>(value);
  return true;
}

bool TypeCodeFieldText(const char16_t *current, size_t length, uint16_t code, pstring &text) {
  uint16_t shown = 0;
  // "4" already reads as code 4 and stays, while an empty field gets "0x04".
  if (ReadTypeCodeText(current, length, shown) && shown == code) return false;
  char digits[16];
  std::snprintf(digits, sizeof digits, "0x%02x", static_cast<unsigned>(code));
  text = pstring();
  for (const char *c = digits; *c; ++c) text += static_cast<char16_t>(*c);
  return true;
}

int CompareTypeListCells(const char16_t *a, const char16_t *b) {
  static const char16_t kEmpty[1] = {0};
  // A null cell sorts as an empty one; the loop stops at its zero, so one unit is enough.
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  int order = 0;
  for (size_t i = 0; i < kTypeListCellUnits; ++i) {
    // The terminating zero is the smallest unit, so a prefix sorts first.
    const char16_t ua = a[i], ub = b[i];
    if (ua != ub) {
      order = ua < ub ? -1 : 1;
      break;
    }
    if (ua == 0) break;
  }
  return TypeListSortAscending ? order : -order;
}

bool CanChangeSelectionType() {
  if (LoaderBusy) return false;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  int kind = -1;
  for (const selection_item_t &item : Selection) {
    if (item.image || !item.object) continue;
    const map_object_t &object = *item.object;
    if (IsObjectHidden(object) || IsWtrObject(object)) continue;
    // Tested after hidden and W/T/R objects are passed over, so a selected part of one of those
    // does not refuse the change.
    if (item.element != -1) return false;
    if (kind >= 0 && kind != object.kind) return false;
    kind = object.kind;
  }
  return kind >= 0;
}
