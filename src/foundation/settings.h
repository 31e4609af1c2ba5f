#pragma once
// The settings store: one key opened at start-up and never closed; each read has its default.
// Numbers and flags are 4-byte REG_DWORD values, texts REG_SZ with their terminating zero; a
// value of another type or size, or a text too long for the buffer, reads as the default.
// Called from the user-interface thread and the GPS port threads without a lock.
#include <cstddef>
#include <cstdint>

#include "platform/settings_backend.h"

// Null until OpenSettingsKey; then fixed for the life of the process.
extern settings_key_t SettingsKey;
// Creates or opens the key into SettingsKey (null on failure).
void OpenSettingsKey();

bool ReadSettingBool(const char16_t *name, bool def);
uint32_t ReadSettingDword(const char16_t *name, uint32_t def);
// `buffer_bytes` is the buffer's size in bytes; it must hold the default. The text is always
// terminated within the buffer.
void ReadSettingString(const char16_t *name, char16_t *buffer, size_t buffer_bytes, const char16_t *def);

// The system's status code; 0 without a key (nothing is written).
int WriteSettingBool(const char16_t *name, bool value);
int WriteSettingDword(const char16_t *name, uint32_t value);
int WriteSettingString(const char16_t *name, const char16_t *text);
