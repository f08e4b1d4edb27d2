// The execution of CLteFhcCaV5Class: records merged into iterations of the third generation's
// phone command on the fifth generation's instrument plan, the ports of the iteration's car
// kits, the one pass or the split by the steps' own durations, and the results filed at
// running positions.

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_fhc_ca_iteration_merge.h"
#include "items/lte/lte_fhc_ca_v5_class.h"
#include "items/lte/lte_fhc_ca_v5_records.h"
#include "items/lte/lte_fhc_ca_v5_split.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Base of every phone time-out here; one millisecond is added per Tx and Rx step, so 300 Tx and
// 200 Rx steps give 10501 ms.
constexpr uint32_t kTimeoutBaseMs = 10001;
// The longest a sub-command may get, and also the duration above which a one-pass run is split: 72
// units still run in one pass, 73 do not.
constexpr uint32_t kSplitDuration = 72;
constexpr uint32_t kSplitType1Duration = 69;
constexpr uint8_t kPortCalls = 1;
constexpr int8_t kNoPortCarkit = 0;
// The one set of entry limits for merging, for the failure of a record too large on its own and
// for checking the confirm's counts. The values go by position: Tx, Rx type 1, Rx type 2, band
// headers, band plans.
constexpr LteFhcCaIterationRoom kV5Room{kLteCaV3TxEntries, kLteCaV5Type1PlanRecords,
                                        kLteCaV5Type2PlanRecords, kLteCaV3BandHeaders,
                                        kLteCaV5BandPlans};

// Cuts a count taken from a plan or a header to the size of the array it will index, so an
// oversized count shortens a loop instead of running past the array.
size_t Bounded(size_t count, size_t limit) {
    return std::min(count, limit);
}

// A type-2 step's units in the one-pass duration (its gain-by-gain LPM items counted) and in
// the split (their durations added).
uint32_t Type2Units(const LteFhcCaV5Type2InstrumentEntry& step, uint32_t sw, bool split) {
    // With countA 3, countB 2, a switch time of 1, two repeats of 4 and 5 and two countD items of
    // 3 and 6, the common part is 3 + 2 + 2 + 9 = 16; one pass then gives 16 + 2 = 18, the split
    // 16 + 9 = 25.
    uint32_t units = step.countA + step.countB + 2 * sw;
    // sizeof stands for the number of elements here, which holds only while they are one byte
    // wide; wider elements would let the loop read past the array.
    for (size_t c = 0; c < Bounded(step.countC, sizeof step.repeatC); ++c) {
        units += step.repeatC[c];
    }
    if (!split) {
        return units + step.countD;
    }
    for (size_t d = 0; d < Bounded(step.countD, sizeof step.flagD); ++d) {
        units += step.flagD[d];
    }
    return units;
}

// The three kinds of the confirm's reports and their lines.
enum class ReportKind { kRxType1, kRxType2, kTxType1 };

void LogInconsistentBand(uint32_t id, ReportKind kind, int at, int band) {
    switch (kind) {
        case ReportKind::kRxType1:
            Log(id, "[Warning] Band inconsistent, rx_type1_rpt[%d].band = %d", at, band);
            break;
        case ReportKind::kRxType2:
            Log(id, "[Warning] Band inconsistent, rx_type2_rpt[%d].band = %d", at, band);
            break;
        case ReportKind::kTxType1:
            Log(id, "[Warning] Band inconsistent, tx_type1_rpt[%d].band = %d", at, band);
            break;
    }
}

void LogReportRoute(uint32_t id, ReportKind kind, int at, int route) {
    switch (kind) {
        case ReportKind::kRxType1:
            Log(id, "rx_type1_rpt[%d] route %d", at, route);
            break;
        case ReportKind::kRxType2:
            Log(id, "rx_type2_rpt[%d] route %d", at, route);
            break;
        case ReportKind::kTxType1:
            Log(id, "tx_type1_rpt[%d] route %d", at, route);
            break;
    }
}

}  // namespace

