#pragma once
// The instrument's LTE list mode: its specific settings (the limits a list must keep), the list
// command of steps (each a kind, a width and a Tx or Rx step info) and the list result, one Tx
// step result per Tx step of the list. The records carry pointers, which widen on 64-bit.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct LteNsftSpecificSettings {
    uint32_t maxTotalSteps;
    uint32_t maxRxSteps;
    uint32_t maxTxSteps;
    // Whether a plan's route changes count as steps: each route once (A), or when A is clear
    // the route gaps (B); and whether a plan keeps to one duplex kind.
    uint8_t routeOverheadA;
    uint8_t routeOverheadB;
    uint8_t duplexChange;
    uint8_t reserved15;
    uint32_t maxTotalTimeMs;
    uint8_t reserved20;
    // By bandwidth 1.4, 3 and 5 (one byte), 10, 15, 20 MHz.
    uint8_t fddStepWidthMs[5];
    uint8_t tddStepWidthMs[5];
    uint8_t fddToTddSwitchMs;
    uint8_t fddFrequencySwitchMs;
    uint8_t tddFrequencySwitchMs;
    uint8_t fddBandSwitchMs;
    uint8_t tddBandSwitchMs;
    uint16_t fddDownlinkSyncMs;
    uint16_t tddDownlinkSyncMs;
    uint8_t listMode;
    uint8_t mcsCheckBypass;      // one band may mix modulations
    uint8_t combine;             // test cases may share a plan
    uint8_t waveformPreference;  // 1: the instrument prefers waveform type 1
    uint8_t broadcastSupported;
    uint8_t waveformChangeSupported;
    uint8_t reserved46[2];
};
static_assert(sizeof(LteNsftSpecificSettings) == 48 &&
                  offsetof(LteNsftSpecificSettings, maxTotalTimeMs) == 16 &&
                  offsetof(LteNsftSpecificSettings, duplexChange) == 14 &&
                  offsetof(LteNsftSpecificSettings, fddStepWidthMs) == 21 &&
                  offsetof(LteNsftSpecificSettings, tddStepWidthMs) == 26 &&
                  offsetof(LteNsftSpecificSettings, fddToTddSwitchMs) == 31 &&
                  offsetof(LteNsftSpecificSettings, fddDownlinkSyncMs) == 36 &&
                  offsetof(LteNsftSpecificSettings, listMode) == 40 &&
                  offsetof(LteNsftSpecificSettings, combine) == 42 &&
                  offsetof(LteNsftSpecificSettings, broadcastSupported) == 44,
              "the LTE NSFT specific settings are 48 bytes");

// The list-mode presetting (7 bytes): which duplex kinds the run's cases hold and the cells.
#pragma pack(push, 1)
struct LteNsftListPreSetting {
    uint8_t mode;         // 1
    uint8_t settingType;  // 0
    uint8_t bandwidth;    // 2
    uint8_t fddBandsInTestCases;
    uint8_t tddBandsInTestCases;
    uint8_t fddPhyCellId;  // 3
    uint8_t tddPhyCellId;  // 0
};
#pragma pack(pop)
static_assert(sizeof(LteNsftListPreSetting) == 7, "the LTE list presetting is 7 bytes");

// Instrument list step kinds.
inline constexpr uint32_t kInstListWait = 0;
inline constexpr uint32_t kInstListSfftTx = 3;
inline constexpr uint32_t kInstListSfftRxRssi = 4;
inline constexpr uint32_t kInstListSfftRxSens = 5;
inline constexpr uint32_t kInstListFreqChange = 6;
inline constexpr uint32_t kInstListTxStart = 8;
inline constexpr uint32_t kInstListTxStop = 9;
inline constexpr uint32_t kInstListStop = 10;
inline constexpr uint32_t kInstListTriggerByRx = 11;
inline constexpr uint32_t kInstListRxOff = 12;
inline constexpr uint32_t kInstListRxSens4Tone = 13;

