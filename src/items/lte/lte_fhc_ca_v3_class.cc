/*
 * Merges band records into one phone request and one instrument plan, runs both, and files the
 * answers back into the records. ExecuteCalibrationPlan alternates MergeIteration and RunIteration
 * until the sequence is used up, and CollectResults shares out the answers by band. Between uses a
 * record is parked as packed bytes and its pointer is null, so whole-record access goes through
 * OpenRecord. The request, confirm, plan and result buffers are shared, which fixes the order:
 * reset, take records, run, collect. Iterations that need it are split into sub-commands whose
 * answers are merged back into those buffers before collection.
 */
#include "items/lte/lte_fhc_ca_v3_class.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/lte/lte_agc_ca_v3_class.h"
#include "items/lte/lte_apc_ca_v3_class.h"
#include "items/lte/lte_fhc_ca_iteration_merge.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

// InstrumentPart casts the address of instrumentBand to a whole instrument band plan, so the
// fields from there up to txInstrumentResult must match that struct's size exactly. A field added
// on one side alone stops the build here instead of shifting what the instrument reads.
static_assert(offsetof(LteFhcCaV3BandPlan, txInstrumentResult) -
                          offsetof(LteFhcCaV3BandPlan, instrumentBand) ==
                      sizeof(LteFhcCaV3InstrumentBandPlan) &&
                  sizeof(LteFhcCaV3BandPlan::txInstrumentResult) ==
                      sizeof(LteFhcCaV2InstrumentBandResult),
              "a record carries one instrument band plan and one band result");

namespace {

constexpr int8_t kQueryCarkit = 14;
constexpr unsigned int kPortTypeRxd = 2;
// Milliseconds. A single command adds its iteration's Tx and Rx steps to this, so 200 Tx and 300
// Rx steps give 10501; the split adds the supported maximums instead.
constexpr uint32_t kTimeoutBaseMs = 10001;
// Serves twice: an iteration longer than this many units is split, and each sub-command of the
// split is filled towards the same number. Exactly 72 units without type-2 entries still run as
// one command.
constexpr uint32_t kSplitDuration = 72;
// Calibration word 29 of the LTE capability (byte 184 of the record): bit 0 set when the phone
// takes the instrument's FHC V3 setting.
constexpr size_t kLteItemFhcV3InstrumentSetting = 29;
// Byte offset inside one path's type-2 values. The bytes before it stay from the first run of an
// entry, and those from it to the end are replaced by the run on the alternative Rx setting.
constexpr size_t kType2HalfSplitFrom = 56;
constexpr LteFhcCaIterationRoom kV3Room{
    kLteCaV3TxEntries, kLteCaV3Type1PlanRecords, kLteCaV3Type2PlanRecords, kLteCaV3BandHeaders,
    kLteCaV3BandPlans};  // the gain-by-gain values of a sub-block's half

// What the port calls read of a record: its band index.
struct RecordBand {
    uint8_t bandIndex;
};

// A buffer zeroed for the next iteration (one allocated anew comes zeroed).
template <typename Record>
void Zeroed(OnDemandRecord<Record>& buffer) {
    if (buffer.Allocated()) {
        std::memset(buffer.get(), 0, sizeof(Record));
    } else {
        // Called for the allocation alone; the pointer is not needed here.
        buffer.get();
    }
}

// Gives a view into the record, not a copy, so it is valid only while the record stays unpacked.
LteFhcCaV3InstrumentBandPlan& InstrumentPart(FhcCaV3BandSequence& record) {
    return *reinterpret_cast<LteFhcCaV3InstrumentBandPlan*>(&record.instrumentBand);
}

// Cuts a count taken from a request, plan or record to the length of the array it will index: a
// count of 7 for an array of 4 gives 4.
size_t Bounded(size_t count, size_t limit) {
    return std::min(count, limit);
}

// The units of a type-2 step: its partial-on steps, each gain-by-gain run's duration and its
// LPM gain-by-gain items, one unit each in the iteration's duration (`itemDurations` false)
// and their own durations in the split.
uint32_t Type2StepUnits(const LteFhcCaV3Type2SubRecord& step, bool itemDurations) {
    // With countA 2, countB 3, repeatC {4, 5}, countD 3 and flagD {2, 2, 6}, the iteration's
    // duration counts 5 + 9 + 3 = 17 units and the split counts 5 + 9 + 10 = 24.
    uint32_t units = step.countA + step.countB;
    for (size_t c = 0; c < Bounded(step.countC, kLteCaV3GainByGainSteps); ++c) {
        units += step.repeatC[c];
    }
    if (!itemDurations) {
        return units + step.countD;
    }
    // sizeof stands for the number of elements here, which holds only while flagD is an array of
    // single bytes.
    for (size_t d = 0; d < Bounded(step.countD, sizeof step.flagD); ++d) {
        units += step.flagD[d];
    }
    return units;
}

// The diversity halves of a result's sub-blocks over the slot's.
void CopyDiversityHalves(const LteFhcCaV3Type1Result& from, LteFhcCaV3Type1Result& into) {
    for (size_t s = 0; s < kLtePathLossFrequencies; ++s) {
        std::memcpy(into.subband[s].diversity, from.subband[s].diversity,
                    sizeof into.subband[s].diversity);
    }
}
// Index 1 of a sub-block is the diversity path and index 0 the main path, which is left as it was.
// Sub-blocks past the given count keep their earlier values too.
void CopyDiversityHalves(const LteFhcCaV3Type2Result& from, LteFhcCaV3Type2Result& into,
                         size_t subBlocks) {
    for (size_t s = 0; s < Bounded(subBlocks, kLtePathLossFrequencies); ++s) {
        into.subband[s][1] = from.subband[s][1];
    }
}

// A band result's fields the split merges: the part count, a part's step count and its step
// results.
uint32_t ResultPartCount(const LteFhcCaV2InstrumentBandResult& result) {
    uint32_t count = 0;
    // The result is a plain byte array, so the count is copied out instead of being read through a
    // cast pointer that might be misaligned.
    std::memcpy(&count, result.bytes + kLteCaV3ResultPartCountAt, sizeof count);
    return count;
}
uint8_t* ResultPart(LteFhcCaV2InstrumentBandResult& result, size_t part) {
    return result.bytes + kLteCaV3ResultPartsAt + kLteCaV3ResultPartBytes * part;
}
// A part opens with 8 bytes of its own, the first of which is its step count; the steps follow
// back to back. Step 2 therefore starts at 8 + 2 * kLteCaV3ResultStepBytes from the part's start.
uint8_t* ResultStep(LteFhcCaV2InstrumentBandResult& result, size_t part, size_t step) {
    return ResultPart(result, part) + 8 + kLteCaV3ResultStepBytes * step;
}

}  // namespace

