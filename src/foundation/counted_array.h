#pragma once
// counted_array<T>: the compact array of the records a map holds in large numbers (elements,
// point items, node references, track points, route waypoint pointers). One pointer to a heap
// block of a 32-bit count followed by the items, or null for the empty array. There is no spare
// capacity: every resize reallocates to the exact count.
//
// New items are value-initialised (T's default constructor, so the item types give their
// "new item" values through default member initialisers; pointers and numbers become 0). Items
// are copied with T's copy constructor. A resize, a copy and a construction that fail (an item
// copy throws, the allocation fails) leave every array as it was.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/out_of_memory.h"

template <class T>
class counted_array {
 public:
  counted_array() noexcept = default;
  // n new items; null for n = 0.
  explicit counted_array(size_t n) {
    if (n) block_ = Build(n, nullptr, 0);
  }
  // Deep copy; null when the source is null or has count 0.
  counted_array(const counted_array &other) {
    size_t n = other.size();
    if (n) block_ = Build(n, other.data(), n);
  }
  counted_array(counted_array &&other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  counted_array &operator=(const counted_array &other) {
    if (this != &other) {
      counted_array copy(other);
      swap(*this, copy);
    }
    return *this;
  }
  counted_array &operator=(counted_array &&other) noexcept {
    if (this != &other) {
      Destroy(block_);
      block_ = other.block_;
      other.block_ = nullptr;
    }
    return *this;
  }
  ~counted_array() { Destroy(block_); }

  // Count of items (0 for null and for a block of count 0).
  size_t size() const noexcept { return block_ ? *reinterpret_cast<const uint32_t *>(block_) : 0; }
  bool empty() const noexcept { return size() == 0; }
  // True only for the null form; a block of count 0 is empty but not null.
  bool is_null() const noexcept { return block_ == nullptr; }

  // First item; null for a null array, non-null (with no items behind it) for a block of count 0.
  T *data() noexcept { return block_ ? Items(block_) : nullptr; }
  const T *data() const noexcept { return block_ ? Items(block_) : nullptr; }
  // Unchecked: callers compare the index with size().
  T &operator[](size_t i) noexcept { return data()[i]; }
  const T &operator[](size_t i) const noexcept { return data()[i]; }
  T *begin() noexcept { return data(); }
  T *end() noexcept { return data() + size(); }
  const T *begin() const noexcept { return data(); }
  const T *end() const noexcept { return data() + size(); }

  // Exactly n items: the first min(n, size()) copied, the rest new. Also n = 0 leaves a block
  // (count 0); n equal to the count changes nothing.
  void resize(size_t n) {
    size_t c = size();
    if (n == c) return;
    unsigned char *block = Build(n, data(), n < c ? n : c);
    Destroy(block_);
    block_ = block;
  }

  // Releases every item and the block; the array becomes null.
  void clear() noexcept {
    Destroy(block_);
    block_ = nullptr;
  }

  friend void swap(counted_array &a, counted_array &b) noexcept { std::swap(a.block_, b.block_); }

 private:
  // The items follow the count at an offset that keeps them aligned for T (8 for pointers on a
  // 64-bit build, 4 on a 32-bit one).
  static constexpr size_t kAlign = alignof(T) > alignof(uint32_t) ? alignof(T) : alignof(uint32_t);
  static constexpr size_t kHeader = kAlign > sizeof(uint32_t) ? kAlign : sizeof(uint32_t);
  static constexpr bool kOverAligned = kAlign > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

  static T *Items(unsigned char *block) noexcept { return reinterpret_cast<T *>(block + kHeader); }
  static const T *Items(const unsigned char *block) noexcept { return reinterpret_cast<const T *>(block + kHeader); }

  static unsigned char *Allocate(size_t n) {
    // The count is 32 bits and the byte size must not wrap; either failing is out of memory.
    if (n > UINT32_MAX || n > (SIZE_MAX - kHeader) / sizeof(T)) throw COutOfMemory(SIZE_MAX, 0);
    size_t bytes = kHeader + n * sizeof(T);
    void *p;
    if constexpr (kOverAligned)
      p = ::operator new(bytes, std::align_val_t(kAlign));
    else
      p = ::operator new(bytes);
    auto *block = static_cast<unsigned char *>(p);
    ::new (block) uint32_t(static_cast<uint32_t>(n));
    return block;
  }

  static void Deallocate(unsigned char *block) noexcept {
    if constexpr (kOverAligned)
      ::operator delete(block, std::align_val_t(kAlign));
    else
      ::operator delete(block);
  }

  // A block of n items: copies of src[0..keep), then new items. On a throw nothing is left.
  static unsigned char *Build(size_t n, const T *src, size_t keep) {
    unsigned char *block = Allocate(n);
    T *items = Items(block);
    size_t i = 0;
    try {
      for (; i < keep; ++i) ::new (static_cast<void *>(items + i)) T(src[i]);
      for (; i < n; ++i) ::new (static_cast<void *>(items + i)) T();
    } catch (...) {
      while (i) items[--i].~T();
      Deallocate(block);
      throw;
    }
    return block;
  }

  static void Destroy(unsigned char *block) noexcept {
    if (!block) return;
    if constexpr (!std::is_trivially_destructible_v<T>) {
      T *items = Items(block);
      for (size_t i = *reinterpret_cast<const uint32_t *>(block); i;) items[--i].~T();
    }
    Deallocate(block);
  }

  unsigned char *block_ = nullptr;
};

// Releases the block, if any, and sets the array to null (the items' destructors run).
template <class T>
void FreeCountedArray(counted_array<T> &array) noexcept {
  array.clear();
}
