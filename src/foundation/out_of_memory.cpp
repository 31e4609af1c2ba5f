// The program's global operator new and delete. A failed allocation throws COutOfMemory with
// the size asked for and the free physical memory, so the report can say both; this holds
// from the first static constructor on, with nothing to install at start-up.
//
// This file is linked into every program as an object file of its own (see CMakeLists.txt):
// inside the static library it would be left out, since nothing refers to it by name.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "foundation/out_of_memory.h"
#include "platform/memory.h"

namespace {

void *Allocate(size_t size, size_t reported) {
  if (size == 0) size = 1;
  for (;;) {
    if (void *p = std::malloc(size)) return p;
    // A handler someone installed may free a reserve and let the request try again.
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw COutOfMemory(reported, AvailablePhysicalMemory());
    handler();
  }
}

// Aligned blocks keep the malloc pointer just below the aligned address.
void *AllocateAligned(size_t size, std::align_val_t alignment) {
  size_t align = static_cast<size_t>(alignment);
  if (align < alignof(void *)) align = alignof(void *);
  const size_t extra = align - 1 + sizeof(void *);
  if (size > SIZE_MAX - extra) throw COutOfMemory(size, AvailablePhysicalMemory());
  void *raw = Allocate(size + extra, size);
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void *);
  void **aligned = reinterpret_cast<void **>((start + align - 1) & ~static_cast<uintptr_t>(align - 1));
  aligned[-1] = raw;
  return aligned;
}

void ReleaseAligned(void *p) noexcept {
  if (p) std::free(static_cast<void **>(p)[-1]);
}

}  // namespace

void *operator new(size_t size) { return Allocate(size, size); }
void *operator new[](size_t size) { return Allocate(size, size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size, size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size, size);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

void *operator new(size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void *operator new[](size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void *operator new(size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void *p, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete[](void *p, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete(void *p, size_t, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete[](void *p, size_t, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { ReleaseAligned(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { ReleaseAligned(p); }
