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
//
// A record waits packed (ZeroRunBytes: most of its 172,592 bytes are zeros) while the sweep is
// not working on it: from the items' filling to the evaluation, a record is whole only while
// the merge takes it into the buffers and while its results are filed, so that an iteration's
// phone and instrument buffers are not held beside every record of the sweep. The bytes the
// buffers and the items get are those the record was filled with. Each of the four iteration
// buffers is held only from the step that fills it to the one that has read it: the request
// and the plan from the merge to the fetch, the confirm and the instrument result up to the
// filing of the results.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/zero_run_bytes.h"
#include "foundation/log/quor_log.h"
#include "items/lte/lte_agc_ca_v3_plan_records.h"
#include "items/lte/lte_fhc_ca_v2_class.h"
#include "items/lte/on_demand_record.h"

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

    // The band-sequence records, and a whole copy of one of them (packed or not).
    size_t V3SequenceCount() const { return m_v3Sequences.size(); }
    std::unique_ptr<FhcCaV3BandSequence> CopyOfRecord(size_t position) const;
    uint16_t InstrumentSetting() const { return m_instrumentSetting; }

  protected:
    // How a pass files an Rx result: the single-port driver's, or a multi-port main or
    // diversity pass.
    enum class FilingPass { kSingle, kMain, kDiversity };
    // Which records a walk over the list runs (by their band index): all of them by default.
    virtual bool IsGroupMember(uint8_t /*bandIndex*/) const { return true; }
    virtual FilingPass Pass() const { return FilingPass::kSingle; }
    // The port and cable-loss set-up of an iteration.
    virtual void SetUpIterationPorts(const Iteration& iteration);

    void ResetIterationBuffers();
    // The record at `position`, unpacked first when it waits packed.
    FhcCaV3BandSequence& OpenRecord(size_t position);
    // Packs the record at `position` (a packed one stays as it is); every whole record.
    void ParkRecord(size_t position);
    void ParkRecords();
    // What the merge walk and the port set-up read of a record, whole or packed.
    LteFhcCaMergeRecord MergeRecordOf(size_t position) const;
    uint8_t BandIndexOf(size_t position) const;
    // The port calls' band argument of the record at `position`.
    uint16_t PortBandOf(size_t position) const;
    // Frees the four iteration buffers once the sweep's last iteration is filed.
    void ReleaseIterationBuffers();
    // The request's switch time, Tx-to-Rx time and instrument setting.
    void InitRequestHeader();
    // The plan's Tx-to-Rx time, switch time and Tx step width.
    template <typename Plan>
    void InitPlanTimes(Plan& plan) const {
        plan.txToRxTime = m_txToRxTime;
        plan.switchTime = m_switchTime;
        plan.txStepWidth = m_times.txStepWidth;
    }
    // The iteration's duration from its first band header and band plan 0's Rx part 0 (`part`):
    // the Tx entries' switch times, the Tx steps per Tx frequency and the Tx-to-Rx time, then
    // the Rx type-1 steps and the type-2 steps (`type2Units` each, with its switch times) with
    // a switch time between steps. A first band header without Tx frequencies fails 3000.
    template <typename Part, typename Type2Units>
    uint32_t IterationUnits(const Iteration& iteration, const Part& part,
                            const Type2Units& type2Units) {
        const LteFhcCaV3RxHeader& header = m_v3Request->bandHeader[0];
        const uint32_t frequencies = header.txSubbandCount & 0xFFu;
        if (frequencies == 0) {
            LogError(ItemHandleId(),
                     "The number of TX frequency of first band (%d) cannot equal to zero.",
                     header.band);
            Fail(3000, "ExecuteCalibrationPlan", Qualified("ExecuteCalibrationPlan"));
        }
        const uint32_t sw = m_v3Request->switchTime;
        const uint32_t tx = iteration.txSteps / frequencies +
                            (header.txEntryCount > 0 ? header.txEntryCount - 1u : 0u) * sw +
                            m_v3Request->txToRxTime;
        uint32_t rx = 0;
        const size_t type1 = std::min<size_t>(header.type1Count, std::size(part.type1));
        for (size_t i = 0; i < type1; ++i) {
            rx += part.type1[i].count + (i > 0 ? sw : 0);
        }
        const size_t type2 = std::min<size_t>(header.type2Count, std::size(part.type2));
        if (type2 > 0) {
            rx += sw;
        }
        for (size_t i = 0; i < type2; ++i) {
            rx += type2Units(part.type2[i]) + (i > 0 ? sw : 0);
        }
        Log(ItemHandleId(), "step: %d, tx step: %d, rx step: %d", static_cast<int>(tx + rx),
            static_cast<int>(tx), static_cast<int>(rx));
        return tx + rx;
    }
    // A downlink-only band's split sends every Tx part at the first part's Tx frequency.
    template <typename BandPlan>
    static void UseFirstTxFrequency(BandPlan& bandPlan) {
        const size_t parts = std::min<size_t>(bandPlan.subbandCount, std::size(bandPlan.txSubband));
        for (size_t c = 1; c < parts; ++c) {
            bandPlan.txSubband[c].entry[0].ulFrequency = bandPlan.txSubband[0].entry[0].ulFrequency;
        }
    }
    // The split rebuilds one band plan: an iteration of several runs record by record, each
    // alone on buffers `reset` clears and `take` fills, by `run`.
    template <typename Records, typename Reset, typename Take, typename Run>
    void RunMembersAlone(const Iteration& iteration, const Records& records, const Reset& reset,
                         const Take& take, const Run& run) {
        Log(ItemHandleId(), "Split of %d band plans: each band runs on its own",
            static_cast<int>(iteration.members.size()));
        const std::vector<size_t> members = iteration.members;
        for (const size_t position : members) {
            Iteration alone;
            reset();
            alone.txSteps = records[position]->txPointCount;
            alone.rxSteps = records[position]->rxStepCount;
            take(position, alone);
            run(alone);
        }
    }
    // Whether the iteration's step totals pass a support step (both totals logged); a record
    // that alone passes one (the iteration still empty) fails 3000 naming `band` and totals.
    bool StepsOverSupport(const Iteration& iteration, uint16_t band);
    // Merges the records from `first` on into the buffers; returns the position the walk goes
    // on from. `askStepLimit`: the instrument's extra Rx steps of each band plan count.
    // `closeAtLimit`: a record that brings the merged records to a support step closes the
    // iteration, without a line (the multi-port form).
    size_t MergeIteration(size_t first, Iteration& iteration, bool askStepLimit,
                          bool closeAtLimit = false);
    void TakeRecord(size_t position, Iteration& iteration);
    // The ports, the one pass or the split, and the filing of the results.
    void RunIteration(Iteration& iteration);
    uint32_t IterationDuration(const Iteration& iteration);
    void RunCommand(uint32_t timeoutMs);
    void CollectResults(const Iteration& iteration);

    CLteAgcCaV3Class* m_agcCaV3;
    CLteApcCaV3Class* m_apcCaV3;
    uint16_t m_instrumentSetting = 0;
    OnDemandRecord<LteFhcCaV3Request> m_v3Request;
    OnDemandRecord<LteFhcCaV3Confirm> m_v3Confirm;
    OnDemandRecord<LteFhcCaV3InstrumentPlan> m_v3Plan;
    OnDemandRecord<LteFhcCaV3InstrumentResult> m_v3Result;
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> m_v3Sequences;
    // Beside each record of m_v3Sequences: its bytes while it waits packed (its entry there is
    // then null) and what the merge walk reads of it.
    struct ParkedRecord {
        ZeroRunBytes bytes;
        LteFhcCaMergeRecord merge;
        uint8_t bandIndex = 0;
    };
    std::vector<ParkedRecord> m_v3Parked;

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
    // A type-2 sub-command's result as gathered entry `entry`; the same entry's result on the
    // alternative Rx setting gives its gain-by-gain values of `subBlocks` sub-blocks (4005
    // without a result).
    void MergeType2Result(SplitResults& saved, uint32_t entry);
    void MergeAlternativeType2Result(SplitResults& saved, uint32_t entry, size_t subBlocks);
    // The gathered results, with their counts, in place of the iteration's confirm and result.
    void FinishSplitResults(SplitResults& saved);

  private:
    struct SplitBuffers;
    void BuildTxPart(SplitBuffers& saved, uint32_t fill);
    void RunSubCommand(uint32_t timeoutMs);
};

}  // namespace QUORCalibrationLibrary
