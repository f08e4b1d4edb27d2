/*
 * Runs paired Tx and Rx records in merged iterations of one phone request and one instrument plan,
 * and files the answers back in the records for evaluation. Configuration is parsed before
 * arranging, as the step limits shape the records; arranging, executing and evaluating then follow
 * in that order over m_sequences. The request, plan, confirm and result buffers are members shared
 * by the execution steps and hold one iteration at a time. When nccaSeparate asks for it, a long
 * iteration or one with Rx type 2 entries is split into separate passes, whose gathered answers go
 * back into those buffers so that CollectResults need not know of the split.
 */
#include "items/lte/lte_fhc_ca_v2_class.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_fhc_config_rows.h"
#include "items/lte/lte_agc_ca_v2_class.h"
#include "items/lte/lte_apc_ca_v2_class.h"
#include "items/lte/lte_fhc_ca_iteration_merge.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

static_assert(offsetof(LteFhcCaV2BandPlan, txInstrumentResult) -
                          offsetof(LteFhcCaV2BandPlan, instrumentBand) ==
                      sizeof(LteFhcCaV2InstrumentBandPlan) &&
                  sizeof(LteFhcCaV2BandPlan::txInstrumentResult) ==
                      sizeof(LteFhcCaV2InstrumentBandResult),
              "a record carries one instrument band plan and one band result");
// TakeRecord copies sizeof headerBlock bytes out of a record's gains, so a difference in size
// would read past the gain sets or leave part of them behind.
static_assert(sizeof(LteFhcCaV2BandPlan::gains) == sizeof(LteFhcCaV2Request::headerBlock),
              "a record's gain sets are the request's two header blocks");

namespace {

constexpr int8_t kQueryCarkit = 14;
constexpr unsigned int kPortTypeRxd = 2;
// The steps of a command are added to this base, one millisecond each: 300 Tx and 200 Rx steps
// give a timeout of 10501.
constexpr uint32_t kTimeoutBaseMs = 10001;
// Measured in the units of IterationDuration. The limit itself still fits one command:
// RunIteration splits above 72, and the type 1 chunks are filled up to and including 72.
constexpr uint32_t kSplitDuration = 72;
constexpr uint16_t kItemLimit = 65535;
// The same room serves in two directions: it limits what goes into a request, and it bounds the
// counts a confirm may report before CollectResults indexes arrays of these sizes.
constexpr LteFhcCaIterationRoom kV2Room{kLteCaV2TxEntries, kLteCaV2Type1Records,
                                        kLteCaV2Type2Records, kLteCaV2BandHeaders,
                                        kLteCaV2BandPlans};
constexpr uint8_t kPortTypeTx = 0;
constexpr uint16_t kLastBand = 76;

// Mends a support step above 65535 wrapping to a small limit in the items' 16-bit field.
uint16_t ItemLimit(uint32_t steps) {
    // Example: 70000 steps become 65535, where a bare cast would leave 4464. Only the arranging
    // calls use the clamped value; merging compares against the full 32-bit limits.
    return static_cast<uint16_t>(std::min<uint32_t>(steps, kItemLimit));
}

// The band header whose Rx entries an iteration of one record runs: the second of a
// downlink-only band, whose first carries the borrowed Tx band.
size_t RxHeaderOf(const LteFhcCaV2InstrumentPlan& plan) {
    return plan.rxOnly != 0 ? 1 : 0;
}

// The second halves of a result's sub-blocks (its diversity values) over the slot's.
template <typename Result>
void CopySecondHalves(const Result& from, Result& into, size_t subBlocks) {
    // The main halves in the slot stay as they are. The second bound holds the loop within the
    // frequency array whatever count the caller passes.
    for (size_t s = 0; s < subBlocks && s < kLtePathLossFrequencies; ++s) {
        std::memcpy(&into.frequency[s].diversity, &from.frequency[s].diversity,
                    sizeof into.frequency[s].diversity);
    }
}

}  // namespace

// The copies a split iteration keeps of its merged buffers and the results its passes gather.
struct CLteFhcCaV2Class::SplitBuffers {
    std::unique_ptr<LteFhcCaV2Request> request = std::make_unique<LteFhcCaV2Request>();
    std::unique_ptr<LteFhcCaV2InstrumentPlan> plan = std::make_unique<LteFhcCaV2InstrumentPlan>();
    std::unique_ptr<LteFhcCaV2Confirm> confirm = std::make_unique<LteFhcCaV2Confirm>();
    std::unique_ptr<LteFhcCaV2InstrumentResult> result =
        std::make_unique<LteFhcCaV2InstrumentResult>();
    // These three count the results gathered so far and double as the next free position in the
    // saved confirm. The passes advance them, and ExecuteSplitPlan turns them into the confirm's
    // final counts.
    uint8_t tx = 0;
    uint8_t type1 = 0;
    uint8_t type2 = 0;
};

// The base class receives the same two pointers that are kept here under their V2 types, which the
// arranging calls go through. TxSequencesOf and RxSequencesOf accept a null for either and then
// arrange nothing for that side.
CLteFhcCaV2Class::CLteFhcCaV2Class(IItemHandle* owner, uint32_t handleId, CLteAgcCaV2Class* agc,
                                   CLteApcCaV2Class* apc)
    : CLteFhcClass(owner, handleId, agc, apc), m_agcCaV2(agc), m_apcCaV2(apc) {
    ICommonInterface::m_displayName = "[LTE FHC CA]";
}

CLteFhcCaV2Class::~CLteFhcCaV2Class() = default;

std::string CLteFhcCaV2Class::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + GetClassName() + "::" + operation;
}

// Does not return: EntriesFit ends in this call without a return value of its own. The error is
// set before the log line because that line prints the status text made from it.
void CLteFhcCaV2Class::Fail(int32_t code, const char* operation, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    LogError(ItemHandleId(), "%s() %s", Qualified(operation).c_str(), ItemStatus().GetStatusText());
    throw ItemStatus();
}

// ---- the items' own steps ----

