#pragma once
// The eighth-generation ET smart characterisation's database queries: the blanks and group
// records of both database forms, little-endian and packed (the candidate sets and their
// registers are the shared candidate register's records).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {

// The phone's smart-characterisation database of the eighth generation, in two forms: the
// first takes 28-byte blanks and answers the 44-byte group records of the older database
// (EtLabGroupInfo), the second takes 36-byte blanks with the maximum-power flag, MPR and
// wanted-power offset and answers 48-byte group records with the check power and ETM gear. The
// request header and the confirm (error counts) are those of the older database.
inline constexpr size_t kEtV8ScBlanks = 1024;

#pragma pack(push, 1)
struct EtV8ScBlank {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint32_t bwKhz;
    std::uint32_t freqKhz;
    std::uint32_t waveform;
    std::uint32_t modulation;
    std::uint32_t scsIndex;
    std::uint16_t rbLength;
    std::int16_t prf;  // 1/32 dBm
};

struct EtV8ScBlankV2 {
    std::uint8_t followsMaxPower;
    std::uint8_t reserved0;
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t reserved1;
    std::uint32_t bwKhz;
    std::uint32_t freqKhz;
    std::uint32_t waveform;
    std::uint32_t modulation;
    std::uint32_t scsIndex;
    std::uint16_t rbLength;
    std::int16_t prf;   // 1/32 dBm
    std::int16_t mpr;   // 1/32 dB
    std::int16_t wtpo;  // 1/32 dB
};

struct EtV8ScGroup {
    std::uint16_t etmCandidateNum;
    std::uint16_t paCandidateNum;
    std::int16_t checkPower;  // 1/32 dBm; 0: the power runs in APT mode
    std::uint8_t etmGearIdx;
    std::uint8_t lutIdx;
    std::uint8_t gcSubbandIdx;
    std::uint8_t gcBlkIdx;
    std::uint8_t reserved0[2];
    std::uint8_t etmValid;
    std::uint8_t reserved1[3];
    std::uint32_t etmGroupIdx;  // ETM block index in the top byte, gear index in the low byte
    std::uint32_t etmSubGroupIdx;
    std::uint8_t paValid;
    std::uint8_t reserved2[3];
    std::uint32_t paGroupIdx;
    std::uint32_t paSubGroupIdx;
    std::uint8_t gcValid;
    std::uint8_t reserved3[3];
    std::uint32_t gcGroupIdx;
    std::uint32_t gcSubGroupIdx;
};

struct EtV8ScQueryResultV2 {
    char etmErrMsg[kEtSmartCharErrorTexts][70];
    char paErrMsg[kEtSmartCharErrorTexts][70];
    char gcErrMsg[kEtSmartCharErrorTexts][32];
    EtV8ScGroup groups[kEtV8ScBlanks];
};
#pragma pack(pop)

static_assert(sizeof(EtV8ScBlank) == 28 && offsetof(EtV8ScBlank, prf) == 26,
              "a first-form blank is 28 bytes");
static_assert(sizeof(EtV8ScBlankV2) == 36 && offsetof(EtV8ScBlankV2, bwKhz) == 8 &&
                  offsetof(EtV8ScBlankV2, rbLength) == 28 && offsetof(EtV8ScBlankV2, wtpo) == 34,
              "a second-form blank is 36 bytes");
static_assert(sizeof(EtV8ScGroup) == 48 && offsetof(EtV8ScGroup, etmValid) == 12 &&
                  offsetof(EtV8ScGroup, paGroupIdx) == 28 &&
                  offsetof(EtV8ScGroup, gcSubGroupIdx) == 44,
              "a second-form group record is 48 bytes");
static_assert(offsetof(EtV8ScQueryResultV2, groups) == 8600 && sizeof(EtV8ScQueryResultV2) == 57752,
              "the second-form answer is 57,752 bytes");

}  // namespace QUORCalibrationLibrary
