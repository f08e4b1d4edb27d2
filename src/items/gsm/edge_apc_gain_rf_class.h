#pragma once
// CEDGEApcGainRfClass: the EDGE gain-RF calibration. The phone reports how many gain-RF steps
// it has and the baseband power of each; with the PA gain of its gain-RF capability and the
// bias of each band's first PA control level, the item sends one burst per step and takes the
// step's gain as the measured power less the baseband power and the PA gain (1/32 dB). The
// gains go to the phone's gain-RF record and the result file; the check holds each against
// its limits.

#include <cstdint>
#include <memory>

#include "items/gsm/edge_apc_class.h"
#include "platform/quor_core_epsk_pa_records.h"

namespace QUORCalibrationLibrary {

class CEDGEApcGainRfClass : public CEdgeApcClass {
  public:
    // The most gain-RF steps the limit rows hold.
    static constexpr uint32_t kMaxGainRfSteps = 16;

    CEDGEApcGainRfClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CEDGEApcGainRfClass() override;

    const char* GetClassName() const override { return "CEDGEApcGainRfClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    bool IsGainRfCal() override;
    // Its part in the uplink fast-hopping calibration: one gain-RF burst per step at C0, and
    // each step's gain from its measured power.
    void ArrangeCalibrationPlan(GgeUtsPlan& plan) override;
    void EvaluateCalibrationResult(const GgeUtsPlan& plan) override;

    // Reads the phone's record, composes the gain-RF table into it and writes it back.
    virtual void WriteNvram();
    // Takes the bias of every level from the buffer's table (the 8-level PA item's).
    virtual void GetInitialValues(const EpskPaOctLevelTable& buffer);

    void StartGainRfCalibration(uint32_t band);
    using CEdgeApcClass::SampleTxPower;
    // One gain-RF burst of step `index` on the ARFCN and its measured power, dBm.
    double SampleTxPower(uint32_t band, uint16_t arfcn, int32_t index);

    // What the tests and the Tessil item read.
    uint8_t GainRfCount() const { return m_ucNumOfGainRf; }
    int16_t GainRf(uint32_t band, uint32_t index) const {
        return m_gainRfTable.gainRf[band][index];
    }
    int16_t BbPower(uint32_t index) const { return m_bbPowerList[index]; }
    uint16_t RunPaGain() const;
    const EpskPaOctLevelTable& OctLevelTable() const { return m_paOctLevelTable; }
    double GainRfMin(uint32_t band, uint32_t index) const { return m_gainRfMin[band][index]; }
    double GainRfMax(uint32_t band, uint32_t index) const { return m_gainRfMax[band][index]; }

  protected:
    // The expected power of a step, whole dBm truncated toward zero.
    int32_t ExpectedPowerDbm(uint32_t band, uint32_t index) const;
    [[noreturn]] void FailIndex(const char* what);
    // Sets the step's gain from its measured power (1/32 dB, truncated toward zero) and
    // returns it.
    int16_t TakeMeasuredStep(uint32_t band, uint32_t index, double measuredDbm);
    void ReportGainRfHeader();
    void ReportGainRfRow(uint32_t band, uint16_t arfcn, uint32_t index, double measuredDbm);

    EpskPaOctLevelTable m_paOctLevelTable = {};
    EdgeGainRfTable m_gainRfTable = {};
    uint8_t m_ucNumOfGainRf = 0;
    std::unique_ptr<int16_t[]> m_bbPowerList;
    double m_gainRfMin[kGsmBandCount][kMaxGainRfSteps] = {};
    double m_gainRfMax[kGsmBandCount][kMaxGainRfSteps] = {};
    NvramRecordBuffer m_gainRfRecord;
};

}  // namespace QUORCalibrationLibrary
