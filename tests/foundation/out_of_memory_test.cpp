/*
 * Asks several forms of operator new for sizes that cannot be supplied and checks that the failure
 * arrives as COutOfMemory with the requested byte count, or as null from the nothrow forms.
 */
#include "foundation/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
// Let a failing malloc return null under AddressSanitizer, as it does without it.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

// Far beyond any address space, so every platform refuses it at once.
constexpr size_t kHuge = size_t{1} << 62;

// A normal return or a foreign exception is recorded without ending the test, so the forms after
// it still run.
template <class F>
void ExpectOutOfMemory(F allocate, size_t requested, const char *what) {
  try {
    allocate();
    ADD_FAILURE() << what << ": no exception";
  } catch (const COutOfMemory &e) {
    EXPECT_EQ(e.requested(), requested) << what;
    EXPECT_GT(e.available(), 0u) << what << ": the free memory is known";
  } catch (...) {
    ADD_FAILURE() << what << ": another exception";
  }
}

TEST(OutOfMemory, EveryFormOfNewThrowsWithTheRequestedSize) {
  // A throwing call never reaches its assignment, so sink must still be null at the end.
  void *volatile sink = nullptr;
  ExpectOutOfMemory([&] { sink = ::operator new(kHuge); }, kHuge, "new");
  ExpectOutOfMemory([&] { sink = ::operator new[](kHuge + 3); }, kHuge + 3, "new[]");
  ExpectOutOfMemory([&] { sink = ::operator new(kHuge, std::align_val_t{64}); }, kHuge, "aligned new");
  // Padding this size for the alignment would wrap: adding 63 gives 54, and a tiny block would
  // pass for a huge one. The exception must carry the size as asked, not the wrapped one.
  volatile size_t overflowing = SIZE_MAX - 8;
  ExpectOutOfMemory([&] { sink = ::operator new(overflowing, std::align_val_t{64}); }, SIZE_MAX - 8,
                    "aligned new whose padding overflows");
  ExpectOutOfMemory([&] { std::vector<char> v; v.reserve(kHuge); }, kHuge, "a standard container");
  EXPECT_EQ(::operator new(kHuge, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](kHuge, std::align_val_t{32}, std::nothrow), nullptr);
  EXPECT_EQ(sink, nullptr);
}

TEST(OutOfMemory, AlignedBlocksAreAlignedAndReleased) {
  for (size_t align : {size_t{8}, size_t{16}, size_t{64}, size_t{4096}}) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{100}}) {
      void *p = ::operator new(size, std::align_val_t{align});
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << align;
      static_cast<char *>(p)[0] = 1;
      ::operator delete(p, std::align_val_t{align});
    }
  }
  struct alignas(128) wide_t {
    char bytes[3];
  };
  // The element's alignment is above the usual default of operator new, so the standard allocator
  // picks the aligned form by itself.
  std::vector<wide_t> v(5);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % 128, 0u);
}

}  // namespace
