#pragma once
// Texts made from map labels: the character test of 6-bit label coding, the display name of an
// object (edit-action names, dialogs, lists) and the search text of the find pages. A label may
// begin with a label code "~[0x2a]" or "~[0x1b2b]", which names and searches leave out.
#include "foundation/pstring.h"

struct map_object_t;

// True when every character of the 8-bit text is allowed in 6-bit coding: space, letters of
// either case, digits, the ASCII punctuation 0x21-0x2f, 0x3a-0x40, 0x5b-0x60, and "~" where it
// starts a label code.
bool IsValidLabelText(const char *text);
// Appends "label (type)", or the type alone for an empty label; nothing without a type record.
void GetObjectDisplayName(const map_object_t &object, pstring &out);
// Appends label, type, address, phone and comment; nothing without a type record.
void GetObjectSearchText(const map_object_t &object, pstring &out);
// The label from just after its leading code; the whole label when it has none.
const char16_t *LabelWithoutCode(const pstring &label);
