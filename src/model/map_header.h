#pragma once
// The map's header: the values of the Polish format's [IMG ID] section, and every header key
// the program does not interpret, kept as text so that a save writes it back.
#include <cstdint>
#include <map>

#include "foundation/pstring.h"

struct map_header_t {
  pstring id;
  pstring name;
  // Windows code page of the labels; 0 is 7-bit ASCII.
  uint16_t code_page = 0;
  // 6, 9 or 10.
  int32_t label_coding = 9;
  // 0 feet, 1 metres.
  int32_t elevation_unit = 0;
  // 0 N, 1 G, 2 F.
  int32_t preprocess = 2;
  int32_t tre_size = 511;
  float tre_margin = 0.0f;
  int32_t region_limit = 127;
  uint8_t transparent = 0;
  uint8_t poi_index = 1;
  uint8_t poi_number_first = 1;
  uint8_t poi_zip_first = 1;
  uint8_t mg = 0;
  uint8_t numbering = 0;
  uint8_t routing = 0;
  pstring copyright;
  // Ordinal order of the UTF-16 units: keys differing only in case are distinct.
  std::map<pstring, pstring> other_keys;
};

// Every field to its default; the other keys are removed.
void ResetMapHeader(map_header_t &header);
// Copy of every field, other keys included.
void CopyMapHeader(map_header_t &target, const map_header_t &source);
void AssignMapHeader(map_header_t &target, const map_header_t &source);
// Exchanges every field; nothing is copied.
void SwapMapHeaders(map_header_t &a, map_header_t &b) noexcept;
// Compares every field except the other keys; the TRE margin as a float (0 equals -0).
bool EqualMapHeaders(const map_header_t &a, const map_header_t &b);
void DestroyMapHeader(map_header_t &header);
