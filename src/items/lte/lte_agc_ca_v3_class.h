#pragma once
// CLteAgcCaV3Class: the LTE Rx path-loss item of the third carrier-aggregation generation. Its
// routes come from the phone's V3 route lists; a type-1 route has one loss per sub-band, path,
// LNA mode 0..6 and power mode, a type-2 route a partial-on table (one carrier active) and a
// gain-by-gain table (both carriers, per mode pair). Each path of a route has an eLNA type
// (0..4, 3 and 4 bypassing the external LNA) that picks the cell-power steps the phone measures
// (quor_core_lte_ca_v3_capability_records.h); the phone measures LPM from LNA mode 3 up and the
// item derives the lower modes from mode 3's (gain by gain: the (3, 3) or (4, 4) pair's)
// HPM-LPM difference.
//
// The CA V3 driver owns it: it groups each band's routes
// (ArrangeRxCalibraitonPlanByInstrumentLimit), has the item fill one band plan per group
// (lte_agc_ca_v3_plan_records.h), sweeps and hands the plans back. The item checks its route
// records against the CA limits of its base, writes them to the phone in batches
// (QUOR_ERf_SetRxTxSettingV3_r) and to the calibration-data file. Configuration, the route-to-
// write list, the sub-band counts and the limit checks are the route-list generation's.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/lte/lte_agc_ca_v2_class.h"
#include "items/lte/lte_agc_ca_v3_plan_records.h"
#include "items/lte/quor_cal_lte_fhc_rx_rpt_helper.h"
#include "platform/quor_core_lte_ca_v3_capability_records.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"

namespace QUORCalibrationLibrary {

class CLteAgcCaV3Class : public CLteAgcCaV2Class {
  public:
    CLteAgcCaV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CLteAgcCaV3Class() override;

    const char* GetClassName() const override { return "CLteAgcCaV3Class"; }
    const LteAgcEvaluationLines& EvaluationLines() const override {
        return kLteAgcCaV3EvaluationLines;
    }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;

    // The fast-hopping hooks of the CA V3 driver. The grouping refuses a band with more routes
    // than it takes (16 type-1, 8 type-2) and a route whose steps the item cannot evaluate, both
    // before any group; a group closes at the instrument's 8 type-1 and 4 type-2 sub-records.
    void ArrangeRxCalibraitonPlanByInstrumentLimit(uint16_t maxRxSteps, uint8_t bandIndex,
                                                   std::vector<LteCaV2RouteGroup>& out) override;
    using CLteAgcCaV2Class::ArrangeCalibrationPlan;
    using CLteAgcCaV2Class::EvaluateCalibrationResult;
    void ArrangeCalibrationPlan(LteFhcCaV3BandPlan& plan);
    void EvaluateCalibrationResult(const LteFhcCaV3BandPlan& plan);

    // The route's eLNA type for path selector 0 main, 1 diversity, 2 both (the main type).
    virtual int8_t GetRouteElnaType(uint16_t route, uint8_t pathSel) const;
    bool IsElnaBypassType(uint16_t route, uint8_t pathSel) const;
    bool IsRouteElnaTypeDifferent(uint16_t route) const;
    // The step tables of a route (power mode 0 HPM, 1 LPM); zero for an eLNA type without one.
    // A later generation takes them from tables of its own.
    virtual uint8_t GetType1StepCount(uint16_t route, uint8_t powerMode) const;
    virtual int16_t GetType1StepCellPower(uint16_t route, uint8_t powerMode, uint8_t step) const;
    virtual uint8_t GetPartialOnStepCount(uint16_t route, uint8_t pathSel, uint8_t powerMode) const;
    virtual int16_t GetPartialOnStepCellPower(uint16_t route, uint8_t pathSel, uint8_t powerMode,
                                              uint8_t step) const;
    virtual uint8_t GetGainByGainStepCount(uint16_t route, uint8_t pathSel,
                                           uint8_t powerMode) const;
    virtual int16_t GetGainByGainStepCellPower(uint16_t route, uint8_t pathSel, uint8_t powerMode,
                                               uint8_t step) const;
    virtual std::pair<uint8_t, uint8_t> GetGainByGainLnaModePair(uint16_t route, uint8_t pathSel,
                                                                 uint8_t powerMode,
                                                                 uint8_t step) const;
    // The runs of equal cell power among the gain-by-gain steps of a power mode: the number of
    // powers the instrument lists for them.
    uint8_t CountGainByGainCellPowerChanges(uint16_t route, uint8_t pathSel,
                                            uint8_t powerMode) const;
    const LteCaV3RouteRecord& GetRoutePathLossTable(uint16_t route) const {
        return m_records[route];
    }

