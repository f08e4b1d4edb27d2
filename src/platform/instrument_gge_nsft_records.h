#pragma once
// The GSM/EDGE non-signalling test of the instrument: the test case it sets up (cell powers,
// channels, PCL), the GMSK and EDGE results of one step and the BER result.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kGgeOrfsModulationOffsets = 22;
inline constexpr std::size_t kGgeOrfsSwitchingOffsets = 8;

#pragma pack(push, 1)
struct GgeNsftTestConfig {
    int32_t band;
    uint8_t reserved4[4];
    double bchPowerDbm;
    double tchReductionDb;  // BCH cell power - TCH cell power
    int32_t bchArfcn;
    int32_t tchArfcn;
    int32_t pcl;
    int32_t timeslot;
    int32_t tsc;
    int32_t mode;
};

// One GMSK step: PVT at 0 (1 = the burst fails the mask), power, frequency and phase errors,
// the modulation spectrum relative to the reference power and the switching spectrum (dBm).
struct GgeNsftTxResult {
    uint8_t pvtFailed;
    uint8_t reserved1[7];
    double powerDbm;
    uint8_t reserved16[16];
    double frequencyErrorHz;
    uint8_t reserved40[16];
    double phaseErrorPeakDeg;
    uint8_t reserved64[24];
    double phaseErrorRmsDeg;
    double modulationSpectrumDb[kGgeOrfsModulationOffsets];
    uint8_t reserved272[176];
    double switchingSpectrumDbm[kGgeOrfsSwitchingOffsets];
    double referencePowerDbm;
};

// One EDGE step: PVT at 0 (1 fails, -1 not measured), power, the 8PSK modulation figures and
// the spectrum as in the GMSK result.
struct EdgeNsftStepResult {
    int8_t pvtFlag;
    uint8_t reserved1[7];
    double powerDbm;
    double evm95Pct;
    uint8_t reserved24[16];
    double evmPeakPct;
    double evmRmsPct;
    double magnitudeErrorPeakPct;
    double magnitudeErrorRmsPct;
    uint8_t reserved72[8];
    double phaseErrorPeakDeg;
    double phaseErrorRmsDeg;
    uint8_t reserved96[8];
    double originOffsetDb;
    uint8_t reserved112[40];
    double modulationSpectrumDb[kGgeOrfsModulationOffsets];
    uint8_t reserved328[176];
    double switchingSpectrumDbm[kGgeOrfsSwitchingOffsets];
    double referencePowerDbm;
};

struct GgeNsftBerResult {
    uint8_t reserved0[16];
    double berPct;
    uint8_t reserved24[24];
};
#pragma pack(pop)
static_assert(sizeof(GgeNsftTestConfig) == 48 && offsetof(GgeNsftTestConfig, bchPowerDbm) == 8 &&
                  offsetof(GgeNsftTestConfig, bchArfcn) == 24 &&
                  offsetof(GgeNsftTestConfig, mode) == 44,
              "the GGE NSFT test case");
static_assert(sizeof(GgeNsftTxResult) == 520 && offsetof(GgeNsftTxResult, powerDbm) == 8 &&
                  offsetof(GgeNsftTxResult, frequencyErrorHz) == 32 &&
                  offsetof(GgeNsftTxResult, phaseErrorPeakDeg) == 56 &&
                  offsetof(GgeNsftTxResult, phaseErrorRmsDeg) == 88 &&
                  offsetof(GgeNsftTxResult, modulationSpectrumDb) == 96 &&
                  offsetof(GgeNsftTxResult, switchingSpectrumDbm) == 448 &&
                  offsetof(GgeNsftTxResult, referencePowerDbm) == 512,
              "the GGE NSFT Tx result is 520 bytes");
static_assert(sizeof(EdgeNsftStepResult) == 576 && offsetof(EdgeNsftStepResult, evm95Pct) == 16 &&
                  offsetof(EdgeNsftStepResult, evmPeakPct) == 40 &&
                  offsetof(EdgeNsftStepResult, evmRmsPct) == 48 &&
                  offsetof(EdgeNsftStepResult, magnitudeErrorPeakPct) == 56 &&
                  offsetof(EdgeNsftStepResult, magnitudeErrorRmsPct) == 64 &&
                  offsetof(EdgeNsftStepResult, phaseErrorPeakDeg) == 80 &&
                  offsetof(EdgeNsftStepResult, phaseErrorRmsDeg) == 88 &&
                  offsetof(EdgeNsftStepResult, originOffsetDb) == 104 &&
                  offsetof(EdgeNsftStepResult, modulationSpectrumDb) == 152 &&
                  offsetof(EdgeNsftStepResult, switchingSpectrumDbm) == 504 &&
                  offsetof(EdgeNsftStepResult, referencePowerDbm) == 568,
              "the EDGE NSFT step result is 576 bytes");
static_assert(sizeof(GgeNsftBerResult) == 48 && offsetof(GgeNsftBerResult, berPct) == 16,
              "the GGE NSFT BER result is 48 bytes");

}  // namespace QUORCalibrationLibrary
