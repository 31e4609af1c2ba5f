/*
 * Finds the capital of one unit by testing code ranges from the lowest up. A range either
 * subtracts a fixed offset or goes to PairUpper, and exceptions must be tested before the range
 * that encloses them.
 */
#include "foundation/letter_case.h"

namespace {

// Runs where capitals and small letters alternate: the capital at an even (or odd) unit.
char16_t PairUpper(char16_t unit, bool capital_even) {
  const bool even = (unit & 1) == 0;
  // With capitals at even units, 0x101 gives 0x100; with capitals at odd units, 0x13A gives 0x139.
  // A capital returns itself.
  return even == capital_even ? unit : static_cast<char16_t>(unit - 1);
}

}  // namespace

char16_t UpperCaseUnit(char16_t u) noexcept {
  if (u < 0x80) return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - 0x20) : u;
  if (u < 0x100) {
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char16_t>(u - 0x20);
    if (u == 0xB5) return 0x39C;  // micro sign: Greek capital mu
    return u == 0xFF ? char16_t{0x178} : u;
  }
  if (u < 0x180) {
    if (u == 0x131) return u'I';
    if (u == 0x17F) return u'S';
    // These have no partner beside them: without this test, 0x149 would become 0x148, a different
    // letter.
    if (u == 0x130 || u == 0x138 || u == 0x149 || u == 0x178) return u;
    if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) return PairUpper(u, false);
    return PairUpper(u, true);
  }
  if (u == 0x192) return 0x191;
  if (u >= 0x370 && u < 0x400) {
    if (u == 0x3AC) return 0x386;
    if (u >= 0x3AD && u <= 0x3AF) return static_cast<char16_t>(u - 0x25);
    // Final sigma shares its capital with 0x3C3; the offset would give 0x3A2, which is no letter.
    if (u == 0x3C2) return 0x3A3;
    if ((u >= 0x3B1 && u <= 0x3C1) || (u >= 0x3C3 && u <= 0x3CB)) return static_cast<char16_t>(u - 0x20);
    if (u == 0x3CC) return 0x38C;
    if (u == 0x3CD || u == 0x3CE) return static_cast<char16_t>(u - 0x3F);
    return u;
  }
  if (u >= 0x400 && u < 0x530) {
    if (u >= 0x430 && u <= 0x44F) return static_cast<char16_t>(u - 0x20);
    if (u >= 0x450 && u <= 0x45F) return static_cast<char16_t>(u - 0x50);
    if ((u >= 0x460 && u <= 0x481) || (u >= 0x48A && u <= 0x4BF) || (u >= 0x4D0 && u <= 0x52F))
      return PairUpper(u, true);
    if (u >= 0x4C1 && u <= 0x4CE) return PairUpper(u, false);
    if (u == 0x4CF) return 0x4C0;
  }
  return u;
}