  protected:
    // A later generation keeps records for route numbers below `routes`.
    CLteAgcCaV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived, size_t routes);

    void ParseGenerationSettings(ConfigReader& reader) override;
    void PreInitCaRouteInformation() override;
    void ParseRSSIRouteGainTableInitialValues(const RouteElement& element) override;
    void WriteNvramData(uint8_t update) override;
    void DumpPathLossDataCalibrationData() override;

    // Whether the route leaves out a sub-band of its band; none does here.
    virtual bool SkipsRxSubband(uint16_t band, uint16_t route, uint16_t dlFrequency);
    // The diversity cable loss the sweep left uncompensated for a route at a DL frequency.
    virtual double RouteDiversityCableLoss(uint16_t route, uint16_t band, uint16_t dlFrequency);
    uint16_t EntrySteps(uint16_t route, uint8_t type, uint8_t pathSel) const;
    // Refuses (4005) a route entry whose step tables the plan records cannot hold or whose
    // derived low-power losses would take a reference the phone does not measure.
    virtual void CheckRouteSteps(uint16_t route, uint8_t type, uint8_t pathSel);
    // The DUT plan records of a group's route entries (each checked by CheckRouteSteps) into the
    // room a band plan has; an entry beyond the room or the route records fails 3000. Returns
    // the records filled and the Rx steps they take.
    struct DutRecordRoom {
        LteFhcCaV3Type1Record* type1;
        size_t type1Count;
        LteFhcCaV3Type2Record* type2;
        size_t type2Count;
    };
    struct DutRecordCounts {
        uint8_t type1 = 0;
        uint8_t type2 = 0;
        uint32_t steps = 0;
    };
    DutRecordCounts FillDutRecords(const LteFhcCaV2PlanRoute* routes, size_t count, uint16_t band,
                                   const DutRecordRoom& room);
    // The grouping entries of a band's routes, each checked by CheckRouteSteps: a type-1 route
    // one for both paths, a type-2 route one per path when its eLNA types differ; a band with
    // more routes of a type than the grouping takes fails 3000.
    std::vector<LteCaRouteEntrySteps> BandRouteEntries(uint8_t bandIndex, size_t type1Routes,
                                                       size_t type2Routes);
    void RequireGroupedRoutes(uint8_t bandIndex, size_t type1, size_t type2, size_t type1Routes,
                              size_t type2Routes);
    // What a generation adds to the report row of a normal-mode gain-by-gain step (srx 0 PCC,
    // 1 SCC), which names its LNA-mode pair; nothing here.
    virtual void DecorateGainByGainRow(CQUORCalLteFhcRxRptHelper::Row& row, uint16_t route,
                                       uint8_t path, uint8_t srx, uint8_t step) const;
    // The report table of a type-2 record (path mask 1, 2 or 3) under `section`.
    virtual std::unique_ptr<CQUORCalLteFhcRxRptHelper> MakeType2Table(uint16_t band, uint16_t route,
                                                                      const char* section,
                                                                      const char* label,
                                                                      uint16_t mask);
    // The instrument's cells of a route entry in any generation's sub-record: type 1 the
    // normal-mode steps, then the LPM ones; type 2 (path selector p) the partial-on steps on
    // both carriers, the gain-by-gain normal-mode powers run by run (the first step always
    // opens a run) and the LPM gain-by-gain powers.
    template <typename Type1Sub>
    void FillType1Cells(Type1Sub& sub, uint16_t route) const {
        for (uint8_t pm = 0; pm < 2; ++pm) {
            for (uint8_t i = 0; i < GetType1StepCount(route, pm); ++i) {
                sub.flag[sub.count] = 1;
                sub.cellPowerDbm[sub.count++] = GetType1StepCellPower(route, pm, i) / 32.0;
            }
        }
    }
    template <typename Type2Sub>
    void FillType2Cells(Type2Sub& sub, uint16_t route, uint8_t p) {
        for (uint8_t pm = 0; pm < 2; ++pm) {
            for (uint8_t i = 0; i < GetPartialOnStepCount(route, p, pm); ++i) {
                Owner().CheckIfUserTerminate();
                const double power = GetPartialOnStepCellPower(route, p, pm, i) / 32.0;
                sub.flagA[sub.countA] = 1;
                sub.listA[sub.countA++] = power;
                sub.flagB[sub.countB] = 1;
                sub.listB[sub.countB++] = power;
            }
        }
        for (uint8_t i = 0; i < GetGainByGainStepCount(route, p, 0); ++i) {
            Owner().CheckIfUserTerminate();
            const double power = GetGainByGainStepCellPower(route, p, 0, i) / 32.0;
            if (sub.countC == 0 || sub.listC[sub.countC - 1] != power) {
                sub.listC[sub.countC++] = power;
            }
            ++sub.repeatC[sub.countC - 1];
        }
        for (uint8_t i = 0; i < GetGainByGainStepCount(route, p, 1); ++i) {
            Owner().CheckIfUserTerminate();
            sub.flagD[sub.countD] = 1;
            sub.listD[sub.countD++] = GetGainByGainStepCellPower(route, p, 1, i) / 32.0;
        }
    }

