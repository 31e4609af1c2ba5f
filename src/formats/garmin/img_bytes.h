#pragma once
// Bounded little-endian reads over one piece of an IMG image. Every offset, size and count in an
// image comes from the file, so every read goes through a view that knows how many bytes it owns
// and where they sit in the image (for the offsets in warnings).
#include <cstddef>
#include <cstdint>

class CImgBytes {
 public:
  CImgBytes() = default;
  CImgBytes(const uint8_t *data, uint64_t size, uint64_t origin = 0) : data_(data), size_(size), origin_(origin) {}

  uint64_t size() const { return size_; }
  // Offset of the first byte in the image.
  uint64_t origin() const { return origin_; }
  const uint8_t *data() const { return data_; }

  bool Has(uint64_t offset, uint64_t n) const { return offset <= size_ && n <= size_ - offset; }

  // The bytes [offset, offset + n) cut to this view; *cut tells whether anything was cut off.
  CImgBytes Sub(uint64_t offset, uint64_t n, bool *cut = nullptr) const {
    bool was_cut = false;
    if (offset > size_) {
      offset = size_;
      was_cut = true;
    }
    if (n > size_ - offset) {
      n = size_ - offset;
      was_cut = true;
    }
    if (cut) *cut = was_cut;
    return CImgBytes(data_ + offset, n, origin_ + offset);
  }
  CImgBytes From(uint64_t offset) const { return Sub(offset, size_ > offset ? size_ - offset : 0); }

  // Reads outside the view give 0; callers test Has() where the answer decides anything.
  uint8_t U8(uint64_t o) const { return Has(o, 1) ? data_[o] : 0; }
  uint16_t U16(uint64_t o) const {
    return Has(o, 2) ? static_cast<uint16_t>(data_[o] | data_[o + 1] << 8) : 0;
  }
  uint32_t U24(uint64_t o) const {
    return Has(o, 3) ? static_cast<uint32_t>(data_[o] | data_[o + 1] << 8 | data_[o + 2] << 16) : 0;
  }
  uint32_t U32(uint64_t o) const {
    return Has(o, 4) ? static_cast<uint32_t>(data_[o]) | static_cast<uint32_t>(data_[o + 1]) << 8 |
                           static_cast<uint32_t>(data_[o + 2]) << 16 | static_cast<uint32_t>(data_[o + 3]) << 24
                     : 0;
  }
  int32_t S24(uint64_t o) const { return SignExtend24(U24(o)); }
  int16_t S16(uint64_t o) const { return static_cast<int16_t>(U16(o)); }
  // True when the bytes at o are exactly the n characters of text.
  bool Matches(uint64_t o, const char *text, size_t n) const {
    if (!Has(o, n)) return false;
    for (size_t i = 0; i < n; ++i)
      if (data_[o + i] != static_cast<uint8_t>(text[i])) return false;
    return true;
  }

  static int32_t SignExtend24(uint32_t v) {
    v &= 0xFFFFFFu;
    return static_cast<int32_t>(v ^ 0x800000u) - 0x800000;
  }

 private:
  const uint8_t *data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t origin_ = 0;
};
