#pragma once
// The instrument's NR FR1 list mode: the list command and its steps are the LTE list's
// (instrument_lte_sfft_list_records.h); an NR Tx step info reads its bytes 8, 9, 25 and 38 as
// the carrier-leakage check, the customisation band, the SCS and the TDD slot byte. Its list
// presetting and its result, one Tx step result per Tx step with the carrier leakage.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct NrSfftListPreSetting {  // 2 bytes
    uint8_t bandwidth;
    uint8_t triggerMode;  // 1 by the downlink
};

struct NrSfftListTxStepInfo {  // 52 bytes
    uint8_t checks[8];         // power, EVM, ACLR, SEM, OBW, flatness, gain error, phase error
    uint8_t carrierLeakageCheck;
    uint8_t customizationBand;
    uint16_t band;
    uint8_t duplexMode;
    uint8_t reserved13[3];
    uint32_t ulFrequencyKhz;
    uint32_t dlFrequencyKhz;
    uint8_t bandwidthMHz;
    uint8_t scs;
    uint8_t reserved26[2];
    float txPowerDbm;
    uint8_t mcsMode;
    uint8_t reserved33;
    int16_t rbOffset;
    uint16_t rbLength;
    uint8_t tddSlotConfig;
    uint8_t reserved39;
    float dlSyncPowerDbm;
    uint16_t offsetWidthMs;
    int8_t txCarkit;
    int8_t rxmCarkit;
    int8_t rxdCarkit;
    uint8_t reserved49[3];
};
#pragma pack(pop)
static_assert(sizeof(NrSfftListPreSetting) == 2, "the NR list presetting is 2 bytes");
static_assert(sizeof(NrSfftListTxStepInfo) == 52 && offsetof(NrSfftListTxStepInfo, band) == 10 &&
                  offsetof(NrSfftListTxStepInfo, scs) == 25 &&
                  offsetof(NrSfftListTxStepInfo, txPowerDbm) == 28 &&
                  offsetof(NrSfftListTxStepInfo, tddSlotConfig) == 38 &&
                  offsetof(NrSfftListTxStepInfo, dlSyncPowerDbm) == 40,
              "the NR list Tx step info is 52 bytes");

struct NrSfftListTxResult {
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
    double carrierLeakageDb;
    double obwMHz;
};
static_assert(sizeof(NrSfftListTxResult) == 296 && offsetof(NrSfftListTxResult, aclrDb) == 96 &&
                  offsetof(NrSfftListTxResult, semPeakDbm) == 152 &&
                  offsetof(NrSfftListTxResult, carrierLeakageDb) == 280 &&
                  offsetof(NrSfftListTxResult, obwMHz) == 288,
              "the NR list Tx step result is 296 bytes");

struct NrSfftListResult {
    uint32_t stepCount;
    NrSfftListTxResult* steps;  // the caller's array, one per Tx step of the list
};

}  // namespace QUORCalibrationLibrary
