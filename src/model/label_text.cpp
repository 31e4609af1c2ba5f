/*
 * Builds the names and search strings of map objects and tests 8-bit label text for 6-bit coding.
 * Both builders first ask TypeWord for the type; a null answer ends them with the output
 * untouched. Otherwise they pass the label through LabelWithoutCode and append to the caller's
 * string, keeping what it already holds.
 */
#include "model/label_text.h"

#include <cstddef>

#include "model/map_object.h"
#include "model/object_extra.h"
#include "model/postal_items.h"
#include "model/type_set.h"

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Upper case is folded first, so 'A' (0x41) passes as 'a' (0x61). The characters '{', '|', '}' and
// '~' and the bytes from 0x7f up fall in no range, whether char is signed or not.
bool IsAllowedChar(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return c == ' ' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 0x21 && c <= 0x2f) ||
         (c >= 0x3a && c <= 0x40) || (c >= 0x5b && c <= 0x60);
}

// "~[0x" two hexadecimal digits, then "]" or two more digits and "]".
bool StartsLabelCode(const char *s) {
  // The tests stop at the first mismatch, so the terminating zero of a short text ends them before
  // anything past it is read.
  if (s[0] != '~' || s[1] != '[' || s[2] != '0' || s[3] != 'x' || !IsHex(s[4]) || !IsHex(s[5])) return false;
  if (s[6] == ']') return true;
  return IsHex(s[6]) && IsHex(s[7]) && s[8] == ']';
}

// The type word: the record's name, or for the generic record what the W/T/R flags make the object.
const char16_t *TypeWord(const map_object_t &o) {
  const type_desc_t *type = GetTypeDesc(o);
  if (type == nullptr) return nullptr;
  if (!type->generic) return type->name;
  if (o.kind == kKindPoint && (o.flags & kObjWaypoint)) return u"Waypoint";
  if (o.kind == kKindPolyline && (o.flags & kObjTrack)) return u"Track";
  if (o.kind == kKindPolyline && (o.flags & kObjRoute)) return u"Route";
  return type->name;
}

void AppendType(pstring &out, const char16_t *word) {
  out += u" (";
  out += word;
  out += u")";
}

}  // namespace

// The label from just after its leading code; the whole label when it has none.
const char16_t *LabelWithoutCode(const pstring &label) {
  const char16_t *s = label.c_str();
  const size_t n = label.length();
  if (n < 4 || s[0] != u'~' || s[1] != u'[' || s[2] != u'0' || s[3] != u'x') return s;
  // For "~[0x2a]Main" the bracket is at 6 and the result is "Main"; a label ending at the bracket
  // gives an empty string. The result points into the label's own buffer, so it holds only while
  // the label is unchanged.
  if (n > 6 && s[6] == u']') return s + 7;
  if (n > 8 && s[8] == u']') return s + 9;
  return s;
}

bool IsValidLabelText(const char *text) {
  if (text == nullptr) return true;
  // After an accepted '~' the scan simply goes on through the code, since its brackets, digits and
  // letters are allowed characters themselves.
  for (const char *s = text; *s; ++s)
    if (!IsAllowedChar(*s) && !StartsLabelCode(s)) return false;
  return true;
}

void GetObjectDisplayName(const map_object_t &object, pstring &out) {
  const char16_t *word = TypeWord(object);
  if (word == nullptr) return;
  if (object.label.empty()) {
    out += word;
    return;
  }
  out += LabelWithoutCode(object.label);
  AppendType(out, word);
}

void GetObjectSearchText(const map_object_t &object, pstring &out) {
  const char16_t *word = TypeWord(object);
  if (word == nullptr) return;
  if (!object.label.empty()) out += LabelWithoutCode(object.label);
  // Testing out instead of the label also covers a label that is nothing but a code: the type then
  // stands alone, without parentheses.
  if (out.empty())
    out = word;
  else
    AppendType(out, word);
  if (const object_extra_t *x = object.extra) {
    if (!x->street_desc.empty()) {
      out += u", ";
      out += x->street_desc;
    }
    if (!x->house_number.empty()) {
      out += u" ";
      out += x->house_number;
    }
    // The chain is tested before region and country are dereferenced. A broken one drops city,
    // region and country together, while zip and phone are still added.
    if (x->city && !IsAddressChainBroken(*x->city)) {
      const region_t &region = *x->city->region;
      const country_t &country = *region.country;
      out += u", ";
      out += x->city->name;
      out += u", ";
      out += region.abbreviation.empty() ? region.name : region.abbreviation;
      out += u", ";
      out += country.abbreviation.empty() ? country.name : country.abbreviation;
    }
    if (x->zip && !x->zip->deleted) {
      out += u" ";
      out += x->zip->name;
    }
    if (!x->phone.empty()) {
      out += u" ";
      out += x->phone;
    }
  }
  if (!object.comment.empty()) {
    out += u"  ";
    out += object.comment;
  }
}
