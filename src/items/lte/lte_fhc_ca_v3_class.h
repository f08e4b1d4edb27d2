#pragma once
// CLteFhcCaV3Class: the fast-hopping driver of the third carrier-aggregation generation. Like
// the route-list driver it derives from, it calibrates nothing itself: it pairs the CA V3 Rx
// gain item's route groups and the CA V3 Tx power item's Tx batches of each band into
// band-sequence records (lte_agc_ca_v3_plan_records.h), lets the items fill them, runs them in
// iterations and has the items evaluate them (a dummy-Tx record only by the Rx item, a dummy-Rx
// record only by the Tx item).
//
// An iteration merges consecutive records while one phone request holds their entries (12 Tx,
// 12 Rx type 1, 6 Rx type 2, a downlink-only band's Rx entries counted twice, 12 band headers,
// 15 band plans) and their step totals, with the extra Rx steps the instrument asks for each
// band plan, stay within the support steps; a downlink-only band always runs alone, and a
// record that alone passes a limit fails 3000 naming its band. It is one instrument start, one
// QUOR_ERf_FHC_CaModeV3_r and the fetch; the results are filed into the records by band number,
// each record taking its own share, an Rx type-2 result by the Rx path its planned entry asks
// for (GetRxPathMask), and a record holds as many results as the phone returned for it (fewer
// than planned fail 4005).
//
// With LTE_FHC_NCCA_SEPARATE set, an iteration with Rx type-2 entries or longer than 72 units
// runs as sub-commands that each fill a 72-unit budget (ExecuteSplitPlan): two per Rx type-2
// entry (the second on the alternative Rx setting, whose gain-by-gain values replace the
// first's), then Tx and Rx type-1 entries until all are sent; the confirm and the instrument
// result are rebuilt from them. Only an iteration of one band plan is split: a merged one runs
// its records one by one instead.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/lte/lte_agc_ca_v3_plan_records.h"
#include "items/lte/lte_fhc_ca_v2_class.h"

namespace QUORCalibrationLibrary {

class CLteAgcCaV3Class;
class CLteApcCaV3Class;

// The record a band's Tx and Rx sequence share with the two items.
using FhcCaV3BandSequence = LteFhcCaV3BandPlan;

class CLteFhcCaV3Class : public CLteFhcCaV2Class {
  public:
    CLteFhcCaV3Class(IItemHandle* owner, uint32_t handleId, CLteAgcCaV3Class* agc,
                     CLteApcCaV3Class* apc);
    ~CLteFhcCaV3Class() override;

    const char* GetClassName() const override { return "CLteFhcCaV3Class"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;
    void EvaluateCalibrationResult() override;
    void ArrangeTesterCalibrationPlan() override {}
    virtual void ArrangeTrxCalibrationPlanByBand();
    // Writes the fixed fields of the request and the plan; both are zero when it runs.
    virtual void InitPlanHeaders();
    // Runs the iteration merged in the buffers as sub-commands and leaves its results in the
    // confirm and the instrument result, the request and the plan as they were.
    virtual void ExecuteSplitPlan(uint32_t* txSupportStep, uint32_t* rxSupportStep);
    // The Rx path mask of a type-2 entry for a path kind: 2 both (3), else 1 << kind.
    virtual uint16_t GetRxPathMask(uint8_t bandIndex, uint16_t reportedPath, uint32_t kind) const;

    const std::vector<std::unique_ptr<FhcCaV3BandSequence>>& V3Sequences() const {
        return m_v3Sequences;
    }
    uint16_t InstrumentSetting() const { return m_instrumentSetting; }

  protected:
    // How a pass files an Rx result: the single-port driver's, or a multi-port main or
    // diversity pass.
    enum class FilingPass { kSingle, kMain, kDiversity };
    // Which records a walk over the list runs: all of them by default.
    virtual bool IsGroupMember(const FhcCaV3BandSequence& /*record*/) const { return true; }
    virtual FilingPass Pass() const { return FilingPass::kSingle; }
    // The port and cable-loss set-up of an iteration.
    virtual void SetUpIterationPorts(const Iteration& iteration);

    void ResetIterationBuffers();
    // The request's switch time, Tx-to-Rx time and instrument setting.
    void InitRequestHeader();
    // The plan's Tx-to-Rx time, switch time and Tx step width.
    template <typename Plan>
    void InitPlanTimes(Plan& plan) const {
        plan.txToRxTime = m_txToRxTime;
        plan.switchTime = m_switchTime;
        plan.txStepWidth = m_times.txStepWidth;
    }
    // Whether the iteration's step totals pass a support step (both totals logged); a record
    // that alone passes one (the iteration still empty) fails 3000 naming `band` and totals.
    bool StepsOverSupport(const Iteration& iteration, uint16_t band);
    // Merges the records from `first` on into the buffers; returns the position the walk goes
    // on from. `askStepLimit`: the instrument's extra Rx steps of each band plan count.
    size_t MergeIteration(size_t first, Iteration& iteration, bool askStepLimit);
    void TakeRecord(size_t position, Iteration& iteration);
    // The ports, the one pass or the split, and the filing of the results.
    void RunIteration(Iteration& iteration);
    uint32_t IterationDuration(const Iteration& iteration);
    void RunCommand(uint32_t timeoutMs);
    void CollectResults(const Iteration& iteration);

    CLteAgcCaV3Class* m_agcCaV3;
    CLteApcCaV3Class* m_apcCaV3;
    uint16_t m_instrumentSetting = 0;
    std::unique_ptr<LteFhcCaV3Request> m_v3Request;
    std::unique_ptr<LteFhcCaV3Confirm> m_v3Confirm;
    std::unique_ptr<LteFhcCaV3InstrumentPlan> m_v3Plan;
    std::unique_ptr<LteFhcCaV3InstrumentResult> m_v3Result;
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> m_v3Sequences;

    // What a split iteration's sub-commands gather: the merged confirm and instrument result
    // and how many Tx and Rx type-1 entries (and Tx parts) they hold.
    struct SplitResults {
        std::unique_ptr<LteFhcCaV3Confirm> confirm = std::make_unique<LteFhcCaV3Confirm>();
        std::unique_ptr<LteFhcCaV3InstrumentResult> result =
            std::make_unique<LteFhcCaV3InstrumentResult>();
        uint32_t txDone = 0;
        uint32_t type1Done = 0;
        uint32_t txParts = 0;  // merged into the accumulated band result
    };
    // A sub-command's Tx results (band result 0 and its `fill` Tx reports) and Rx type-1
    // results merged behind those gathered so far; fewer than `fill` fail 4005.
    void MergeTxResults(SplitResults& saved, uint32_t fill);
    void MergeType1Results(SplitResults& saved, uint32_t fill);
    // The gathered results, with their counts, in place of the iteration's confirm and result.
    void FinishSplitResults(SplitResults& saved);

  private:
    struct SplitBuffers;
    void BuildTxPart(SplitBuffers& saved, uint32_t fill);
    void RunSubCommand(uint32_t timeoutMs);
};

}  // namespace QUORCalibrationLibrary
