#pragma once
// CWcdmaAgcElnaV2Class: the gain-step (V2) WCDMA Rx path-loss item of phones with an external
// LNA on the main or diversity path of some bands. It has its own cell power per calibration
// mode (the eLNA one on a band with an eLNA on either path) and an expected gain per mode,
// path and eLNA arrangement of the band, measures with the eLNA command (a gain per path), and
// holds the main path to the primary-path limits and the diversity path to the
// diversity-path limits. Its check, initial values, outputs and LPM derivation run as on a
// one-port bench ("RXD Two Port" read as off), so the diversity path is this item's too.

#include <cstdint>

#include "items/wcdma/wcdma_agc_v2_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaAgcElnaV2Class : public CWcdmaAgcV2Class {
  public:
    CWcdmaAgcElnaV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcElnaV2Class() override;

    const char* GetClassName() const override { return "CWcdmaAgcElnaV2Class"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void EvaluateUnmeasuredLpmResult(uint32_t band, uint32_t channels) override;
    // The plan's Rx steps with the eLNA Rx part's gain track (the phone's request of the
    // eLNA sweep), no temperature row and no gain word.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) override;
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) override;
    bool CheckRxLoss(uint32_t band, uint32_t channel, double lossDb) override;
    bool CheckRxLoss_RXD(uint32_t band, uint32_t channel, double lossDb) override;
    using CWcdmaAgcV2Class::DutRssiMeasurement;
    void DutRssiMeasurement(uint32_t band, uint16_t uarfcn, uint32_t calMode, int32_t* mainRssi,
                            int32_t* rxdRssi) override;
    double GetCalModePower(uint32_t band, uint32_t calMode) override;
    // The expected gain (dB) of a calibration mode on a path (0 main, 1 diversity) by the
    // band's eLNA arrangement; a mode of 9 or more fails with 3000.
    virtual double GetCalModeRxGainByPath(uint32_t band, uint32_t calMode, uint32_t path);

  protected:
    // The diversity value of a measurement is the item's: "RXD Check" on and "RXD Two Port"
    // off here, always in the two-port form.
    virtual bool ReportsDiversity() const;
    // The eLNA Rx part: per entry the mode's LPM flag and expected gain of each path (entries
    // past the modes, up to `steps`, repeat mode 0's gains), and the part's marker; nothing
    // without the phone's software gain mode.
    void RxSoftwareModeTrack(WcdmaFhcBandPlan& plan, uint32_t steps) override;

    // Cell powers per step (dBm), plain and with an eLNA; the LPM ones at steps 4 to 6.
    double m_plainHpmDlPower[kWcdmaRxGainSteps] = {};
    double m_plainLpmDlPower[kWcdmaRxGainSteps] = {};
    double m_elnaHpmDlPower[kWcdmaRxGainSteps] = {};
    double m_elnaLpmDlPower[kWcdmaRxGainSteps] = {};
    // Expected gains (dB) per eLNA arrangement and step on the main and the diversity path.
    double m_mainHpmGain[4][kWcdmaRxGainSteps] = {};
    double m_mainLpmGain[4][kWcdmaRxGainSteps] = {};
    double m_diversityHpmGain[4][kWcdmaRxGainSteps] = {};
    double m_diversityLpmGain[4][kWcdmaRxGainSteps] = {};

  private:
    bool CheckLimits(const char* logFormat, const char* lineFormat, uint32_t band, uint32_t channel,
                     double lossDb, double min, double max);
};

}  // namespace QUORCalibrationLibrary
