/*
 * Plans and evaluates fifth-generation band plans, whose routes may serve only part of their band
 * and whose instrument entries name a car kit. PopulateInitialValues must run before planning,
 * because it learns whether partial bands are known and checks their edges against the route
 * tables. Planning fills the phone side first, and the instrument side is derived from it.
 * Evaluation moves the results into a second-generation work record and hands that to the
 * inherited code. The batch methods split a band's route pairs by the instrument's limits, either
 * as one list or per car kit.
 */
#include "items/lte/lte_apc_ca_v5_class.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CLteApcCaV5Class::";
constexpr size_t kRouteLimit = 150;

// Callers take c_str() of the returned temporary. The pointer stays valid until the end of the
// full expression, which includes the call it is passed to, but it must not be stored.
std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

}  // namespace

CLteApcCaV5Class::CLteApcCaV5Class(IItemHandle* owner, uint32_t handleId)
    : CLteApcCaV3Class(owner, handleId), ILtePartialBandHandleClass(owner) {
    // This runs after the third generation's constructor and replaces its limit of 50.
    m_routeLimit = kRouteLimit;
}

CLteApcCaV5Class::~CLteApcCaV5Class() = default;

// The order is the same as in the third generation: route list, then kind flags, then the entries
// built from both. A refused list throws with 4005, and the flags and entries are then left as
// they were.
void CLteApcCaV5Class::PreInitCaRouteInformation() {
    const uint32_t type = 0;
    if (!GetCompensationRouteListV5(ItemHandleId(), &type, &m_bandRoutes)) {
        ItemStatus().SetError(4005, "Band not support");
        LogError(ItemHandleId(), "%s() %s", Qualified("PreInitCaRouteInformation").c_str(),
                 ItemStatus().GetStatusText());
        throw ItemStatus();
    }
    m_kindMask = LteRouteFlags{};
    GetTxRouteKindFlagsV5(ItemHandleId(), &m_kindMask, kRouteLimit);
    BuildRouteEntries();
}

bool CLteApcCaV5Class::PartialBandOf(uint16_t route, QUOR_LTE_PARTIAL_BAND_ENTRY* entry) const {
    // The flag is tested first, so until PopulateInitialValues has set it each route counts as
    // serving its whole band. In that case the entry is not written, which is why callers start
    // with a zeroed one.
    return m_partialBandsKnown && FindTxPartialBand(route, entry);
}

// The inherited step runs first, so the edge check sees the route tables as that step leaves them.
// The check protects the planning, which may later replace a sub-band's frequency by the part's
// start.
void CLteApcCaV5Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteApcCaV5Class::PopulateInitialValues()");
    CLteApcCaV2Class::PopulateInitialValues();
    RunLoggingFailures(
        ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(),
        [&] {
            m_partialBandsKnown = GetPartialBandInfo(ItemHandleId());
            for (const RouteEntry& entry : m_routeEntries) {
                QUOR_LTE_PARTIAL_BAND_ENTRY part{};
                if (!PartialBandOf(entry.route, &part)) {
                    continue;
                }
                Log(ItemHandleId(),
                    "CLteApcCaV5Class::PopulateInitialValues() Band:(%2u) Route:(%3u) is partial "
                    "band, StartFreq:(%5u), EndFreq:(%5u)",
                    part.band, part.route, part.startFrequency, part.endFrequency);
                for (uint8_t kind = 0; kind < kLteTxPathKinds; ++kind) {
                    // Bit n of the mask stands for path kind n. With a mask of 2, kind 0 is
                    // skipped and kind 1 is checked.
                    if ((entry.kindMask & (1u << kind)) == 0) {
                        continue;
                    }
                    const uint16_t* list = GetTpcTableReferenceByRouteIndex(entry.route, kind)
                                               .compensation.subbandFrequency;
                    const uint16_t* end = list + kLteTxRouteSubbands;
                    // The match is exact, not by range. For a part from 17100 to 17450, a list
                    // with 17100, 17300 and 17450 passes, while one ending in 17440 fails with
                    // 2002.
                    if (std::find(list, end, part.startFrequency) == end ||
                        std::find(list, end, part.endFrequency) == end) {
                        LogError(ItemHandleId(),
                                 "CLteApcCaV5Class::PopulateInitialValues() start and end "
                                 "frequency must both exist in subband list!");
                        Fail(2002, "Start or end frequency not in subband list");
                    }
                }
            }
        },
        OtherFailureLine::kFailed);
}

// Both edges belong to the part. With a part from 17100 to 17450, 17450 is kept and 17500 is
// skipped. A route without a partial band skips nothing, and the band number serves the log line
// alone.
bool CLteApcCaV5Class::SkipsSubband(uint16_t band, uint16_t route, uint16_t frequency) {
    QUOR_LTE_PARTIAL_BAND_ENTRY part{};
    if (!PartialBandOf(route, &part) ||
        (frequency >= part.startFrequency && frequency <= part.endFrequency)) {
        return false;
    }
    Log(ItemHandleId(), "UL Freq (%d) is not supported by Band (%d) Route (%d), bypass it",
        frequency, band, route);
    return true;
}

