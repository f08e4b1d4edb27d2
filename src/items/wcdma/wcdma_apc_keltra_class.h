#pragma once
// CWcdmaApcKeltraClass: the WCDMA Tx power item of phones with the Keltra transceiver, which
// hold one PA gain per PA mode (the mode block's first VGA word, 1/16 dB) instead of PA
// control levels and switch modes at the two hysteresis TPC indexes. The middle mode is
// calibrated to its target at its own TPC index; the high and low modes to the power the
// middle mode gives at their switching points, so that a mode switch keeps the power. The
// middle mode's detector reading gives the one coupler loss (kept as mode 0's). Sub-bands,
// data, dumps and NVRAM are the base item's.

#include <cstdint>

#include "items/wcdma/wcdma_apc_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaApcKeltraClass : public CWcdmaApcClass {
  public:
    CWcdmaApcKeltraClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaApcKeltraClass() override;

    const char* GetClassName() const override { return "CWcdmaApcKeltraClass"; }

    void ParseCalibrationConfig() override;
    void StartCalibration() override;
    void StartValueCheck(uint32_t band) override;
    // The TPC index of a PA mode: the hysteresis pair's of the high and low modes, the
    // configured one of the middle mode.
    uint8_t GetSubbandCalibrationTpcIndex(uint32_t band, int paMode) override;

    uint16_t GetPaGainByPaMode(uint32_t band, int paMode) const;
    void SetPaGainByPaMode(uint32_t band, int paMode, uint16_t gain);
    void StartMidChannelCalibration(uint32_t band);
    void StartCalibrationPaMode(uint32_t band, int paMode, double target, uint8_t tpcIndex);

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  private:
    uint8_t m_middleTpcIndex = 18;
    int32_t m_paModeCalNum = 3;
};

}  // namespace QUORCalibrationLibrary
