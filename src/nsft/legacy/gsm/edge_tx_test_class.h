#pragma once
// CEdgeTxTestClass: the short EDGE transmitter test at the end of the GSM/EDGE calibration of
// a phone whose EDGE Tx power is not calibrated. On the first enabled band it sends an 8PSK
// burst at the band's highest-power PCL and requires the instrument to measure a positive
// power. It writes nothing to the phone or to files.

#include <cstdint>

#include "items/base/gsm/edge_apc_interface.h"

namespace QUORCalibrationLibrary {

class CEdgeTxTestClass : public IEDGEApcInterface {
  public:
    CEdgeTxTestClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CEdgeTxTestClass() override;

    const char* GetClassName() const override { return "CEdgeTxTestClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    void SampleTxPower(uint16_t arfcn, double targetDbm, int32_t pcl, int32_t frames,
                       double* measuredDbm);

    double MeasuredPower() const { return m_measuredDbm; }
    bool Skipped() const { return m_skip; }

  private:
    std::string m_bandMask = "0x1E";
    double m_measuredDbm = 0.0;
    bool m_skip = false;
};

}  // namespace QUORCalibrationLibrary
