#pragma once
// CLteFhcCaV2Class: the fast-hopping driver of the route-list carrier-aggregation generation.
// It calibrates nothing itself: it pairs the CA Rx gain item's route groups and the CA Tx power
// item's Tx batches of each band into band-sequence records (lte_agc_ca_plan_records.h, the
// dummy side borrowed from the band's first sequence), lets the items fill every record, and
// runs the records in iterations: consecutive records merged while one phone request holds
// their entries (16 Tx, 16 Rx type-1, 8 Rx type-2, 16 band headers) and their step totals stay
// below the instrument's support steps, a downlink-only band always alone. An iteration is the
// instrument's start, one phone command (QUOR_ERf_FHC_CaModeV2_r) and the fetch; the phone's
// results are filed into the records by band number, each record taking its own share in
// request order, and the items evaluate them (a dummy-Tx record only by the Rx item, a dummy-Rx
// record only by the Tx item).
//
// With LTE_FHC_NCCA_SEPARATE set, an iteration with Rx type-2 entries or longer than 72 units
// runs as split passes: Tx alone, the Rx type-1 entries in chunks of at most 72 units, then two
// commands per Rx type-2 entry (the second with the alternative Rx setting, which replaces the
// partial-on values); the confirm and the instrument result are rebuilt from the passes. Only
// an iteration of one band plan is split: a merged one runs its records one by one instead.
// A record that alone passes a support step runs alone with the excess logged; one whose
// entries do not fit a request fails 3000.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "items/lte/lte_agc_ca_plan_records.h"
#include "items/lte/lte_fhc_ca_band_pairing.h"
#include "items/lte/lte_fhc_ca_iteration_merge.h"
#include "items/lte/lte_fhc_class.h"
#include "items/lte/on_demand_record.h"

namespace QUORCalibrationLibrary {

class CLteAgcCaV2Class;
class CLteApcCaV2Class;

// The record a band's Tx and Rx sequence share with the two items.
using FhcCaV2BandSequence = LteFhcCaV2BandPlan;

// The instrument ports that group the calibration bands of a multi-port driver.
struct FhcCaV2PortGroup {
    std::vector<uint8_t> bandIndices;  // in insertion order, without duplicates
    uint32_t port = 0;                 // the Tx port of a main group, else the diversity port
    uint32_t txPort = 0;
    uint8_t diversity = 0;  // 0 main (Tx and main Rx), 1 diversity
};

class CLteFhcCaV2Class : public CLteFhcClass {
  public:
    CLteFhcCaV2Class(IItemHandle* owner, uint32_t handleId, CLteAgcCaV2Class* agc,
                     CLteApcCaV2Class* apc);
    ~CLteFhcCaV2Class() override;