// The copies a split iteration keeps of the request and the plan, with the results its
// sub-commands gather.
struct CLteFhcCaV5Class::SplitCopies : CLteFhcCaV3Class::SplitResults {
    // Full copies, because the live request and plan are zeroed and refilled for the sub-commands,
    // which take their entries from here. The inherited txDone and type1Done say how many of these
    // entries have already been sent.
    std::unique_ptr<LteFhcCaV3Request> request = std::make_unique<LteFhcCaV3Request>();
    std::unique_ptr<LteFhcCaV5InstrumentPlan> plan = std::make_unique<LteFhcCaV5InstrumentPlan>();
};

// Merges, runs and files one iteration before the next is begun: all iterations share the same
// request, plan and confirm buffers, and the next merge zeroes them. The position returned by the
// merge is where the following iteration starts.
void CLteFhcCaV5Class::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV5Class::ExecuteCalibrationPlan()");
    const bool twoPort = TwoPortCal();
    size_t first = 0;
    while (first < m_bandSequenceV5.size()) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        Iteration iteration;
        const size_t next = MergeV5Iteration(first, iteration, twoPort);
        RunV5Iteration(iteration, twoPort);
        first = next;
    }
}

// Decides which records share an iteration and copies them into the zeroed buffers on the way. The
// choice itself is made by MergeLteFhcCaIteration on a reduced view of the records; its two
// callbacks ask the instrument for a record's extra Rx steps and take a record that was accepted.
// A stop caused by a limit is then reported from the outcome.
size_t CLteFhcCaV5Class::MergeV5Iteration(size_t first, Iteration& iteration, bool twoPort) {
    ResetV5Buffers();
    IItemHandle& owner = ICommonInterface::Owner();
    const int id = static_cast<int>(ItemHandleId());
    std::vector<LteFhcCaMergeRecord> records;
    records.reserve(m_bandSequenceV5.size());
    // The view covers all records and not just those from `first` on, so a position the merge
    // hands back indexes m_bandSequenceV5 directly.
    for (const auto& record : m_bandSequenceV5) {
        records.push_back(MergeRecordOf(*record));
    }
    LteFhcCaMergeLimits limits;
    limits.room = kV5Room;
    limits.maxTxSteps = m_maxTxSteps;
    limits.maxRxSteps = m_maxRxSteps;
    limits.bandCombine = m_bandCombine;
    // Without "2PortCal" the ports are set for car kit 0 whatever the records say, so differing
    // car kits need not end an iteration.
    limits.sameCarkits = twoPort;
    const LteFhcCaMergeOutcome outcome = MergeLteFhcCaIteration(
        records, first, limits,
        [&](size_t position) {
            owner.CheckIfUserTerminate();
            // Starts at 0, so a call that leaves it unwritten adds no steps.
            uint32_t extra = 0;
            Calls().VANTIX_LTE_FHC_CA_V5_GetStepLimit_r(
                id, &InstrumentBandPlanOf(*m_bandSequenceV5[position]), &extra);
            return extra;
        },
        [&](size_t position, const LteFhcCaMergeOutcome& merged) {
            // The running totals go in before the record is taken, since TakeV5Record logs them
            // against the support steps.
            iteration.txSteps = merged.txSteps;
            iteration.rxSteps = merged.rxSteps;
            TakeV5Record(position, iteration);
        });
    using Stop = LteFhcCaMergeOutcome::Stop;
    if (outcome.stop == Stop::kSteps) {
        // The totals stay added with the record that closed the iteration: the duration and
        // the time-out count its steps too.
        iteration.txSteps = outcome.overTxSteps;
        iteration.rxSteps = outcome.overRxSteps;
    }
    // The record does not fit even into an empty request. EntriesFit is called for its failure,
    // which names the band; its answer is not used.
    if (outcome.stop == Stop::kEntriesAlone) {
        const FhcCaV5BandSequence& record = *m_bandSequenceV5[outcome.next];
        EntriesFit(record.bandIndex, EntriesOfV5(record), iteration, kV5Room);
    } else if (outcome.stop == Stop::kSteps || outcome.stop == Stop::kStepsAlone) {
        // Logs the totals the record would have made; alone, it fails naming its band.
        Iteration over = iteration;
        // Works on a copy because after kStepsAlone the iteration itself has not been given the
        // exceeding totals. After kSteps both already agree.
        over.txSteps = outcome.overTxSteps;
        over.rxSteps = outcome.overRxSteps;
        StepsOverSupport(over,
                         GetBandNumberByIndex(RecordBandIndex(*m_bandSequenceV5[outcome.next])));
    }
    return outcome.next;
}

