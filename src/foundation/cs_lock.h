#pragma once
// Critical sections and the guard that leaves them.
//
// Every lock of MapLock and GpsLock has one form: enter, build the guard, work, and let the
// guard leave when the scope ends or an exception passes through it:
//
//   EnterLock(&MapLock);
//   cs_lock guard(&MapLock);
//
// critical_section is recursive: a function that holds it may call one that takes it again
// through its own guard. It must be left on the thread that entered it. The functions are
// called EnterLock/LeaveLock rather than EnterCriticalSection/LeaveCriticalSection so that
// they do not clash with <windows.h> in the Win32 user interface.
#include <mutex>

class critical_section {
 public:
  critical_section() = default;
  critical_section(const critical_section &) = delete;
  critical_section &operator=(const critical_section &) = delete;

  void enter() { mutex_.lock(); }
  bool try_enter() { return mutex_.try_lock(); }
  void leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

inline void EnterLock(critical_section *cs) { cs->enter(); }
// True when the section was entered (free, or already held by this thread).
inline bool TryEnterLock(critical_section *cs) { return cs->try_enter(); }
inline void LeaveLock(critical_section *cs) { cs->leave(); }

// Leaves a critical section that the caller entered just before building the guard.
class cs_lock {
 public:
  explicit cs_lock(critical_section *cs) noexcept : cs_(cs) {}
  cs_lock(const cs_lock &) = delete;
  cs_lock &operator=(const cs_lock &) = delete;
  ~cs_lock() { LeaveLock(cs_); }

 private:
  critical_section *cs_;
};
