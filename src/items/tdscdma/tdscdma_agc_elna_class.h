#pragma once
// CTdscdmaAgcElnaClass: the TD-SCDMA Rx gain item for phones with an external LNA on some NV
// bands (the phone's elna_info names them): such a band is calibrated at the external LNA's
// downlink powers and gain indices of the high, middle and low modes, every other band at the
// plain ones.

#include <cstdint>

#include "items/tdscdma/tdscdma_agc_class.h"

namespace QUORCalibrationLibrary {

class CTdscdmaAgcElnaClass : public CTdscdmaAgcClass {
  public:
    CTdscdmaAgcElnaClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);

    const char* GetClassName() const override { return "CTdscdmaAgcElnaClass"; }

    void ParseCalibrationConfig() override;
    double GetTdaRssiDlPower(uint32_t band, uint32_t mode) override;
    uint8_t GetTdaRfGain(uint32_t band, uint32_t mode) override;

  private:
    static constexpr uint32_t kElnaModes = 3;
    double m_elnaDownlinkPower[kElnaModes] = {};
    uint8_t m_elnaRfGain[kElnaModes] = {};
};

}  // namespace QUORCalibrationLibrary