// The copies a split iteration keeps of its merged buffers, with the results its sub-commands
// gather.
struct CLteFhcCaV3Class::SplitBuffers : CLteFhcCaV3Class::SplitResults {
    // Both copies live on the heap and go away with the SplitBuffers object, also when a failure
    // leaves the split early by an exception.
    std::unique_ptr<LteFhcCaV3Request> request = std::make_unique<LteFhcCaV3Request>();
    std::unique_ptr<LteFhcCaV3InstrumentPlan> plan = std::make_unique<LteFhcCaV3InstrumentPlan>();
};

// The base class gets the same two children. The V3-typed pointers are kept beside it because
// FillRecords and EvaluateRecords are called with them.
CLteFhcCaV3Class::CLteFhcCaV3Class(IItemHandle* owner, uint32_t handleId, CLteAgcCaV3Class* agc,
                                   CLteApcCaV3Class* apc)
    : CLteFhcCaV2Class(owner, handleId, agc, apc), m_agcCaV3(agc), m_apcCaV3(apc) {
    // The last choice is also what is shown when neither half is switched on.
    ICommonInterface::m_displayName = ApcOn() && AgcOn() ? "[LTE FHC (TRX)]"
                                      : ApcOn()          ? "[LTE FHC (TX)]"
                                                         : "[LTE FHC (RX)]";
}

CLteFhcCaV3Class::~CLteFhcCaV3Class() = default;

// ---- the items' own steps ----

void CLteFhcCaV3Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteFhcCaV3Class::ParseCalibrationConfig ()");
    CLteFhcCaV2Class::ParseCalibrationConfig();
    Forward("ParseCalibrationConfig", [&] {
        // Queried whether the other settings came from the user or the instrument.
        FhcCaV3SpecificSettings settings{};
        Calls().VANTIX_LTE_FHC_CA_V3_GET_SpecificSettings_r(static_cast<int>(ItemHandleId()),
                                                            &settings);
        // Kept until the request header is built. InitRequestHeader sends it only to a phone whose
        // capability bit asks for it.
        m_instrumentSetting = settings.rxMeasurementOffset;
    });
}

void CLteFhcCaV3Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteFhcCaV3Class::PopulateInitialValues()");
    Forward("PopulateInitialValues", [&] {
        // Either child may be missing. Unlike the write step, filling the initial values does not
        // ask whether the child's half is switched on.
        if (m_rx != nullptr) {
            m_rx->PopulateInitialValues();
        }
        if (m_tx != nullptr) {
            m_tx->PopulateInitialValues();
        }
        // Comes after both children, so that the check sees the values they have just filled in.
        RequireRxCountsWithinTx(Qualified("PopulateInitialValues"));
    });
}

void CLteFhcCaV3Class::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteFhcCaV3Class::WriteCalibrationData()");
    Forward("WriteCalibrationData", [&] {
        // A half is written only when its child exists and that half is switched on; Tx goes
        // before Rx.
        if (m_tx != nullptr && ApcOn()) {
            m_tx->WriteCalibrationData();
            Log(ItemHandleId(), "LTE APC is done.");
        }
        if (m_rx != nullptr && AgcOn()) {
            m_rx->WriteCalibrationData();
            Log(ItemHandleId(), "LTE AGC is done.");
        }
    });
}

// ---- the arrangement ----

void CLteFhcCaV3Class::ArrangeTrxCalibrationPlanByBand() {
    // Parked bytes belong to positions of the old sequence. Left in place, they could be unpacked
    // into a record of the new one.
    m_v3Parked.clear();
    PairCalibrationBands(m_v3Sequences, kLteCaV3TxEntries, kLteCaV3PlanRoutes);
}

void CLteFhcCaV3Class::ArrangeCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV3Class::ArrangeCalibrationPlan()");
    ArrangeTrxCalibrationPlanByBand();
    FillRecords(m_apcCaV3, m_agcCaV3, m_v3Sequences);
    // Filling needs whole records; from here on they wait packed until an iteration or the
    // evaluation opens them.
    ParkRecords();
}

void CLteFhcCaV3Class::EvaluateCalibrationResult() {
    Log(ItemHandleId(), "CLteFhcCaV3Class::EvaluateCalibrationResult()");
    // EvaluateRecords is handed the sequence itself, in which a parked record is a null pointer,
    // so all of them are unpacked first.
    for (size_t position = 0; position < m_v3Sequences.size(); ++position) {
        OpenRecord(position);
    }
    EvaluateRecords(m_apcCaV3, m_agcCaV3, m_v3Sequences);
}

// ---- the execution ----

void CLteFhcCaV3Class::InitRequestHeader() {
    LteFhcCaV3Request& request = *m_v3Request;
    request.switchTime = m_switchTime;
    // One request can carry FDD and TDD bands, so the longer of the two waits is used: 3 and 5
    // give 5.
    request.txToRxTime = std::max(m_times.fddTxToRx, m_times.tddTxToRx);
    // For a phone without this bit the field keeps the zero the buffer was reset to.
    if ((LteCapability().calibrationItems[kLteItemFhcV3InstrumentSetting] & 1u) != 0) {
        request.instrumentSetting = m_instrumentSetting;
    }
}

void CLteFhcCaV3Class::InitPlanHeaders() {
    InitRequestHeader();
    InitPlanTimes(*m_v3Plan);
}

