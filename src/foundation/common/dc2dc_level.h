#pragma once
// Supply-voltage (DC2DC) levels: 80 texts "0.0V" to "7.9V", entry i being i / 10 volts.
// Searches cover index 1 (or 0, when the options allow "0.0V") up to 52 ("5.2V").
//
// Option word: bit 0 allows "0.0V" in searches, bit 1 is a second flag and bits 22 and up a
// level number; only bit 0 is read here, the rest travels with the word to its users.

#include <cstdint>

namespace QUORCalibrationLibrary {

constexpr uint32_t kDc2dcLevelCount = 80;
constexpr uint32_t kDc2dcLastSearchedIndex = 52;
constexpr uint32_t kDc2dcAllowZeroOption = 1u << 0;

extern const char* const Dc2dcLevelTable[kDc2dcLevelCount];

// allowZero in bit 0, flag2 in bit 1, the level in bits 22 and up.
uint32_t PackDc2dcLevelOptions(bool allowZero, bool flag2, uint32_t level);

// The index of the entry equal to the text (case matters) within the searched range. A null
// text or no match throws CQuorErrorStatus 3000 (General Calibration) with the detail
// "Get dc2dc level value by options failed (not found).".
uint32_t GetDc2dcLevelValueByOptions(const char* text, uint32_t options);

// The index for a text: the exact entry when there is one; otherwise, for a text with a "V",
// the first level from the range's start that is not below the text's voltage (52 when none
// is); the range's start for a null text or one without "V".
uint32_t GetDc2dcLevelIndex(const char* text, uint32_t options);

// The entry at the index when it is below both count and 80, else "0.0V".
const char* GetDc2dcLevelString(uint8_t index, uint8_t count);

}  // namespace QUORCalibrationLibrary