void CLteFhcCaV2Class::StartCheck() {
    Forward("StartCheck", [&] {
        // An item takes part only when it is present and switched on. With neither, the step
        // passes without doing anything.
        if (m_tx != nullptr && ApcOn()) {
            m_tx->StartCheck();
        }
        if (m_rx != nullptr && AgcOn()) {
            m_rx->StartCheck();
        }
    });
}

// Uses the same two conditions as StartCheck, with Tx ahead of Rx, so an item that is absent or
// switched off writes nothing.
void CLteFhcCaV2Class::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteFhcCaV2Class::WriteCalibrationData()");
    Forward("WriteCalibrationData", [&] {
        if (m_tx != nullptr && ApcOn()) {
            m_tx->WriteCalibrationData();
        }
        if (m_rx != nullptr && AgcOn()) {
            m_rx->WriteCalibrationData();
        }
    });
}

void CLteFhcCaV2Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteFhcCaV2Class::ParseCalibrationConfig ()");
    CLteFhcClass::ParseCalibrationConfig();
    Forward("ParseCalibrationConfig", [&] {
        // The limits and times have two sources: the configuration rows when the user setting is
        // nonzero, otherwise the instrument library. They are never mixed, and both branches fill
        // the same six members.
        ConfigReader reader(Cfg(), ItemStatus());
        namespace rows = lte_fhc_rows;
        if (reader.Integer(rows::kUseUserInstrumentConfig) != 0) {
            // The times and the step width are narrowed to 8 bits, so their configured values have
            // to lie between 0 and 255. The two support steps keep 32 bits.
            m_switchTime = static_cast<uint8_t>(reader.Integer(rows::kCaV2SwitchTime));
            m_txToRxTime = static_cast<uint8_t>(reader.Integer(rows::kCaV2TxToRxTime));
            m_maxTxSteps = static_cast<uint32_t>(reader.Integer(rows::kCaV2TxSupportStep));
            m_maxRxSteps = static_cast<uint32_t>(reader.Integer(rows::kCaV2RxSupportStep));
            m_bandCombine = reader.Integer(rows::kCaV2BandCombine) != 0;
            m_times.txStepWidth = static_cast<uint8_t>(reader.Integer(rows::kCaV2TxStepWidth));
            // Leaves the lambda only, which is enough to keep the instrument's own settings from
            // overwriting the user's.
            return;
        }
        // Zeroed first, so a field the call does not fill reads as 0 and not as an indeterminate
        // value.
        FhcCaSpecificSettings settings{};
        Calls().VANTIX_LTE_FHC_CA_GET_SpecificSettings_r(static_cast<int>(ItemHandleId()),
                                                         &settings);
        m_maxRxSteps = settings.maxRxSteps;
        m_maxTxSteps = settings.maxTxSteps;
        m_bandCombine = settings.bandCombine != 0;
        m_txToRxTime = settings.txToRxSwitchTime;
        m_switchTime = settings.switchTime;
        m_times.txStepWidth = settings.txStepWidth;
    });
}

void CLteFhcCaV2Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteFhcCaV2Class::PopulateInitialValues()");
    Forward("PopulateInitialValues", [&] {
        // Unlike StartCheck, this asks only whether an item is present, not whether it is switched
        // on.
        if (m_rx != nullptr) {
            m_rx->PopulateInitialValues();
        }
        if (m_tx != nullptr) {
            m_tx->PopulateInitialValues();
        }
        // Compares counts held by both items, so it has to wait until both have populated their
        // values.
        RequireRxCountsWithinTx("ucRxCount > ucTxCount");
    });
}

// Throws on the first band with more Rx than Tx calibration frequencies. Example: 3 Rx against 5
// Tx passes, 3 Rx against 2 Tx fails with 3000. Downlink-only bands are left out, since their Tx
// is borrowed. The log line carries the band and both counts, while the caller's detail goes into
// the status.
void CLteFhcCaV2Class::RequireRxCountsWithinTx(const std::string& detail) {
    for (const uint8_t band : m_calibrationBandList) {
        if (IsRxOnlyBand(band)) {
            continue;
        }
        // Without a Tx item the count is 0, so a single Rx frequency is enough to fail the band.
        const uint32_t txCount = m_tx != nullptr ? m_tx->GetFrequencyStep(band) : 0;
        if (m_rx == nullptr) {
            continue;
        }
        const uint32_t rxCount = m_rx->GetCalibrationFrequencyCount(band);
        if (rxCount > txCount) {
            LogError(ItemHandleId(), "Band %d RX frequency count (%d) is less than TX (%d) ",
                     GetBandNumberByIndex(band), rxCount, txCount);
            ItemStatus().SetError(3000, detail.c_str());
            throw ItemStatus();
        }
    }
}

// Builds the port groups as a return value and leaves m_sequences alone. An RXD group is keyed by
// its RXD port and by the Tx port of its bands. Example: band A on Tx 1 and band B on Tx 2, both
// with RXD port 3, give four groups in the order Tx 1 {A}, RXD 3 of Tx 1 {A}, Tx 2 {B}, RXD 3 of
// Tx 2 {B}. The bad-band log line is the caller's, but the error and the throw are the same for
// all callers.
std::vector<FhcCaV2PortGroup> CLteFhcCaV2Class::GroupBandsByPort(BadBandLog logBadBand) {
    Log(ItemHandleId(), "CLteFhcCaMultiPortCalClass::FillBandSequenceVector()");
    std::vector<FhcCaV2PortGroup> groups;
    const uint32_t id = ItemHandleId();
    for (const uint8_t b : m_calibrationBandList) {
        const uint16_t n = GetBandNumberByIndex(b);
        if (n < 1 || n > kLastBand) {
            logBadBand(id, n, kLastBand);
            ItemStatus().SetError(3000, ErrorDetailIndexOutOfRange("ucBandNo").c_str());
            throw ItemStatus();
        }
        const uint8_t txPort = RfPortHandle().GetRfPort(id, n - 1, kPortTypeTx, -1);
        const uint8_t rxdPort = RfPortHandle().GetRfPort(id, n - 1, kPortTypeRxd, -1);
        const auto add = [&](FhcCaV2PortGroup& group) {
            // A band listed twice in the calibration list still enters a group once, though it is
            // logged both times.
            if (std::find(group.bandIndices.begin(), group.bandIndices.end(), b) ==
                group.bandIndices.end()) {
                group.bandIndices.push_back(b);
            }
            if (group.diversity == 0) {
                Log(id,
                    "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band %d, Port %d, "
                    "TX/RX",
                    n, txPort);
            } else {
                Log(id,
                    "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band %d, Port %d, "
                    "RXD",
                    n, rxdPort);
            }
        };
        bool main = false;
        bool diversity = false;
        // Goes through all groups without stopping at a match, because the band's Tx/Rx group and
        // its RXD group are both looked for in one pass.
        for (FhcCaV2PortGroup& group : groups) {
            if (group.diversity == 0 && group.port == txPort && group.txPort == txPort) {
                add(group);
                main = true;
            } else if (group.diversity == 1 && group.port == rxdPort && group.txPort == txPort) {
                add(group);
                diversity = true;
            }
        }
        if (!main) {
            // The braces give port, Tx port and diversity flag in that order. The new group is
            // then reached through back(), since adding to the vector may have moved the earlier
            // groups.
            groups.push_back({{}, txPort, txPort, 0});
            add(groups.back());
        }
        if (!diversity) {
            groups.push_back({{}, rxdPort, txPort, 1});
            add(groups.back());
        }
    }
    return groups;
}