// Kind 0 gives 1, kind 1 gives 2 and kind 2 gives 3, both paths together and not bit 2. Kind 3
// gives 8, kind 15 gives 0x8000 and kind 16 gives 0. CollectResults compares these masks with the
// planned one to decide which halves a type-2 result fills.
uint16_t CLteFhcCaV3Class::GetRxPathMask(uint8_t /*bandIndex*/, uint16_t /*reportedPath*/,
                                         uint32_t kind) const {
    // Kind k is path bit k, cut to 16 bits: a kind past them names no path.
    return kind == 2 ? 3 : kind < 16 ? static_cast<uint16_t>(1u << kind) : 0;
}

// The headers are written after the zeroing, which would wipe them otherwise. The result buffer is
// not touched here, because it is cleared just before each fetch.
void CLteFhcCaV3Class::ResetIterationBuffers() {
    Zeroed(m_v3Request);
    Zeroed(m_v3Confirm);
    Zeroed(m_v3Plan);
    InitPlanHeaders();
}

// Unpacks the record if it is parked and returns it either way, so calling it twice costs nothing
// more. The position must have been parked or still hold its record. The reference is good until
// the next ParkRecord of that position, which frees the object.
FhcCaV3BandSequence& CLteFhcCaV3Class::OpenRecord(size_t position) {
    std::unique_ptr<FhcCaV3BandSequence>& record = m_v3Sequences[position];
    if (record == nullptr) {
        ParkedRecord& parked = m_v3Parked[position];
        // Not zeroed: the unpacking writes every byte.
        std::unique_ptr<FhcCaV3BandSequence> whole(new FhcCaV3BandSequence);
        parked.bytes.Unpack(whole.get(), sizeof(FhcCaV3BandSequence));
        // Drops the packed copy so that a record exists in one form at a time. While the record is
        // open, its merge figures and band index are read from the record and not from the parked
        // entry.
        parked.bytes = ZeroRunBytes();
        record = std::move(whole);
    }
    return *record;
}

// Packs the record and frees it; for a record already parked it does nothing. Changes made while
// the record was open are kept, because the packing takes its current bytes.
void CLteFhcCaV3Class::ParkRecord(size_t position) {
    std::unique_ptr<FhcCaV3BandSequence>& record = m_v3Sequences[position];
    if (record == nullptr) {
        return;
    }
    if (m_v3Parked.size() < m_v3Sequences.size()) {
        m_v3Parked.resize(m_v3Sequences.size());
    }
    ParkedRecord& parked = m_v3Parked[position];
    // Must be read before the record is released. With a null pointer MergeRecordOf would return
    // the figures of the previous parking.
    parked.merge = MergeRecordOf(position);
    parked.bandIndex = record->bandIndex;
    parked.bytes = ZeroRunBytes::Pack(record.get(), sizeof(FhcCaV3BandSequence));
    record.reset();
}

void CLteFhcCaV3Class::ParkRecords() {
    for (size_t position = 0; position < m_v3Sequences.size(); ++position) {
        ParkRecord(position);
    }
}

// Gives the merge step what it needs of a record without unpacking it: the entry counts, the step
// counts and whether it has to stand alone. A parked record answers from the figures saved when it
// was packed.
LteFhcCaMergeRecord CLteFhcCaV3Class::MergeRecordOf(size_t position) const {
    const FhcCaV3BandSequence* record = m_v3Sequences[position].get();
    if (record == nullptr) {
        return m_v3Parked[position].merge;
    }
    LteFhcCaMergeRecord merged;
    merged.entries = EntriesOf(*record);
    merged.txSteps = record->txPointCount;
    merged.rxSteps = record->rxStepCount;
    merged.alone = record->rxHeaderSelector != 0;
    return merged;
}

uint8_t CLteFhcCaV3Class::BandIndexOf(size_t position) const {
    const FhcCaV3BandSequence* record = m_v3Sequences[position].get();
    return record != nullptr ? record->bandIndex : m_v3Parked[position].bandIndex;
}

uint16_t CLteFhcCaV3Class::PortBandOf(size_t position) const {
    return PortBand(RecordBand{BandIndexOf(position)});
}

// Hands the caller an object of its own and leaves the parked state as it is, so changes to the
// copy do not reach the sequence.
std::unique_ptr<FhcCaV3BandSequence> CLteFhcCaV3Class::CopyOfRecord(size_t position) const {
    if (m_v3Sequences[position] != nullptr) {
        return std::make_unique<FhcCaV3BandSequence>(*m_v3Sequences[position]);
    }
    std::unique_ptr<FhcCaV3BandSequence> copy(new FhcCaV3BandSequence);
    m_v3Parked[position].bytes.Unpack(copy.get(), sizeof(FhcCaV3BandSequence));
    return copy;
}

void CLteFhcCaV3Class::ReleaseIterationBuffers() {
    m_v3Request.Release();
    m_v3Confirm.Release();
    m_v3Plan.Release();
    m_v3Result.Release();
}

void CLteFhcCaV3Class::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV3Class::ExecuteCalibrationPlan()");
    size_t current = 0;
    while (current < m_v3Sequences.size()) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        Iteration iteration;
        // Returns the position the next iteration starts from; the loop ends once that reaches the
        // end of the sequence.
        current = MergeIteration(current, iteration, true);
        RunIteration(iteration);
    }
    // Every iteration reuses the four exchange buffers (1.6 MB); once the sweep is over they are
    // not held through the evaluation and the write step.
    ReleaseIterationBuffers();
}

