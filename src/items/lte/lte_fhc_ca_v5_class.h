#pragma once
// CLteFhcCaV5Class: the fast-hopping driver of the fifth carrier-aggregation generation. Like
// the third generation's driver it derives from, it calibrates nothing itself: it pairs the CA
// V5 Rx gain item's route groups and the CA V5 Tx power item's Tx batches into band-sequence
// records (lte_agc_ca_v5_plan_records.h), lets the items fill them, runs them in iterations of
// the third generation's phone command on the fifth generation's instrument plan and has the
// items evaluate them (a dummy-Tx record only by the Rx item, a dummy-Rx record only by the Tx
// item).
//
// The arrangement pairs each band's sequences (car kits 4 on every record), or, with the
// handle's "2PortCal" flag, each car kit's sequences of each band: the records of car kit 0
// first, then 1 and so on to 5, a car kit without a Tx (or Rx) sequence in a band borrowing
// its dummy step from another band (the borrowed-band flag and the second band name it). The
// items write their Rx entries' antenna-path masks relative to the route (bit 0 its first
// path, bit 1 its second); the driver sends them as the route table's path bits and hands
// them back relative for the evaluation. A route missing from its table fails 4005; a route
// with one path drops (and logs) a relative bit 1.
//
// An iteration merges consecutive records while the request holds their entries (12 Tx,
// 12 Rx type 1, 6 Rx type 2, both band headers of a downlink-only or borrowing record counted,
// 12 band headers, 15 band plans), their step totals with the instrument's extra Rx steps stay
// within the support steps and, with "2PortCal", their car kits are those of the first record;
// a downlink-only or borrowing record runs alone, a record that alone passes a limit fails 3000
// naming its band. Ports and cable loss follow the first record's car kits with "2PortCal",
// else car kit 0; the port calls take the band number less one. The results are filed at
// running positions, each record taking as many as its band header counts (fewer than it
// planned fail 4005).
//
// With LTE_FHC_NCCA_SEPARATE set, an iteration with Rx type-2 entries or longer than 72 units
// runs as sub-commands filled by the steps' own durations: per Rx type-2 entry one with Rx
// type-1 entries up to 69 units and Tx entries up to 72, and one on the alternative Rx setting
// with Tx entries up to 72; then Rx type-1 and Tx entries until all are sent. A step that no
// sub-command can hold fails 3000; an iteration of several band plans runs record by record.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "items/lte/lte_agc_ca_v5_plan_records.h"
#include "items/lte/lte_fhc_ca_iteration_merge.h"
#include "items/lte/lte_fhc_ca_v3_class.h"
#include "platform/instrument_lte_fhc_ca_v5_records.h"
#include "target/mmrf_carkit_mapping_agent.h"

namespace QUORCalibrationLibrary {

class CLteAgcCaV5Class;
class CLteApcCaV5Class;

// The record a band's (or a car kit's) Tx and Rx sequence share with the two items.
using FhcCaV5BandSequence = LteFhcCaV5BandPlan;

class CLteFhcCaV5Class : public CLteFhcCaV3Class {
  public:
    // The car kit of every record of the arrangement by band.
    static constexpr uint8_t kByBandCarkit = 4;

    CLteFhcCaV5Class(IItemHandle* owner, uint32_t handleId, CLteAgcCaV5Class* agc,
                     CLteApcCaV5Class* apc);
    ~CLteFhcCaV5Class() override;

    const char* GetClassName() const override { return "CLteFhcCaV5Class"; }

    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;
    void EvaluateCalibrationResult() override;
    void ArrangeTrxCalibrationPlanByBand() override;
    void InitPlanHeaders() override;
    void ExecuteSplitPlan(uint32_t* txSupportStep, uint32_t* rxSupportStep) override;
    // The absolute path mask of a type-2 route for a selector: 0 its first path, 1 its
    // second, 2 both, another 0.
    uint16_t GetRxPathMask(uint8_t bandIndex, uint16_t route, uint32_t kind) const override;