// Must count exactly what TakeV5Record appends, since the room check rests on it. A special
// record's Rx entries are appended once per header but its Tx entries only once, so a first header
// with 1 type-1 entry and a second with 1 type-1 and 1 type-2 entry make 2 type-1 entries, 1
// type-2 entry and 2 headers.
CLteFhcCaV5Class::RecordEntries CLteFhcCaV5Class::EntriesOfV5(const FhcCaV5BandSequence& record) {
    const LteFhcCaV2BandHeader header1 = BandHeaderOf(record, 0);
    RecordEntries entries;
    entries.tx = header1.txEntryCount;
    entries.type1 = header1.type1Count;
    entries.type2 = header1.type2Count;
    if (IsSpecialRecord(record)) {
        const LteFhcCaV2BandHeader header2 = BandHeaderOf(record, 1);
        entries.type1 += header2.type1Count;
        entries.type2 += header2.type2Count;
        entries.headers = 2;
    }
    return entries;
}

LteFhcCaMergeRecord CLteFhcCaV5Class::MergeRecordOf(const FhcCaV5BandSequence& record) {
    LteFhcCaMergeRecord merged;
    merged.entries = EntriesOfV5(record);
    merged.txSteps = record.txPointCount;
    merged.rxSteps = record.rxStepCount;
    // The plan has a single specialBand flag for all its bands, set anew by each record taken, so
    // a special record cannot share a plan with others.
    merged.alone = IsSpecialRecord(record);
    merged.txCarkit = record.txCarkit;
    merged.rxCarkit = record.rxCarkit;
    return merged;
}

// Appends a record to the request and the plan at the iteration's running counters. Nothing is
// checked against the array sizes here, so a record must have passed the merge's room rule before
// it is taken.
void CLteFhcCaV5Class::TakeV5Record(size_t position, Iteration& iteration) {
    const FhcCaV5BandSequence& record = *m_bandSequenceV5[position];
    LteFhcCaV3Request& request = *m_v3Request;
    LteFhcCaV5InstrumentPlan& plan = *m_instPlanV5;
    const uint32_t id = ItemHandleId();
    Log(id, "Current TX Step: %u, MAX TX supported Step: %u", iteration.txSteps, m_maxTxSteps);
    Log(id, "Current RX Step: %u, MAX RX supported Step: %u", iteration.rxSteps, m_maxRxSteps);
    Log(id, "<<<<< Band %d Execute>>>>>", GetBandNumberByIndex(RecordBandIndex(record)));
    const bool special = IsSpecialRecord(record);
    const LteFhcCaV2BandHeader header1 = BandHeaderOf(record, 0);
    const LteFhcCaV2BandHeader header2 = BandHeaderOf(record, 1);
    for (size_t j = 0; j < header1.txEntryCount; ++j) {
        const LteFhcCaV3TxStep& entry = record.txStep[j];
        Log(id, "TX route %d path %d carkit %d", entry.route, entry.pathKind,
            m_carkitMapping.GetCarkit(entry.route, 0));
        request.txEntry[iteration.txEntries++] = entry;
    }
    // Reads from the record's entry 0 for either header. For a special record whose headers count
    // 1 and 2 type-1 entries, the request gets entry 0, then entries 0 and 1.
    const auto appendRx = [&](const LteFhcCaV2BandHeader& header) {
        for (size_t j = 0; j < header.type1Count; ++j) {
            const LteFhcCaV3Type1Record& entry = record.type1Record[j];
            Log(id, "RX type1 route %d ant %d carkit [%d,%d]", entry.route, entry.pathMask,
                m_carkitMapping.GetCarkit(entry.route, 1),
                m_carkitMapping.GetCarkit(entry.route, 2));
            request.type1Entry[iteration.type1Entries++] = entry;
        }
        for (size_t j = 0; j < header.type2Count; ++j) {
            const LteFhcCaV3Type2Record& entry = record.type2Record[j];
            Log(id, "RX type2 route %d ant %d carkit [%d,%d]", entry.route, entry.pathMask,
                m_carkitMapping.GetCarkit(entry.route, 1),
                m_carkitMapping.GetCarkit(entry.route, 2));
            request.type2Entry[iteration.type2Entries++] = entry;
        }
    };
    appendRx(header1);
    if (special) {
        appendRx(header2);
    }
    // The index is the member count before the record is added, so a record's band plan and its
    // place in `members` have the same position; CollectV5Results relies on that when it reads the
    // instrument's answer of band k. Adding the member first would shift the plan by one.
    plan.band[iteration.members.size()] = InstrumentBandPlanOf(record);
    iteration.members.push_back(position);
    plan.bandCount = static_cast<uint8_t>(iteration.members.size());
    // Headers have a counter of their own because a special record takes two for one band plan;
    // the member count cannot index them.
    request.bandHeader[iteration.headers++] = header1;
    if (special) {
        request.bandHeader[iteration.headers++] = header2;
    }
    request.bandHeaderCount = static_cast<uint8_t>(iteration.headers);
    // Both directions are enabled even for a dummy-Tx or dummy-Rx record, because its dummy step
    // is sent as well. BuildSubCommand clears rxEnabled for a sub-command without Rx entries.
    plan.txEnabled = 1;
    plan.rxEnabled = 1;
    plan.specialBand = special ? 1 : 0;
}