// Starts from empty buffers and takes records from position `first` on, as long as the shared
// merge routine finds room. Records are weighed by their saved figures, and one is unpacked only
// to ask its step limit or to be taken. The iteration receives its members and step totals, and
// the return value is where the next one begins.
size_t CLteFhcCaV3Class::MergeIteration(size_t first, Iteration& iteration, bool askStepLimit,
                                        bool closeAtLimit) {
    ResetIterationBuffers();
    IItemHandle& owner = ICommonInterface::Owner();
    const int id = static_cast<int>(ItemHandleId());
    std::vector<LteFhcCaMergeRecord> records;
    records.reserve(m_v3Sequences.size());
    for (size_t position = 0; position < m_v3Sequences.size(); ++position) {
        LteFhcCaMergeRecord merged = MergeRecordOf(position);
        // The list covers the whole sequence so that its indexes equal the record positions.
        // Records outside the running group are marked here instead of being left out.
        merged.member = IsGroupMember(BandIndexOf(position));
        records.push_back(merged);
    }
    LteFhcCaMergeLimits limits;
    limits.room = kV3Room;
    limits.maxTxSteps = m_maxTxSteps;
    limits.maxRxSteps = m_maxRxSteps;
    limits.bandCombine = m_bandCombine;
    limits.mergedCloseAtLimit = closeAtLimit;
    const LteFhcCaMergeOutcome outcome = MergeLteFhcCaIteration(
        records, first, limits,
        [&](size_t position) {
            owner.CheckIfUserTerminate();
            uint32_t extra = 0;
            if (askStepLimit) {
                // The instrument library reads the record's own band plan, so the record has to be
                // unpacked for this call. Without askStepLimit the extra stays 0 and nothing is
                // opened.
                Calls().VANTIX_LTE_FHC_CA_V3_GetStepLimit_r(
                    id, &InstrumentPart(OpenRecord(position)), &extra);
            }
            return extra;
        },
        [&](size_t position, const LteFhcCaMergeOutcome& merged) {
            // The totals come from the merge outcome, which already includes this record, so they
            // are assigned and not added up.
            iteration.txSteps = merged.txSteps;
            iteration.rxSteps = merged.rxSteps;
            TakeRecord(position, iteration);
        });
    // A record asked for its step limit but not taken waits packed again.
    ParkRecords();
    using Stop = LteFhcCaMergeOutcome::Stop;
    if (outcome.stop == Stop::kEntriesAlone) {
        // Called again for the one record that does not fit even alone; the return value is not
        // used.
        EntriesFit(BandIndexOf(outcome.next), MergeRecordOf(outcome.next).entries, iteration,
                   kV3Room);
    } else if (outcome.stop == Stop::kSteps || outcome.stop == Stop::kStepsAlone) {
        // The iteration's totals take in the record it could not take, so that its time-out
        // counts that record's steps too; alone, the record fails naming its band.
        iteration.txSteps = outcome.overTxSteps;
        iteration.rxSteps = outcome.overRxSteps;
        // A merge that closes at the limit has ended normally when it stops on steps, so nothing
        // is logged for it. A record too large by itself is reported in either mode.
        if (outcome.stop == Stop::kStepsAlone || !closeAtLimit) {
            StepsOverSupport(iteration, GetBandNumberByIndex(BandIndexOf(outcome.next)));
        }
    }
    return outcome.next;
}

// Logs both directions and marks the one that is over. With a limit of 400 Tx steps, a total of
// 450 logs "450 > MAX" and returns true if the iteration already has members, which means the
// record waits for the next iteration. With no members it fails, since a later iteration would
// offer no more room.
bool CLteFhcCaV3Class::StepsOverSupport(const Iteration& iteration, uint16_t band) {
    const bool txOver = iteration.txSteps > m_maxTxSteps;
    const bool rxOver = iteration.rxSteps > m_maxRxSteps;
    if (!txOver && !rxOver) {
        return false;
    }
    Log(ItemHandleId(),
        txOver ? "Current TX Step: %u > MAX TX supported Step: %u"
               : "Current TX Step: %u, MAX TX supported Step: %u",
        iteration.txSteps, m_maxTxSteps);
    Log(ItemHandleId(),
        rxOver ? "Current RX Step: %u > MAX RX supported Step: %u"
               : "Current RX Step: %u, MAX RX supported Step: %u",
        iteration.rxSteps, m_maxRxSteps);
    if (!iteration.members.empty()) {
        return true;
    }
    // No iteration can hold the record.
    Fail(3000, "ExecuteCalibrationPlan",
         "Band " + std::to_string(band) + " alone exceeds the support steps: TX Step " +
             std::to_string(iteration.txSteps) + " (MAX " + std::to_string(m_maxTxSteps) +
             "), RX Step " + std::to_string(iteration.rxSteps) + " (MAX " +
             std::to_string(m_maxRxSteps) + ")");
}

void CLteFhcCaV3Class::TakeRecord(size_t position, Iteration& iteration) {
    const FhcCaV3BandSequence& record = OpenRecord(position);
    AppendRecord(record, record.txStep, position, *m_v3Request, *m_v3Plan, iteration);
    // Packed again as soon as its entries are in the request and plan. The `record` reference must
    // not be used after this.
    ParkRecord(position);
}

// The ports are set from the first member's band alone, with a flag that tells whether more bands
// share the plan. The iteration must have at least one member.
void CLteFhcCaV3Class::SetUpIterationPorts(const Iteration& iteration) {
    const uint16_t band = PortBandOf(iteration.members.front());
    const uint8_t multiBand = m_v3Plan->bandCount > 1 ? 1 : 0;
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1, false);
    SwitchDiversityPort(band, kPortTypeRxd, multiBand);
}

// Measured on the first Rx sub-block of the first band. A type-2 step also pays two switch times:
// 17 units with a switch time of 1 count as 19.
uint32_t CLteFhcCaV3Class::IterationDuration(const Iteration& iteration) {
    const uint32_t sw = m_v3Request->switchTime;
    return IterationUnits(iteration, m_v3Plan->band[0].rxSubband[0],
                          [sw](const LteFhcCaV3Type2SubRecord& step) {
                              return Type2StepUnits(step, false) + 2 * sw;
                          });
}

