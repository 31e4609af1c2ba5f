#pragma once
#include <cstddef>
#include <new>

// Thrown when an allocation fails, with what was asked for and what was free.
class COutOfMemory : public std::bad_alloc {
 public:
  COutOfMemory(size_t requested, size_t available) noexcept : requested_(requested), available_(available) {}
  const char *what() const noexcept override { return "out of memory"; }
  // Bytes the failed request asked for.
  size_t requested() const noexcept { return requested_; }
  // Bytes of free memory when it failed (0 when unknown).
  size_t available() const noexcept { return available_; }

 private:
  size_t requested_;
  size_t available_;
};