// Needs an iteration with at least one member, as the first one supplies the band and, with
// "2PortCal", the car kits. Those hold for the other members too, because the merge then admits
// equal car kits only.
void CLteFhcCaV5Class::SetUpV5Ports(const Iteration& iteration, bool twoPort) {
    const FhcCaV5BandSequence& head = *m_bandSequenceV5[iteration.members.front()];
    // Number 3 is passed on as 2. A number of 0 stays 0, as one less would wrap to 65535 in 16
    // bits.
    const uint16_t number = GetBandNumberByIndex(RecordBandIndex(head));
    // The port calls take the band number less one.
    const uint16_t band = static_cast<uint16_t>(number == 0 ? 0 : number - 1);
    const int8_t txCarkit = twoPort ? static_cast<int8_t>(head.txCarkit) : kNoPortCarkit;
    const int8_t rxCarkit = twoPort ? static_cast<int8_t>(head.rxCarkit) : kNoPortCarkit;
    m_instPlanV5->txPorts = kLteCaV5AllPorts;
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, txCarkit, kPortCalls, kPortCalls);
    m_instPlanV5->rxPorts = kLteCaV5AllPorts;
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, rxCarkit, kPortCalls, kPortCalls, false);
}

// Counts type-2 entries in the one-pass manner, a countD item as one unit and not by its duration.
// The result therefore decides whether to split, while ExecuteSplitPlan computes the longer split
// units afresh.
uint32_t CLteFhcCaV5Class::V5IterationDuration(const Iteration& iteration) {
    const uint32_t sw = m_v3Request->switchTime;
    return IterationUnits(
        iteration, m_instPlanV5->band[0].rxSubband[0],
        [sw](const LteFhcCaV5Type2InstrumentEntry& step) { return Type2Units(step, sw, false); });
}

// Sets the ports first, then runs the iteration in one pass or, in separate mode, as sub-commands.
// An iteration of several members that needs the split calls this method again for each member;
// with one member the call goes straight to the split, so the recursion ends there.
void CLteFhcCaV5Class::RunV5Iteration(Iteration& iteration, bool twoPort) {
    SetUpV5Ports(iteration, twoPort);
    const uint32_t duration = V5IterationDuration(iteration);
    if (m_times.nccaSeparate == 1) {
        if (m_instPlanV5->specialBand != 0) {
            UseFirstTxFrequency(m_instPlanV5->band[0]);
        }
        if (m_v3Request->bandHeader[0].type2Count > 0 || duration > kSplitDuration) {
            // ExecuteSplitPlan works on the first band header and the first band plan only, so a
            // merged iteration has to be taken apart before it can be split.
            if (iteration.members.size() > 1) {
                RunMembersAlone(
                    iteration, m_bandSequenceV5, [this] { ResetV5Buffers(); },
                    [this](size_t position, Iteration& alone) { TakeV5Record(position, alone); },
                    [this, twoPort](Iteration& alone) { RunV5Iteration(alone, twoPort); });
                // The nested runs have filed their own results. Collecting here as well would read
                // the buffers of the last one as if they belonged to the whole iteration.
                return;
            }
            ExecuteSplitPlan(&m_maxTxSteps, &m_maxRxSteps);
            // Filing works as after one pass, because the split leaves the gathered results in the
            // shared buffers and the original request in place.
            CollectV5Results(iteration);
            return;
        }
    }
    // The step totals can include those of the record that closed the iteration: if 900 Tx steps
    // were taken and the next record's 200 passed the limit, 1100 are counted and the time-out is
    // 200 ms longer.
    RunV5Command(kTimeoutBaseMs + iteration.txSteps + iteration.rxSteps, true);
    CollectV5Results(iteration);
}

