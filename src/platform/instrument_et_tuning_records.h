#pragma once
// The instrument's LTE ET-tuning measurement (the phone's current PUSCH: power, ACLR, SEM and
// EVM) and the power supply's current reading. Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kEtTuningSemValues = 17;  // fail flag, 8 levels, 8 margins
inline constexpr int kEtTuningAclrValues = 6;

#pragma pack(push, 1)
struct S_LTE_ET_TUNING_SETUP {
    std::uint16_t measurementFlags;  // 0x100 power/ACLR, 0x200 SEM, 0x800 EVM
    std::uint8_t fdd;
    std::uint8_t rbStart[2];
    std::uint8_t reserved0[3];
    std::uint32_t averageCount;
    std::uint8_t capabilityFlag;
    std::uint8_t tddConfig;
    std::uint8_t tddSpecialSubframe;
    std::uint8_t reserved1;
    std::uint8_t carriers;
    std::uint8_t reserved2;
    std::uint16_t band;
    std::uint16_t ulFrequency100Khz[2];
    std::uint32_t bandwidthIndex[2];
    std::uint8_t rbLength[2];
    std::uint16_t dlFrequency100Khz;
    std::uint8_t noCa;
    std::uint8_t reserved3[3];
    float expectedPower;
    std::uint8_t caFlag;
    std::uint8_t dlBandwidthIndexPlus1;
    std::uint8_t mcsMode;
    std::uint8_t reserved4;
};

// SEM block: [0] fail flag (0 pass), [1..8] levels dBm, [9..16] margins dB; ACLR in dBc:
// E-UTRA left, right, UTRA1 left, right, UTRA2 left, right.
struct S_LTE_ET_TUNING_RESULT {
    double sem[kEtTuningSemValues];
    double txPowerDbm;
    double aclrDbc[kEtTuningAclrValues];
    double evmPercent;
    std::uint8_t reserved[32];
};

struct S_PSU_CURRENT_RECORD {
    double voltage;
    double currentA;
};
#pragma pack(pop)

static_assert(sizeof(S_LTE_ET_TUNING_SETUP) == 48, "the ET tuning set-up is 48 bytes");
static_assert(offsetof(S_LTE_ET_TUNING_SETUP, averageCount) == 8, "average count at 8");
static_assert(offsetof(S_LTE_ET_TUNING_SETUP, carriers) == 16, "carriers at 16");
static_assert(offsetof(S_LTE_ET_TUNING_SETUP, band) == 18, "band at 18");
static_assert(offsetof(S_LTE_ET_TUNING_SETUP, bandwidthIndex) == 24, "bandwidth at 24");
static_assert(offsetof(S_LTE_ET_TUNING_SETUP, rbLength) == 32, "RB length at 32");
static_assert(offsetof(S_LTE_ET_TUNING_SETUP, dlFrequency100Khz) == 34, "DL at 34");
static_assert(offsetof(S_LTE_ET_TUNING_SETUP, expectedPower) == 40, "expected power at 40");
static_assert(offsetof(S_LTE_ET_TUNING_SETUP, mcsMode) == 46, "MCS at 46");
static_assert(sizeof(S_LTE_ET_TUNING_RESULT) == 232, "the ET tuning result is 232 bytes");
static_assert(offsetof(S_LTE_ET_TUNING_RESULT, txPowerDbm) == 136, "power at 136");
static_assert(offsetof(S_LTE_ET_TUNING_RESULT, aclrDbc) == 144, "ACLR at 144");
static_assert(offsetof(S_LTE_ET_TUNING_RESULT, evmPercent) == 192, "EVM at 192");
static_assert(sizeof(S_PSU_CURRENT_RECORD) == 16, "the current record is 16 bytes");

}  // namespace QUORCalibrationLibrary
