#pragma once
// The GSM baseband Tx I/Q records: the phone's NVRAM parameter structure, its run-time
// baseband Tx configuration, its GSM capability answer with the EPSK bit, and the
// instrument's Tx I/Q set-up and result. Little-endian and packed; the sizes are the
// phone's and the instrument library's.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

// The NVRAM structure of record "NVRAM_EF_L1_TXIQ_LID": low band, battery figures, high
// band, phase selects. A calibrated record holds 0xBF in bbtx_isCalibrated; coarse offsets
// are -1 (0xFF), 0 or 1.
struct BBTXParameters {
    std::uint8_t bbtx_common_mode_voltage;
    std::uint8_t bbtx_gain;
    std::uint8_t bbtx_calrcsel;
    std::int8_t bbtx_trimI;
    std::int8_t bbtx_trimQ;
    std::int8_t bbtx_dccoarseI;
    std::int8_t bbtx_dccoarseQ;
    std::int8_t bbtx_offsetI;
    std::int8_t bbtx_offsetQ;
    std::uint8_t bbtx_isCalibrated;
    std::uint8_t reserved0[2];
    std::uint32_t apc_bat_low_voltage;
    std::uint32_t apc_bat_high_voltage;
    std::uint32_t apc_bat_low_temperature;
    std::uint32_t apc_bat_high_temperature;
    std::uint8_t bbtx_common_mode_voltage_h;
    std::uint8_t bbtx_gain_h;
    std::uint8_t bbtx_calrcsel_h;
    std::int8_t bbtx_trimI_h;
    std::int8_t bbtx_trimQ_h;
    std::int8_t bbtx_dccoarseI_h;
    std::int8_t bbtx_dccoarseQ_h;
    std::int8_t bbtx_offsetI_h;
    std::int8_t bbtx_offsetQ_h;
    std::int8_t bbtx_phsel;
    std::int8_t bbtx_phsel_h;
    std::uint8_t reserved1;
};

// What the baseband Tx configuration commands carry. The first-generation command uses bytes
// 0-3, the second generation 0-8, the third 0-9, later ones the whole record; the bytes
// marked pass-through are returned to the phone as it gave them.
struct BbTxConfigRecord {
    std::int8_t trimI;
    std::int8_t trimQ;
    std::int8_t offsetI;
    std::int8_t offsetQ;
    std::uint8_t passThrough0[2];
    std::uint8_t commonModeVoltage;
    std::uint8_t gain;
    std::uint8_t calrcsel;
    std::int8_t phaseSelect;
    std::uint8_t passThrough1[2];
};

// The GSM capability answer of the first extended query; bit 3 of byte 0: EPSK Tx.
struct RfMsCapabilityExCnf {
    std::uint8_t flags;
    std::uint8_t reserved[15];
};
inline constexpr std::uint8_t kMsCapabilityExEpsk = 1u << 3;

// The instrument's Tx I/Q set-up, given to its presetting, iteration and fetch calls.
struct S_GGE_TXIQ_SETTING {
    std::int32_t band;
    std::int32_t arfcn;
    std::int32_t pcl;
    std::int32_t tsc;
    std::int32_t mcs;
    std::int32_t epsk;
    std::int32_t mode;  // always 5
    std::int32_t measurementCount;
};

// Side-band suppression and origin-offset suppression in dB; 1.0e7 in both: no result.
struct S_GGE_TXIQ_RESULT {
    double sbsDb;
    double oosDb;
};
inline constexpr double kGgeTxIqNoResult = 1.0e7;

#pragma pack(pop)

static_assert(sizeof(BBTXParameters) == 40, "BB TX parameters are 40 bytes");
static_assert(offsetof(BBTXParameters, apc_bat_low_voltage) == 12, "battery figures at 12");
static_assert(offsetof(BBTXParameters, bbtx_common_mode_voltage_h) == 28, "high band at 28");
static_assert(offsetof(BBTXParameters, bbtx_phsel) == 37, "phase select at 37");
static_assert(sizeof(BbTxConfigRecord) == 12, "BB TX configuration is 12 bytes");
static_assert(offsetof(BbTxConfigRecord, phaseSelect) == 9, "phase select at 9");
static_assert(sizeof(S_GGE_TXIQ_SETTING) == 32, "Tx IQ set-up is 32 bytes");
static_assert(sizeof(S_GGE_TXIQ_RESULT) == 16, "Tx IQ result is two doubles");

}  // namespace QUORCalibrationLibrary
