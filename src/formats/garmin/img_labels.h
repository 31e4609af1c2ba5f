#pragma once
// Decoding of one label into a fixed buffer of 8-bit characters, as the LBL reader does it.
#include <cstdint>

class CImgLog;

// Texts are cut at 128 characters; an 8-bit label takes bytes while fewer than 122 are held, so
// a control text of seven characters met at 121 still fits.
constexpr int kImgLabelChars = 128;
constexpr int kImgLabel8BitLimit = 122;

enum img_label_set_t : uint8_t { kImgSetNormal, kImgSetSymbol, kImgSetLower };

struct img_label_buffer_t {
  char chars[kImgLabelChars];
  int count = 0;
  img_label_set_t set = kImgSetNormal;
};

// Appends the characters of a zero-terminated text while the buffer holds fewer than 128.
void AppendLabelChar(img_label_buffer_t &buffer, const char *text);
// Appends the character or text of one 6-bit code, or switches the character set for the next
// code. Codes a set does not know are dropped with a warning into `log` when one is given.
void DecodeLabel6Bit(img_label_buffer_t &buffer, uint8_t code, CImgLog *log);
