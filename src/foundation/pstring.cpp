/*
 * Keeps UTF-16 text in one heap block that holds the length, the units and a closing zero. Each
 * string owns its block alone, and a null block_ reads as empty text. Copying assignments and
 * appends build the new block first and then let Replace swap it in, so a failed allocation leaves
 * the string as it was and the source may lie inside the string itself. The functions at the end
 * convert plain buffers between 8-bit and 16-bit text.
 */
#include "foundation/pstring.h"

#include <climits>
#include <cstring>
#include <new>

#include "foundation/codepage.h"
#include "foundation/out_of_memory.h"

namespace {
const char16_t kEmptyText[1] = {0};
}

size_t TextLength(const char16_t *text) noexcept {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

int32_t *pstring::Allocate(size_t n) {
  // (n + 5) units of 2 bytes: length and reserved word, the units, the zero. A length that does
  // not fit the signed 32-bit field is out of memory.
  if (n > static_cast<size_t>(INT32_MAX) - 5) throw COutOfMemory(SIZE_MAX, 0);
  // Must be released as an array of unsigned char, as Release does. For n = 3 this is 16 bytes: 8
  // for the two words, 6 for the units, 2 for the zero.
  void *storage = new unsigned char[(n + 5) * sizeof(char16_t)];
  auto *block = static_cast<int32_t *>(storage);
  block[0] = static_cast<int32_t>(n);
  block[1] = 0;  // reserved, never read
  Units(block)[n] = 0;
  return block;
}

void pstring::Release(int32_t *block) noexcept { delete[] reinterpret_cast<unsigned char *>(block); }

// Takes ownership of the block. A caller that got it from another pstring must null that one's
// block_, or both would free it.
void pstring::Replace(int32_t *block) noexcept {
  int32_t *old = block_;
  block_ = block;
  Release(old);
}

pstring::pstring(const char16_t *text) {
  size_t n = TextLength(text);
  if (n) {
    block_ = Allocate(n);
    std::memcpy(Units(block_), text, n * sizeof(char16_t));
  }
}

pstring::pstring(const pstring &other) {
  size_t n = other.length();
  if (n) {
    block_ = Allocate(n);
    std::memcpy(Units(block_), other.c_str(), n * sizeof(char16_t));
  }
}

pstring::pstring(const char16_t *first, const char16_t *last) {
  if (first && last > first) {
    size_t n = static_cast<size_t>(last - first);
    block_ = Allocate(n);
    std::memcpy(Units(block_), first, n * sizeof(char16_t));
  }
}

// Allocates even for n = 0, giving a block of length 0 that operator== tells from no block at all.
// Zeros within the n units are kept.
pstring::pstring(const char16_t *text, size_t n) {
  if (!text) n = 0;
  block_ = Allocate(n);
  if (n) std::memcpy(Units(block_), text, n * sizeof(char16_t));
}

pstring::pstring(const char *bytes, size_t n) {
  if (bytes && n) {
    block_ = Allocate(n);
    char16_t *u = Units(block_);
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (size_t i = 0; i < n; ++i) u[i] = WidenByte(static_cast<unsigned char>(bytes[i]));
  }
}

pstring::pstring(const char *first, const char *last)
    : pstring(first, (first && last > first) ? static_cast<size_t>(last - first) : 0) {}

pstring::~pstring() { Release(block_); }

pstring &pstring::operator=(const pstring &other) {
  // The new block is complete before the old one goes, so self-assignment is safe.
  pstring copy(other);
  Replace(copy.block_);
  copy.block_ = nullptr;
  return *this;
}

pstring &pstring::operator=(pstring &&other) noexcept {
  // A self-move would otherwise release the block the string still holds.
  if (this != &other) {
    Replace(other.block_);
    other.block_ = nullptr;
  }
  return *this;
}

pstring &pstring::operator=(const char16_t *text) {
  pstring copy(text);
  Replace(copy.block_);
  copy.block_ = nullptr;
  return *this;
}

void pstring::assign(const char16_t *text, size_t n) {
  pstring copy;
  // Empty input skips the counting constructor, which would create a block of length 0; the string
  // ends up with no block instead.
  if (text && n) copy = pstring(text, n);
  Replace(copy.block_);
  copy.block_ = nullptr;
}

void pstring::assign(const char16_t *first, const char16_t *last) {
  pstring copy(first, last);
  Replace(copy.block_);
  copy.block_ = nullptr;
}

void pstring::assign(const char *bytes, size_t n) {
  pstring copy(bytes, n);
  Replace(copy.block_);
  copy.block_ = nullptr;
}

void pstring::append(const char16_t *text, size_t n) {
  if (!text) n = 0;
  size_t old = length();
  // Tested by subtraction so that old + n cannot wrap; Allocate then applies its slightly tighter
  // limit.
  if (n > static_cast<size_t>(INT32_MAX) - old) throw COutOfMemory(SIZE_MAX, 0);
  int32_t *block = Allocate(old + n);
  if (old) std::memcpy(Units(block), Units(block_), old * sizeof(char16_t));
  if (n) std::memcpy(Units(block) + old, text, n * sizeof(char16_t));
  // Comes last because text may point into the old block.
  Replace(block);
}

void pstring::append(const char *bytes, size_t n) {
  if (!bytes || !n) return;
  size_t old = length();
  if (n > static_cast<size_t>(INT32_MAX) - old) throw COutOfMemory(SIZE_MAX, 0);
  int32_t *block = Allocate(old + n);
  if (old) std::memcpy(Units(block), Units(block_), old * sizeof(char16_t));
  char16_t *u = Units(block) + old;
  for (size_t i = 0; i < n; ++i) u[i] = WidenByte(static_cast<unsigned char>(bytes[i]));
  Replace(block);
}

pstring &pstring::operator+=(const char16_t *text) {
  size_t n = TextLength(text);
  // Appending nothing returns without a new allocation.
  if (n) append(text, n);
  return *this;
}

pstring &pstring::operator+=(const pstring &other) {
  // append reads the source before it releases the old block: appending to itself works.
  if (other.length()) append(other.c_str(), other.length());
  return *this;
}

pstring &pstring::operator+=(char16_t unit) {
  append(&unit, 1);
  return *this;
}

const char16_t *pstring::c_str() const noexcept { return block_ ? Units(block_) : kEmptyText; }

bool operator==(const pstring &a, const pstring &b) noexcept {
  // Without a block on one side, the two are equal only if neither has one.
  if (!a.block_ || !b.block_) return a.block_ == b.block_;
  size_t n = a.length();
  return n == b.length() && std::memcmp(a.c_str(), b.c_str(), n * sizeof(char16_t)) == 0;
}

// Stops at the first zero, whereas operator== compares the full stored length.
bool operator<(const pstring &a, const pstring &b) noexcept {
  // Ordinal order of the zero-terminated texts, units compared unsigned.
  const char16_t *p = a.c_str();
  const char16_t *q = b.c_str();
  for (;; ++p, ++q) {
    if (*p != *q) return *p < *q;
    if (!*p) return false;
  }
}

void swap(pstring &a, pstring &b) noexcept {
  int32_t *t = a.block_;
  a.block_ = b.block_;
  b.block_ = t;
}

// The target needs room for the source length plus the zero; a null source writes just the zero.
void NarrowToWide(const char *src, char16_t *dst) {
  size_t i = 0;
  for (; src && src[i]; ++i) dst[i] = WidenByte(static_cast<unsigned char>(src[i]));
  dst[i] = 0;
}

void WideToNarrow(const char16_t *src, char *dst, unsigned codepage) {
  size_t i = 0;
  for (; src && src[i]; ++i) dst[i] = static_cast<char>(NarrowUnit(src[i], codepage));
  dst[i] = 0;
}

// Reads 20 units without stopping at a zero, so the source must have that many and the target 21
// bytes.
void WideToNarrow20(const char16_t *src, char *dst, unsigned codepage) {
  for (size_t i = 0; i < 20; ++i) dst[i] = static_cast<char>(NarrowUnit(src[i], codepage));
  dst[20] = 0;
}
