#pragma once
// CWcdmaAgcELNAClass: the WCDMA Rx path-loss item of phones with an external LNA on the main
// or the diversity path of some bands. A band with an eLNA on either path takes the eLNA cell
// powers; the expected gains of the eLNA measurement come per eLNA arrangement of the band
// (none, diversity only, main only, both); the main path is checked against the primary-path
// limits and the diversity path against the diversity-path limits.

#include <cstdint>

#include "items/wcdma/wcdma_agc_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaAgcELNAClass : public CWcdmaAgcClass {
  public:
    CWcdmaAgcELNAClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcELNAClass() override;

    const char* GetClassName() const override { return "CWcdmaAgcELNAClass"; }

    void ParseCalibrationConfig() override;
    bool CheckRxLoss(uint32_t band, uint32_t channel, double lossDb) override;
    bool CheckRxLoss_RXD(uint32_t band, uint32_t channel, double lossDb);
    void StartValueCheck_RxD(uint32_t band) override;
    double GetDlPower(uint32_t band, uint32_t lnaMode) override;
    void DutRssiMeasurement(uint32_t band, uint16_t uarfcn, uint32_t lnaMode, bool withRxd,
                            int32_t* mainRssi, int32_t* rxdRssi) override;

    // The base's Rx steps, then the eLNA Rx part of the plan: with the phone's software gain
    // mode the expected gain of each LNA mode per path (further entries the low mode's) and
    // the LPM flag, else the one gain word from the high mode's cell power.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) override;

    // An eLNA on the band's main (path 0) or diversity (path 1) path.
    virtual bool IsELnaBandSupportOnPath(uint32_t band, uint32_t path) const;
    // 0 no eLNA, 1 diversity only, 2 main only, 3 both.
    uint32_t GetELnaType(uint32_t band) const;

  protected:
    bool CheckLimits(uint32_t band, uint32_t channel, double lossDb, double min, double max);

    // Expected gains (dB) per eLNA type and LNA mode on the primary and the diversity path.
    double m_prxGain[4][4] = {};
    double m_drxGain[4][4] = {};
};

}  // namespace QUORCalibrationLibrary
