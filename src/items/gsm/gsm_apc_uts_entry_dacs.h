#pragma once
// The Tx power item's side of an uplink plan entry's evaluation: its DAC curve fit and level
// DAC calculation, its error status and its log.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "items/base/gsm/gsm_apc_interface.h"
#include "items/gsm/gge_uts_plan_evaluation.h"

namespace QUORCalibrationLibrary {

class GsmApcUtsEntryDacs final : public IUtsEntryDacs {
  public:
    explicit GsmApcUtsEntryDacs(IGsmApcInterface& item) : m_item(item) {}
    // A step run each time the level DACs are about to be calculated (after a fit).
    void SetBeforeCalculation(std::function<void()> step) { m_beforeCalculation = std::move(step); }

    bool FitDacCurve(const double* powers, const uint16_t* dacs, int16_t count, double upperPower,
                     double lowerPower, double** secondDerivatives, double** fittedPowers,
                     uint16_t** fittedDacs, int32_t* fitted) override;
    // At the band's C0, whose sub-band weights the item's calculation applies.
    void CalculateLevelDacs(uint32_t band, GsmTxBandBlock* block, const double* powers,
                            const int16_t* dacs, int16_t count, const UtsLevelRange& levels,
                            const double* secondDerivatives, uint8_t mathMode) override;
    CQuorErrorStatus& Status() override { return m_item.ErrorStatus(); }

  private:
    IGsmApcInterface& m_item;
    std::function<void()> m_beforeCalculation;
};

}  // namespace QUORCalibrationLibrary