#pragma pack(push, 1)
struct SfftListTxStepInfo {
    uint8_t checks[8];  // power, EVM, ACLR, SEM, OBW, flatness, gain error, phase error
    uint8_t customizationBand;
    uint8_t reserved9;
    uint16_t band;
    uint8_t duplexMode;
    uint8_t reserved13[3];
    uint32_t ulFrequencyKhz;
    uint32_t dlFrequencyKhz;
    uint8_t bandwidth;
    uint8_t reserved25[3];
    float txPowerDbm;
    uint8_t mcsMode;
    uint8_t reserved33;
    int16_t rbOffset;
    uint16_t rbLength;
    uint8_t reserved38[2];
    float dlSyncPowerDbm;
    uint16_t offsetWidthMs;
    int8_t txCarkit;
    int8_t rxmCarkit;
    int8_t rxdCarkit;
    uint8_t reserved49[3];
};

struct SfftListRxStepInfo {
    uint8_t isRxSnr;
    uint8_t reserved1;
    uint16_t band;
    uint8_t duplexMode;
    uint8_t reserved5[3];
    uint32_t ulFrequencyKhz;
    uint32_t dlFrequencyKhz;
    uint8_t bandwidth;
    uint8_t scs;
    uint8_t reserved18[2];
    float rxPowerDbm;
    int8_t txCarkit;
    int8_t rxmCarkit;
    int8_t rxdCarkit;
    uint8_t reserved27;
    uint32_t handleCount;
    uint32_t handles[32];
};
#pragma pack(pop)
static_assert(sizeof(SfftListTxStepInfo) == 52 && offsetof(SfftListTxStepInfo, band) == 10 &&
                  offsetof(SfftListTxStepInfo, ulFrequencyKhz) == 16 &&
                  offsetof(SfftListTxStepInfo, txPowerDbm) == 28 &&
                  offsetof(SfftListTxStepInfo, rbOffset) == 34 &&
                  offsetof(SfftListTxStepInfo, dlSyncPowerDbm) == 40 &&
                  offsetof(SfftListTxStepInfo, txCarkit) == 46,
              "the list Tx step info is 52 bytes");
static_assert(sizeof(SfftListRxStepInfo) == 160 && offsetof(SfftListRxStepInfo, rxPowerDbm) == 20 &&
                  offsetof(SfftListRxStepInfo, handles) == 32,
              "the list Rx step info is 160 bytes");

struct SfftListStepCmd {
    uint32_t stepType;
    uint16_t stepWidthMs;
    uint8_t reserved6[6];
    void* stepInfo;  // SfftListTxStepInfo, SfftListRxStepInfo or null, by the kind
};

struct SfftListCmd {
    uint8_t isBift;
    uint8_t isEnableOtfc;
    uint8_t isSwitchTxPort;
    uint8_t isSwitchRxmPort;
    uint8_t isSwitchRxdPort;
    uint8_t triggerMode;  // 0 Tx, 1 Rx
    uint8_t reserved6[2];
    uint32_t stepCount;
    SfftListStepCmd* stepCmd;
};

struct LteSfftListTxResult {
    double powerDbm;
    double evmPct;
    double frequencyErrorPpm;
    double magnitudeErrorPct;
    double phaseErrorDeg;
    double iqOffsetDb;
    uint8_t rippleFailed[4];
    uint8_t reserved52[4];
    double rippleDb[4];
    double unused88;
    double aclrDb[6];
    uint8_t unused144;
    uint8_t reserved145[7];
    double semPeakDbm[8];  // lower 1-4, upper 1-4
    double semDeltaDb[8];
    double obwMHz;
};
static_assert(sizeof(LteSfftListTxResult) == 288 &&
                  offsetof(LteSfftListTxResult, rippleFailed) == 48 &&
                  offsetof(LteSfftListTxResult, rippleDb) == 56 &&
                  offsetof(LteSfftListTxResult, aclrDb) == 96 &&
                  offsetof(LteSfftListTxResult, semPeakDbm) == 152 &&
                  offsetof(LteSfftListTxResult, semDeltaDb) == 216 &&
                  offsetof(LteSfftListTxResult, obwMHz) == 280,
              "the LTE list Tx step result is 288 bytes");

struct LteSfftListResult {
    uint32_t stepCount;
    LteSfftListTxResult* steps;  // the caller's array, one per Tx step of the list
};

}  // namespace QUORCalibrationLibrary
