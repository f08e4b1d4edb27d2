#pragma once
// The instrument's RF KPI measurement of the functionality check: the LTE and NR set-ups of a
// run of repeated measurements of the phone's PUSCH and the records they fetch (one per repeat),
// the waveform check of a (band, bandwidth code, SCS) and the temperature chamber's start record.
// Byte-packed, little-endian; fields not named are zero.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kDpdKpiMaxMeasurements = 500;
inline constexpr std::uint16_t kDpdKpiMaskPowerAclr = 0x100;
inline constexpr std::uint16_t kDpdKpiMaskSem = 0x200;
inline constexpr std::uint16_t kDpdKpiMaskEvm = 0x800;

#pragma pack(push, 1)
struct S_LTE_DPD_KPI_CONFIG {
    std::uint16_t delayMeasTimeMs;
    std::uint16_t measIntervalMs;
    std::uint16_t checkTimes;  // repeated measurements
    std::uint16_t measurementMask;
    std::uint8_t rbOffset[2];
    std::uint8_t reserved10[2];
    std::uint32_t averageCount;
    std::uint8_t carriers;
    std::uint8_t reserved17;
    std::uint16_t band;
    std::uint16_t ulFrequency100Khz[2];
    std::uint32_t bandwidthIndex[2];
    std::uint8_t rbLength[2];
    std::uint16_t dlFrequency100Khz;
    std::uint8_t singleCarrier;
    std::uint8_t reserved37[3];
    float power;
    std::uint8_t cca;
    std::uint8_t dlBandwidthCode;  // LTE bandwidth index + 1
    std::uint8_t mcsMode;
    std::uint8_t reserved47;
};

// One repeat: SEM levels per segment a side (dBm), power (dBm), the six ACLRs (dBc: E-UTRA,
// UTRA1, UTRA2, left then right of each) and EVM (%).
struct S_LTE_DPD_KPI_MEASUREMENT {
    double reserved0;
    double semLeftDbm[4];
    double semRightDbm[4];
    double reserved72[8];
    double txPowerDbm;
    double aclrDbc[6];
    double evmPercent;
    double reserved200[4];
};

struct S_LTE_DPD_KPI_RESULT {
    std::uint16_t count;
    std::uint8_t reserved[6];
    S_LTE_DPD_KPI_MEASUREMENT measurements[kDpdKpiMaxMeasurements];
};

struct S_NR_DPD_KPI_CONFIG {
    std::uint16_t delayMeasTimeMs;
    std::uint16_t measIntervalMs;
    std::uint16_t checkTimes;  // repeated measurements
    std::uint8_t powerCheck;   // 0 or 1 each
    std::uint8_t evmCheck;
    std::uint8_t aclrCheck;
    std::uint8_t semCheck;
    std::uint8_t reserved10[6];
    std::uint16_t band;
    std::uint8_t reserved18[2];
    std::uint32_t ulFrequencyKhz;
    float power;
    std::uint32_t dlFrequencyKhz;
    float dlPowerDbm;
    std::uint8_t fdd;  // 0 for a TDD band
    std::uint8_t scsCode;
    std::uint8_t mcsMode;
    std::uint8_t reserved39;
    std::uint16_t bandwidthMhz;
    std::uint16_t rbOffset;
    std::uint16_t rbLength;
    std::uint8_t reserved46[6];
    std::uint8_t slotFormat;
    std::uint8_t reserved53[3];
};

// One NR repeat: power (dBm), EVM (%), the six ACLRs (dBc, as for LTE) and the SEM levels
// per segment a side (dBm).
struct S_NR_DPD_KPI_MEASUREMENT {
    double txPowerDbm;
    double evmPercent;
    double reserved16[5];
    double aclrDbc[6];
    double reserved104;
    double semLeftDbm[4];
    double semRightDbm[4];
    double reserved176[8];
};

struct S_NR_DPD_KPI_RESULT {
    std::uint16_t count;
    std::uint8_t reserved[6];
    S_NR_DPD_KPI_MEASUREMENT measurements[kDpdKpiMaxMeasurements];
};

