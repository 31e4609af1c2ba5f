#pragma once
// Upper case of one UTF-16 unit, the same on every build: the C library's towupper changes only
// ASCII in the "C" locale (glibc and the Windows run time alike), so letters such as é, Ł or Ж
// would never match their capitals. Covers the letters of the code pages maps use (Latin-1,
// Latin Extended-A, Greek, Cyrillic) as Unicode does; any other unit, ß among them, is returned
// unchanged.

char16_t UpperCaseUnit(char16_t unit) noexcept;