bool CLteFhcCaV2Class::InGroup(const FhcCaV2PortGroup& group, uint8_t bandIndex) {
    return std::find(group.bandIndices.begin(), group.bandIndices.end(), bandIndex) !=
           group.bandIndices.end();
}

// Has three outcomes: true when the record fits beside what the iteration holds, false when it
// must wait for the next iteration, and a throw when the iteration is empty and waiting cannot
// help. Example: with room for 10 Tx entries and 7 held, a record of 3 fits and a record of 4
// waits; a record of 11 fails on an empty iteration. The member count is compared with a strict
// less-than because the record itself takes one more band plan.
bool CLteFhcCaV2Class::EntriesFit(uint8_t bandIndex, const RecordEntries& entries,
                                  const Iteration& iteration, const LteFhcCaIterationRoom& room) {
    if (iteration.txEntries + entries.tx <= room.tx &&
        iteration.type1Entries + entries.type1 <= room.type1 &&
        iteration.type2Entries + entries.type2 <= room.type2 &&
        iteration.headers + entries.headers <= room.headers &&
        iteration.members.size() < room.bandPlans) {
        return true;
    }
    if (!iteration.members.empty()) {
        return false;
    }
    // Even alone the record's entries overrun the request.
    Fail(3000, "ExecuteCalibrationPlan",
         "Band " + std::to_string(GetBandNumberByIndex(bandIndex)) + " entries Tx " +
             std::to_string(entries.tx) + ", Rx type 1 " + std::to_string(entries.type1) +
             ", Rx type 2 " + std::to_string(entries.type2) + " exceed one request");
}

// Checks counts reported by the phone before anything is indexed with them. Equal to the room is
// allowed; one more fails with 4005.
void CLteFhcCaV2Class::RequireCountsWithin(uint32_t type1, uint32_t type2, uint32_t tx,
                                           const LteFhcCaIterationRoom& room) {
    if (type1 > room.type1 || type2 > room.type2 || tx > room.tx) {
        Fail(4005, "ExecuteCalibrationPlan",
             "DUT - Invalid info: result counts Rx type 1 " + std::to_string(type1) +
                 ", Rx type 2 " + std::to_string(type2) + ", Tx " + std::to_string(tx));
    }
}

// Asks for at least as many results as entries, kind by kind. The detail reads answered/expected,
// so 2/3 means one result is missing. A caller that does not need a kind passes the expected count
// as the answered one.
void CLteFhcCaV2Class::RequireAnswered(uint16_t band, const RecordEntries& answered,
                                       const RecordEntries& entries) {
    if (answered.type1 < entries.type1 || answered.type2 < entries.type2 ||
        answered.tx < entries.tx) {
        Fail(4005, "ExecuteCalibrationPlan",
             "DUT - Invalid info: Band " + std::to_string(band) + " results Rx type 1 " +
                 std::to_string(answered.type1) + "/" + std::to_string(entries.type1) +
                 ", Rx type 2 " + std::to_string(answered.type2) + "/" +
                 std::to_string(entries.type2) + ", Tx " + std::to_string(answered.tx) + "/" +
                 std::to_string(entries.tx));
    }
}

// ---- the arrangement ----

std::vector<LteTxRouteBatch> CLteFhcCaV2Class::TxSequencesOf(uint8_t band, size_t room) {
    // Two limits apply in turn: the arranging call works to the instrument's support steps, then
    // CutSequences cuts what came back to the entries a record has room for. Without a Tx item an
    // empty list is cut.
    std::vector<LteTxRouteBatch> batches;
    if (m_apcCaV2 != nullptr) {
        m_apcCaV2->ArrangeTxCalibraitonPlanByInstrumentLimit(ItemLimit(m_maxTxSteps), band,
                                                             batches);
    }
    // A sequence longer than a record's room goes in several records.
    return CutSequences(batches, room);
}

// The Rx counterpart of TxSequencesOf, working to the Rx support steps and returning route groups.
std::vector<LteCaV2RouteGroup> CLteFhcCaV2Class::RxSequencesOf(uint8_t band, size_t room) {
    std::vector<LteCaV2RouteGroup> groups;
    if (m_agcCaV2 != nullptr) {
        m_agcCaV2->ArrangeRxCalibraitonPlanByInstrumentLimit(ItemLimit(m_maxRxSteps), band, groups);
    }
    return CutSequences(groups, room);
}

void CLteFhcCaV2Class::FillBandSequenceVector() {
    PairCalibrationBands(m_sequences, kLteCaV2TxEntries, kLteCaV2PlanRoutes);
}

void CLteFhcCaV2Class::ArrangeCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV2Class::ArrangeCalibrationPlan()");
    // Pairing comes first because FillRecords works on the records it leaves in m_sequences.
    FillBandSequenceVector();
    FillRecords(m_apcCaV2, m_agcCaV2, m_sequences);
}

