/*
 * Runs the inherited second-generation planning and evaluation on third-generation band plans. In
 * both directions a zeroed work record receives the shared driver header and the Tx fields, the
 * inherited code runs on that record, and for planning the outcome is copied back into the
 * caller's plan. The route list and the kind flags are fetched before the route entries are built
 * from them. Route tables go to the phone in batches of pairs, converted to their third form while
 * a batch is filled.
 */
#include "items/lte/lte_apc_ca_v3_class.h"

#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 5000;
constexpr size_t kRouteLimit = 50;
constexpr size_t kBandHeaderBytes = sizeof(LteFhcCaV2BandHeader) * 2;

}  // namespace

// The limits are set after the base constructor has run, so they replace whatever the base put
// there. A derived class can raise them again in its own constructor body.
CLteApcCaV3Class::CLteApcCaV3Class(IItemHandle* owner, uint32_t handleId)
    : CLteApcCaV2Class(owner, handleId) {
    m_routeLimit = kRouteLimit;
    m_entriesPerBand = kLteTxV3EntriesPerBand;
}

CLteApcCaV3Class::~CLteApcCaV3Class() = default;

void CLteApcCaV3Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteApcCaV3Class::ParseCalibrationConfig()");
    CLteApcCaV2Class::ParseCalibrationConfig();
}

// BuildRouteEntries takes no arguments and works from the members, so the route list and the kind
// flags must both be filled before it. Each record is reset first, which keeps routes of an
// earlier run out. A refused route list throws with 4005 before the flags are asked for.
void CLteApcCaV3Class::PreInitCaRouteInformation() {
    m_bandRoutes = LteCompensationRouteTable{};
    const uint32_t type = 0;
    if (!GetCompensationRouteListV3(ItemHandleId(), &type, &m_bandRoutes)) {
        ItemStatus().SetError(4005, "Band not support");
        LogError(ItemHandleId(), "%s() %s",
                 "QUORCalibrationLibrary::CLteApcCaV3Class::PreInitCaRouteInformation",
                 ItemStatus().GetStatusText());
        throw ItemStatus();
    }
    m_kindMask = LteRouteFlags{};
    GetDpdRouteTypeFlagsV3(ItemHandleId(), &m_kindMask, kRouteLimit);
    BuildRouteEntries();
}

// The phone side is arranged and copied back first. The instrument side is then arranged on the
// same work record and so finds the steps and counts just planned.
void CLteApcCaV3Class::ArrangeCalibrationPlan(LteFhcCaV3BandPlan& plan) {
    Log(ItemHandleId(), "CLteApcCaV3Class::ArrangeCalibrationPlan()");
    auto work = std::make_unique<LteFhcCaV2BandPlan>();
    std::memset(work.get(), 0, sizeof *work);
    // The leading kLteCaDriverHeaderBytes of both records are treated as one layout. A header
    // field changed in one generation must change at the same offset in the other.
    std::memcpy(work.get(), &plan, kLteCaDriverHeaderBytes);
    ArrangeDutCalibrationPlan(*work);
    std::memcpy(plan.txEntrySubbandCount, work->txEntrySubbandCount,
                sizeof plan.txEntrySubbandCount);
    std::memcpy(plan.rxHeader, work->rxHeader, kBandHeaderBytes);
    plan.txPointCount = work->txPointCount;
    CopyEntriesToSteps(*work, plan.txStep);
    ArrangeInstCalibrationPlan(*work);
    // The band and the Tx count only: the driver byte and the Rx count are the Rx item's.
    plan.instrumentBand = work->instrumentBand;
    plan.instrumentTxSubbandCount = work->instrumentTxSubbandCount;
    std::memcpy(plan.txInstrumentSubband, work->txInstrumentSubband,
                sizeof plan.txInstrumentSubband);
}

// The caller's plan is const, so the inherited evaluation gets a work copy. A result with too many
// sub-bands throws in CopyResults before that evaluation starts. The route tables of the entries
// stay zero, because CopyStepsToEntries does not carry them.
void CLteApcCaV3Class::EvaluateCalibrationResult(const LteFhcCaV3BandPlan& plan) {
    auto work = std::make_unique<LteFhcCaV2BandPlan>();
    std::memset(work.get(), 0, sizeof *work);
    std::memcpy(work.get(), &plan, kLteCaDriverHeaderBytes);
    std::memcpy(work->txInstrumentResult, plan.txInstrumentResult, sizeof work->txInstrumentResult);
    CopyResults(plan.txResult, plan.txResultCount, *work);
    std::memcpy(work->txEntrySubbandCount, plan.txEntrySubbandCount,
                sizeof plan.txEntrySubbandCount);
    std::memcpy(work->rxHeader, plan.rxHeader, kBandHeaderBytes);
    work->txPointCount = plan.txPointCount;
    CopyStepsToEntries(plan.txStep, *work);
    CLteApcCaV2Class::EvaluateCalibrationResult(*work);
}

