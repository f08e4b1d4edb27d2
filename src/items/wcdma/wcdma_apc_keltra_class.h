#pragma once
// CWcdmaApcKeltraClass: the WCDMA Tx power item of phones with the Keltra transceiver, which
// hold one PA gain per PA mode (the mode block's first VGA word, 1/16 dB) instead of PA
// control levels and switch modes at the two hysteresis TPC indexes. The middle mode is
// calibrated to its target at its own TPC index; the high and low modes to the power the
// middle mode gives at their switching points, so that a mode switch keeps the power. The
// middle mode's detector reading gives the one coupler loss (kept as mode 0's). Sub-bands,
// data, dumps and NVRAM are the base item's.
//
// As the fast-hopping item's Tx part it sweeps, per band, each PA mode's gain over its
// configured points around the mode's gain, and the middle mode's gain at the two hysteresis
// TPC indexes; the powers the instrument measured at the mid channel are fitted (a natural
// spline in math mode 1, straight lines between the points otherwise) to give the middle
// mode's gain at its target, the powers it then gives at the switching points and the high
// and low modes' gains that give those powers. A sweep whose powers do not rise strictly
// with falling gain has no fit and fails the evaluation.

#include <cstdint>
#include <optional>
#include <vector>

#include "items/wcdma/wcdma_apc_class.h"
#include "items/wcdma/wcdma_pa_gain_sweep.h"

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

    // The fast-hopping plan of a band (bands 1 to 10: the plan's per-mode fields hold no
    // more) and its evaluation; the plan is refused before anything is sent unless all three
    // PA modes are calibrated, every sweep has two points or more and the steps fit the
    // request.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) override;
    // The wanted power of the step's PA mode at its TPC index, a whole dB lower for each
    // started 16 codes the step's gain lies above the mode's gain (higher below); -55.0 past
    // the steps.
    double GetDutExpectedPower(const WcdmaFhcBandPlan& plan, uint32_t step) const override;
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) override;

    uint16_t GetPaGainByPaMode(uint32_t band, int paMode) const;
    void SetPaGainByPaMode(uint32_t band, int paMode, uint16_t gain);
    void StartMidChannelCalibration(uint32_t band);
    void StartCalibrationPaMode(uint32_t band, int paMode, double target, uint8_t tpcIndex);
    // Sends the band's Tx DAC record as held, with the mode gains just set.
    void SetPaControlRuntimeToTarget(uint32_t band);

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  private:
    void MidChannelCalibration(uint32_t band);
    void CalibratePaMode(uint32_t band, int paMode, double target, uint8_t tpcIndex);
    // Where a band's plan holds a sweep: its first power step and its points.
    struct SweepSpan {
        int first = 0;
        int points = 0;
    };
    struct PlanSteps {
        bool arranged = false;
        int count = 0;
        SweepSpan main[kWcdmaTxPaModes];
        SweepSpan hysteresis[2];  // the middle mode at the TPC index of pair 0 and of pair 1
    };

    void ArrangeDutPowerSteps(uint32_t band, WcdmaFhcGeneralRequest& request);
    void AppendSweep(WcdmaFhcGeneralRequest& request, int paMode, int tpcIndex, int gain,
                     const WcdmaPaGainSweepSetting& setting, SweepSpan& span);
    void EvaluateTxSubbandCalibrationResult(const WcdmaFhcBandPlan& plan, int mid);
    // The sweep's points at a frequency step: the measured power of each of its codes.
    std::vector<WcdmaPaGainSweepPoint> SweepPoints(const WcdmaFhcBandPlan& plan, int frequency,
                                                   const SweepSpan& span) const;
    // The fit's answer; 4000 without one.
    template <typename T>
    T Fitted(const std::optional<T>& value, int paMode);

    uint8_t m_middleTpcIndex = 18;
    int32_t m_paModeCalNum = 3;
    bool m_splineFit = false;
    WcdmaPaGainSweepSetting m_sweep[kWcdmaBandCount][kWcdmaTxPaModes];
    PlanSteps m_planSteps[kWcdmaBandCount];
};

}  // namespace QUORCalibrationLibrary