// Sets the ports and then chooses one of three ways: a single command, a split for a lone member,
// or each member in an iteration of its own. In the last case the nested calls collect their own
// results, so this call returns without collecting.
void CLteFhcCaV3Class::RunIteration(Iteration& iteration) {
    SetUpIterationPorts(iteration);
    const uint32_t duration = IterationDuration(iteration);
    const bool separate = m_times.nccaSeparate == 1;
    LteFhcCaV3InstrumentBandPlan& bandPlan = m_v3Plan->band[0];
    if (separate && m_v3Plan->rxOnly != 0) {
        UseFirstTxFrequency(bandPlan);
    }
    // The split is considered only with the separate setting on. Any type-2 entry then leads to it
    // whatever the duration, because such an entry is measured a second time on the alternative Rx
    // setting.
    if (separate && (m_v3Request->bandHeader[0].type2Count > 0 || duration > kSplitDuration)) {
        // The split works on band 0 of the buffers alone, so an iteration of several bands is
        // taken apart first. Each nested run has one member and cannot come back to this branch.
        if (iteration.members.size() > 1) {
            for (const size_t position : iteration.members) {
                // RunMembersAlone receives the sequence itself, where a parked member would be a
                // null pointer.
                OpenRecord(position);
            }
            RunMembersAlone(
                iteration, m_v3Sequences, [this] { ResetIterationBuffers(); },
                [this](size_t position, Iteration& alone) { TakeRecord(position, alone); },
                [this](Iteration& alone) { RunIteration(alone); });
            return;
        }
        ExecuteSplitPlan(&m_maxTxSteps, &m_maxRxSteps);
    } else {
        IItemHandle& owner = ICommonInterface::Owner();
        const int id = static_cast<int>(ItemHandleId());
        // The instrument is started before the phone is commanded, and its result is fetched after
        // the phone has answered.
        Calls().VANTIX_LTE_FHC_CA_V3_StartIteration_r(id, m_v3Plan.get());
        owner.CheckIfUserTerminate();
        Calls().QUOR_ERf_FHC_CaModeV3_r(id, m_v3Request.get(),
                                        kTimeoutBaseMs + iteration.txSteps + iteration.rxSteps,
                                        m_v3Confirm.get());
        owner.CheckIfUserTerminate();
        // Cleared before the fetch so that nothing of an earlier iteration can be taken for a new
        // value.
        std::memset(m_v3Result.get(), 0, sizeof(LteFhcCaV3InstrumentResult));
        Calls().VANTIX_LTE_FHC_CA_V3_FetchResult_r(id, m_v3Plan.get(), m_v3Result.get());
    }
    CollectResults(iteration);
}

// The same start, command, clear and fetch as an ordinary iteration, but with the caller's
// time-out and without checks for user termination in between.
void CLteFhcCaV3Class::RunCommand(uint32_t timeoutMs) {
    const int id = static_cast<int>(ItemHandleId());
    Calls().VANTIX_LTE_FHC_CA_V3_StartIteration_r(id, m_v3Plan.get());
    Calls().QUOR_ERf_FHC_CaModeV3_r(id, m_v3Request.get(), timeoutMs, m_v3Confirm.get());
    std::memset(m_v3Result.get(), 0, sizeof(LteFhcCaV3InstrumentResult));
    Calls().VANTIX_LTE_FHC_CA_V3_FetchResult_r(id, m_v3Plan.get(), m_v3Result.get());
}

void CLteFhcCaV3Class::CollectResults(const Iteration& iteration) {
    const LteFhcCaV3Confirm& confirm = *m_v3Confirm;
    // These counts bound the loops over the confirm and the `taken` arrays below, so they are
    // checked before anything is indexed.
    RequireCountsWithin(confirm.type1Count, confirm.type2Count, confirm.txCount, kV3Room);
    const FilingPass pass = Pass();
    // Each record takes the next results of its band, as many as it has entries.
    bool taken1[kLteCaV3Type1PlanRecords] = {};
    bool taken2[kLteCaV3Type2PlanRecords] = {};
    bool takenTx[kLteCaV3TxEntries] = {};
    // Results are matched by band and in order. If two members share band 3 with two type-1
    // entries each, the first takes band 3's results 0 and 1 and the second takes 2 and 3.
    for (size_t k = 0; k < iteration.members.size(); ++k) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        FhcCaV3BandSequence& record = OpenRecord(iteration.members[k]);
        const uint16_t band = GetBandNumberByIndex(record.bandIndex);
        Log(ItemHandleId(), "<<<<< Band %d Collect Results>>>>>", band);
        const RecordEntries entries = EntriesOf(record);
        const bool rx = record.planType != FHC_PLAN_DUMMY_RX;
        size_t type1 = 0;
        for (size_t i = 0; i < confirm.type1Count && type1 < entries.type1; ++i) {
            const LteFhcCaV3Type1Result& result = confirm.type1[i];
            if (taken1[i] || result.band != band) {
                continue;
            }
            // Marked even when the record does not store Rx results; otherwise a later record of
            // the same band would take a result that is not its own.
            taken1[i] = true;
            if (rx) {
                if (pass == FilingPass::kDiversity) {
                    CopyDiversityHalves(result, record.type1Result[type1]);
                } else {
                    record.type1Result[type1] = result;
                }
            }
            ++type1;
        }
        size_t type2 = 0;
        for (size_t i = 0; i < confirm.type2Count && type2 < entries.type2; ++i) {
            const LteFhcCaV3Type2Result& result = confirm.type2[i];
            if (taken2[i] || result.band != band) {
                continue;
            }
            taken2[i] = true;
            // Checked before the count is used to copy sub-blocks, and also for a record that
            // stores no Rx results.
            if (result.frequencyCount > kLtePathLossFrequencies) {
                Fail(4005, "ExecuteCalibrationPlan",
                     "DUT - Invalid info: Rx type 2 sub-blocks " +
                         std::to_string(result.frequencyCount));
            }
            const size_t s = type2++;
            if (!rx) {
                continue;
            }
            // The path the planned entry asks for decides what the result fills.
            const uint16_t mask = record.type2Record[s].pathMask;
            const auto is = [&](uint32_t kind) {
                return mask == GetRxPathMask(record.bandIndex, result.route, kind);
            };
            LteFhcCaV3Type2Result& into = record.type2Result[s];
            const bool both = is(2);
            const bool main = !both && is(0);
            const bool diversity = !both && !main && is(1);
            // With the masks of GetRxPathMask, a mask of 3 or 1 stores the whole result outside a
            // diversity pass. In a diversity pass a mask of 3 adds just the diversity halves to
            // what the main pass filed, and a mask of 1 stores nothing.
            if (pass == FilingPass::kDiversity) {
                if (both) {
                    CopyDiversityHalves(result, into, kLtePathLossFrequencies);
                }
            } else if (both || main) {
                into = result;
            }
            // An entry that asks for diversity alone is skipped by the main pass and filled
            // otherwise. Route, band and sub-block count are set here because no whole result is
            // copied for such an entry.
            if (diversity && pass != FilingPass::kMain) {
                into.route = result.route;
                into.band = result.band;
                into.frequencyCount = result.frequencyCount;
                CopyDiversityHalves(result, into, result.frequencyCount);
            }
        }
        const bool tx = record.planType != FHC_PLAN_DUMMY_TX && pass != FilingPass::kDiversity;
        size_t txReports = 0;
        for (size_t i = 0; i < confirm.txCount && txReports < entries.tx; ++i) {
            const LteFhcCaV2TxResult& result = confirm.tx[i];
            if (takenTx[i] || result.band != band) {
                continue;
            }
            takenTx[i] = true;
            if (tx) {
                record.txResult[txReports] = result;
            }
            ++txReports;
        }
        // A downlink-only band's borrowed Tx is never evaluated.
        RecordEntries answered;
        // A half that is not filed reports the expected number, so RequireAnswered can only object
        // to answers the record really needs.
        answered.type1 = rx ? static_cast<uint32_t>(type1) : entries.type1;
        answered.type2 = rx ? static_cast<uint32_t>(type2) : entries.type2;
        answered.tx =
            tx && record.rxHeaderSelector == 0 ? static_cast<uint32_t>(txReports) : entries.tx;
        RequireAnswered(band, answered, entries);
        if (rx) {
            record.type1ResultCount = static_cast<uint16_t>(type1);
            record.type2ResultCount = static_cast<uint16_t>(type2);
        }
        if (tx) {
            record.txResultCount = static_cast<uint16_t>(txReports);
            // Uses the member's place in the iteration, not its band: the instrument's results are
            // taken to stand in the order in which the members were added to the plan.
            std::memcpy(record.txInstrumentResult, m_v3Result->band[k].bytes,
                        sizeof record.txInstrumentResult);
        }
        ParkRecord(iteration.members[k]);
    }
}

