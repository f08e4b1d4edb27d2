#pragma once
// CWcdmaAgcRxdV3Class: the diversity path of a V3 phone calibrated alone through the
// instrument's diversity port, for the RxD run of "RXD Two Port". It runs the V3 item's modes
// with the RxD instrument calls (each band's diversity port with its own cable loss), measures
// and corrects only the diversity block, derives its LPM gains 0 to 2 from gain 4 (M5), checks
// only the diversity path and loads and writes only the diversity blocks (the main block is
// read for its segments alone). A band without a diversity path is measured into nothing.

#include <cstdint>

#include "items/wcdma/wcdma_agc_rxd_part.h"
#include "items/wcdma/wcdma_agc_v3_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaAgcRxdV3Class : public WcdmaAgcRxdPart<CWcdmaAgcV3Class> {
  public:
    CWcdmaAgcRxdV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcRxdV3Class() override;

    const char* GetClassName() const override { return "CWcdmaAgcRxdV3Class"; }
    const WcdmaAgcV3Lines& V3Lines() const override { return kWcdmaAgcRxdV3V3Lines; }

    void StartCheck() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void StartLnaCalibration(uint32_t band) override;

  protected:
    bool CalibratesMainPath() const override { return false; }
    bool CalibratesDiversityPath(uint32_t band) const override;
    void EvaluateUnmeasured(uint32_t band, uint32_t segments, bool rxd) override;
    double RxdCellPower(uint32_t band, uint32_t mode) override;
    const WcdmaAgcRxdLines& RxdLines() const override { return kWcdmaAgcRxdV3Lines; }
};

}  // namespace QUORCalibrationLibrary
