#pragma once
// CGsmAgcRssiDetectClass: measures the RSSI the phone reports on the main path in the High LNA
// mode at the band and channel of the crystal calibration's carrier, and logs it beside the
// downlink power. It judges nothing and writes nothing; its own driver runs only the
// configuration and the measurement per try and never fails the run for a measurement, but a
// user stop still stops the run.

#include <string>

#include "items/gsm/gsm_agc_v3_class.h"

namespace QUORCalibrationLibrary {

class CGsmAgcRssiDetectClass : public CGsmAgcV3Class {
  public:
    CGsmAgcRssiDetectClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAgcRssiDetectClass() override;

    const char* GetClassName() const override { return "CGsmAgcRssiDetectClass"; }

    // 0 whatever the tries gave, except 1 for a user stop (reported to the handle).
    uint32_t RunCalibration() override;
    void ParseCalibrationConfig() override;
    void StartCalibration() override;
    void StartCheck() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}

    // The phone's RSSI (dBm) at the channel in the mode, with fixed sample and frame counts.
    double MeasureRssiByChannel(int32_t band, int32_t arfcn, int32_t mode);

    const std::string& AfcBand() const { return m_afcBand; }
    int32_t AfcArfcn() const { return m_afcArfcn; }
    // The RSSI of the last measurement, dBm.
    double LastRssi() const { return m_lastRssi; }

  private:
    std::string m_afcBand;
    int32_t m_afcArfcn = 65;
    double m_lastRssi = 0.0;
};

}  // namespace QUORCalibrationLibrary