    // The evaluation of one type-2 kind (1 partial on, 2 gain-by-gain HPM, 3 gain-by-gain LPM)
    // of a route: its paths by the record's mask, one report table (the common section for both
    // paths, else the path's), `body` per path, sub-band and the diversity cable loss; `body`
    // adds its rows through the row sink (the second path of a both-path route fills the first
    // path's rows). A sub-band the route does not serve (SkipsRxSubband) is left out.
    struct Type2Kind {
        const char* operation;
        const char* common;
        const char* main;
        const char* diversity;
        const char* label;
    };
    // Partial on, gain by gain HPM and LPM: their operations, report sections and labels.
    static const Type2Kind kPartialOnKind;
    static const Type2Kind kGainByGainHpmKind;
    static const Type2Kind kGainByGainLpmKind;
    using RowSink = std::function<void(size_t row, uint8_t path, CQUORCalLteFhcRxRptHelper::Row)>;
    using Type2Body = std::function<void(uint8_t path, size_t subband, double cableLoss,
                                         size_t& row, const RowSink& sink)>;
    void ForEachType2Path(const LteFhcCaV3Type2Record& record, const LteFhcCaV3Type2Result& result,
                          uint16_t band, const Type2Kind& kind, const Type2Body& body);
    // One measured loss: cell power less RSSI, the RSSI on the diversity path raised by the
    // cable loss the sweep did not compensate, stored after its range check (4000 `detail`,
    // logged unless `logged` is false).
    int16_t MeasuredLoss(int16_t* entry, int16_t cellPower, int16_t rssi, uint8_t path,
                         double cableLoss, const char* operation, const char* detail,
                         bool logged = true);

    // The first `count` results of a type, each checked against its DUT record (route, below
    // the route records, at most 15 sub-bands), then evaluated: a type-1 route by
    // EvaluateCaType1Route, a type-2 route partial on, gain by gain HPM, then gain by gain LPM.
    void EvaluateType1Results(const LteFhcCaV3Type1Result* results,
                              const LteFhcCaV3Type1Record* records, size_t count, uint16_t band);
    void EvaluateType2Results(const LteFhcCaV3Type2Result* results,
                              const LteFhcCaV3Type2Record* records, size_t count, uint16_t band);
    virtual void EvaluateCaType1Route(const LteFhcCaV3Type1Record& record,
                                      const LteFhcCaV3Type1Result& result, uint16_t band);
    virtual void EvaluateCaType2aElnaCalibrationResult(const LteFhcCaV3Type2Record& record,
                                                       const LteFhcCaV3Type2Result& result,
                                                       uint16_t band);
    // The normal-mode gain-by-gain losses of a type-2 record.
    void EvaluateCaType2ElnaCalibrationResultHPM(const LteFhcCaV3Type2Record& record,
                                                 const LteFhcCaV3Type2Result& result,
                                                 uint16_t band);
    virtual void EvaluateCaType2bElnaCalibrationResultEnableLPM(const LteFhcCaV3Type2Record& record,
                                                                const LteFhcCaV3Type2Result& result,
                                                                uint16_t band);

    RouteRecords<LteCaV3RouteRecord> m_records;

  private:
    const LteCaV3Type1StepTable* Type1Table(uint16_t route) const;
    const LteCaV3Type2StepMode* Type2Table(uint16_t route, uint8_t pathSel,
                                           uint8_t powerMode) const;
    void ArrangeDutCalibrationPlan(LteFhcCaV3BandPlan& plan);
    void ArrangeInstCalibrationPlan(LteFhcCaV3BandPlan& plan);
    void EvaluateCaType1CalibrationResult(const LteFhcCaV3BandPlan& plan);
    void EvaluateCaType1Table(const LteFhcCaV3Type1Record& record,
                              const LteFhcCaV3Type1Result& result, uint16_t band,
                              CQUORCalLteFhcRxRptHelper& table);
    void EvaluateCaType2CalibrationResult(const LteFhcCaV3BandPlan& plan);
    int8_t m_elnaType[kLteCaV3Routes][3] = {};
    LteCaV3RxStepArea m_steps{};
};

}  // namespace QUORCalibrationLibrary
