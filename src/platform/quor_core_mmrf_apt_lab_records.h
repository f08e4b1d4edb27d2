#pragma once
// QuorCore: the APT PA setting of the older PA-bias lab items (the supply in 0.1 V, the level
// and the three PA-bias registers of one route and path) and its confirm. Byte-packed,
// little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct AptPaSettingRequest {
    uint16_t rat;  // 16: LTE
    uint8_t reserved0[2];
    uint16_t route;
    uint16_t kind;  // 3, as the phone's interface defines it
    uint8_t vpa100mV;
    uint8_t path;
    uint8_t reserved1[2];
    uint32_t powerLevel;  // 0-7
    uint16_t reserved2;
    uint16_t paBiasReg0;
    uint16_t reserved3;
    uint16_t paBiasReg1;
    uint16_t reserved4;
    uint16_t paBiasReg2;
};

// status: 0 success; 1-6 the settings the phone refused (AptPaSettingStatusName).
struct AptPaSettingConfirm {
    uint16_t reserved0;
    uint8_t reserved1[2];
    uint32_t reserved2;
    uint32_t status;
};
#pragma pack(pop)

static_assert(sizeof(AptPaSettingRequest) == 28, "the APT PA setting is 28 bytes");
static_assert(offsetof(AptPaSettingRequest, vpa100mV) == 8, "VPA at 8");
static_assert(offsetof(AptPaSettingRequest, powerLevel) == 12, "level at 12");
static_assert(offsetof(AptPaSettingRequest, paBiasReg0) == 18, "register 0 at 18");
static_assert(offsetof(AptPaSettingRequest, paBiasReg2) == 26, "register 2 at 26");
static_assert(sizeof(AptPaSettingConfirm) == 12, "the APT PA confirm is 12 bytes");
static_assert(offsetof(AptPaSettingConfirm, status) == 8, "status at 8");

// The name of a refusal status 1-6; nullptr for a status the phone counts as success.
inline const char* AptPaSettingStatusName(uint32_t status) {
    static const char* const kNames[] = {
        "SET_APT_BIAS_OK_VPA_INVALID",      "SET_APT_BIAS_INVALID_VPA_OK",
        "SET_APT_BIAS_INVALID_VPA_INVALID", "SET_APT_FE_ROUTE_INVALID",
        "SET_APT_MIPI_INDEX_INVALID",       "SET_APT_PA_MODE_INVALID"};
    return status >= 1 && status <= 6 ? kNames[status - 1] : nullptr;
}

// The ET PA-bias lab tuning's PA setting of one route and path: selector 1 sets the three
// PA-bias registers, selector 14 the supply voltages in millivolts (VAB min the same in all
// eight positions). Byte-packed, little-endian.
#pragma pack(push, 1)
struct EtPaParameterRecord {
    uint16_t band;
    uint16_t route;
    uint16_t path;
    uint16_t kind;  // 48, as the phone's interface defines it
    uint16_t selector;
    uint16_t paBiasReg[3];
    uint16_t vabMinMv[8];
    uint16_t vpaMaxMv;
    uint16_t vpaMinMv;
};
#pragma pack(pop)

inline constexpr uint16_t kEtPaSelectorBias = 1;
inline constexpr uint16_t kEtPaSelectorSupply = 14;

static_assert(sizeof(EtPaParameterRecord) == 36, "the ET PA parameter record is 36 bytes");
static_assert(offsetof(EtPaParameterRecord, selector) == 8, "selector at 8");
static_assert(offsetof(EtPaParameterRecord, paBiasReg) == 10, "registers at 10");
static_assert(offsetof(EtPaParameterRecord, vabMinMv) == 16, "VAB min at 16");
static_assert(offsetof(EtPaParameterRecord, vpaMaxMv) == 32, "VPA max at 32");
static_assert(offsetof(EtPaParameterRecord, vpaMinMv) == 34, "VPA min at 34");

}  // namespace QUORCalibrationLibrary
