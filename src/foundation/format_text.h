#pragma once
// Formatted text: printf into UTF-8, then one conversion to UTF-16.
#include <cstdarg>
#include <cstddef>
#include <string>

#if defined(__GNUC__)
// Format `f` is argument number f, its arguments start at number a.
#define TROVA_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define TROVA_PRINTF(f, a)
#endif

// Formats into `buffer` of `units` UTF-16 units (units >= 1): the result is cut to units - 1
// units and always terminated. Bytes that are no valid UTF-8 are widened one by one with the
// byte-to-unit rule, so 8-bit map text passed to %s keeps its bytes. Returns the length.
size_t FormatTextV(char16_t *buffer, size_t units, const char *format, va_list args);
size_t FormatText(char16_t *buffer, size_t units, const char *format, ...) TROVA_PRINTF(3, 4);

// UTF-8 to UTF-16 with the same rule for invalid bytes; writes at most units - 1 units and a zero.
size_t Utf8ToUnits(const char *utf8, size_t bytes, char16_t *buffer, size_t units);
// UTF-16 text (null as empty) as UTF-8, for a %s argument. Lone surrogates become U+FFFD.
std::string ToUtf8(const char16_t *text);