// ---- the split execution ----

void CLteFhcCaV3Class::ExecuteSplitPlan(uint32_t* txSupportStep, uint32_t* rxSupportStep) {
    const uint32_t timeoutMs = kTimeoutBaseMs + *txSupportStep + *rxSupportStep;
    // The copies must be taken before the buffers are reset below; every sub-command is cut out of
    // them.
    SplitBuffers saved;
    *saved.request = *m_v3Request;
    *saved.plan = *m_v3Plan;
    const LteFhcCaV3RxHeader& header = saved.request->bandHeader[0];
    const LteFhcCaV3InstrumentBandPlan& bandPlan = saved.plan->band[0];
    const LteFhcCaV3InstrumentSubband& part = bandPlan.rxSubband[0];
    const uint32_t sw = saved.request->switchTime;
    const uint32_t txEntries = Bounded(header.txEntryCount, kLteCaV3TxEntries);
    const uint32_t type1Entries = Bounded(header.type1Count, kLteCaV3InstrumentType1);
    const uint32_t type2Entries = Bounded(header.type2Count, kLteCaV3InstrumentType2);
    const size_t rxParts = Bounded(bandPlan.subbandCount, kLtePathLossFrequencies);
    // The sums stay exact: twelve entries of 30 units pass 256.
    uint32_t txTotal = 0;
    for (size_t k = 0; k < txEntries; ++k) {
        txTotal += bandPlan.txSubband[0].entry[k].pointCount + sw;
    }
    uint32_t type1Total = 0;
    for (size_t k = 0; k < type1Entries; ++k) {
        type1Total += part.type1[k].count + sw;
    }
    uint32_t type2Total = 0;
    for (size_t k = 0; k < type2Entries; ++k) {
        type2Total += Type2StepUnits(part.type2[k], true) + 2 * sw;
    }
    Log(ItemHandleId(), "ucTxType1TotalStep = %d, ucRxType1TotalStep = %d, ucRxType2TotalStep = %d",
        static_cast<int>(txTotal), static_cast<int>(type1Total), static_cast<int>(type2Total));
    // The averages are rounded down, so the budget is a target and not a hard limit: entries of
    // 10, 10 and 12 units average 10, and 72 units then take up to 7 of them.
    const uint32_t txAverage = txEntries > 0 ? txTotal / txEntries : 0;
    const uint32_t type1Average = type1Entries > 0 ? type1Total / type1Entries : 0;
    const uint32_t type2Average = type2Entries > 0 ? type2Total / type2Entries : 0;
    // How many of `left` entries of `average` units a budget takes; a kind without entries
    // takes none.
    const auto fill = [](uint32_t budget, uint32_t average, uint32_t left) {
        return average == 0 ? left : std::min(budget / average, left);
    };
    ResetIterationBuffers();
    LteFhcCaV3Request& request = *m_v3Request;
    LteFhcCaV3InstrumentPlan& plan = *m_v3Plan;
    // The type-1 steps go into the Rx parts below the Tx part count, and into every Rx part
    // the band has: mends an Rx part past the Tx parts measuring steps the phone does not sweep.
    const size_t type1Parts =
        std::max(Bounded(bandPlan.txSubbandCount, kLtePathLossFrequencies), rxParts);
    // Copies `count` type-1 entries, starting at the first one not yet done, to the front of the
    // request and of each Rx part. It leaves the header with no type-2 entry, so placeType2 has to
    // come after it.
    const auto placeType1 = [&](uint32_t count, bool withoutType2) {
        for (uint32_t i = 0; i < count; ++i) {
            request.type1Entry[i] = saved.request->type1Entry[saved.type1Done + i];
        }
        for (size_t c = 0; c < type1Parts; ++c) {
            LteFhcCaV3InstrumentSubband& into = plan.band[0].rxSubband[c];
            const LteFhcCaV3InstrumentSubband& from = bandPlan.rxSubband[c];
            for (uint32_t i = 0; i < count; ++i) {
                into.type1[i] = from.type1[saved.type1Done + i];
            }
            into.type1Count = static_cast<uint8_t>(count);
            if (withoutType2) {
                into.type2Count = 0;
            }
        }
        request.bandHeader[0].type1Count = static_cast<uint8_t>(count);
        request.bandHeader[0].type2Count = 0;
    };
    // Puts type-2 entry r alone into slot 0. The alternative run takes no type-1 entries and moves
    // the Rx parts to their second offset; BuildTxPart has just restored the saved header and
    // plan, so the type-1 counts must be cleared here again.
    const auto placeType2 = [&](uint32_t r, bool alternative) {
        request.type2Entry[0] = saved.request->type2Entry[r];
        for (size_t c = 0; c < rxParts; ++c) {
            LteFhcCaV3InstrumentSubband& into = plan.band[0].rxSubband[c];
            const LteFhcCaV3InstrumentSubband& from = bandPlan.rxSubband[c];
            into.type2[0] = from.type2[r];
            into.type2Count = 1;
            if (alternative) {
                into.type1Count = 0;
                into.frequencyOffset = from.secondOffset;
            }
        }
        if (alternative) {
            request.bandHeader[0].type1Count = 0;
        }
        request.bandHeader[0].type2Count = 1;
    };
    // What is left beside one average type-2 entry, and 0 if that entry fills the budget by
    // itself. With a type-2 average of 30, 42 units remain; a type-1 average of 10 with 3 entries
    // left takes 30, and the last 12 hold two Tx entries of 5.
    const uint32_t type2Budget = kSplitDuration > type2Average ? kSplitDuration - type2Average : 0;
    for (uint32_t r = 0; r < type2Entries; ++r) {
        const uint32_t type1Fill = fill(type2Budget, type1Average, type1Entries - saved.type1Done);
        const uint32_t txFill =
            fill(type2Budget - type1Average * type1Fill, txAverage, txEntries - saved.txDone);
        Log(ItemHandleId(), "tx_type1_fill_in_num = %d, rx_type1_fill_in_num = %d",
            static_cast<int>(txFill), static_cast<int>(type1Fill));
        // Has to come first: it overwrites the whole plan and the band headers from the saved
        // copies, and would undo what the place functions write.
        BuildTxPart(saved, txFill);
        placeType1(type1Fill, false);
        placeType2(r, false);
        RunSubCommand(timeoutMs);
        if (txFill > 0) {
            MergeTxResults(saved, txFill);
        }
        MergeType1Results(saved, type1Fill);
        MergeType2Result(saved, r);
        // Advanced before the second run, which continues with the next Tx entries. type1Done
        // waits until after it, since that run carries no type-1 entries.
        saved.txDone += txFill;
        // The same entry again on the alternative Rx setting, for its gain-by-gain values.
        const uint32_t txFill2 = fill(type2Budget, txAverage, txEntries - saved.txDone);
        Log(ItemHandleId(), "(2) tx_type1_fill_in_num = %d", static_cast<int>(txFill2));
        BuildTxPart(saved, txFill2);
        placeType2(r, true);
        RunSubCommand(timeoutMs);
        if (txFill2 > 0) {
            MergeTxResults(saved, txFill2);
        }
        MergeAlternativeType2Result(saved, r, header.subbandCount);
        saved.type1Done += type1Fill;
        saved.txDone += txFill2;
    }
    // The type-2 entries are finished. Each pass moves at least one of the two counters on, so the
    // loop ends.
    while (saved.txDone < txEntries || saved.type1Done < type1Entries) {
        uint32_t type1Fill = fill(kSplitDuration, type1Average, type1Entries - saved.type1Done);
        // Without a type-1 entry in the sub-command, all remaining Tx entries go into it
        // regardless of the budget.
        const uint32_t txFill = type1Fill == 0 ? txEntries - saved.txDone
                                               : fill(kSplitDuration - type1Average * type1Fill,
                                                      txAverage, txEntries - saved.txDone);
        // Every sub-command takes an entry: a type-1 entry too long for the budget goes alone.
        if (type1Fill == 0 && txFill == 0) {
            type1Fill = 1;
        }
        Log(ItemHandleId(), "(3) tx_type1_fill_in_num = %d, rx_type1_fill_in_num = %d",
            static_cast<int>(txFill), static_cast<int>(type1Fill));
        BuildTxPart(saved, txFill);
        if (type1Fill == 0) {
            // Holds for this sub-command alone, because BuildTxPart copies the saved plan over it
            // before the next one.
            plan.rxEnabled = 0;
            request.bandHeader[0].type1Count = 0;
            request.bandHeader[0].type2Count = 0;
        } else {
            placeType1(type1Fill, true);
        }
        RunSubCommand(timeoutMs);
        if (txFill > 0) {
            MergeTxResults(saved, txFill);
        }
        MergeType1Results(saved, type1Fill);
        saved.txDone += txFill;
        saved.type1Done += type1Fill;
    }
    FinishSplitResults(saved);
    *m_v3Request = *saved.request;
    *m_v3Plan = *saved.plan;
}

