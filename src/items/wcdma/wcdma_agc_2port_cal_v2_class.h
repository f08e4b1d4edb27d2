#pragma once
// CWcdmaAgc2PortCalV2Class: the diversity path of a gain-step (V2) phone calibrated alone
// through the instrument's diversity port, for the RxD run of "RXD Two Port". It measures
// the nine calibration modes with the RxD instrument calls, corrects, checks and writes only
// the diversity table; the main-path record is read from the initial values only for its
// channel list. LPM G1 to G3 of the diversity path keep their initial values. A band without
// a diversity path is skipped (its diversity report would mean nothing), and each band's
// diversity port is switched with its own cable loss.

#include <cstdint>

#include "items/wcdma/wcdma_agc_rxd_part.h"
#include "items/wcdma/wcdma_agc_v2_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaAgc2PortCalV2Class : public WcdmaAgcRxdPart<CWcdmaAgcV2Class> {
  public:
    CWcdmaAgc2PortCalV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgc2PortCalV2Class() override;

    const char* GetClassName() const override { return "CWcdmaAgc2PortCalV2Class"; }

    void StartLnaCalibration(uint32_t band) override;

  protected:
    double RxdCellPower(uint32_t band, uint32_t calMode) override;
    const WcdmaAgcRxdLines& RxdLines() const override { return kWcdmaAgc2PortCalV2Lines; }
};

}  // namespace QUORCalibrationLibrary
