#pragma once
// CMmrfEtLabTuningDelayV7: finds, per chosen route, front-end bandwidth, RB case, sub-band and
// LUT of one RAT, the ET path delay with the lowest adjacent-channel leakage, and reports it
// beside the initial delay of the INI file. The phone's ET calibration runs first (type 3),
// then a coarse pre-search when fast search is on, then the fine search; the run ends with
// the lab tool usage.

#include <cstdint>

#include "lab/et_lab/mmrf_et_lab_common_v7.h"

namespace QUORCalibrationLibrary {

class CMmrfEtLabTuningDelayV7 : public CMmrfEtLabCommonV7 {
  public:
    // `ratField` 16 (LTE) or 32 (NR); any other field is refused with 3000.
    CMmrfEtLabTuningDelayV7(IItemHandle* owner, uint32_t handleId, uint16_t ratField);

    const char* GetClassName() const override { return "CMmrfEtLabTuningDelayV7"; }
    void ParseCalibrationConfig() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;
    // The base rule, with band 79's front-end bandwidth one class higher.
    bool IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) override;
    uint16_t GetEtCalibrationType() override { return 3; }
};

}  // namespace QUORCalibrationLibrary