void CLteApcCaV5Class::ArrangeCalibrationPlan(LteFhcCaV5BandPlan& plan,
                                              CMmrfCarkitMappingAgent& carkits, bool isRx) {
    Log(ItemHandleId(), "CLteApcCaV5Class::ArrangeCalibrationPlan()");
    // The instrument side reads the band, the counts and the steps that this call writes, so the
    // two calls cannot be swapped.
    ArrangeDutCalibrationPlan(plan);
    ArrangeInstCalibrationPlan(plan, carkits, isRx);
}

void CLteApcCaV5Class::ArrangeDutCalibrationPlan(LteFhcCaV5BandPlan& plan) {
    Log(ItemHandleId(), "CLteApcCaV5Class::ArrangeDutCalibrationPlan()");
    // A dummy band takes precedence. An Rx-only plan without one borrows the first Tx band, and a
    // borrowed index outside the band range fails with 3000 before it is narrowed to a byte below.
    int32_t bandIndex = plan.dummyBand != 0 ? plan.dummyBandIndex : plan.bandIndex;
    if (plan.rxOnly != 0 && plan.dummyBand == 0) {
        bandIndex = GetFirstTxBandIndex();
        if (bandIndex < 0 || bandIndex >= static_cast<int32_t>(kLteBandIndexLimit)) {
            LogError(ItemHandleId(),
                     "CLteApcCaV5Class::ArrangeDutCalibrationPlan() GetFirstSupportedBand error!");
            Fail(3000, ErrorDetailIndexOutOfRange("ucBandIndex"));
        }
    }
    auto work = std::make_unique<LteFhcCaV2BandPlan>();
    std::memset(work.get(), 0, sizeof *work);
    // Routes beyond the work record's capacity are cut off here, which keeps the loop below inside
    // txSteps.
    const size_t routes = std::min<size_t>(plan.txRouteCount, kLteCaV2TxEntries);
    work->txStepCount = static_cast<uint8_t>(routes);
    for (size_t i = 0; i < routes; ++i) {
        work->txSteps[i] = {plan.txRoutes[i].route, plan.txRoutes[i].pathKind, 0};
    }
    ArrangeDutEntries(*work, static_cast<uint8_t>(bandIndex),
                      plan.rxOnly != 0 || plan.dummyBand != 0, "CLteApcCaV5Class");
    plan.band = work->rxHeader[0].band;
    plan.txStepCount = work->rxHeader[0].txEntryCount;
    plan.subbandCount = static_cast<uint8_t>(work->rxHeader[0].txSubbandCount);
    plan.txPointCount = work->txPointCount;
    std::memcpy(plan.txStepSubbandCount, work->txEntrySubbandCount, sizeof plan.txStepSubbandCount);
    CopyEntriesToSteps(*work, plan.txStep);
}

void CLteApcCaV5Class::ArrangeInstCalibrationPlan(LteFhcCaV5BandPlan& plan,
                                                  CMmrfCarkitMappingAgent& carkits, bool isRx) {
    Log(ItemHandleId(), "CLteApcCaV5Class::ArrangeInstCalibrationPlan()");
    // These values come from fields that ArrangeDutCalibrationPlan has just filled; a dummy band
    // replaces the driver byte alone.
    plan.instrumentBand = plan.band;
    plan.instrumentDriverByte = plan.dummyBand != 0 ? plan.dummyDriverByte : plan.driverByte;
    plan.instrumentSubbandCount = plan.subbandCount;
    const size_t subbands = std::min<size_t>(plan.subbandCount, kLteCaV2TxSubbands);
    const size_t steps = std::min<size_t>(plan.txStepCount, kLteCaV3TxEntries);
    for (size_t s = 0; s < subbands; ++s) {
        LteFhcCaV5TxInstrumentSubband& block = plan.txInstrumentSubband[s];
        for (size_t j = 0; j < steps; ++j) {
            ICommonInterface::Owner().CheckIfUserTerminate();
            LteFhcCaV3TxStep& step = plan.txStep[j];
            // This is a reference into the plan's own step. Moving the frequency below therefore
            // changes the phone's step as well as the instrument entry, and both stay on one
            // frequency. With a part from 17100 to 17450, 17500 becomes 17100, while an empty slot
            // of 0 stays 0.
            uint16_t& frequency = step.table.compensation.subbandFrequency[s];
            QUOR_LTE_PARTIAL_BAND_ENTRY part{};
            // The route serves only part of the band: a sub-band outside it is measured at
            // the part's start.
            if (frequency != 0 && PartialBandOf(step.route, &part) &&
                (frequency < part.startFrequency || frequency > part.endFrequency)) {
                frequency = part.startFrequency;
            }
            LteFhcCaV5TxInstrumentEntry& entry = AppendInstrumentEntry(block, step, s, frequency);
            entry.carkit = carkits.GetCarkit(step.route, isRx ? 1 : 0) & 0xFFu;
        }
    }
}

