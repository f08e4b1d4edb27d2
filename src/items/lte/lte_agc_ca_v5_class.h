#pragma once
// CLteAgcCaV5Class: the LTE Rx path-loss item of the fifth carrier-aggregation generation. It
// keeps the third generation's route records (for route numbers up to 861), configuration,
// limit checks, phone write and calibration-data dump, and changes where the steps come from
// and how the low-power losses are completed:
// - every route path names a step table of the phone's capability (lte_agc_ca_v5_route_paths.h,
//   lte_agc_ca_v5_step_tables.h) with its cell powers, the LNA modes the phone reports and,
//   for low-power steps, the LNA mode a step measures; the other low-power losses derive from a
//   measured reference of the path's eLNA type (lte_agc_ca_v5_lpm_derivation.h);
// - a route may serve only part of its band: its part's ends must be sub-bands of its list,
//   and sub-bands outside the part are not evaluated;
// - every instrument entry of the band plan (lte_agc_ca_v5_plan_records.h) names the car kit
//   that serves its path; groups hold 12 type-1 and 6 type-2 entries, also per car kit, and the
//   diversity path is corrected by the cable loss of the route's two car kits.
//
// The CA V5 driver owns it and calls, in order: ParseCalibrationConfig, PopulateInitialValues,
// per band ArrangeRxCalibraitonPlanByInstrumentLimit (or ...ByPort for a two-port run), per
// band plan ArrangeCalibrationPlan, after the sweep per band plan EvaluateCalibrationResult,
// then StartCheck and WriteCalibrationData.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/base/lte/lte_partial_band_handle_class.h"
#include "items/lte/lte_agc_ca_v3_class.h"
#include "items/lte/lte_agc_ca_v5_lpm_derivation.h"
#include "items/lte/lte_agc_ca_v5_plan_records.h"
#include "items/lte/lte_agc_ca_v5_route_paths.h"
#include "items/lte/lte_agc_ca_v5_step_tables.h"
#include "items/lte/lte_ca_v2_route_plan.h"
#include "target/mmrf_carkit_mapping_agent.h"

namespace QUORCalibrationLibrary {

class CLteAgcCaV5Class : public CLteAgcCaV3Class, public ILtePartialBandHandleClass {
  public:
    // The grouping takes so many routes of each type of a band.
    static constexpr size_t kGroupedRoutes = 20;

    CLteAgcCaV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CLteAgcCaV5Class() override;

    const char* GetClassName() const override { return "CLteAgcCaV5Class"; }
    const LteAgcEvaluationLines& EvaluationLines() const override {
        return kLteAgcCaV5EvaluationLines;
    }

    void PopulateInitialValues() override;

    // A band with more routes than the grouping takes, or a route whose steps the plan cannot
    // hold, fails before any group; groups close at 12 type-1 and 6 type-2 entries.
    void ArrangeRxCalibraitonPlanByInstrumentLimit(uint16_t maxRxSteps, uint8_t bandIndex,
                                                   std::vector<LteCaV2RouteGroup>& out) override;
    // The same per car kit 0 to 5, each path of a route on the car kit that serves it; a car
    // kit outside them fails 3000.
    void ArrangeRxCalibraitonPlanByInstrumentLimitByPort(uint16_t maxRxSteps, uint8_t bandIndex,
                                                         LteCaCarkitGroups& groups,
                                                         CMmrfCarkitMappingAgent& carkits);
    using CLteAgcCaV3Class::ArrangeCalibrationPlan;
    using CLteAgcCaV3Class::EvaluateCalibrationResult;
    void ArrangeCalibrationPlan(LteFhcCaV5BandPlan& plan, CMmrfCarkitMappingAgent& carkits,
                                bool isRx);
    void EvaluateCalibrationResult(const LteFhcCaV5BandPlan& plan,
                                   CMmrfCarkitMappingAgent& carkits);