// The order is fixed: the instrument is started before the phone command it measures, and its
// result is fetched after that command returns. The split passes `checkStop` as false, so a user's
// stop is not looked for around its sub-commands.
void CLteFhcCaV5Class::RunV5Command(uint32_t timeoutMs, bool checkStop) {
    IItemHandle& owner = ICommonInterface::Owner();
    const int id = static_cast<int>(ItemHandleId());
    Calls().VANTIX_LTE_FHC_CA_V5_StartIteration_r(id, m_instPlanV5.get());
    if (checkStop) {
        owner.CheckIfUserTerminate();
    }
    Calls().QUOR_ERf_FHC_CaModeV3_r(id, m_v3Request.get(), timeoutMs, m_v3Confirm.get());
    if (checkStop) {
        owner.CheckIfUserTerminate();
    }
    // Cleared before the fetch so that nothing of the previous command remains where the
    // instrument fills in no value.
    std::memset(m_v3Result.get(), 0, sizeof(LteFhcCaV5InstrumentResult));
    Calls().VANTIX_LTE_FHC_CA_V5_FetchResult_r(id, m_instPlanV5.get(), m_v3Result.get());
}

// Hands the confirm's reports back to the records in the order in which their entries were sent.
// It reads the planned counts from the live request, which must therefore still be the one the
// results belong to.
void CLteFhcCaV5Class::CollectV5Results(const Iteration& iteration) {
    const LteFhcCaV3Confirm& confirm = *m_v3Confirm;
    // Has to come before the walk, because these counts come from the phone and bound the reads
    // from the confirm's arrays below.
    RequireCountsWithin(confirm.type1Count, confirm.type2Count, confirm.txCount, kV5Room);
    const uint32_t id = ItemHandleId();
    // The positions run on across the iteration's records.
    size_t type1At = 0;
    size_t type2At = 0;
    size_t txAt = 0;
    size_t headerAt = 0;
    for (size_t k = 0; k < iteration.members.size(); ++k) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        FhcCaV5BandSequence& record = *m_bandSequenceV5[iteration.members[k]];
        const bool special = IsSpecialRecord(record);
        // A special record's Rx reports are those of its second header, unless its dummy Rx
        // step was borrowed and its Tx reports count.
        const size_t used = headerAt + (special && record.planType == FHC_PLAN_DUMMY_TX ? 1u : 0u);
        // Moves past both headers of a special record whichever of them was used, so that a
        // following record would start at its own header.
        headerAt += special ? 2 : 1;
        const LteFhcCaV3RxHeader& header = m_v3Request->bandHeader[used];
        const uint16_t band = GetBandNumberByIndex(RecordBandIndex(record));
        Log(id, "<<<<< Band %d Collect Results>>>>>", band);
        // Reports of a dummy side are walked but not filed. Leaving them out of the walk would
        // shift the positions of the records that follow.
        const bool rx = record.planType != FHC_PLAN_DUMMY_RX;
        const bool tx = record.planType != FHC_PLAN_DUMMY_TX;
        // Walks `planned` positions of one kind; a report of another band is skipped.
        const auto collect = [&](size_t planned, size_t count, size_t& at, bool take,
                                 ReportKind kind, auto&& reportOf, auto&& file) {
            size_t filed = 0;
            // A skipped report still uses up its position. With 3 planned, 6 reports in all and a
            // start at 4, positions 4 and 5 are read; if 4 names another band, one report is
            // filed, and the answer check below sees 1 of 3.
            for (size_t n = 0; n < planned && at < count; ++n, ++at) {
                const auto& report = reportOf(at);
                if (report.band != band) {
                    LogInconsistentBand(id, kind, static_cast<int>(at), report.band);
                    continue;
                }
                if (take) {
                    LogReportRoute(id, kind, static_cast<int>(at), report.route);
                    // Filed reports are packed from index 0 without gaps, so a record's result
                    // index can differ from the report's position in the confirm.
                    file(filed++, report);
                }
            }
            return filed;
        };
        const size_t type1 = collect(
            header.type1Count, confirm.type1Count, type1At, rx, ReportKind::kRxType1,
            [&](size_t at) -> const LteFhcCaV3Type1Result& { return confirm.type1[at]; },
            [&](size_t into, const LteFhcCaV3Type1Result& report) {
                if (into < kLteCaV5Type1PlanRecords) {
                    record.type1Result[into] = report;
                }
            });
        const size_t type2 = collect(
            header.type2Count, confirm.type2Count, type2At, rx, ReportKind::kRxType2,
            [&](size_t at) -> const LteFhcCaV3Type2Result& { return confirm.type2[at]; },
            [&](size_t into, const LteFhcCaV3Type2Result& report) {
                if (into < kLteCaV5Type2PlanRecords) {
                    record.type2Result[into] = report;
                }
            });
        const size_t txReports = collect(
            header.txEntryCount, confirm.txCount, txAt, tx, ReportKind::kTxType1,
            [&](size_t at) -> const LteFhcCaV2TxResult& { return confirm.tx[at]; },
            [&](size_t into, const LteFhcCaV2TxResult& report) {
                if (into < kLteCaV3TxEntries) {
                    record.txResult[into] = report;
                }
            });
        // The instrument answers by band plan position.
        std::memcpy(record.txInstrumentResult, m_v3Result->band[k].bytes,
                    sizeof record.txInstrumentResult);
        // A record holds what it was given: an entry the phone left unanswered would keep its
        // initial values as calibrated.
        RecordEntries planned;
        planned.type1 = header.type1Count;
        planned.type2 = header.type2Count;
        planned.tx = header.txEntryCount;
        RecordEntries answered;
        // A dummy side is entered as fully answered, so RequireAnswered judges only the calibrated
        // side. The counts stored in the record are 0 for that side instead, as none of its
        // reports were filed.
        answered.type1 = rx ? static_cast<uint32_t>(type1) : planned.type1;
        answered.type2 = rx ? static_cast<uint32_t>(type2) : planned.type2;
        answered.tx = tx ? static_cast<uint32_t>(txReports) : planned.tx;
        RequireAnswered(band, answered, planned);
        record.type1ResultCount = static_cast<uint16_t>(rx ? type1 : 0);
        record.type2ResultCount = static_cast<uint16_t>(rx ? type2 : 0);
        record.evaluationCount = static_cast<uint16_t>(tx ? txReports : 0);
    }
}

