#pragma once
// CGsmAgcRssiDetectV5Class: measures the RSSI a two-path phone reports on its main and
// diversity paths at the band and channel of the crystal calibration's carrier, at the last
// step of that band's calibration sequence, and logs it beside the downlink power. It runs
// under the common GSM driver; its check, initial values and output do nothing.

#include "items/gsm/gsm_agc_v5_class.h"

namespace QUORCalibrationLibrary {

class CGsmAgcRssiDetectV5Class : public CGsmAgcV5Class {
  public:
    CGsmAgcRssiDetectV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAgcRssiDetectV5Class() override;

    const char* GetClassName() const override { return "CGsmAgcRssiDetectV5Class"; }

    void ParseCalibrationConfig() override;
    void StartCalibration() override;
    void StartCheck() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}

    void MeasureRssi(int32_t band, uint16_t arfcn);

    int32_t Band() const { return m_band; }
    int32_t Arfcn() const { return m_arfcn; }
    // The RSSIs (dBm) of the last measurement, main and diversity; 0 for a path not measured.
    double LastRssi(uint32_t path) const { return path < 2 ? m_lastRssi[path] : 0.0; }

  private:
    int32_t m_band = 2;
    int32_t m_arfcn = 65;
    double m_lastRssi[2] = {0.0, 0.0};
};

}  // namespace QUORCalibrationLibrary
