#pragma once
// ILteApcInterface: the base of the LTE Tx power items, with the uplink centre frequency of
// each calibration band ("LTE_BAND%d_CENTRAL_FREQ", default the band's uplink centre).

#include <cstdint>

#include "items/base/lte/lte_calibration_interface.h"

namespace QUORCalibrationLibrary {

class ILteApcInterface : public ILteCalibrationInterface {
  public:
    ILteApcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true)
        : ILteCalibrationInterface(owner, handleId, constructVirtualBases) {}

    virtual void ArrangeCalibrationPlan(uint32_t) {}
    virtual void EvaluateCalibrationResult(uint32_t) {}

    // Reads the centre frequency (100 kHz) of every band of the calibration list.
    void ParseUpLinkCentralChannel();
    uint16_t UpLinkCentralFrequency(uint8_t index) const {
        return index < kLteBandIndexLimit ? m_upLinkCentralFrequency[index] : 0;
    }

  protected:
    uint16_t m_upLinkCentralFrequency[kLteBandIndexLimit] = {};
};

}  // namespace QUORCalibrationLibrary