// ---- the split execution ----

void CLteFhcCaV5Class::ExecuteSplitPlan(uint32_t* txSupportStep, uint32_t* rxSupportStep) {
    // Every sub-command gets the time-out of the full support steps, not of its own few: limits of
    // 1000 and 1500 steps give 12501 ms.
    const uint32_t timeoutMs = kTimeoutBaseMs + *txSupportStep + *rxSupportStep;
    SplitCopies saved;
    *saved.request = *m_v3Request;
    *saved.plan = *m_instPlanV5;
    // These references point into the saved copy, so they stay valid when ResetV5Buffers zeroes
    // the live request and plan further down.
    const LteFhcCaV3RxHeader& header = saved.request->bandHeader[0];
    const LteFhcCaV5InstrumentBandPlan& bandPlan = saved.plan->band[0];
    const LteFhcCaV5RxInstrumentSubband& part = bandPlan.rxSubband[0];
    const uint32_t sw = saved.request->switchTime;
    const uint32_t txEntries =
        static_cast<uint32_t>(Bounded(header.txEntryCount, kLteCaV3TxEntries));
    const uint32_t type1Entries =
        static_cast<uint32_t>(Bounded(header.type1Count, kLteCaV5InstrumentType1));
    const uint32_t type2Entries =
        static_cast<uint32_t>(Bounded(header.type2Count, kLteCaV5InstrumentType2));
    std::vector<uint32_t> txUnits(txEntries);
    for (uint32_t e = 0; e < txEntries; ++e) {
        // Each entry costs its points plus one switch time: 10 points and a switch time of 2 make
        // 12 units. Six such Tx entries fill the 72 units exactly, while only five type-1 entries
        // of that size stay within 69.
        txUnits[e] = bandPlan.txSubband[0].entry[e].pointCount + sw;
    }
    std::vector<uint32_t> type1Units(type1Entries);
    for (uint32_t i = 0; i < type1Entries; ++i) {
        type1Units[i] = part.type1[i].count + sw;
    }
    std::vector<uint32_t> type2Units(type2Entries);
    for (uint32_t j = 0; j < type2Entries; ++j) {
        type2Units[j] = Type2Units(part.type2[j], sw, true);
    }
    // The line shows the totals as 8-bit sums; the fill itself uses the full units.
    const auto total = [](const std::vector<uint32_t>& units) {
        // A sum of 300 units is shown as 44.
        return static_cast<int>(
            static_cast<uint8_t>(std::accumulate(units.begin(), units.end(), 0u)));
    };
    Log(ItemHandleId(), "ucTxType1TotalStep = %d, ucRxType1TotalStep = %d, ucRxType2TotalStep = %d",
        total(txUnits), total(type1Units), total(type2Units));
    // Only possible once the copies are taken, since they are now the sole source of the entries
    // to send.
    ResetV5Buffers();
    const LteFhcCaV5SplitPlan split =
        PlanLteFhcCaV5Split(txUnits, type1Units, type2Units, kSplitDuration, kSplitType1Duration);
    // The commands must run in the planned order: BuildSubCommand takes the next entries from
    // txDone and type1Done on, and these advance by what each command has sent.
    for (const LteFhcCaV5SplitCommand& command : split.commands) {
        if (command.type2 < 0) {
            Log(ItemHandleId(),
                "(3) tx_type1_fill_in_num = %d, rx_type1_fill_in_num = %d, rx_type2_fill_in_num "
                "= 0",
                static_cast<int>(command.tx), static_cast<int>(command.type1));
        } else if (command.alternative) {
            // The same entry again on the alternative Rx setting, for its gain-by-gain values.
            Log(ItemHandleId(),
                "(2) tx_type1_fill_in_num = %d, rx_type1_fill_in_num = 0, rx_type2_fill_in_num "
                "= 1",
                static_cast<int>(command.tx));
        } else {
            Log(ItemHandleId(),
                "tx_type1_fill_in_num = %d, rx_type1_fill_in_num = %d, rx_type2_fill_in_num = 1",
                static_cast<int>(command.tx), static_cast<int>(command.type1));
        }
        BuildSubCommand(saved, command.tx, command.type1, command.type2, command.alternative);
        RunV5Command(timeoutMs, false);
        // With no Tx entries planned, the command still carries a one-step Tx part as filler; its
        // result belongs to no entry and is not merged.
        if (command.tx > 0) {
            MergeTxResults(saved, command.tx);
        }
        MergeType1Results(saved, command.type1);
        if (command.type2 >= 0) {
            const uint32_t j = static_cast<uint32_t>(command.type2);
            if (command.alternative) {
                MergeAlternativeType2Result(saved, j, header.subbandCount);
            } else {
                MergeType2Result(saved, j);
            }
        }
        // Advanced after the command's results are merged. Commands of 5, 5 and 2 Tx entries thus
        // start at entries 0, 5 and 10.
        saved.txDone += command.tx;
        saved.type1Done += command.type1;
    }
    // Checked after the loop, so the sub-commands planned before the oversized step have already
    // run when the failure names the band, the kind of step and its units.
    if (split.overrun) {
        Fail(3000, "ExecuteSplitPlan",
             "Band " + std::to_string(header.band) + (split.overrunTx ? " TX" : " RX type 1") +
                 " step of " + std::to_string(split.overrunUnits) + " units exceeds a sub-command");
    }
    // The request is put back after this because its band header holds the counts of the last
    // sub-command, while CollectV5Results needs those of the whole iteration.
    FinishSplitResults(saved);
    *m_v3Request = *saved.request;
}