// A sub-command carries one type-2 entry, so its answer is result 0 and is stored under the
// entry's number in the full list. The count grows with the entries, which come in rising order.
void CLteFhcCaV3Class::MergeType2Result(SplitResults& saved, uint32_t entry) {
    if (m_v3Confirm->type2Count < 1) {
        Fail(4005, "ExecuteSplitPlan", "DUT - Invalid info: no Rx type 2 result");
    }
    saved.confirm->type2[entry] = m_v3Confirm->type2[0];
    saved.confirm->type2Count = static_cast<uint16_t>(entry + 1);
}

// Keeps the first run's result and replaces the tail of each path's values, from byte 56 on, with
// that of the second run. MergeType2Result must have stored the entry before.
void CLteFhcCaV3Class::MergeAlternativeType2Result(SplitResults& saved, uint32_t entry,
                                                   size_t subBlocks) {
    if (m_v3Confirm->type2Count < 1) {
        Fail(4005, "ExecuteSplitPlan", "DUT - Invalid info: no Rx type 2 result");
    }
    const LteFhcCaV3Type2Result& again = m_v3Confirm->type2[0];
    LteFhcCaV3Type2Result& kept = saved.confirm->type2[entry];
    for (size_t j = 0; j < Bounded(subBlocks, kLtePathLossFrequencies); ++j) {
        for (size_t path = 0; path < kLteCaV3Paths; ++path) {
            std::memcpy(
                reinterpret_cast<uint8_t*>(&kept.subband[j][path]) + kType2HalfSplitFrom,
                reinterpret_cast<const uint8_t*>(&again.subband[j][path]) + kType2HalfSplitFrom,
                sizeof(LteFhcCaV3Type2Values) - kType2HalfSplitFrom);
        }
    }
}