void CLteFhcCaV2Class::EvaluateCalibrationResult() {
    Log(ItemHandleId(), "CLteFhcCaV2Class::EvaluateCalibrationResult()");
    // Works on the same records that CollectResults filled, so it belongs after the execution.
    EvaluateRecords(m_apcCaV2, m_agcCaV2, m_sequences);
}

// ---- the execution ----

void CLteFhcCaV2Class::InitPlanHeaders() {
    // Request and plan get the same two times, so that phone and instrument step through the
    // iteration on one schedule.
    m_v2Request->switchTime = m_switchTime;
    m_v2Request->txToRxTime = m_txToRxTime;
    m_v2Plan->txToRxTime = m_txToRxTime;
    m_v2Plan->switchTime = m_switchTime;
    m_v2Plan->txStepWidth = m_times.txStepWidth;
}

// Zeroing also wipes the times, so InitPlanHeaders has to follow it. The instrument result is not
// touched here; RunCommand clears it before each fetch.
void CLteFhcCaV2Class::ResetIterationBuffers() {
    std::memset(m_v2Request.get(), 0, sizeof(LteFhcCaV2Request));
    std::memset(m_v2Confirm.get(), 0, sizeof(LteFhcCaV2Confirm));
    std::memset(m_v2Plan.get(), 0, sizeof(LteFhcCaV2InstrumentPlan));
    InitPlanHeaders();
}

void CLteFhcCaV2Class::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV2Class::ExecuteCalibrationPlan()");
    size_t current = 0;
    while (current < m_sequences.size()) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        Iteration iteration;
        // The return value is the position after the records this iteration took or passed by, and
        // a record that no request can hold throws, so the loop moves forward on each turn.
        current = MergeIteration(current, iteration);
        RunIteration(iteration);
    }
}

// Presents the records to the merge rule, lets it choose which join from first on, and writes each
// chosen one into the fresh buffers through TakeRecord. Returns where the next iteration begins.
size_t CLteFhcCaV2Class::MergeIteration(size_t first, Iteration& iteration) {
    ResetIterationBuffers();
    IItemHandle& owner = ICommonInterface::Owner();
    std::vector<LteFhcCaMergeRecord> records;
    records.reserve(m_sequences.size());
    // The whole list is converted, not just the part from first on, so a position in the outcome
    // is also a position in m_sequences.
    for (const auto& record : m_sequences) {
        LteFhcCaMergeRecord merged;
        merged.entries = EntriesOf(*record);
        merged.txSteps = record->txPointCount;
        merged.rxSteps = record->rxStepCount;
        // A nonzero selector marks a downlink-only band, whose first header holds a borrowed Tx
        // band; such a record shares its iteration with no other.
        merged.alone = record->rxHeaderSelector != 0;
        merged.member = IsMember(*record);
        records.push_back(merged);
    }
    LteFhcCaMergeLimits limits;
    limits.room = kV2Room;
    limits.maxTxSteps = m_maxTxSteps;
    limits.maxRxSteps = m_maxRxSteps;
    limits.bandCombine = m_bandCombine;
    // Reaching a support step counts as overrunning it. Example: with a maximum of 100 Rx steps
    // and 60 held, a record of 39 joins and a record of 40 waits for the next iteration.
    limits.overAtLimit = true;
    limits.aloneOverRuns = true;
    const LteFhcCaMergeOutcome outcome = MergeLteFhcCaIteration(
        records, first, limits,
        [&](size_t) {
            // This generation adds no extra Rx steps, so the callback returns 0 and serves as the
            // point where the user's termination is checked for a record the walk reaches.
            owner.CheckIfUserTerminate();
            return 0u;
        },
        [&](size_t position, const LteFhcCaMergeOutcome& merged) {
            if (merged.overrunAlone) {
                // A record the instrument's support steps cannot hold runs alone.
                LogWarning(ItemHandleId(),
                           "Band %d alone exceeds the support steps: TX Step %u (MAX %u), RX "
                           "Step %u (MAX %u)",
                           GetBandNumberByIndex(m_sequences[position]->bandIndex), merged.txSteps,
                           m_maxTxSteps, merged.rxSteps, m_maxRxSteps);
            }
            TakeRecord(position, iteration);
        });
    // No record was taken, so the iteration is still empty and EntriesFit, asked again with the
    // same entries and room, throws the error that names the band. The step failure cannot occur
    // here, as aloneOverRuns lets such a record run.
    if (outcome.stop == LteFhcCaMergeOutcome::Stop::kEntriesAlone) {
        const FhcCaV2BandSequence& record = *m_sequences[outcome.next];
        EntriesFit(record.bandIndex, EntriesOf(record), iteration, kV2Room);
    }
    return outcome.next;
}

// Adds one record to the buffers and the step totals. It only appends, so the caller resets the
// buffers before the first record of an iteration; both the merge and the record-by-record run do
// so.
void CLteFhcCaV2Class::TakeRecord(size_t position, Iteration& iteration) {
    const FhcCaV2BandSequence& record = *m_sequences[position];
    LteFhcCaV2Request& request = *m_v2Request;
    LteFhcCaV2InstrumentPlan& plan = *m_v2Plan;
    iteration.txSteps += record.txPointCount;
    iteration.rxSteps += record.rxStepCount;
    // The gain sets of the last record merged go in the request's header blocks.
    std::memcpy(request.headerBlock, record.gains, sizeof request.headerBlock);
    AppendRecord(record, record.txEntry, position, request, plan, iteration);
}