namespace {

// The fields a third-generation step shares with a second-generation entry, but the table.
template <typename Step, typename Entry, typename Copy>
void EachSharedStepField(Step& step, Entry& entry, Copy copy) {
    // The step is the first argument and the entry the second in both directions; the caller's
    // lambda decides which one is written. A shared field added here is therefore copied both
    // ways.
    copy(step.route, entry.route);
    copy(step.band, entry.band);
    copy(step.pathKind, entry.pathKind);
    copy(step.pointCount, entry.pointCount);
    copy(step.paMode, entry.paMode);
    copy(step.requestedPower, entry.requestedPower);
    copy(step.paGain, entry.paGain);
}

// Plain fields and arrays of one type alike.
template <typename T>
void Assign(T& to, const T& from) {
    // T is deduced from both arguments, so two fields of different types do not compile. For an
    // array, sizeof covers the whole array.
    std::memcpy(&to, &from, sizeof to);
}

}  // namespace

void CLteApcCaV3Class::CopyEntriesToSteps(const LteFhcCaV2BandPlan& work,
                                          LteFhcCaV3TxStep (&steps)[kLteCaV3TxEntries]) {
    for (size_t e = 0; e < kLteCaV3TxEntries; ++e) {
        EachSharedStepField(steps[e], work.txEntry[e],
                            [](auto& to, const auto& from) { Assign(to, from); });
        steps[e].table = ToV3RouteTable(work.txEntry[e].table);
    }
}

void CLteApcCaV3Class::CopyStepsToEntries(const LteFhcCaV3TxStep (&steps)[kLteCaV3TxEntries],
                                          LteFhcCaV2BandPlan& work) {
    for (size_t e = 0; e < kLteCaV3TxEntries; ++e) {
        EachSharedStepField(steps[e], work.txEntry[e],
                            [](const auto& from, auto& to) { Assign(to, from); });
    }
}

void CLteApcCaV3Class::CopyResults(const LteFhcCaV2TxResult (&results)[kLteCaV3TxEntries],
                                   uint16_t count, LteFhcCaV2BandPlan& work) {
    // The count is kept as reported. With a count of 15 and 12 result slots, 12 results are copied
    // but 15 is stored, so the evaluation can still see the mismatch.
    work.txResultCount = count;
    // The phone's count is checked against the plan by the evaluation; here it only must not
    // read past the results the record holds.
    for (size_t e = 0; e < count && e < kLteCaV3TxEntries; ++e) {
        const LteFhcCaV2TxResult& from = results[e];
        // This count sets the length of the memcpy below, so it is limited first. A count equal to
        // kLteCaV2TxSubbands passes.
        if (from.subbandCount > kLteCaV2TxSubbands) {
            LogError(ItemHandleId(),
                     "CLteApcCaV3Class::EvaluateCalibrationResult() result %d holds %d sub-bands",
                     static_cast<int>(e), from.subbandCount);
            Fail(4005, "Tx result sub-band count");
        }
        LteFhcCaV2TxResult& to = work.txResult[e];
        to.route = from.route;
        to.band = from.band;
        to.pathKind = from.pathKind;
        to.subbandCount = from.subbandCount;
        std::memcpy(to.report, from.report, sizeof to.report[0] * from.subbandCount);
    }
}

void CLteApcCaV3Class::WriteNvramData(int updateToNvram) {
    Log(ItemHandleId(), "CLteApcCaV3Class::WriteNvramData() Update to NVRAM = %s",
        updateToNvram == 1 ? "Yes" : "No");
    auto request = std::make_unique<LteRxTxSettingV3Request>();
    auto confirm = std::make_unique<LteRxTxSettingV3Confirm>();
    ForEachTableRequest(kLteTxRouteRequestV3, [&](const auto& tables) {
        // One request record serves all the batches. Without the clearing, a short last batch
        // would still carry tables of the batch before it.
        std::memset(request.get(), 0, sizeof *request);
        *confirm = LteRxTxSettingV3Confirm{};
        for (size_t i = 0; i < tables.size(); ++i) {
            request->txRoute[i] = tables[i].first;
            request->tx[i] =
                ToV3RouteTable(GetTpcTableReferenceByRouteIndex(tables[i].first, tables[i].second));
        }
        request->txCount = static_cast<uint16_t>(tables.size());
        // The failure action reads the L1 status through this pointer, so the confirm record has
        // to outlive the call.
        LteRxTxSettingV3Confirm* answer = confirm.get();
        Calls()
            .WithFailureAction([&](int32_t result) {
                LogError(ItemHandleId(),
                         "QUOR_ERf_SetRxTxSettingV3_r failed! API return code (%d) L1 Command "
                         "Status (%d)",
                         result, static_cast<int>(answer->l1CommandStatus));
            })
            .QUOR_ERf_SetRxTxSettingV3_r(static_cast<int>(ItemHandleId()),
                                         static_cast<unsigned char>(updateToNvram), request.get(),
                                         kTimeoutMs, answer);
    });
}

}  // namespace QUORCalibrationLibrary
