#pragma once
// The NR FR2 list mode of the instrument: the 2-byte presetting, the list of steps (a type, a
// width and the step's set-up: the 56-byte Tx set-up of the traditional test, a 24-byte Rx
// set-up or a frequency), the results of its Tx steps and the OTA loss entries. The list and
// its steps carry native pointers, on the 64-bit bench the typed form of the 32-bit records.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_nr_fr2_records.h"

namespace QUORCalibrationLibrary {

enum NrFr2ListStepType : uint32_t {
    kFr2ListWait = 0,
    kFr2ListUplinkSync = 1,    // NrFr2TradTxStepConfig
    kFr2ListDownlinkSync = 2,  // NrFr2ListRxConfig
    kFr2ListSfftTx = 3,        // NrFr2TradTxStepConfig
    kFr2ListSfftRxRssi = 4,    // NrFr2ListRxConfig
    kFr2ListSfftRxSens = 5,    // NrFr2ListRxConfig
    kFr2ListFreqChange = 6,    // NrFr2ListFrequency
    kFr2ListSwitchPort = 7,
    kFr2ListTxStart = 8,  // NrFr2TradTxStepConfig
    kFr2ListTxStop = 9,
};

#pragma pack(push, 1)
struct NrFr2ListPreSetting {
    uint8_t enablePhaseTracking;
    uint8_t uePowerClass;
};
struct NrFr2ListRxConfig {
    uint16_t band;
    uint8_t duplexMode;
    uint8_t scs;
    uint8_t mcsMode;
    uint8_t reserved5;
    uint16_t bandwidthMhz;
    uint32_t dlFrequencyKhz;  // the IF in AIF-only mode
    float dlSyncPowerDbm;
    uint8_t syncMode;  // 1: a tone at the offset above the carrier
    uint8_t reserved17[3];
    uint32_t toneOffsetKhz;
};
struct NrFr2ListFrequency {
    uint32_t frequencyKhz;
};
struct NrFr2OtaPortSetting {
    uint16_t rfBand;
    uint16_t headIdx;
    uint8_t polarIdx;
    uint8_t reserved5[3];
    int32_t portType;  // 0 uplink, 1 downlink
};
#pragma pack(pop)

// One Tx step's result: the traditional fetch's figures, with a field before the ACLR.
struct NrFr2ListTxResult {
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
    uint8_t rippleMeasured[4];  // RP1, RP2, RP12, RP21
    uint8_t reserved108[4];
    double flatnessDb[4];
    double notJudged144;
    double aclrLowerDb;
    double aclrUpperDb;
    double semLowerPeakDbm[2];
    double semUpperPeakDbm[2];
    double semLowerDeltaDb[2];
    double semUpperDeltaDb[2];
};

struct NrFr2ListStep {
    uint32_t stepType;
    float stepWidthMs;
    const void* stepInfo;
};
struct NrFr2InstList {
    uint32_t stepCount;
    const NrFr2ListStep* steps;
};
struct NrFr2ListResults {
    uint32_t count;
    NrFr2ListTxResult* results;  // one per Tx step, the caller's
};

static_assert(sizeof(NrFr2ListRxConfig) == 24 && offsetof(NrFr2ListRxConfig, toneOffsetKhz) == 20,
              "NR FR2 list Rx set-up");
static_assert(sizeof(NrFr2OtaPortSetting) == 12, "NR FR2 OTA port setting");
static_assert(sizeof(NrFr2ListTxResult) == 232 && offsetof(NrFr2ListTxResult, flatnessDb) == 112 &&
                  offsetof(NrFr2ListTxResult, aclrLowerDb) == 152 &&
                  offsetof(NrFr2ListTxResult, semUpperDeltaDb) == 216,
              "NR FR2 list Tx result");

}  // namespace QUORCalibrationLibrary
