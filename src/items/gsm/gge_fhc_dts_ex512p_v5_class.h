#pragma once
// CGgeFhcDtsEx512PV5Class: the 512-point downlink fast-hopping item for phones that calibrate
// a main and a diversity Rx path per LNA mode at once and take their Rx data through one
// record. It keeps the 512-point item's configuration, crystal part and round cutting, with
// the V5 records (both paths in one confirm), the phone's own calibration-sequence steps as
// the groups of a band, retried sequences, and one Rx data record that the Rx path-loss V5 and
// W-coefficient V5 companions compose and the item sends (flag 0 with the initial values, 1
// with the results).

#include <cstdint>
#include <functional>
#include <memory>

#include "items/gsm/gge_fhc_dts_ex512p_class.h"

namespace QUORCalibrationLibrary {

class CGsmAgcV5Class;
class CGsmAgcWCoefV5Class;

inline constexpr uint32_t kGgeFhc512V5Columns = 7;

class CGgeFhcDtsEx512PV5Class : public CGgeFhcDtsEx512PClass {
  public:
    // The Rx companions must be of the V5 generation (CGsmAgcV5Class, CGsmAgcWCoefV5Class);
    // another generation is refused with 3000 when the item parses its configuration.
    CGgeFhcDtsEx512PV5Class(IItemHandle* owner, uint32_t handleId, CGsmCapIdClass* capIdItem,
                            CGsmAfcRemove32kClass* remove32kItem, CGsmAfcClass* afcItem,
                            CGsmAgcClass* agcItem, CGsmAgcWCoefClass* wCoefItem, bool mostDerived);
    ~CGgeFhcDtsEx512PV5Class() override;

    const char* GetClassName() const override { return "CGgeFhcDtsEx512PV5Class"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeRoughSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) override;
    void ArrangeFineSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) override;
    // One sequence, tried up to `retry` times: an attempt passes only when the phone took
    // the request, the sequence completed, the last query succeeded and both paths' verdict
    // is 1. With a retry of 1 the verdict is judged when the round is collected.
    using CGgeFhcDtsEx512PClass::ExecuteCalibrationPlan;
    void ExecuteCalibrationPlan() override;
    void StartAgcCalibration() override;
    void ArrangeRxAllBandsWithoutAfc() override;

    virtual void ReArrangeCalibrationPlan(uint32_t* band, uint32_t groupEnd, uint32_t* column,
                                          uint32_t* listIndex, uint32_t* requestIndex);
    virtual void CopyCalibrationPlanForExecution(uint32_t eqStart, uint32_t phoneStart,
                                                 uint32_t count, uint32_t* listIndex,
                                                 uint32_t* requestIndex);
    // Both paths of the round at the result index of the all-bands confirm; a round verdict
    // of 0 fails with 4001 once they are copied.
    void CollectEvaluateCalibrationResult(uint32_t* resultIndex);
    void EvaluateReusltsWithoutAfc(uint32_t resultCount);
    void SetRxDataByL1Interface(RfSetRxDataV9Req* request);
    void SetRxDataByL1Interface(RfSetRxDataV5Req* request);

    const RF_DTS_512P_V5_REQ& RoundRequestV5() const { return *m_roundRequestV5; }
    const RF_DTS_512P_V5_REQ& AllBandsRequestV5() const { return *m_allBandsRequestV5; }
    const RF_DTS_512P_V5_CNF& AllBandsConfirmV5() const { return *m_allBandsConfirmV5; }
    uint32_t StepsOfV5(uint32_t band, uint32_t column) const {
        return band < 5 && column < kGgeFhc512V5Columns ? m_eachLNAStepsByBandV5[band][column] : 0;
    }

  protected:
    // The walk of one round over the V5 step table; `takesPart` names the bands a pass
    // measures (every enabled band outside the multi-port item).
    RoundWalk V5Walk(const char* stepsLog, const char* addLog,
                     std::function<bool(uint32_t band)> takesPart) const;
    // The synchronisation steps on the round's first band at the all-bands entry's ARFCN.
    void ArrangeRoundSync(uint32_t firstBand, uint32_t requestIndex, uint32_t* eqCount);
    void ClearV5Round();
    // Copies `count` all-bands steps into the round from the two indexes on, which advance;
    // `skip` (when given) moves them past steps that the round leaves out before each copy.
    // The header follows the all-bands request with both paths selected.
    void CopyRoundSteps(uint32_t eqStart, uint32_t phoneStart, uint32_t count, uint32_t* listIndex,
                        uint32_t* requestIndex,
                        const std::function<void(uint32_t*, uint32_t*)>& skip);
    // Sends the joint Rx data record with the apply flag, composed by the attached companions
    // (after their results when `withResults`); nothing without an Rx companion.
    void SendRxData(uint16_t flag, bool withResults);
    // The round's results at the all-bands confirm's `index` for one path.
    void CopyPathResult(uint32_t path, uint32_t roundStep, uint32_t index);
    void CopyConfirmHeader();

    CGsmAgcV5Class* m_agcV5;
    CGsmAgcWCoefV5Class* m_wCoefV5;
    // The V5 records are large: they live on the heap with the item.
    std::unique_ptr<RF_DTS_512P_V5_REQ> m_roundRequestV5;
    std::unique_ptr<RF_DTS_512P_V5_CNF> m_roundConfirmV5;
    std::unique_ptr<RF_DTS_512P_V5_REQ> m_allBandsRequestV5;
    std::unique_ptr<RF_DTS_512P_V5_CNF> m_allBandsConfirmV5;
    uint32_t m_eachLNAStepsByBandV5[5][kGgeFhc512V5Columns] = {};

  private:
    struct V5Attempt;
    // Starts the phone and the tester and polls; a refused start ends the attempt there (and
    // the single form fails at once).
    void RunV5Attempt(V5Attempt& attempt, bool single, int32_t number,
                      IterationStopScope& iteration);
};

}  // namespace QUORCalibrationLibrary