// Estimates the length of the iteration from the first band header and the first Rx subband.
// Example with switch time 2 and Tx-to-Rx time 5: 40 Tx steps over 2 subbands with 3 entries give
// 20 + 2 * 2 + 5 = 29, type 1 counts of 10 and 12 give 10 + 12 + 2 = 24, and the total is 53.
uint32_t CLteFhcCaV2Class::IterationDuration(const Iteration& iteration) {
    const LteFhcCaV2BandHeader& header = m_v2Request->bandHeader[0];
    const LteFhcCaV2InstrumentSubband& part = m_v2Plan->band[0].rxSubband[0];
    const uint32_t sw = m_switchTime;
    uint32_t tx = 0;
    // A header without Tx frequencies has no Tx share.
    if (header.txSubbandCount != 0) {
        // The entry count is tested before 1 is taken off, as an unsigned 0 less 1 would wrap to a
        // huge number of switches. The division drops any remainder.
        tx = iteration.txSteps / header.txSubbandCount +
             (header.txEntryCount > 0 ? header.txEntryCount - 1u : 0u) * sw + m_txToRxTime;
    }
    uint32_t rx = 0;
    const size_t type1 = std::min<size_t>(part.type1Count, kLteCaV2Type1Records);
    for (size_t i = 0; i < type1; ++i) {
        rx += part.type1[i].count + (i > 0 ? sw : 0);
    }
    const size_t type2 = std::min<size_t>(part.type2Count, kLteCaV2Type2Records);
    if (type2 > 0) {
        rx += sw;
    }
    for (size_t i = 0; i < type2; ++i) {
        const LteFhcCaV2Type2SubRecord& step = part.type2[i];
        // Each entry has three switches inside it and one more before it unless it is the first.
        // Example with switch time 1: counts 4, 4 and 2 with repeats of 3 and 5 give 10 + 3 + 8 =
        // 21, to which the switch ahead of the type 2 part adds 1.
        rx += step.countA + step.countB + step.countD + 3 * sw + (i > 0 ? sw : 0);
        for (size_t c = 0; c < step.countC && c < kLteCaV2GainByGainItems; ++c) {
            rx += step.repeatC[c];
        }
    }
    Log(ItemHandleId(), "step: %d, tx step: %d, rx step: %d", static_cast<int>(tx + rx),
        static_cast<int>(tx), static_cast<int>(rx));
    return tx + rx;
}

// Runs the iteration now in the buffers: ports, duration, one command or the split passes, then
// the results. The request and plan must already hold the members listed in the iteration.
void CLteFhcCaV2Class::RunIteration(Iteration& iteration) {
    IItemHandle& owner = ICommonInterface::Owner();
    // The ports are switched once, for the band of the first member; the multi-band flag tells the
    // port handle when other bands run along with it.
    const FhcCaV2BandSequence& first = *m_sequences[iteration.members.front()];
    const uint16_t band = PortBand(first);
    const uint8_t multiBand = m_v2Plan->bandCount > 1 ? 1 : 0;
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1, false);
    // With the two-port start flag set, the diversity port is not switched here.
    if (owner.GetStartConfig().Flag(START_FLAG_LTE_TWO_PORT_CAL) == 0) {
        SwitchDiversityPort(band, kPortTypeRxd, multiBand);
    }
    const uint32_t duration = IterationDuration(iteration);
    const bool separate = m_times.nccaSeparate == 1;
    LteFhcCaV2InstrumentBandPlan& bandPlan = m_v2Plan->band[0];
    // Under the split setting, the borrowed Tx of a downlink-only band is put on one frequency:
    // the subbands from the second on take that of the first. This comes before the split decision
    // and so applies to a single command too.
    if (separate && m_v2Plan->rxOnly != 0) {
        const size_t parts = std::min<size_t>(bandPlan.txSubbandCount, kLteCaV2TxSubbands);
        for (size_t k = 1; k < parts; ++k) {
            bandPlan.txSubband[k].entry[0].ulFrequency = bandPlan.txSubband[0].entry[0].ulFrequency;
        }
    }
    // Any type 2 entry forces the split, however short the iteration. Without one the duration
    // decides: 53 or 72 runs as a single command, 73 is split.
    if (separate && (m_v2Request->bandHeader[RxHeaderOf(*m_v2Plan)].type2Count > 0 ||
                     duration > kSplitDuration)) {
        if (iteration.members.size() > 1) {
            // The passes rebuild one band plan: a merged iteration runs record by record.
            Log(ItemHandleId(), "Split of %d band plans: each band runs on its own",
                static_cast<int>(iteration.members.size()));
            // Each member gets fresh buffers and goes through RunIteration again, with its own
            // ports, duration and split decision, so a short one may still run as a single
            // command. The nested calls collect their own results, which is why this branch
            // returns before CollectResults; the merged buffers are gone by then.
            const std::vector<size_t> members = iteration.members;
            for (const size_t position : members) {
                Iteration alone;
                ResetIterationBuffers();
                TakeRecord(position, alone);
                RunIteration(alone);
            }
            return;
        }
        // The passes run other step counts than the merged command, so their timeout is built from
        // the support steps and not from the iteration's totals.
        ExecuteSplitPlan(m_maxTxSteps, m_maxRxSteps);
    } else {
        RunCommand(kTimeoutBaseMs + iteration.txSteps + iteration.rxSteps);
    }
    CollectResults(iteration, false);
}

// Runs the request and plan as they stand. The instrument is started before the phone command is
// sent, and its result is fetched after the phone has answered. The result buffer is cleared first
// so that nothing from an earlier command remains in it.
void CLteFhcCaV2Class::RunCommand(uint32_t timeoutMs) {
    IItemHandle& owner = ICommonInterface::Owner();
    const int id = static_cast<int>(ItemHandleId());
    Calls().VANTIX_LTE_FHC_CA_V2_StartIteration_r(id, m_v2Plan.get());
    owner.CheckIfUserTerminate();
    Calls().QUOR_ERf_FHC_CaModeV2_r(id, m_v2Request.get(), timeoutMs, m_v2Confirm.get());
    owner.CheckIfUserTerminate();
    std::memset(m_v2Result.get(), 0, sizeof(LteFhcCaV2InstrumentResult));
    Calls().VANTIX_LTE_FHC_CA_V2_FetchResult_r(id, m_v2Plan.get(), m_v2Result.get());
}

