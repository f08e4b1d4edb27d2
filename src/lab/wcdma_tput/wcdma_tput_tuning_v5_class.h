#pragma once
// CWcdmaTPutTuningV5Class: the fifth-generation WCDMA throughput tuning. It reads the phone's V5
// calibration information (190-byte entries, up to eight bands, with the Rx gain tables), asks
// the V5 gain selection and received-power commands, and picks the Rx calibration sequence by
// the V5 rule; everything else is the V3 item's.

#include "lab/wcdma_tput/wcdma_tput_tuning_v3_class.h"
#include "platform/quor_core_wcdma_rx_v3_records.h"

namespace QUORCalibrationLibrary {

class CWcdmaTPutTuningV5Class : public CWcdmaTPutTuningV3Class {
  public:
    CWcdmaTPutTuningV5Class(IItemHandle* owner, uint32_t handleId,
                            bool constructVirtualBases = true);
    ~CWcdmaTPutTuningV5Class() override;

    const char* GetClassName() const override { return "CWcdmaTPutTuningV5Class"; }

    void QueryBandGain(WcdmaTPutBandConfig& config) override;
    void GetWcdmaConfig() override;
    void GetRssi(uint8_t band, uint8_t antennaPath, uint16_t uarfcn,
                 const uint16_t gains[4]) override;
    virtual void BuildRssiRequestV5(uint8_t band, uint8_t antennaPath, uint16_t uarfcn,
                                    const uint16_t gains[4], WcdmaRssiRequestV5* request) const;
};

}  // namespace QUORCalibrationLibrary
