#pragma once
// Records of the phone's version queries: the modem version record of the newer query and
// the legacy target version record, whose texts the library moves into the newer layout.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kModemVersionTexts = 6;
inline constexpr std::size_t kModemVersionTextSize = 256;
inline constexpr std::size_t kLegacyVersionTextSize = 64;

// Six NUL-terminated texts: chip name, two more texts of the query, software version,
// hardware version, software flavour.
struct ModemVersionRecord {
    char texts[kModemVersionTexts][kModemVersionTextSize];
};
static_assert(sizeof(ModemVersionRecord) == 1536, "modem version record");

// The same six texts, 64 bytes each, at offsets 0, 68, 132, 196, 260 and 388.
struct LegacyTargetVersionRecord {
    char chipName[kLegacyVersionTextSize];
    uint8_t gap0[4];
    char second[kLegacyVersionTextSize];
    char third[kLegacyVersionTextSize];
    char softwareVersion[kLegacyVersionTextSize];
    char hardwareVersion[kLegacyVersionTextSize];
    uint8_t gap1[64];
    char softwareFlavour[kLegacyVersionTextSize];
    uint8_t tail[68];
};
static_assert(offsetof(LegacyTargetVersionRecord, second) == 68, "second text at 68");
static_assert(offsetof(LegacyTargetVersionRecord, softwareVersion) == 196, "software at 196");
static_assert(offsetof(LegacyTargetVersionRecord, hardwareVersion) == 260, "hardware at 260");
static_assert(offsetof(LegacyTargetVersionRecord, softwareFlavour) == 388, "flavour at 388");
static_assert(sizeof(LegacyTargetVersionRecord) >= 517, "legacy version record");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