// Hands the confirm's results to the members in order, matching by band number and marking what is
// used. Example: if two members of the same band have 2 and 1 type 1 entries, the first takes that
// band's first two results and the second takes the third. In a diversity pass, only second halves
// of Rx results are written and Tx is not stored.
void CLteFhcCaV2Class::CollectResults(const Iteration& iteration, bool diversity) {
    const LteFhcCaV2Confirm& confirm = *m_v2Confirm;
    RequireCountsWithin(confirm.type1Count, confirm.type2Count, confirm.txCount, kV2Room);
    // Each record takes the next results of its band, as many as it has entries.
    bool taken1[kLteCaV2Type1Records] = {};
    bool taken2[kLteCaV2Type2Records] = {};
    bool takenTx[kLteCaV2TxEntries] = {};
    for (size_t k = 0; k < iteration.members.size(); ++k) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        FhcCaV2BandSequence& record = *m_sequences[iteration.members[k]];
        const uint16_t band = GetBandNumberByIndex(record.bandIndex);
        Log(ItemHandleId(), "<<<<< Band %d Collect Results>>>>>", band);
        const RecordEntries entries = EntriesOf(record);
        // A dummy Rx record keeps no Rx results, yet its answers are still marked as taken below;
        // otherwise a later member of the same band would pick them up as its own.
        const bool rx = record.planType != FHC_PLAN_DUMMY_RX;
        size_t slot = 0;
        size_t type1Answered = 0;
        for (size_t i = 0; i < confirm.type1Count && type1Answered < entries.type1; ++i) {
            const LteFhcCaV2Type1Result& result = confirm.type1[i];
            if (taken1[i] || result.band != band) {
                continue;
            }
            taken1[i] = true;
            ++type1Answered;
            if (!rx) {
                continue;
            }
            if (diversity) {
                CopySecondHalves(result, record.type1Result[slot], kLtePathLossFrequencies);
            } else {
                record.type1Result[slot] = result;
            }
            ++slot;
        }
        // A dummy Rx record leaves the stored count alone instead of setting it to 0.
        if (rx) {
            record.type1ResultCount = static_cast<uint16_t>(slot);
        }
        slot = 0;
        size_t type2Answered = 0;
        for (size_t i = 0; i < confirm.type2Count && type2Answered < entries.type2; ++i) {
            const LteFhcCaV2Type2Result& result = confirm.type2[i];
            if (taken2[i] || result.band != band) {
                continue;
            }
            taken2[i] = true;
            // The pairing kind of the record's own entry that the result answers.
            const uint8_t kind =
                record.type2Record[type2Answered % kLteCaV2Type2Records].carrierMask;
            ++type2Answered;
            if (!rx || slot >= kLteCaV2Type2Records) {
                continue;
            }
            // The count comes from the phone and later bounds a copy, so it is checked before the
            // result is stored.
            if (result.frequencyCount > kLtePathLossFrequencies) {
                Fail(4005, "ExecuteCalibrationPlan",
                     "DUT - Invalid info: Rx type 2 sub-blocks " +
                         std::to_string(result.frequencyCount));
            }
            LteFhcCaV2Type2Result& into = record.type2Result[slot];
            // Mask 3 fills a slot with one result, while masks 1 and 2 share a slot: 1 writes the
            // whole result and stays, 2 adds its second halves and moves on. Example: entries with
            // masks 1, 2, 3 and three results fill slot 0 from the first two and slot 1 from the
            // third, so the stored count is 2 while 3 count as answered.
            if (kind == 3) {
                if (diversity) {
                    CopySecondHalves(result, into, kLtePathLossFrequencies);
                } else {
                    into = result;
                }
                ++slot;
            } else if (kind == 1) {
                // In a diversity pass the first result of a pair brings nothing to keep; the slot
                // is completed by the mask 2 result that follows.
                if (!diversity) {
                    into = result;
                }
            } else if (kind == 2) {
                CopySecondHalves(result, into, result.frequencyCount);
                ++slot;
            }
        }
        if (rx) {
            record.type2ResultCount = static_cast<uint16_t>(slot);
        }
        const bool tx = record.planType != FHC_PLAN_DUMMY_TX && !diversity;
        slot = 0;
        size_t txAnswered = 0;
        for (size_t i = 0; i < confirm.txCount && txAnswered < entries.tx; ++i) {
            const LteFhcCaV2TxResult& result = confirm.tx[i];
            if (takenTx[i] || result.band != band) {
                continue;
            }
            // Marked even when the record does not store Tx, for the same reason as with the Rx
            // results.
            takenTx[i] = true;
            ++txAnswered;
            if (tx) {
                record.txResult[slot++] = result;
            }
        }
        // A downlink-only band's borrowed Tx is never evaluated.
        RecordEntries answered;
        // A kind the record does not keep is passed as fully answered, so RequireAnswered can fail
        // only on results the record needs.
        answered.type1 = rx ? static_cast<uint32_t>(type1Answered) : entries.type1;
        answered.type2 = rx ? static_cast<uint32_t>(type2Answered) : entries.type2;
        answered.tx =
            tx && record.rxHeaderSelector == 0 ? static_cast<uint32_t>(txAnswered) : entries.tx;
        RequireAnswered(band, answered, entries);
        if (tx) {
            record.txResultCount = static_cast<uint16_t>(slot);
            // The instrument's results are taken by the member's place in the iteration, not by
            // band number, so k must follow the order in which the records were appended.
            std::memcpy(record.txInstrumentResult, m_v2Result->band[k].bytes,
                        sizeof record.txInstrumentResult);
        }
    }
}

// ---- the split execution ----

