#pragma once
// CGgeFhcUtsExClass: the uplink fast-hopping item for phones and testers that take longer step
// lists. It arranges a plan for every band first, packs the first entries of consecutive
// bands on one tester Tx port into runs of at most "max UTS steps" steps (100-step phone
// command where the phone has it, 50 otherwise), executes each run and hands every band its
// results back before the per-band evaluation. Bands whose Tx path is bypassed are passed
// over; the GSM temperature can be logged around every run.

#include <cstdint>
#include <memory>

#include "items/gsm/gge_fhc_uts_class.h"

namespace QUORCalibrationLibrary {

class CGgeFhcUtsExClass : public CGgeFhcUtsClass {
  public:
    CGgeFhcUtsExClass(IItemHandle* owner, uint32_t handleId, CGSMApcClass* gmskItem,
                      CEdgeApcClass* edgeItem, bool mostDerived);
    ~CGgeFhcUtsExClass() override;

    const char* GetClassName() const override { return "CGgeFhcUtsExClass"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void StartSubChannelCalibration() override;
    void StartMiddleChannelCalibration() override;
    // Runs every packed run of the big plan on the tester and the phone.
    void ExecuteCalibrationPlan(int32_t band, int32_t modulation) override;
    using CGgeFhcUtsClass::ArrangeSubbandCalibrationPlan;

    void ArrangeTxMiddleChannelAllBands(int32_t modulation);
    void ArrangeSubbandCalibrationPlanAllBands(int32_t modulation);
    void ArrangeTxAllBands(int32_t modulation);
    // Packs the first entries of the bands from *band up to (not including) end into one run;
    // *band becomes the first band not packed. A first band larger than a run fails 1002.
    void ReArrangeCalibrationPlan(int32_t* band, uint32_t end);
    void CopyCalibrationPlanForExecution(int32_t band, int32_t* total, const GgeUtsPlanEntry& entry,
                                         GgeUtsBigPlanEntry& big);
    // The run's results back into the first entries of the bands it packed.
    void CollectEvaluateCalibrationResult(int32_t fromBand, int32_t toBand, int32_t modulation);
    void EvaluateTxAllBandsReuslts(int32_t modulation);
    void EvaluateSubbandAllBands(int32_t modulation);
    void TranslateCalibrationResultByBand(int32_t band);
    void SweepAllBandPower(int32_t modulation);
    // The entry of a band's plan at the list index; null for none.
    GgeUtsPlanEntry* GetPlanEntry(int32_t band, size_t listIndex);

    int32_t GetMaxUtsSteps() const { return m_maxUtsSteps; }
    int32_t GetBandsPerRun() const;
    const GgeUtsPlan& BandPlan(int32_t band) const { return m_bandPlans[band]; }
    GgeUtsPlan& MutableBandPlan(int32_t band) { return m_bandPlans[band]; }
    const GgeUtsBigPlan& BigPlan() const { return m_sGgeCalibrationBigV2Plan; }

  protected:
    // The parse with the generation's own log line and the phone's cap on a run's steps.
    void ParseWithStepCap(const char* logLine);
    // The most steps a run of the phone's UTS step support level takes.
    virtual int32_t PhoneStepCap(uint32_t level) const;
    // The phone's UTS step support level (bits 2 to 15 of uts_band_cmb).
    uint32_t UtsStepSupportLevel() const;
    // Every band's first entry, packed into runs of the run groups and executed.
    void RunGroups(int32_t modulation);
    bool IsTxBypassed(int32_t band);
    // An enabled band whose Tx path is not bypassed (a bypassed one is logged).
    bool IsBandToRun(int32_t band);
    // Arrangement, runs and evaluation of every band's sub-band plan.
    void RunNormalSubbandCalibration(int32_t modulation) override;
    // The EPSK compensation of the band for EPSK runs, 0 for GMSK.
    double PowerCompensation(int32_t band, int32_t modulation) const;
    // Refuses a run the phone, the tester or the result places cannot take (1002).
    void CheckRunFits(int32_t steps, size_t capacity);

    GgeUtsPlan m_bandPlans[kGsmBandCount];
    int32_t m_maxUtsSteps = 0;
    int32_t m_runGroupCode = 1;
    GgeUtsBigPlan m_sGgeCalibrationBigV2Plan;
    std::unique_ptr<GgeUtsPhoneRequest> m_request100;
    std::unique_ptr<GgeUtsInstrumentBlock> m_block100;
    std::unique_ptr<GgeUtsResultBuffer100> m_result100;
};

}  // namespace QUORCalibrationLibrary
