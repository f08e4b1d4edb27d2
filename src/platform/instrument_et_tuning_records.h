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

// The NR Tx step measurement: which readings to take of the PUSCH at that band and frequency.
struct S_NR_ET_TUNING_SETUP {
    std::uint8_t txPower, evm, aclr, sem;  // 1: take that reading
    std::uint8_t reserved0[8];
    std::uint16_t band;
    std::uint8_t reserved1[2];
    std::uint32_t ulFrequencyKhz;
    float expectedPower;
    std::uint32_t dlFrequencyKhz;
    float dlPower;
    std::uint8_t fdd;
    std::uint8_t scs;
    std::uint8_t mcs;
    std::uint8_t reserved2;
    std::uint16_t bandwidthMhz;
    std::uint16_t rbOffset;
    std::uint16_t rbLength;
    std::uint8_t reserved3[6];
    std::uint8_t slotFormat;
    std::uint8_t capabilityFlag;
    std::uint8_t reserved4[2];
};

// The NR Tx step result: power dBm, EVM %, ACLR dBc (the LTE order) and the worst emission
// per SEM segment on each side (dBm). The power stands twice: some readers take it at 0, others
// as the first value of the block at 344.
struct S_NR_ET_TUNING_RESULT {
    double txPowerDbm;
    std::uint8_t reserved0[256];
    double evmPercent;
    std::uint8_t reserved1[72];
    double measuredPowerDbm;
    double aclrDbc[kEtTuningAclrValues];
    std::uint8_t reserved2[8];
    double semLeftDbm[4];
    double semRightDbm[4];
    std::uint8_t reserved3[80];
};

// The NR Tx step presetting (6 bytes). A run that also listens names its downlink bandwidth
// (rx 1); a Tx-only run leaves rx and the downlink bandwidth 0, and may hand over a longer,
// zero-padded record: only these six bytes are read.
struct S_NR_ET_TUNING_PRESETTING {
    std::uint8_t tx;  // 1
    std::uint8_t rx;  // 1 with a downlink bandwidth, else 0
    std::uint8_t ulBandwidthMhz;
    std::uint8_t dlBandwidthMhz;
    std::uint8_t averageCount;  // readings each step averages (0 counts as 1)
    std::uint8_t reserved;
};

// The LTE ET tuning presetting (12 bytes): the band measured next and whether the test case
// sends two carriers.
struct S_LTE_ET_TUNING_PRESETTING {
    std::uint16_t band;
    std::uint16_t reserved0;
    std::uint32_t bandwidthIndex;  // 0 (1.4 MHz) to 5 (20 MHz); callers that ignore it send 0
    std::uint8_t cca;              // 1: a two-carrier test case
    std::uint8_t enable;           // 1
    std::uint16_t reserved1;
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
static_assert(sizeof(S_NR_ET_TUNING_SETUP) == 52, "the NR Tx step set-up is 52 bytes");
static_assert(offsetof(S_NR_ET_TUNING_SETUP, band) == 0x0c, "NR band at 12");
static_assert(offsetof(S_NR_ET_TUNING_SETUP, ulFrequencyKhz) == 0x10, "NR UL at 16");
static_assert(offsetof(S_NR_ET_TUNING_SETUP, dlFrequencyKhz) == 0x18, "NR DL at 24");
static_assert(offsetof(S_NR_ET_TUNING_SETUP, fdd) == 0x20, "NR duplex at 32");
static_assert(offsetof(S_NR_ET_TUNING_SETUP, bandwidthMhz) == 0x24, "NR bandwidth at 36");
static_assert(offsetof(S_NR_ET_TUNING_SETUP, rbLength) == 0x28, "NR RB length at 40");
static_assert(offsetof(S_NR_ET_TUNING_SETUP, slotFormat) == 0x30, "NR slot format at 48");
static_assert(sizeof(S_NR_ET_TUNING_RESULT) == 552, "the NR Tx step result is 552 bytes");
static_assert(offsetof(S_NR_ET_TUNING_RESULT, evmPercent) == 0x108, "NR EVM at 0x108");
static_assert(offsetof(S_NR_ET_TUNING_RESULT, measuredPowerDbm) == 344, "NR power also at 344");
static_assert(offsetof(S_NR_ET_TUNING_RESULT, aclrDbc) == 0x160, "NR ACLR at 0x160");
static_assert(offsetof(S_NR_ET_TUNING_RESULT, semLeftDbm) == 0x198, "NR SEM left at 0x198");
static_assert(offsetof(S_NR_ET_TUNING_RESULT, semRightDbm) == 0x1b8, "NR SEM right at 0x1b8");
static_assert(sizeof(S_LTE_ET_TUNING_RESULT) == 232, "the ET tuning result is 232 bytes");
static_assert(offsetof(S_LTE_ET_TUNING_RESULT, txPowerDbm) == 136, "power at 136");
static_assert(offsetof(S_LTE_ET_TUNING_RESULT, aclrDbc) == 144, "ACLR at 144");
static_assert(offsetof(S_LTE_ET_TUNING_RESULT, evmPercent) == 192, "EVM at 192");
static_assert(sizeof(S_NR_ET_TUNING_PRESETTING) == 6 &&
                  offsetof(S_NR_ET_TUNING_PRESETTING, averageCount) == 4,
              "the NR Tx step presetting is 6 bytes, average count at 4");
static_assert(sizeof(S_LTE_ET_TUNING_PRESETTING) == 12 &&
                  offsetof(S_LTE_ET_TUNING_PRESETTING, cca) == 8,
              "the LTE ET tuning presetting is 12 bytes, two-carrier flag at 8");
static_assert(sizeof(S_PSU_CURRENT_RECORD) == 16, "the current record is 16 bytes");

}  // namespace QUORCalibrationLibrary