    const std::vector<std::unique_ptr<FhcCaV5BandSequence>>& V5Sequences() const {
        return m_bandSequenceV5;
    }

    // The route table's first two path bits of a mask, lowest first; returns how many it has
    // (0 to 2), a path not found staying 0.
    static int GetFirstTwoPathBits(uint16_t mask, uint8_t* first, uint8_t* second);

  protected:
    // The route's first two path bits in the Rx type-1 or type-2 route table of the band's
    // number; returns how many it has, -1 when the table has no entry of the band and route.
    int GetRxType1RoutePathBits(uint8_t bandIndex, uint16_t route, uint8_t* first,
                                uint8_t* second) const;
    int GetRxType2RoutePathBits(uint8_t bandIndex, uint16_t route, uint8_t* first,
                                uint8_t* second) const;
    void ToAbsoluteRxType1PathMask(uint8_t bandIndex, uint16_t route, uint16_t* mask);
    void ToAbsoluteRxType2PathMask(uint8_t bandIndex, uint16_t route, uint16_t* mask);
    void ToRelativeRxType1PathMask(uint8_t bandIndex, uint16_t route, uint16_t* mask);
    void ToRelativeRxType2PathMask(uint8_t bandIndex, uint16_t route, uint16_t* mask);

    // The arrangement by car kit of a "2PortCal" run.
    void ArrangeTrxCalibrationPlanByPort();
    bool TwoPortCal() const;

    // Zeroes the request, the confirm and the V5 plan and sets their headers.
    void ResetV5Buffers();
    // Merges the records from `first` on; returns the position the walk goes on from.
    size_t MergeV5Iteration(size_t first, Iteration& iteration, bool twoPort);
    // The entries a record adds to a request (both band headers of a special record counted)
    // and the record as the merge rule sees it.
    static RecordEntries EntriesOfV5(const FhcCaV5BandSequence& record);
    static LteFhcCaMergeRecord MergeRecordOf(const FhcCaV5BandSequence& record);
    void TakeV5Record(size_t position, Iteration& iteration);
    // Ports, duration, the one pass or the split, and the filing of the results.
    void RunV5Iteration(Iteration& iteration, bool twoPort);
    void SetUpV5Ports(const Iteration& iteration, bool twoPort);
    uint32_t V5IterationDuration(const Iteration& iteration);
    // The instrument's start, the phone command with `timeoutMs` and the fetch.
    void RunV5Command(uint32_t timeoutMs, bool checkStop);
    void CollectV5Results(const Iteration& iteration);

    std::unique_ptr<LteFhcCaV5InstrumentPlan> m_instPlanV5;
    std::vector<std::unique_ptr<FhcCaV5BandSequence>> m_bandSequenceV5;
    CLteAgcCaV5Class* m_agcCaV5;
    CLteApcCaV5Class* m_apcCaV5;
    CMmrfCarkitMappingAgent m_carkitMapping;

  private:
    enum class Conversion { kToAbsolute, kToRelative };
    // Every record's Rx entry masks converted, with the counts of the band header its Rx
    // entries use.
    void ConvertRecordMasks(FhcCaV5BandSequence& record, Conversion conversion);
    void ConvertEntryMask(bool type2, uint8_t bandIndex, uint16_t route, Conversion conversion,
                          uint16_t* mask);
    void ConvertMask(int found, uint8_t first, uint8_t second, uint8_t bandIndex, uint16_t route,
                     Conversion conversion, uint16_t* mask);
    void LogPlan(const FhcCaV5BandSequence& record);
    struct SplitCopies;
    // Fills the request and the plan with `tx` Tx entries (none: one step of each Tx part),
    // `type1` Rx type-1 entries and, when `type2` is not negative, Rx type-2 entry `type2`.
    void BuildSubCommand(const SplitCopies& saved, uint32_t tx, uint32_t type1, int type2,
                         bool alternative);
};

}  // namespace QUORCalibrationLibrary