    int8_t GetRouteElnaType(uint16_t route, uint8_t pathSel) const override;
    int8_t GetRoutePathAttribute(uint16_t route, uint8_t pathSel) const;
    int8_t GetRouteStepTableIndex(uint16_t route, uint8_t pathSel) const;
    uint8_t GetType1StepCount(uint16_t route, uint8_t powerMode) const override;
    int16_t GetType1StepCellPower(uint16_t route, uint8_t powerMode, uint8_t step) const override;
    uint8_t GetPartialOnStepCount(uint16_t route, uint8_t pathSel,
                                  uint8_t powerMode) const override;
    int16_t GetPartialOnStepCellPower(uint16_t route, uint8_t pathSel, uint8_t powerMode,
                                      uint8_t step) const override;
    uint8_t GetGainByGainStepCount(uint16_t route, uint8_t pathSel,
                                   uint8_t powerMode) const override;
    int16_t GetGainByGainStepCellPower(uint16_t route, uint8_t pathSel, uint8_t powerMode,
                                       uint8_t step) const override;
    std::pair<uint8_t, uint8_t> GetGainByGainLnaModePair(uint16_t route, uint8_t pathSel,
                                                         uint8_t powerMode,
                                                         uint8_t step) const override;
    // The phone's Rx calibration version is below 4.
    bool HasOldRfdeCalVersion() const;

  protected:
    void PreInitCaRouteInformation() override;
    void CheckRouteSteps(uint16_t route, uint8_t type, uint8_t pathSel) override;
    bool SkipsRxSubband(uint16_t band, uint16_t route, uint16_t dlFrequency) override;
    double RouteDiversityCableLoss(uint16_t route, uint16_t band, uint16_t dlFrequency) override;
    void EvaluateCaType1Route(const LteFhcCaV3Type1Record& record,
                              const LteFhcCaV3Type1Result& result, uint16_t band) override;
    void EvaluateCaType2aElnaCalibrationResult(const LteFhcCaV3Type2Record& record,
                                               const LteFhcCaV3Type2Result& result,
                                               uint16_t band) override;
    void EvaluateCaType2bElnaCalibrationResultEnableLPM(const LteFhcCaV3Type2Record& record,
                                                        const LteFhcCaV3Type2Result& result,
                                                        uint16_t band) override;
    void DecorateGainByGainRow(CQUORCalLteFhcRxRptHelper::Row& row, uint16_t route, uint8_t path,
                               uint8_t srx, uint8_t step) const override;
    std::unique_ptr<CQUORCalLteFhcRxRptHelper> MakeType2Table(uint16_t band, uint16_t route,
                                                              const char* section,
                                                              const char* label,
                                                              uint16_t mask) override;

  private:
    struct Type1Table {
        LteCaV5Type1StepTable table;
        bool readable = false;
        std::string why;
    };
    struct Type2Table {
        LteCaV5Type2StepTable table;
        bool readable = false;
        std::string why;
    };
    // The step table a route path names; nullptr when the index names none or an unreadable one.
    const LteCaV5Type1StepTable* Type1Of(uint16_t route, uint8_t pathSel) const;
    const LteCaV5Type2StepTable* Type2Of(uint16_t route, uint8_t pathSel) const;
    // The car kit of a plan record's paths (the diversity one for a diversity-only record);
    // one outside 0 to 5 fails 3000.
    uint32_t RecordCarkit(uint16_t route, uint16_t pathMask, bool isRx);
    void RequireCarkit(uint8_t carkit, const char* operation);
    void ArrangeDutCalibrationPlan(LteFhcCaV5BandPlan& plan);
    void ArrangeInstCalibrationPlan(LteFhcCaV5BandPlan& plan, bool isRx);
    void EvaluateCaType1CalibrationResult(const LteFhcCaV5BandPlan& plan);
    void EvaluateCaType2CalibrationResult(const LteFhcCaV5BandPlan& plan);
    // 4005 unless the reference the derivation takes was measured at this sub-band.
    void RequireMeasured(bool measured, const char* operation, uint16_t route, uint8_t mode);
    // The low-power losses of one path (type 1) or carrier (partial on) at one sub-band that
    // the path's eLNA type derives from a reference; the reference and the derived modes'
    // normal-mode losses must have been measured there.
    void DeriveLowPowerLosses(int16_t (&losses)[kLteCaV3LnaModes][2], const bool* hpmMeasured,
                              const bool* lpmMeasured, int8_t elnaType, const char* operation,
                              uint16_t route);

    std::unique_ptr<LteCaV5RoutePaths> m_paths;
    std::vector<Type1Table> m_type1Tables;
    std::vector<Type2Table> m_type2Tables;
    bool m_partialBandsKnown = false;
    CMmrfCarkitMappingAgent* m_carkits = nullptr;      // the driver's, during an evaluation
    CMmrfCarkitMappingAgent* m_planCarkits = nullptr;  // the driver's, during an arrangement
};

}  // namespace QUORCalibrationLibrary