void CLteFhcCaV2Class::ExecuteSplitPlan(uint32_t txLimit, uint32_t rxLimit) {
    const uint32_t timeoutMs = kTimeoutBaseMs + txLimit + rxLimit;
    // The passes cut down and overwrite the shared request and plan, so the full versions are kept
    // here and each later pass takes its entries from them.
    SplitBuffers saved;
    *saved.request = *m_v2Request;
    *saved.plan = *m_v2Plan;
    std::memset(saved.confirm.get(), 0, sizeof(LteFhcCaV2Confirm));
    std::memset(saved.result.get(), 0, sizeof(LteFhcCaV2InstrumentResult));
    // Has to run before the Tx part is cut to one step below, as this pass measures the full Tx
    // sequence.
    ExecuteTxOnlyPlan(saved, timeoutMs);
    Log(ItemHandleId(), "Re-arrange TX one-step part");
    ResetIterationBuffers();
    LteFhcCaV2Request& request = *m_v2Request;
    LteFhcCaV2InstrumentPlan& plan = *m_v2Plan;
    // Brings back the Rx counts and enable flags that the Tx pass changed. The request is rebuilt
    // by hand instead, with its type 1 and type 2 entries left empty for the passes to fill.
    plan = *saved.plan;
    request.txEntry[0] = saved.request->txEntry[0];
    LteFhcCaV2InstrumentBandPlan& bandPlan = plan.band[0];
    const size_t txParts = std::min<size_t>(bandPlan.txSubbandCount, kLteCaV2TxSubbands);
    // The Rx passes still carry a Tx part, reduced to one entry of one point per subband on both
    // the phone and the instrument side.
    for (size_t k = 0; k < txParts; ++k) {
        request.txEntry[0].pointCount[k] = 1;
        bandPlan.txSubband[k].entryCount = 1;
        bandPlan.txSubband[k].entry[0].pointCount = 1;
    }
    request.bandHeaderCount = saved.request->bandHeaderCount;
    std::copy(saved.request->bandHeader, saved.request->bandHeader + kLteCaV2BandHeaders,
              request.bandHeader);
    // Set after the headers are copied, since the copy brings the full Tx entry count with it.
    request.bandHeader[0].txEntryCount = 1;
    std::memcpy(request.headerBlock, saved.request->headerBlock, sizeof request.headerBlock);
    ExecuteRxType1OnlyPlan(saved, timeoutMs);
    ExecuteRxType2OnlyPlan(saved, timeoutMs);
    // From here on the confirm looks like the answer to a single command, so CollectResults can
    // check and distribute it as usual. The instrument result is that of the Tx pass, or all zero
    // for a downlink-only band.
    saved.confirm->type1Count = saved.type1;
    saved.confirm->type2Count = saved.type2;
    saved.confirm->txCount = saved.tx;
    *m_v2Confirm = *saved.confirm;
    *m_v2Result = *saved.result;
}

void CLteFhcCaV2Class::ExecuteTxOnlyPlan(SplitBuffers& saved, uint32_t timeoutMs) {
    // A downlink-only band has no Tx of its own to measure. The saved confirm then reports no Tx
    // results, which CollectResults accepts for such a record.
    if (m_v2Plan->rxOnly != 0) {
        return;
    }
    Log(ItemHandleId(), "CLteFhcCaV2Class::ExecuteTxOnlyPlan()");
    LteFhcCaV2InstrumentBandPlan& bandPlan = m_v2Plan->band[0];
    const size_t parts = std::min<size_t>(bandPlan.subbandCount, kLtePathLossFrequencies);
    // The Rx counts are cleared in the plan and in the request alike, so that phone and instrument
    // both run Tx alone.
    for (size_t k = 0; k < parts; ++k) {
        bandPlan.rxSubband[k].type1Count = 0;
        bandPlan.rxSubband[k].type2Count = 0;
    }
    m_v2Request->bandHeader[0].type1Count = 0;
    m_v2Request->bandHeader[0].type2Count = 0;
    m_v2Plan->txEnabled = 1;
    m_v2Plan->rxEnabled = 0;
    RunCommand(timeoutMs);
    const LteFhcCaV2Confirm& confirm = *m_v2Confirm;
    // Compared with the space left, so the copy below cannot run past the saved Tx array.
    if (confirm.txCount > kLteCaV2TxEntries - saved.tx) {
        Fail(4005, "ExecuteTxOnlyPlan",
             "DUT - Invalid info: Tx reports " + std::to_string(confirm.txCount));
    }
    for (size_t i = 0; i < confirm.txCount; ++i) {
        saved.confirm->tx[saved.tx++] = confirm.tx[i];
    }
    saved.confirm->txCount = saved.tx;
    *saved.result = *m_v2Result;
}

// Runs the type 1 entries in as few consecutive chunks as the split duration allows. An entry is
// never divided, and switch times are not counted in the sum.
void CLteFhcCaV2Class::ExecuteRxType1OnlyPlan(SplitBuffers& saved, uint32_t timeoutMs) {
    Log(ItemHandleId(), "CLteFhcCaV2Class::ExecuteRxType1OnlyPlan()");
    const size_t h = RxHeaderOf(*saved.plan);
    LteFhcCaV2Request& request = *m_v2Request;
    LteFhcCaV2InstrumentBandPlan& bandPlan = m_v2Plan->band[0];
    const LteFhcCaV2InstrumentBandPlan& savedPlan = saved.plan->band[0];
    const size_t parts = std::min<size_t>(bandPlan.subbandCount, kLtePathLossFrequencies);
    const size_t m =
        std::min<size_t>(saved.request->bandHeader[h].type1Count, kLteCaV2Type1Records);
    for (size_t k = 0; k < parts; ++k) {
        bandPlan.rxSubband[k].type2Count = 0;
    }
    request.bandHeader[h].type2Count = 0;
    const auto duration = [&](size_t i) {
        return static_cast<uint32_t>(savedPlan.rxSubband[0].type1[i].count);
    };
    uint32_t sum = 0;
    size_t chunk = 0;
    // Example: counts of 30, 30, 20 and 80. The first two make 60 and a third would make 80, so
    // they run together; 20 and 80 would make 100, so 20 runs alone; 80 runs alone as well,
    // although it is over 72 by itself.
    for (size_t i = 0; i < m; ++i) {
        sum += duration(i);
        // Entries move to the front of the request and of the subband lists, because each command
        // counts its entries from position 0.
        request.type1Entry[chunk] = saved.request->type1Entry[i];
        for (size_t k = 0; k < parts; ++k) {
            bandPlan.rxSubband[k].type1[chunk] = savedPlan.rxSubband[k].type1[i];
            bandPlan.rxSubband[k].type1Count = static_cast<uint8_t>(chunk + 1);
        }
        ++chunk;
        // The index test comes first, so the duration of an entry past the last is never read; the
        // last entry closes its chunk.
        if (i + 1 < m && sum + duration(i + 1) <= kSplitDuration) {
            continue;
        }
        request.bandHeader[h].type1Count = static_cast<uint8_t>(chunk);
        RunCommand(timeoutMs);
        const LteFhcCaV2Confirm& confirm = *m_v2Confirm;
        // Every entry of the chunk is answered.
        if (confirm.type1Count < chunk) {
            Fail(4005, "ExecuteRxType1OnlyPlan",
                 "DUT - Invalid info: " + std::to_string(confirm.type1Count) +
                     " Rx type 1 results for " + std::to_string(chunk) + " entries");
        }
        // Takes exactly as many results as the chunk has entries and ignores further ones. The
        // chunks together have m entries, so the saved array cannot overflow.
        for (size_t r = 0; r < chunk; ++r) {
            saved.confirm->type1[saved.type1++] = confirm.type1[r];
        }
        saved.confirm->type1Count = saved.type1;
        chunk = 0;
        sum = 0;
    }
}

