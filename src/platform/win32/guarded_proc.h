#pragma once
// The one exception guard of the user interface. Every window procedure, dialog procedure,
// property-sheet callback, list-view sort callback and enumeration callback of the program
// goes through it: user32 and comctl32 are C, and a C++ exception unwinding through their
// frames ends the process. What the guard catches is reported and the message is answered
// as the system would answer it; the program keeps running and the map stays as it was.
//
//   wc.lpfnWndProc = GuardedWindowProc<MainWndProc>;
//   DialogBoxParamW(..., GuardedDialogProc<SaveAsDlgProc>, ...);
//   return GuardedCall(0, [&] { return CompareRows(a, b); });   // sort, enumeration, hook
#include <windows.h>

#include <exception>
#include <utility>

#include "foundation/out_of_memory.h"

// Shows what a guarded procedure threw: the out-of-memory report (the program goes on) for a
// COutOfMemory, an error box with the exception's text for the others. While one report is
// up, failures of the procedures its box runs are answered without a second box.
void ReportGuardedFailure(const COutOfMemory *out_of_memory, const char *what) noexcept;

// Tests only: called inside the guard before each guarded window and dialog procedure (and
// each GuardedCall), with the message (0 for GuardedCall); it may throw. Null in the program.
extern void (*GuardedProcTestHook)(HWND window, UINT message);

// Runs `body`; `failed` is the answer when it throws.
template <typename Result, typename Body>
Result GuardedCall(Result failed, Body &&body) noexcept {
  try {
    if (GuardedProcTestHook) GuardedProcTestHook(nullptr, 0);
    return std::forward<Body>(body)();
  } catch (const COutOfMemory &error) {
    ReportGuardedFailure(&error, nullptr);
  } catch (const std::exception &error) {
    ReportGuardedFailure(nullptr, error.what());
  } catch (...) {
    ReportGuardedFailure(nullptr, nullptr);
  }
  return failed;
}

// A window procedure whose failure is answered by DefWindowProcW (the default answer, also
// "not handled"); a failed WM_CLOSE is answered 0 instead, as DefWindowProcW would destroy
// the window whose closing (the save question among it) did not finish.
template <LRESULT(CALLBACK *Proc)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  try {
    if (GuardedProcTestHook) GuardedProcTestHook(window, message);
    return Proc(window, message, wparam, lparam);
  } catch (const COutOfMemory &error) {
    ReportGuardedFailure(&error, nullptr);
  } catch (const std::exception &error) {
    ReportGuardedFailure(nullptr, error.what());
  } catch (...) {
    ReportGuardedFailure(nullptr, nullptr);
  }
  if (message == WM_CLOSE) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

// A dialog (or property page) procedure whose failure is answered FALSE: not handled, so the
// dialog manager does its default.
template <INT_PTR(CALLBACK *Proc)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK GuardedDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  try {
    if (GuardedProcTestHook) GuardedProcTestHook(dialog, message);
    return Proc(dialog, message, wparam, lparam);
  } catch (const COutOfMemory &error) {
    ReportGuardedFailure(&error, nullptr);
  } catch (const std::exception &error) {
    ReportGuardedFailure(nullptr, error.what());
  } catch (...) {
    ReportGuardedFailure(nullptr, nullptr);
  }
  return FALSE;
}