// Fills the live request and plan from the saved ones, moving the chosen entries to the front of
// their arrays. Request and plan must describe the same steps, so each entry is moved in both. The
// caller advances txDone and type1Done; here they are only read.
void CLteFhcCaV5Class::BuildSubCommand(const SplitCopies& saved, uint32_t tx, uint32_t type1,
                                       int type2, bool alternative) {
    LteFhcCaV3Request& request = *m_v3Request;
    LteFhcCaV5InstrumentPlan& plan = *m_instPlanV5;
    // Starting from the whole saved plan keeps each field that is not changed below. Entries
    // beyond the new counts remain in the arrays, and the counts alone exclude them.
    plan = *saved.plan;
    LteFhcCaV5InstrumentBandPlan& bandPlan = plan.band[0];
    const LteFhcCaV5InstrumentBandPlan& from = saved.plan->band[0];
    const size_t txParts = Bounded(from.txSubbandCount, kLteCaV2TxSubbands);
    const size_t rxParts = Bounded(from.subbandCount, kLtePathLossFrequencies);
    request.bandHeaderCount = saved.request->bandHeaderCount;
    // The headers come over with the counts of the whole iteration; the first one's are replaced
    // below by those of this sub-command.
    std::copy(saved.request->bandHeader, saved.request->bandHeader + kLteCaV3BandHeaders,
              request.bandHeader);
    LteFhcCaV3RxHeader& header = request.bandHeader[0];
    // Sends saved entry 0 again with one point in each Tx part, so that its route and other
    // settings stay valid. The point counts are cut in the request and the plan alike.
    if (tx == 0) {
        Log(ItemHandleId(), "Re-arrange TX one-step part");
        request.txEntry[0] = saved.request->txEntry[0];
        for (size_t c = 0; c < txParts; ++c) {
            request.txEntry[0].pointCount[c] = 1;
            bandPlan.txSubband[c].entryCount = 1;
            bandPlan.txSubband[c].entry[0].pointCount = 1;
        }
        header.txEntryCount = 1;
    } else {
        // With txDone at 5 and `tx` at 3, saved entries 5 to 7 become entries 0 to 2, here and in
        // each Tx part of the plan.
        for (uint32_t i = 0; i < tx; ++i) {
            request.txEntry[i] = saved.request->txEntry[saved.txDone + i];
        }
        for (size_t c = 0; c < txParts; ++c) {
            for (uint32_t i = 0; i < tx; ++i) {
                bandPlan.txSubband[c].entry[i] = from.txSubband[c].entry[saved.txDone + i];
            }
            bandPlan.txSubband[c].entryCount = static_cast<uint8_t>(tx);
        }
        header.txEntryCount = static_cast<uint8_t>(tx);
    }
    for (uint32_t i = 0; i < type1; ++i) {
        request.type1Entry[i] = saved.request->type1Entry[saved.type1Done + i];
    }
    for (size_t c = 0; c < rxParts; ++c) {
        LteFhcCaV5RxInstrumentSubband& into = bandPlan.rxSubband[c];
        const LteFhcCaV5RxInstrumentSubband& copy = from.rxSubband[c];
        for (uint32_t i = 0; i < type1; ++i) {
            into.type1[i] = copy.type1[saved.type1Done + i];
        }
        into.type1Count = static_cast<uint8_t>(type1);
        if (type2 >= 0) {
            // The chosen entry always goes to position 0, since a sub-command carries at most one
            // type-2 entry.
            into.type2[0] = copy.type2[type2];
            into.type2Count = 1;
            if (alternative) {
                // The alternative pass differs from the first in this offset, taken from the saved
                // part so that the change does not carry over to later sub-commands.
                into.frequencyOffset = copy.secondOffset;
            }
        } else if (type1 > 0) {
            into.type2Count = 0;
        } else {
            // A sub-command of Tx entries alone keeps the part's saved counts, undoing the 0 set
            // above. The plan marks the missing Rx by rxEnabled, and the request by header counts
            // of 0.
            into.type1Count = copy.type1Count;
        }
    }
    header.type1Count = static_cast<uint8_t>(type1);
    header.type2Count = type2 >= 0 ? 1 : 0;
    if (type2 >= 0) {
        request.type2Entry[0] = saved.request->type2Entry[type2];
    } else if (type1 == 0) {
        plan.rxEnabled = 0;
    }
}

}  // namespace QUORCalibrationLibrary
