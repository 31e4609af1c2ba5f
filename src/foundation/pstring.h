#pragma once
// pstring: the program's string. One pointer to a heap block holding a 32-bit length,
// a reserved word, the UTF-16 units and a terminating zero; null is the empty string.
// Copies are deep, there is no spare capacity, and every change is one allocation.
//
// 8-bit text is widened byte by byte with sign extension (0x80..0xFF -> U+FF80..U+FFFF)
// and narrowed by the low byte, so a map's bytes survive a load and a save unchanged. Units
// that widening cannot produce (typed text) are narrowed through a code page instead.
// Allocation failure, also for a length beyond the 32-bit field, throws COutOfMemory (or the
// allocator's std::bad_alloc) and leaves the string unchanged. A null text pointer is an empty
// text everywhere, also with a count.
#include <cstddef>
#include <cstdint>

class pstring {
 public:
  pstring() noexcept = default;
  pstring(const char16_t *text);  // NOLINT: implicit, like the texts it replaces
  pstring(const pstring &other);
  pstring(pstring &&other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  pstring(const char16_t *first, const char16_t *last);
  // Allocates also for n = 0.
  pstring(const char16_t *text, size_t n);
  pstring(const char *bytes, size_t n);
  pstring(const char *first, const char *last);
  ~pstring();

  pstring &operator=(const pstring &other);
  pstring &operator=(pstring &&other) noexcept;
  pstring &operator=(const char16_t *text);
  void assign(const pstring &other) { *this = other; }
  void assign(const char16_t *text) { *this = text; }
  void assign(const char16_t *text, size_t n);
  void assign(const char16_t *first, const char16_t *last);
  void assign(const char *bytes, size_t n);

  pstring &operator+=(const char16_t *text);
  pstring &operator+=(const pstring &other);
  pstring &operator+=(char16_t unit);
  // Reallocates also for n = 0.
  void append(const char16_t *text, size_t n);
  void append(const char *bytes, size_t n);

  size_t length() const noexcept { return block_ ? static_cast<size_t>(block_[0]) : 0; }
  bool empty() const noexcept { return length() == 0; }
  // Always a valid zero-terminated text; a shared empty text for null.
  const char16_t *c_str() const noexcept;
  bool is_null() const noexcept { return block_ == nullptr; }

  friend bool operator==(const pstring &a, const pstring &b) noexcept;
  friend bool operator<(const pstring &a, const pstring &b) noexcept;
  friend void swap(pstring &a, pstring &b) noexcept;

 private:
  // Makes a block of n units (length set, terminator written, units not filled).
  static int32_t *Allocate(size_t n);
  static void Release(int32_t *block) noexcept;
  static char16_t *Units(int32_t *block) noexcept { return reinterpret_cast<char16_t *>(block + 2); }
  void Replace(int32_t *block) noexcept;

  int32_t *block_ = nullptr;
};

inline bool operator!=(const pstring &a, const pstring &b) noexcept { return !(a == b); }

// Byte-to-unit rule of every reader of 8-bit text.
inline char16_t WidenByte(unsigned char b) noexcept {
  return static_cast<char16_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(b))));
}

// Length of a zero-terminated UTF-16 text (0 for null).
size_t TextLength(const char16_t *text) noexcept;

// Buffer copies; the caller sizes the destination for the whole text. A null source is an empty
// text. Narrowing goes unit by unit through NarrowUnit (foundation/codepage.h): map bytes keep
// their low byte, typed characters go through the code page.
void NarrowToWide(const char *src, char16_t *dst);
void WideToNarrow(const char16_t *src, char *dst, unsigned codepage = 1252);
// Exactly 20 units (zero units included), then a zero byte at position 20.
void WideToNarrow20(const char16_t *src, char *dst, unsigned codepage = 1252);
