/*
 * Checks that cs_lock leaves a critical_section when its scope ends, normally or by an exception,
 * and that the holding thread may enter again. Entering is a separate EnterLock call made before
 * the guard exists; the guard only leaves.
 */
#include "foundation/cs_lock.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace {

// Whether another thread can enter the section now (and leaves it again if so).
bool FreeForOtherThreads(critical_section *cs) {
  // The probe needs a real second thread, since a recursive section would admit its holder.
  // std::launch::async forces one, and get() waits until the probe has finished.
  return std::async(std::launch::async, [cs] {
           if (!TryEnterLock(cs)) return false;
           LeaveLock(cs);
           return true;
         }).get();
}

TEST(CsLock, GuardLeavesAtScopeEnd) {
  critical_section cs;
  {
    EnterLock(&cs);
    cs_lock guard(&cs);
    EXPECT_FALSE(FreeForOtherThreads(&cs));
  }
  EXPECT_TRUE(FreeForOtherThreads(&cs));
}

TEST(CsLock, GuardLeavesWhenAnExceptionPasses) {
  critical_section cs;
  EXPECT_THROW(
      {
        EnterLock(&cs);
        cs_lock guard(&cs);
        throw std::runtime_error("load failed");
      },
      std::runtime_error);
  EXPECT_TRUE(FreeForOtherThreads(&cs));
}

void TakeAgain(critical_section *cs, bool *held_elsewhere) {
  EnterLock(cs);  // would deadlock if the section were not recursive
  cs_lock guard(cs);
  *held_elsewhere = !FreeForOtherThreads(cs);
}

TEST(CsLock, SectionIsRecursive) {
  critical_section cs;
  bool inner_held = false;
  {
    EnterLock(&cs);
    cs_lock guard(&cs);
    TakeAgain(&cs, &inner_held);
    EXPECT_FALSE(FreeForOtherThreads(&cs)) << "the outer guard still holds it";
  }
  EXPECT_TRUE(inner_held);
  EXPECT_TRUE(FreeForOtherThreads(&cs));
}

}  // namespace
