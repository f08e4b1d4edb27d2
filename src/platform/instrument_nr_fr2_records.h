#pragma once
// The NR FR2 traditional non-signalling test of the instrument: the 56-byte Tx step set-up
// and the 232-byte Tx fetch result.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct NrFr2TradTxStepConfig {
    uint32_t txTestMode;  // 1 for a two-combine step
    uint32_t fetchId;
    uint16_t band;
    uint8_t reserved10[2];
    uint32_t ulFrequencyKhz;  // the IF in AIF-only mode
    float targetPowerDbm;
    uint32_t dlSyncFrequencyKhz;
    float dlSyncPowerDbm;
    uint8_t duplexMode;
    uint8_t scs;
    uint8_t mcsMode;
    uint8_t reserved31;
    uint16_t bandwidthMhz;
    uint16_t rbOffset;
    uint16_t rbLength;
    uint8_t tddSlotConfig;
    uint8_t dmrsAntennaPort;
    uint8_t tone;
    uint8_t reserved41[3];
    uint8_t checks[9];  // power, EVM, ACLR, SEM, flatness, gain error, phase error, leakage, IQ
    uint8_t reserved53[3];
};

struct NrFr2TradTxResult {
    double txPowerDbm;
    double dataEvmPct;
    double dmrsEvmPct;
    double frequencyErrorPpm;
    double iqOffsetDb;
    double magnitudeErrorPct;
    double phaseErrorDeg;
    uint8_t iqImbalanceNotAvailable;
    uint8_t reserved57[7];
    double iqImbalanceGainDb;
    double iqImbalancePhaseDeg;
    double dcLeakageDb;
    uint8_t loLeakageNotAvailable;
    uint8_t reserved89[7];
    double loLeakageDb;
    uint8_t flatnessTested[4];  // RP1, RP2, RP12, RP21
    uint8_t reserved108[4];
    double flatnessDb[4];
    double aclrLowerDb;
    double aclrUpperDb;
    double semLowerPeakDbm[2];
    double semUpperPeakDbm[2];
    double semLowerDeltaDb[2];
    double semUpperDeltaDb[2];
    uint8_t reserved224[8];
};

// The downlink of an Rx step, or of the training before a Tx step.
struct NrFr2TradRxStepConfig {
    uint16_t band;
    uint8_t duplexMode;
    uint8_t scs;
    uint8_t mcsMode;
    uint8_t reserved5;
    uint16_t bandwidthMhz;
    uint32_t dlFrequencyKhz;  // the IF in AIF-only mode
    float dlSyncPowerDbm;
    uint8_t reserved16[8];
};
#pragma pack(pop)

static_assert(sizeof(NrFr2TradTxStepConfig) == 56, "NR FR2 Tx step set-up");
static_assert(offsetof(NrFr2TradTxStepConfig, checks) == 44, "NR FR2 Tx step checks");
static_assert(sizeof(NrFr2TradTxResult) == 232, "NR FR2 Tx result");
static_assert(sizeof(NrFr2TradRxStepConfig) == 24, "NR FR2 Rx step set-up");
static_assert(offsetof(NrFr2TradTxResult, iqImbalanceGainDb) == 64, "IQ imbalance");
static_assert(offsetof(NrFr2TradTxResult, loLeakageDb) == 96, "LO leakage");
static_assert(offsetof(NrFr2TradTxResult, aclrLowerDb) == 144, "ACLR");
static_assert(offsetof(NrFr2TradTxResult, semUpperDeltaDb) == 208, "SEM deltas");

// The pre-setting of the traditional test: phase tracking on or off and the UE power class.
#pragma pack(push, 1)
struct NrFr2TradPreSetting {
    uint8_t phaseTracking;
    uint8_t uePowerClass;
};
#pragma pack(pop)
static_assert(sizeof(NrFr2TradPreSetting) == 2, "NR FR2 traditional pre-setting");

}  // namespace QUORCalibrationLibrary
