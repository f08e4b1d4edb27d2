#pragma once
// IGsmAfcInterface: the GSM calibration base of the AFC and cap-ID items: the AFC settings
// of the CFG file, the initial AFC DAC and the AFC slope the items share, joined to the
// multi-mode AFC part. IMmrfCalibrationInterface is a virtual base: the most-derived item
// builds it before this class.

#include <cstdint>

#include "items/base/gsm/gsm_calibration_interface.h"
#include "items/base/mmrf_afc_interface.h"

namespace QUORCalibrationLibrary {

class IGsmAfcInterface : public IGsmCalibrationInterface, public IMmrfAfcInterface {
  public:
    IGsmAfcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IGsmAfcInterface() override;

    // [AFC Calibration] "N_AFC", "EXTRA_FB", "FINE_SYNC_SB".
    void ParseCalibrationConfig() override;
    virtual void ArrangeCalibrationPlan(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
    virtual void EvaluateCalibrationResult(uint32_t, uint32_t);

    int16_t Get_InitDac();
    void Set_InitDac(int16_t dac);
    double Get_Slope();
    void Set_Slope(double slope);
    // 4096 / slope truncated toward zero; 0 with an error line while the slope is 0.
    int32_t Get_SlopeInv();

    uint16_t GetNAfc() const { return m_nAfc; }
    uint16_t GetExtraFb() const { return m_extraFb; }
    uint16_t GetFineSyncSb() const { return m_fineSyncSb; }

  protected:
    // The item's status, not the capability part's.
    using ICommonInterface::m_errorStatus;

    uint32_t m_word = 0;
    double m_afcSlope = 0.0;
    double m_bandFrequencyScale = 0.0;
    uint16_t m_nAfc = 0;
    uint16_t m_extraFb = 0;
    uint16_t m_fineSyncSb = 0;
};

}  // namespace QUORCalibrationLibrary