    const char* GetClassName() const override { return "CLteFhcCaV2Class"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;
    void EvaluateCalibrationResult() override;
    virtual void ArrangeTesterCalibrationPlan() {}

    const std::vector<std::unique_ptr<FhcCaV2BandSequence>>& Sequences() const {
        return m_sequences;
    }
    uint8_t SwitchTime() const { return m_switchTime; }
    uint8_t TxToRxTime() const { return m_txToRxTime; }
    uint32_t TxSupportStep() const { return m_maxTxSteps; }
    uint32_t RxSupportStep() const { return m_maxRxSteps; }
    bool BandCombine() const { return m_bandCombine; }

  protected:
    // The records of an iteration and what they add up to.
    struct Iteration {
        std::vector<size_t> members;  // positions in the band-sequence list, in merge order
        uint32_t txEntries = 0;
        uint32_t type1Entries = 0;
        uint32_t type2Entries = 0;
        uint32_t headers = 0;
        uint32_t txSteps = 0;
        uint32_t rxSteps = 0;
    };
    // Which records a walk over the list runs: all of them by default.
    virtual bool IsMember(const FhcCaV2BandSequence& /*record*/) const { return true; }

    void FillBandSequenceVector();
    // The band-sequence records of every calibration band, in list order, each side's sequences
    // cut to a record's room.
    template <typename Record>
    void PairCalibrationBands(std::vector<std::unique_ptr<Record>>& records, size_t txRoom,
                              size_t rxRoom) {
        records.clear();
        for (const uint8_t band : m_calibrationBandList) {
            ICommonInterface::Owner().CheckIfUserTerminate();
            PairBandSequences(band, static_cast<uint8_t>(GetDuplexModeByBandIndex(band)),
                              IsRxOnlyBand(band), TxSequencesOf(band, txRoom),
                              RxSequencesOf(band, rxRoom), records);
        }
    }
    // The items' preparation, then each record filled by the Tx item and the Rx item.
    template <typename Apc, typename Agc, typename Record>
    void FillRecords(Apc* apc, Agc* agc, std::vector<std::unique_ptr<Record>>& records) {
        FillRecordsWith(
            apc, agc, records, [apc](Record& record) { apc->ArrangeCalibrationPlan(record); },
            [agc](Record& record) { agc->ArrangeCalibrationPlan(record); });
    }
    // The same with the items' own forms of filling a record (`arrangeTx`, `arrangeRx`).
    template <typename Apc, typename Agc, typename Record, typename ArrangeTx, typename ArrangeRx>
    void FillRecordsWith(Apc* apc, Agc* agc, std::vector<std::unique_ptr<Record>>& records,
                         const ArrangeTx& arrangeTx, const ArrangeRx& arrangeRx) {
        if (apc != nullptr) {
            apc->PreArrangeCalibrationPlan();
        }
        if (agc != nullptr) {
            agc->PreArrangeCalibrationPlan();
        }
        for (const auto& record : records) {
            ICommonInterface::Owner().CheckIfUserTerminate();
            if (apc != nullptr) {
                arrangeTx(*record);
            }
            if (agc != nullptr) {
                arrangeRx(*record);
            }
        }
    }
    // Each record evaluated by the items whose switch is on: a dummy-Tx record only by the Rx
    // item, a dummy-Rx record only by the Tx item.
    template <typename Apc, typename Agc, typename Record>
    void EvaluateRecords(Apc* apc, Agc* agc, const std::vector<std::unique_ptr<Record>>& records) {
        EvaluateRecordsWith(
            apc, agc, records, [](const Record&) {},
            [apc](const Record& record) { apc->EvaluateCalibrationResult(record); },
            [agc](const Record& record) { agc->EvaluateCalibrationResult(record); });
    }
    // The same with a preparation of each record (`prepare`) and the items' own forms of
    // evaluating it.
    template <typename Apc, typename Agc, typename Record, typename Prepare, typename EvaluateTx,
              typename EvaluateRx>
    void EvaluateRecordsWith(Apc* apc, Agc* agc,
                             const std::vector<std::unique_ptr<Record>>& records,
                             const Prepare& prepare, const EvaluateTx& evaluateTx,
                             const EvaluateRx& evaluateRx) {
        for (const auto& record : records) {
            ICommonInterface::Owner().CheckIfUserTerminate();
            prepare(*record);
            if (apc != nullptr && record->planType != FHC_PLAN_DUMMY_TX && ApcOn()) {
                evaluateTx(*record);
            }
            if (agc != nullptr && record->planType != FHC_PLAN_DUMMY_RX && AgcOn()) {
                evaluateRx(*record);
            }
        }
    }
    // The entries a record adds to a request: its first band header's, and a downlink-only
    // band's Rx entries a second time with its second header's counts.
    using RecordEntries = LteFhcCaEntries;
    template <typename Record>
    static RecordEntries EntriesOf(const Record& record) {
        RecordEntries entries;
        entries.tx = record.rxHeader[0].txEntryCount;
        entries.type1 = record.rxHeader[0].type1Count;
        entries.type2 = record.rxHeader[0].type2Count;
        if (record.rxHeaderSelector != 0) {
            entries.type1 += record.rxHeader[1].type1Count;
            entries.type2 += record.rxHeader[1].type2Count;
            entries.headers = 2;
        }
        return entries;
    }
    // The Tx and Rx step sequences of a band from the items (none without the item), each cut
    // to a record's room.
    std::vector<LteTxRouteBatch> TxSequencesOf(uint8_t band, size_t room);
    std::vector<LteCaV2RouteGroup> RxSequencesOf(uint8_t band, size_t room);
    // Every calibration band in a main group of its Tx port and a diversity group of its
    // (diversity port, Tx port); a band number outside 1..76 fails 3000 after `logBadBand`
    // (handle id, band number, last band) logged it in the driver's name.
    using BadBandLog = void (*)(uint32_t handleId, int bandNumber, int lastBand);
    std::vector<FhcCaV2PortGroup> GroupBandsByPort(BadBandLog logBadBand);
    // Whether the record's band index is in the group.
    static bool InGroup(const FhcCaV2PortGroup& group, uint8_t bandIndex);
    // The Rx-count check of the initial values: on a band that sends, no more Rx than Tx
    // calibration frequencies (3000 with `detail`).
    void RequireRxCountsWithinTx(const std::string& detail);
    void InitPlanHeaders();
    // Zeroes the request, the confirm and the plan and sets their headers.
    void ResetIterationBuffers();
    // Merges the records from `first` on into the buffers; returns the position the walk goes
    // on from.
    size_t MergeIteration(size_t first, Iteration& iteration);
    void TakeRecord(size_t position, Iteration& iteration);
    // Whether a record with `entries` still fits the iteration; one that does not fit even an
    // empty iteration fails 3000 naming its band.
    bool EntriesFit(uint8_t bandIndex, const RecordEntries& entries, const Iteration& iteration,
                    const LteFhcCaIterationRoom& room);
    // The phone's result counts within the confirm's room (4005 otherwise).
    void RequireCountsWithin(uint32_t type1, uint32_t type2, uint32_t tx,
                             const LteFhcCaIterationRoom& room);
    // A record's results as many as its entries: an entry the phone left unanswered would keep
    // its initial values as calibrated (4005).
    void RequireAnswered(uint16_t band, const RecordEntries& answered,
                         const RecordEntries& entries);
    // Appends a record to the iteration merged in `request` and `plan`: its Tx entries
    // (`txEntries`), its Rx type-1 and type-2 entries (a downlink-only band's a second time with
    // its second header's counts), its instrument band plan behind the others and its band
    // headers; the plan then enables Tx and Rx and names the record's downlink-only flag.
    template <typename Record, typename TxEntry, typename Request, typename Plan>
    void AppendRecord(const Record& record, const TxEntry* txEntries, size_t position,
                      Request& request, Plan& plan, Iteration& iteration) {
        Log(ItemHandleId(), "Current TX Step: %u, MAX TX supported Step: %u", iteration.txSteps,
            m_maxTxSteps);
        Log(ItemHandleId(), "Current RX Step: %u, MAX RX supported Step: %u", iteration.rxSteps,
            m_maxRxSteps);
        Log(ItemHandleId(), "<<<<< Band %d Execute>>>>>", GetBandNumberByIndex(record.bandIndex));
        const auto append = [&](const LteFhcCaV2BandHeader& header, bool tx) {
            if (tx) {
                std::copy(txEntries, txEntries + header.txEntryCount,
                          request.txEntry + iteration.txEntries);
                iteration.txEntries += header.txEntryCount;
            }
            std::copy(record.type1Record, record.type1Record + header.type1Count,
                      request.type1Entry + iteration.type1Entries);
            iteration.type1Entries += header.type1Count;
            std::copy(record.type2Record, record.type2Record + header.type2Count,
                      request.type2Entry + iteration.type2Entries);
            iteration.type2Entries += header.type2Count;
        };
        append(record.rxHeader[0], true);
        if (record.rxHeaderSelector != 0) {
            append(record.rxHeader[1], false);
        }
        using BandPlan = std::remove_reference_t<decltype(plan.band[0])>;
        const size_t h = iteration.headers;
        plan.band[iteration.members.size()] =
            *reinterpret_cast<const BandPlan*>(&record.instrumentBand);
        request.bandHeader[h] = record.rxHeader[0];
        iteration.headers += 1;
        if (record.rxHeaderSelector != 0) {
            request.bandHeader[h + 1] = record.rxHeader[1];
            iteration.headers += 1;
        }
        iteration.members.push_back(position);
        plan.bandCount = static_cast<uint8_t>(iteration.members.size());
        request.bandHeaderCount = static_cast<uint8_t>(iteration.headers);
        plan.txEnabled = 1;
        plan.rxEnabled = 1;
        plan.rxOnly = record.rxHeaderSelector;
    }
    // The port calls' band argument of a record: its band number less one.
    template <typename Record>
    uint16_t PortBand(const Record& record) const {
        const uint16_t band = GetBandNumberByIndex(record.bandIndex);
        return static_cast<uint16_t>(band == 0 ? 0 : band - 1);
    }
    // The instrument's start, the phone command with `timeoutMs` and the fetch.
    void RunCommand(uint32_t timeoutMs);
    // Files the confirm and the instrument result into the iteration's records; in a
    // diversity pass only the diversity halves of the Rx results.
    void CollectResults(const Iteration& iteration, bool diversity);
    // The iteration's duration (switch times, steps) from its first band header and Rx part.
    uint32_t IterationDuration(const Iteration& iteration);
    void ExecuteSplitPlan(uint32_t txLimit, uint32_t rxLimit);
    std::string Qualified(const char* operation) const override;
    [[noreturn]] void Fail(int32_t code, const char* operation, const std::string& detail);

    CLteAgcCaV2Class* m_agcCaV2;
    CLteApcCaV2Class* m_apcCaV2;
    OnDemandRecord<LteFhcCaV2Request> m_v2Request;
    OnDemandRecord<LteFhcCaV2Confirm> m_v2Confirm;
    OnDemandRecord<LteFhcCaV2InstrumentPlan> m_v2Plan;
    OnDemandRecord<LteFhcCaV2InstrumentResult> m_v2Result;
    uint8_t m_txToRxTime = 0;
    std::vector<std::unique_ptr<FhcCaV2BandSequence>> m_sequences;
    uint8_t m_switchTime = 0;

  private:
    struct SplitBuffers;
    void RunIteration(Iteration& iteration);
    void ExecuteTxOnlyPlan(SplitBuffers& saved, uint32_t timeoutMs);
    void ExecuteRxType1OnlyPlan(SplitBuffers& saved, uint32_t timeoutMs);
    void ExecuteRxType2OnlyPlan(SplitBuffers& saved, uint32_t timeoutMs);
};

}  // namespace QUORCalibrationLibrary
