#pragma once
// Label conversion: the labels of every object of the map at once to upper case, lower case,
// capitalised, or through a transliteration table. Case works on the characters the map's code
// page makes of its bytes, so "café" in a 1252 map becomes "CAFÉ" and "улица" in a 1251 map
// "УЛИЦА"; a letter whose other case the page cannot hold in a byte stays. Label codes ("~[0x1f]",
// "~[0x2c04]") keep their form, at the start and inside the text.
#include <cstdint>

#include "foundation/pstring.h"

struct map_data_t;
struct translit_table_t;

enum : int32_t {
  kConvertUpperCase = 0,
  kConvertLowerCase = 1,
  // "Main street"
  kConvertCapitalize = 2,
  // "Main Street"
  kConvertCapitalizeWords = 3,
  kConvertTransliterate = 4,
};

// What the "Convert Labels" dialog chooses and the pass carries out.
struct label_conversion_t {
  int32_t mode = kConvertUpperCase;
  // One of TransliterationTables, not owned; null for none (transliterating then changes nothing).
  const translit_table_t *table = nullptr;
};

// Appends the mode's name ("upper case", "lower case", "capitalize", "capitalize all words",
// "transliterate labels"); nothing for another value.
void GetLabelConversionName(int32_t mode, pstring &text);

// Converts one label of a map whose text is meant in `codepage` (MapTextCodePage), in place.
void ConvertLabel(const label_conversion_t &choice, pstring &label, unsigned codepage);

// The labels of every live object but waypoints, tracks and routes, in the map's code page. The
// objects' modified flags stay. The caller holds MapLock when the map is TheMap.
void ConvertMapLabels(map_data_t &map, const label_conversion_t &choice);

// ConvertMapLabels on TheMap as a pass that cannot be undone, named "convert labels to " and the
// mode's name. False when the user declined.
bool ConvertLabels(const label_conversion_t &choice);
