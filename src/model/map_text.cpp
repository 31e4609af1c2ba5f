/*
 * Picks one code page from the map's header for both directions, so typed text reads back as
 * entered.
 */
#include "model/map_text.h"

#include "foundation/cs_lock.h"
#include "model/map_data.h"

unsigned MapTextCodePage(const map_header_t &header) {
  // Label coding takes precedence: with coding 10, a code_page of 1252 is ignored.
  if (header.label_coding == 10) return kUtf8CodePage;
  return header.code_page;
}

pstring DecodeMapText(const pstring &text, const map_data_t &map) {
  return DecodeMapText(text, MapTextCodePage(map.header));
}

pstring EncodeMapText(const pstring &typed, const map_data_t &map) {
  return EncodeMapText(typed, MapTextCodePage(map.header));
}

unsigned CurrentMapTextCodePage() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return MapTextCodePage(TheMap.header);
}
