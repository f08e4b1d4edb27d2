#pragma once
// The calibration modes of the WCDMA gain-step receiver and the arithmetic of its path-loss
// table, free of phone and instrument. The receiver has a high (HPM) and a low power mode
// (LPM) of six gain steps each; the item measures all six HPM steps and LPM G4 to G6. LPM G1
// to G3 are not measured: a step's LPM loss differs from its HPM loss by what the two modes
// differ at G4, so they follow from the HPM losses and that difference.

#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kWcdmaLnaCalModeCount = 9;  // WCDMA_LNA_CAL_MODE_NUM
inline constexpr uint32_t kWcdmaHighPowerMode = 0;
inline constexpr uint32_t kWcdmaLowPowerModeV2 = 1;
// The LPM step whose measured difference to HPM serves the unmeasured LPM steps.
inline constexpr uint32_t kWcdmaLpmReferenceStep = 3;  // G4

struct WcdmaLnaCalMode {
    const char* name;
    uint32_t powerMode;  // 0 HPM, 1 LPM
    uint32_t gainIndex;  // 0 to 5 for G1 to G6
};

inline constexpr WcdmaLnaCalMode kWcdmaLnaCalModes[kWcdmaLnaCalModeCount] = {
    {"HPM G1", 0, 0}, {"HPM G2", 0, 1}, {"HPM G3", 0, 2}, {"HPM G4", 0, 3}, {"HPM G5", 0, 4},
    {"HPM G6", 0, 5}, {"LPM G4", 1, 3}, {"LPM G5", 1, 4}, {"LPM G6", 1, 5},
};

// A loss the table's signed byte holds with a margin of one at each end (-127 to 126).
bool FitsGainStepLoss(int32_t quarterDb);

// The corrected loss (quarter dB) of a step: the phone reported `rssi` with `previous` in its
// table for a cell of `cellDbm`, so the entry moves by the difference between the level sent
// and the level reported; computed in floating point and truncated toward zero.
int32_t CorrectedGainStepLoss(double cellDbm, int32_t previous, int32_t rssi);

// An unmeasured LPM step's loss: its HPM loss plus the LPM-to-HPM difference at G4.
int32_t DerivedLpmLoss(int32_t hpmLoss, int32_t hpmReference, int32_t lpmReference);

}  // namespace QUORCalibrationLibrary