// Runs each type 2 entry in a command pair that differs in the second offset. The first answer is
// kept, except for its partial-on values, which come from the second.
void CLteFhcCaV2Class::ExecuteRxType2OnlyPlan(SplitBuffers& saved, uint32_t timeoutMs) {
    const size_t h = RxHeaderOf(*saved.plan);
    const size_t entries =
        std::min<size_t>(saved.request->bandHeader[h].type2Count, kLteCaV2Type2Records);
    if (entries == 0) {
        return;
    }
    Log(ItemHandleId(), "CLteFhcCaV2Class::ExecuteRxType2OnlyPlan()");
    LteFhcCaV2Request& request = *m_v2Request;
    LteFhcCaV2InstrumentBandPlan& bandPlan = m_v2Plan->band[0];
    const LteFhcCaV2InstrumentBandPlan& savedPlan = saved.plan->band[0];
    const size_t parts = std::min<size_t>(bandPlan.subbandCount, kLtePathLossFrequencies);
    std::memset(m_v2Confirm.get(), 0, sizeof(LteFhcCaV2Confirm));
    // Clears what the last type 1 chunk left in the request, so these commands carry type 2 alone.
    request.bandHeader[h].type1Count = 0;
    std::memset(request.type1Entry, 0, sizeof request.type1Entry);
    for (size_t i = 0; i < entries; ++i) {
        request.type2Entry[0] = saved.request->type2Entry[i];
        request.bandHeader[h].type2Count = 1;
        for (size_t k = 0; k < parts; ++k) {
            LteFhcCaV2InstrumentSubband& part = bandPlan.rxSubband[k];
            const LteFhcCaV2InstrumentSubband& from = savedPlan.rxSubband[k];
            part.type1Count = 0;
            part.type2Count = 1;
            // Taken anew from the saved plan for each entry, because the second command of the
            // entry before has overwritten it.
            part.secondOffset = from.secondOffset;
            // The entry's own step, its items spread over the single command's steps.
            const LteFhcCaV2Type2SubRecord& step = from.type2[i];
            LteFhcCaV2Type2SubRecord& into = part.type2[0];
            into = step;
            size_t written = 0;
            for (size_t j = 0; j < step.countC && j < kLteCaV2GainByGainItems; ++j) {
                // Item j is written j + 1 times when j is even and j times when it is odd: 1, 1,
                // 3, 3, 5, 5 and so on. Example: items a, b, c, d become a, b, c, c, c, d, d, d,
                // and the count goes from 4 to 8.
                const size_t times = j % 2 == 0 ? j + 1 : j;
                // Tested before the fill, so a list that grows past the array fails with 3000 and
                // writes nothing outside it.
                if (written + times > kLteCaV2GainByGainItems) {
                    Fail(3000, "ExecuteRxType2OnlyPlan",
                         ErrorDetailBufferTooSmall("Rx type 2 items") + ", Band " +
                             std::to_string(request.bandHeader[h].band));
                }
                // Reads from the saved plan and writes to the shared one, so the spreading cannot
                // overwrite items still to be read.
                std::fill(into.listC + written, into.listC + written + times, step.listC[j]);
                written += times;
            }
            into.countC = static_cast<uint8_t>(written);
        }
        RunCommand(timeoutMs);
        if (m_v2Confirm->type2Count < 1) {
            Fail(4005, "ExecuteRxType2OnlyPlan", "DUT - Invalid info: no Rx type 2 result");
        }
        // The slot counts only once both commands have succeeded, as saved.type2 is advanced at
        // the end of the turn.
        LteFhcCaV2Type2Result& kept = saved.confirm->type2[saved.type2];
        kept = m_v2Confirm->type2[0];
        // Without this, a second command that returned nothing could pass the count check on the
        // first command's answer.
        std::memset(m_v2Confirm.get(), 0, sizeof(LteFhcCaV2Confirm));
        for (size_t k = 0; k < parts; ++k) {
            // The second command differs only here: the second offset becomes the subband's own
            // frequency offset.
            bandPlan.rxSubband[k].secondOffset = savedPlan.rxSubband[k].frequencyOffset;
        }
        RunCommand(timeoutMs);
        if (m_v2Confirm->type2Count < 1) {
            Fail(4005, "ExecuteRxType2OnlyPlan", "DUT - Invalid info: no Rx type 2 result");
        }
        // The alternative setting's partial-on values replace the first command's.
        const LteFhcCaV2Type2Result& again = m_v2Confirm->type2[0];
        const size_t subBlocks =
            std::min<size_t>(request.bandHeader[h].subbandCount, kLtePathLossFrequencies);
        for (size_t s = 0; s < subBlocks; ++s) {
            // Replaced for both the main and the diversity half; the other values of the kept
            // result remain those of the first command.
            std::memcpy(kept.frequency[s].main.partialOn, again.frequency[s].main.partialOn,
                        sizeof kept.frequency[s].main.partialOn);
            std::memcpy(kept.frequency[s].diversity.partialOn,
                        again.frequency[s].diversity.partialOn,
                        sizeof kept.frequency[s].diversity.partialOn);
        }
        ++saved.type2;
    }
}

}  // namespace QUORCalibrationLibrary
