#pragma once
// The limits one calibration unit's results are checked against: a Tx range per Tx, Tx
// multi-coupler and TAS Tx unit, and path-loss lists (one entry per frequency index, dB) per
// Rx unit. The delegator builds them from the CFG file.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kTxCheckPaModes = 3;
inline constexpr const char* kTxCheckPaModeNames[kTxCheckPaModes] = {"PA_HIGH", "PA_MID", "PA_LOW"};

struct FhcTxCheckCriteria {
    uint16_t band = 0;
    uint16_t calIdx = 0;
    std::vector<uint16_t> paGainMax;  // by PA mode, 1/32 dB
    std::vector<uint16_t> paGainMin;
    int16_t midbandLossMax = 0;  // 1/32 dB
    int16_t midbandLossMin = 0;
    double subbandGainMax = 0.0;  // dB
    double subbandGainMin = 0.0;
    double subbandLossMax = 0.0;
    double subbandLossMin = 0.0;
    double pwrDiffMax = 0.0;
    double pwrDiffMin = 0.0;
};

// Rx: the main path (path 0), Rxd: the diversity path (path 1).
struct FhcRxCheckCriteria {
    uint16_t calIdx = 0;
    std::vector<float> rxMaxLoss;
    std::vector<float> rxMinLoss;
    std::vector<float> rxdMaxLoss;
    std::vector<float> rxdMinLoss;
    std::vector<float> gbgRxMaxLoss;
    std::vector<float> gbgRxMinLoss;
    std::vector<float> gbgRxdMaxLoss;
    std::vector<float> gbgRxdMinLoss;
};

}  // namespace QUORCalibrationLibrary
