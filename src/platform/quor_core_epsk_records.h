#pragma once
// The EPSK Tx power tables in the layouts the phone's commands take them: the per-band ramp
// table (the compose input of the EPSK ramp-table records and the record the phone fills with
// its sub-band detector reports), the PA Vbias table and the closed-loop TXPC record, with the
// detector confirm. Little-endian and packed; the sizes are the phone's.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kEpskLevelCount = 16;
inline constexpr size_t kEpskSubbandEntries = 12;
inline constexpr size_t kEpskBatteryCompensationCount = 9;
inline constexpr size_t kTxpcBandCount = 5;
inline constexpr size_t kTxpcTemperaturePoints = 8;
// A maximum ARFCN of this value marks an unused sub-band entry.
inline constexpr int16_t kEpskSubbandUnused = -1;

#pragma pack(push, 1)
struct EpskRampProfile {
    uint8_t rampUp[16];
    uint8_t rampDown[16];
};

struct EpskSubband {
    int16_t maxArfcn;
    int16_t midLevel;
    int16_t highWeight;
    int16_t lowWeight;
};

struct EpskRampTable {
    uint32_t header;  // bits 0-7 the first PCL; composed: DC offset 8-17, interslot DAC 18-25
    uint16_t powerLevel[kEpskLevelCount];
    EpskRampProfile profile[kEpskLevelCount];
    EpskSubband subband[kEpskSubbandEntries];
    uint16_t batteryCompensation[kEpskBatteryCompensationCount];
    int16_t txAfcDacOffset;
};

struct PaVbiasEntry8 {
    int16_t pcl;  // -1: empty
    uint8_t vbias;
    uint8_t reserved;
};

struct PaVbiasEntry16 {
    int16_t pcl;  // -1: empty
    uint8_t vbias;
    uint8_t reserved;
    int16_t gain;  // 1/32 dB
};

// Bands GSM850 to PCS1900 in order.
struct PaVbiasTable {
    PaVbiasEntry8 eight[4][8];
    PaVbiasEntry16 sixteen[4][16];
};

struct ClosedLoopTxpcTable {
    uint8_t is_calibrated;  // 0 not calibrated, 1 open-loop TXPC, 2 closed-loop calibrated
    uint8_t reserved;
    uint16_t pdValue[kTxpcBandCount][kEpskLevelCount];
    int16_t referenceTemperature;
    uint16_t temperatureCompensation[kTxpcBandCount][kTxpcTemperaturePoints];
};

// The four inter-slot ramps of a band: GMSK to GMSK, GMSK to EPSK, EPSK to GMSK, EPSK to EPSK.
struct EpskInterSlotRamp {
    uint8_t ramp[4][16];
};

// The phone's detector readings of every band and EPSK level.
struct RfTxpcDetectorValueEpskCnf {
    uint8_t reserved[2];
    uint16_t pdValue[kTxpcBandCount][kEpskLevelCount];
};
// The GMSK detector confirm has the same layout.
using RfTxpcDetectorValueGmskCnf = RfTxpcDetectorValueEpskCnf;
#pragma pack(pop)

static_assert(offsetof(EpskRampTable, powerLevel) == 4, "EPSK power levels at 4");
static_assert(offsetof(EpskRampTable, profile) == 36, "EPSK ramp profiles at 36");
static_assert(offsetof(EpskRampTable, subband) == 548, "EPSK sub-bands at 548");
static_assert(offsetof(EpskRampTable, batteryCompensation) == 644, "battery compensation at 644");
static_assert(offsetof(EpskRampTable, txAfcDacOffset) == 662, "TX AFC DAC offset at 662");
static_assert(sizeof(EpskRampTable) == 664, "EPSK ramp table");
static_assert(sizeof(PaVbiasTable) == 512, "PA Vbias table");
static_assert(offsetof(ClosedLoopTxpcTable, pdValue) == 2, "PD values at 2");
static_assert(offsetof(ClosedLoopTxpcTable, referenceTemperature) == 162, "reference at 162");
static_assert(offsetof(ClosedLoopTxpcTable, temperatureCompensation) == 164, "curves at 164");
static_assert(sizeof(ClosedLoopTxpcTable) == 244, "closed-loop TXPC table");
static_assert(sizeof(RfTxpcDetectorValueEpskCnf) == 162, "detector confirm");
static_assert(sizeof(EpskInterSlotRamp) == 64, "inter-slot ramp");

}  // namespace QUORCalibrationLibrary