struct S_CHECK_WAVEFORM_REQUEST {
    std::uint16_t band;
    std::uint8_t bandwidthCode;
    std::uint8_t scsIndex;
};
#pragma pack(pop)

// The chamber's start record: the lab configuration file, 1, the handle as context, its log
// sink and abort query (pointers: the size passed is its sizeof).
struct S_TEMP_CHAMBER_START_RECORD {
    const wchar_t* cfgPath;
    std::uint32_t enable;
    void* handle;
    int (*logSink)(void* handle, const char* format, va_list args);
    int (*abortQuery)(void* handle);
};

static_assert(sizeof(S_LTE_DPD_KPI_CONFIG) == 48, "the LTE KPI set-up is 48 bytes");
static_assert(offsetof(S_LTE_DPD_KPI_CONFIG, averageCount) == 12, "average at 12");
static_assert(offsetof(S_LTE_DPD_KPI_CONFIG, band) == 18, "band at 18");
static_assert(offsetof(S_LTE_DPD_KPI_CONFIG, bandwidthIndex) == 24, "bandwidths at 24");
static_assert(offsetof(S_LTE_DPD_KPI_CONFIG, rbLength) == 32, "RB lengths at 32");
static_assert(offsetof(S_LTE_DPD_KPI_CONFIG, dlFrequency100Khz) == 34, "downlink at 34");
static_assert(offsetof(S_LTE_DPD_KPI_CONFIG, power) == 40, "power at 40");
static_assert(offsetof(S_LTE_DPD_KPI_CONFIG, mcsMode) == 46, "MCS at 46");
static_assert(sizeof(S_LTE_DPD_KPI_MEASUREMENT) == 232, "an LTE KPI record is 232 bytes");
static_assert(offsetof(S_LTE_DPD_KPI_MEASUREMENT, semLeftDbm) == 8, "SEM left at 8");
static_assert(offsetof(S_LTE_DPD_KPI_MEASUREMENT, semRightDbm) == 40, "SEM right at 40");
static_assert(offsetof(S_LTE_DPD_KPI_MEASUREMENT, txPowerDbm) == 136, "power at 136");
static_assert(offsetof(S_LTE_DPD_KPI_MEASUREMENT, aclrDbc) == 144, "ACLR at 144");
static_assert(offsetof(S_LTE_DPD_KPI_MEASUREMENT, evmPercent) == 192, "EVM at 192");
static_assert(offsetof(S_LTE_DPD_KPI_RESULT, measurements) == 8, "records from 8");
static_assert(sizeof(S_NR_DPD_KPI_CONFIG) == 56, "the NR KPI set-up is 56 bytes");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, powerCheck) == 6, "checks from 6");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, band) == 16, "band at 16");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, ulFrequencyKhz) == 20, "uplink at 20");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, power) == 24, "power at 24");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, dlFrequencyKhz) == 28, "downlink at 28");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, dlPowerDbm) == 32, "downlink power at 32");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, fdd) == 36, "duplex at 36");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, bandwidthMhz) == 40, "bandwidth at 40");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, rbOffset) == 42, "RB offset at 42");
static_assert(offsetof(S_NR_DPD_KPI_CONFIG, slotFormat) == 52, "slot format at 52");
static_assert(sizeof(S_NR_DPD_KPI_MEASUREMENT) == 240, "an NR KPI record is 240 bytes");
static_assert(offsetof(S_NR_DPD_KPI_MEASUREMENT, evmPercent) == 8, "EVM at 8");
static_assert(offsetof(S_NR_DPD_KPI_MEASUREMENT, aclrDbc) == 56, "ACLR at 56");
static_assert(offsetof(S_NR_DPD_KPI_MEASUREMENT, semLeftDbm) == 112, "SEM left at 112");
static_assert(offsetof(S_NR_DPD_KPI_MEASUREMENT, semRightDbm) == 144, "SEM right at 144");
static_assert(offsetof(S_NR_DPD_KPI_RESULT, measurements) == 8, "records from 8");
static_assert(sizeof(S_CHECK_WAVEFORM_REQUEST) == 4, "the waveform check is 4 bytes");

}  // namespace QUORCalibrationLibrary