void CLteApcCaV5Class::EvaluateCalibrationResult(const LteFhcCaV5BandPlan& plan) {
    Log(ItemHandleId(), "CLteApcCaV5Class::EvaluateCalibrationResult()");
    // Plan type 1 leaves without evaluating, so its results are not looked at.
    if (plan.planType == 1) {
        return;
    }
    const uint8_t bandIndex =
        plan.dummyBand != 0 && plan.planType == 2 ? plan.dummyBandIndex : plan.bandIndex;
    auto work = std::make_unique<LteFhcCaV2BandPlan>();
    std::memset(work.get(), 0, sizeof *work);
    work->bandIndex = bandIndex;
    work->rxHeader[0].band = plan.band;
    work->rxHeader[0].txEntryCount = plan.txStepCount;
    work->rxHeader[0].txSubbandCount = plan.subbandCount;
    CopyResults(plan.txResult, plan.evaluationCount, *work);
    CopyStepsToEntries(plan.txStep, *work);
    for (size_t s = 0; s < kLteCaV2TxSubbands; ++s) {
        for (size_t j = 0; j < kLteCaV3TxEntries; ++j) {
            for (size_t p = 0; p < kLteCaV2TxPoints; ++p) {
                // The two generations place a measured power at different offsets, so the values
                // are moved one at a time. A position that does not fit in both buffers is skipped
                // and stays zero in the work record.
                const size_t from = MeasuredV5TxPowerOffset(s, j, p);
                const size_t to = MeasuredTxPowerOffset(s, j, p);
                if (from + sizeof(double) <= sizeof plan.txInstrumentResult &&
                    to + sizeof(double) <= sizeof work->txInstrumentResult) {
                    std::memcpy(work->txInstrumentResult + to, plan.txInstrumentResult + from,
                                sizeof(double));
                }
            }
        }
    }
    CLteApcCaV2Class::EvaluateCalibrationResult(*work);
}

void CLteApcCaV5Class::ArrangeTxCalibraitonPlanByInstrumentLimit(
    uint16_t pointLimit, uint32_t bandIndex, std::vector<LteTxRouteBatch>& batches) {
    Log(ItemHandleId(), "CLteApcCaV5Class::ArrangeTxCalibraitonPlanByInstrumentLimit(%d)",
        pointLimit);
    ArrangeTxBatches(pointLimit, bandIndex, batches,
                     "CLteApcCaV5Class::ArrangeTxCalibraitonPlanByInstrumentLimit() "
                     "GetFirstSupportedBand error!");
}

void CLteApcCaV5Class::ArrangeTxCalibraitonPlanByInstrumentLimitByPort(
    uint16_t pointLimit, uint32_t bandIndex, std::vector<LteTxRouteBatch> (&batches)[kCarkits],
    CMmrfCarkitMappingAgent& carkits, bool isRx) {
    Log(ItemHandleId(), "CLteApcCaV5Class::ArrangeTxCalibraitonPlanByInstrumentLimitByPort(%d)",
        pointLimit);
    // The range test comes first because the second test narrows the index to a byte: 300 would
    // arrive there as 44. On this return the caller's batches are left untouched.
    if (bandIndex >= kLteBandIndexLimit || IsRxOnlyBand(static_cast<uint8_t>(bandIndex))) {
        return;
    }
    // The band's pairs as one list, then split by the car kit that serves each route.
    std::vector<LteTxRouteBatch> all;
    // The qualified call bypasses this class's override. The point limit is opened to 0xFFFF
    // because the real one is applied per car kit at the end.
    CLteApcCaV2Class::ArrangeTxCalibraitonPlanByInstrumentLimit(0xFFFF, bandIndex, all);
    std::vector<LteTxRoutePair> byCarkit[kCarkits];
    for (const LteTxRouteBatch& batch : all) {
        for (const LteTxRoutePair& pair : batch) {
            ICommonInterface::Owner().CheckIfUserTerminate();
            const uint8_t carkit = carkits.GetCarkit(pair.route, isRx ? 1 : 0);
            // The car kit indexes byCarkit, so a value of 6 or more must fail before the push.
            if (carkit >= kCarkits) {
                LogError(ItemHandleId(),
                         "CLteApcCaV5Class::ArrangeTxCalibraitonPlanByInstrumentLimitByPort() "
                         "GetCarkit error!");
                Fail(3000, ErrorDetailInvalidEnum("ucCarkit"));
            }
            byCarkit[carkit].push_back(pair);
        }
    }
    for (size_t c = 0; c < kCarkits; ++c) {
        // The six outputs are all overwritten, also for a car kit that received no pairs.
        batches[c] = ArrangeTxRouteBatches(byCarkit[c], {pointLimit, m_entriesPerBand});
    }
}

}  // namespace QUORCalibrationLibrary