// Writes the gathered counts and moves the merged answers into the shared buffers, where
// CollectResults reads them as it does after a single command. Every Tx part is given the same
// step count, the number of Tx entries done.
void CLteFhcCaV3Class::FinishSplitResults(SplitResults& saved) {
    // The merged band result counts what it holds, for a reader that walks the counts.
    LteFhcCaV2InstrumentBandResult& merged = saved.result->band[0];
    std::memcpy(merged.bytes + kLteCaV3ResultPartCountAt, &saved.txParts, sizeof saved.txParts);
    for (size_t c = 0; c < saved.txParts; ++c) {
        *ResultPart(merged, c) = static_cast<uint8_t>(saved.txDone);
    }
    saved.confirm->txCount = static_cast<uint16_t>(saved.txDone);
    saved.confirm->type1Count = static_cast<uint16_t>(saved.type1Done);
    *m_v3Confirm = *saved.confirm;
    *m_v3Result = *saved.result;
}

// Restores the plan and the band headers from the saved copies and then narrows the Tx side to
// `fill` entries from txDone on. With a fill of 0 it still sends the first Tx entry, cut to one
// point, so that a sub-command is never without Tx; the caller does not merge the reports of that
// filler.
void CLteFhcCaV3Class::BuildTxPart(SplitBuffers& saved, uint32_t fill) {
    LteFhcCaV3Request& request = *m_v3Request;
    LteFhcCaV3InstrumentPlan& plan = *m_v3Plan;
    plan = *saved.plan;
    LteFhcCaV3InstrumentBandPlan& bandPlan = plan.band[0];
    const LteFhcCaV3InstrumentBandPlan& from = saved.plan->band[0];
    const size_t txParts = Bounded(from.txSubbandCount, kLteCaV2TxSubbands);
    if (fill == 0) {
        Log(ItemHandleId(), "Re-arrange TX one-step part");
        request.txEntry[0] = saved.request->txEntry[0];
        for (size_t c = 0; c < txParts; ++c) {
            request.txEntry[0].pointCount[c] = 1;
            bandPlan.txSubband[c].entryCount = 1;
            bandPlan.txSubband[c].entry[0].pointCount = 1;
        }
    } else {
        for (uint32_t i = 0; i < fill; ++i) {
            request.txEntry[i] = saved.request->txEntry[saved.txDone + i];
        }
        for (size_t c = 0; c < txParts; ++c) {
            for (uint32_t i = 0; i < fill; ++i) {
                bandPlan.txSubband[c].entry[i] = from.txSubband[c].entry[saved.txDone + i];
            }
            bandPlan.txSubband[c].entryCount = static_cast<uint8_t>(fill);
        }
    }
    request.bandHeaderCount = saved.request->bandHeaderCount;
    std::copy(saved.request->bandHeader, saved.request->bandHeader + kLteCaV3BandHeaders,
              request.bandHeader);
    request.bandHeader[0].txEntryCount = static_cast<uint8_t>(fill == 0 ? 1 : fill);
}

void CLteFhcCaV3Class::RunSubCommand(uint32_t timeoutMs) {
    // The buffers are not reset between sub-commands. Counts left from the previous answer could
    // otherwise pass the checks of the merge functions.
    std::memset(m_v3Confirm.get(), 0, sizeof(LteFhcCaV3Confirm));
    RunCommand(timeoutMs);
}

// Appends the first `fill` Tx reports and the matching instrument steps behind those already
// gathered. It must run before txDone is advanced: with txDone 5 and a fill of 3 it writes places
// 5, 6 and 7.
void CLteFhcCaV3Class::MergeTxResults(SplitResults& saved, uint32_t fill) {
    const LteFhcCaV3Confirm& confirm = *m_v3Confirm;
    if (confirm.txCount < fill || confirm.txCount > kLteCaV3TxEntries) {
        Fail(4005, "ExecuteSplitPlan",
             "DUT - Invalid info: " + std::to_string(confirm.txCount) + " Tx reports for " +
                 std::to_string(fill) + " entries");
    }
    LteFhcCaV2InstrumentBandResult& from = m_v3Result->band[0];
    LteFhcCaV2InstrumentBandResult& into = saved.result->band[0];
    const uint32_t parts = std::min<uint32_t>(ResultPartCount(from), kLteCaV2TxSubbands);
    for (size_t c = 0; c < parts; ++c) {
        const size_t steps = std::min<size_t>(*ResultPart(from, c), fill);
        // Steps that would land past the room of a part are dropped instead of running into the
        // next part.
        for (size_t i = 0; i < steps && saved.txDone + i < kLteCaV3ResultSteps; ++i) {
            std::memcpy(ResultStep(into, c, saved.txDone + i), ResultStep(from, c, i),
                        kLteCaV3ResultStepBytes);
        }
    }
    // The highest part count seen is kept, so a sub-command that reports fewer parts does not hide
    // those found before.
    saved.txParts = std::max(saved.txParts, parts);
    // The first eight bytes of the band result are taken from the latest sub-command merged.
    std::memcpy(into.bytes, from.bytes, 2 * sizeof(uint32_t));
    for (uint32_t i = 0; i < fill; ++i) {
        saved.confirm->tx[saved.txDone + i] = confirm.tx[i];
    }
}

// Appends behind type1Done, so it has to run before that counter moves. A fill of 0 copies nothing
// but still rejects a count larger than the confirm can hold.
void CLteFhcCaV3Class::MergeType1Results(SplitResults& saved, uint32_t fill) {
    const LteFhcCaV3Confirm& confirm = *m_v3Confirm;
    // Every entry of the sub-command is answered.
    if (confirm.type1Count < fill || confirm.type1Count > kLteCaV3Type1PlanRecords) {
        Fail(4005, "ExecuteSplitPlan",
             "DUT - Invalid info: " + std::to_string(confirm.type1Count) +
                 " Rx type 1 results for " + std::to_string(fill) + " entries");
    }
    for (uint32_t i = 0; i < fill; ++i) {
        saved.confirm->type1[saved.type1Done + i] = confirm.type1[i];
    }
}

}  // namespace QUORCalibrationLibrary
