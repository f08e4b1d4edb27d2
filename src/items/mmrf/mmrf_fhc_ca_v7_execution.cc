// The V7 list-mode rounds of CMmrfFhcCaV7Class: per round the items fill each band plan's
// request part and instrument block, the driver assembles one phone request and one
// instrument instruction, switches the ports, checks and configures the instrument, sends the
// request, reads the PA/PD temperature compensations, fetches the measurements, checks the
// confirm against the request and hands the results back as Tx and Rx reports.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/reading_judgement.h"
#include "items/mmrf/mmrf_fhc_ca_v7_class.h"
#include "items/mmrf/mmrf_fhc_instrument_settings.h"
#include "items/mmrf/mmrf_fhc_v7_config_rows.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kExecute[] =
    "QUORCalibrationLibrary::CMmrfFhcCaV7Class::ExecuteCalibrationPlan";
// These three limits are inclusive: IsFhcInstCmdValid passes a Tx count of 100 and refuses 101.
// They bound the blocks of a single frequency step, not those of a band or of the whole round.
constexpr size_t kMaxTxBlocks = 100;
// The stage lines of a pass: RX ones when the request has Rx SC routes, TX ones otherwise.
struct PassLines {
    const char* configureStart;
    const char* configureEnd;
    const char* commandStart;
    const char* commandEnd;
};
constexpr PassLines kRxPassLines{"[RX Instrument configure start]", "[RX Instrument configure end]",
                                 "[RX DUT FHC command start]", "[RX DUT FHC command end]"};
constexpr PassLines kTxPassLines{"[TX Instrument configure start]", "[TX Instrument configure end]",
                                 "[TX DUT FHC command start]", "[TX DUT FHC command end]"};
constexpr size_t kMaxRxScBlocks = 48;
constexpr size_t kMaxRxGbgBlocks = 4;
// SwitchPort looks up an RF port with carkit 0 in place of this value, but still hands the value
// itself on to the port switch and the cable loss setup. It does not fit int8_t, so a cast to that
// type turns 254 into -2.
constexpr uint8_t kCarkitSingleRx = 254;

// Of every unit, the diversity half of `from` into `to`.
void MergeDiversity(const MmrfFhcV7RxScResult (&from)[kFhcV7ReportChannels],
                    MmrfFhcV7RxScResult (&to)[kFhcV7ReportChannels]) {
    // Index 1 of `level` is the diversity half. Index 0 in `to` keeps what the first pass stored,
    // so the second pass can add its half to a finished report without disturbing the other one.
    for (size_t u = 0; u < kFhcV7ReportChannels; ++u) {
        std::memcpy(to[u].level[1], from[u].level[1], sizeof to[u].level[1]);
    }
}
void MergeDiversity(const MmrfFhcV7RxGbgResult (&from)[kFhcV7ReportChannels],
                    MmrfFhcV7RxGbgResult (&to)[kFhcV7ReportChannels]) {
    for (size_t u = 0; u < kFhcV7ReportChannels; ++u) {
        std::memcpy(to[u].level[1], from[u].level[1], sizeof to[u].level[1]);
    }
}

// A type 2 entry with path 0 or 1 is a partial-on measurement of that one path. DistributeRx also
// remembers where its report lies, for the entry of the same route that covers both paths.
bool IsSinglePath(const MmrfFhcV7RxRouteEntry& entry) {
    return entry.rxType == FHC_V7_RX_TYPE1 || (entry.rxType == FHC_V7_RX_TYPE2 && entry.path <= 1);
}
bool IsBothPaths(const MmrfFhcV7RxRouteEntry& entry) {
    return entry.rxType == FHC_V7_RX_TYPE2 && entry.path == kFhcV7BothPaths;
}

}  // namespace

// Running indexes over one round's results.
struct CMmrfFhcCaV7Class::RoundCounters {
    // Position in the request's packed Tx entries. It runs on through all plans of the round,
    // because AppendPlan lays their entries end to end, and starts again at 0 for the next pass.
    uint32_t txEntry = 0;
    // The two Rx indexes are handed to the Rx item by address, so that each route goes on where
    // the previous one of its kind stopped.
    uint32_t rxSc = 0;
    uint32_t rxGbg = 0;
    // Index of the measured band in the instrument result. It moves when the band number differs
    // from that of the plan before, so plans with bands 1, 1, 3 read results 0, 0, 1.
    size_t band = 0;
    bool started = false;
    uint16_t lastBand = 0;
    // Next unread measurement block of each slot within the current band. Plans in a row on the
    // same band go on counting, and a change of band sets all slots back to 0.
    size_t slotBlock[kFhcV7Channels] = {};
};

// Gives the plan new, empty buffers, then lets the Rx item and after it the Tx item fill them;
// either item may be null. The old reports are dropped here, because DistributeTx and DistributeRx
// append to these lists and the second pass finds its Rx report by position.
void CMmrfFhcCaV7Class::InitDutInstCalibrationPlan(calPlan& plan) {
    Log(GetHandleId(), "InitDutInstCalibrationPlan");
    plan.pDutArrangedPlanV7 = std::make_unique<MmrfFhcV7DutArrangedPlan>();
    plan.pInstArrangedPlanV7 = std::make_unique<FhcTrxBandParam>();
    std::memset(plan.pInstArrangedPlanV7.get(), 0, sizeof *plan.pInstArrangedPlanV7);
    plan.txReports.clear();
    plan.rxReports.clear();
    if (m_rxItem != nullptr) {
        m_rxItem->ArrangeCalibrationPlan(plan);
    }
    if (m_txItem != nullptr) {
        m_txItem->ArrangeCalibrationPlan(plan);
    }
}

// Releases the request part and the instrument block but keeps the reports, since a later plan may
// still copy partial-on results out of them. Calling it again on a plan already freed does
// nothing, which the cleanup at the end of an execution relies on.
void CMmrfFhcCaV7Class::FreePlanBuffers(calPlan& plan) {
    plan.pDutArrangedPlanV7.reset();
    plan.pInstArrangedPlanV7.reset();
}

// When this is true, a round whose first plan has Rx routes is run twice, once on the rxmCarkit
// port and once on the rxdCarkit port.
bool CMmrfFhcCaV7Class::IsSeparateRxd() {
    return IsMmrfFhcSeparateRxd(*this, m_rat, IsMultiPortMode(), m_disableRxPortBroadcast,
                                m_txTriggerCarkit);
}

// Checks the block counts of every step in use before the instruction goes to the instrument. It
// does not stop at the first bad count, so the log lists all of them, and it leaves raising the
// error to the caller.
bool CMmrfFhcCaV7Class::IsFhcInstCmdValid(const FhcBandFormInstruction& instruction) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfFhcCaV7Class::IsFhcInstCmdValid");
    bool valid = true;
    // The band and step counts come from the instruction itself, so they are limited to the array
    // sizes before they are used as loop bounds. A negative step count becomes 0 and its loop is
    // skipped.
    const size_t bands = std::min<size_t>(instruction.num_of_band, kFhcBandFormBands);
    for (size_t b = 0; b < bands; ++b) {
        const FhcTrxBandParam& band = instruction.sTRxBandParam[b];
        const int txSteps = std::clamp(band.iNumberOfTxFrequencySteps, 0,
                                       static_cast<int>(kFhcBandFormFrequencySteps));
        const int rxSteps = std::clamp(band.iNumberOfRxFrequencySteps, 0,
                                       static_cast<int>(kFhcBandFormFrequencySteps));
        for (int s = 0; s < txSteps; ++s) {
            const uint8_t count = band.sTxFreqSteps[s].totalTxBlkCount;
            if (count > kMaxTxBlocks) {
                LogError(id,
                         "Invalid FHC Inst Cmd: fhcInstCmd.sTRxBandParam[%d].sTxFreqSteps[%d]."
                         "totalTxBlkCount = %d",
                         static_cast<int>(b), s, count);
                LogError(id, "Max of totalTxBlkCount is %d", static_cast<int>(kMaxTxBlocks));
                valid = false;
            }
        }
        for (int s = 0; s < rxSteps; ++s) {
            const FhcBandRxFrequencyStep& step = band.sRxFreqSteps[s];
            if (step.totalRxScBlkCount > kMaxRxScBlocks) {
                LogError(id,
                         "Invalid FHC Inst Cmd: fhcInstCmd.sTRxBandParam[%d].sRxFreqSteps[%d]."
                         "totalRxScBlkCount = %d",
                         static_cast<int>(b), s, step.totalRxScBlkCount);
                LogError(id, "Max of totalRxScBlkCount is %d", static_cast<int>(kMaxRxScBlocks));
                valid = false;
            }
            if (step.totalRxGbgBlkCount > kMaxRxGbgBlocks) {
                LogError(id,
                         "Invalid FHC Inst Cmd: fhcInstCmd.sTRxBandParam[%d].sRxFreqSteps[%d]."
                         "totalRxGbgBlkCount = %d",
                         static_cast<int>(b), s, step.totalRxGbgBlkCount);
                LogError(id, "Max of totalRxGbgBlkCount is %d", static_cast<int>(kMaxRxGbgBlocks));
                valid = false;
            }
        }
    }
    return valid;
}

void CMmrfFhcCaV7Class::LogPlan(const calPlan& plan) const {
    const uint32_t id = GetHandleId();
    Log(id, "Carkit info TX: %d, RXM: %d, RXD: %d", static_cast<int>(plan.txCarkit),
        static_cast<int>(plan.rxmCarkit), static_cast<int>(plan.rxdCarkit));
    Log(id, "TX route count: %d", static_cast<int>(plan.tx.size()));
    for (const MmrfFhcV7TxRouteEntry& e : plan.tx) {
        Log(id, "%s Band: %d, Comp Route: %d, BW: %d (Step: %d)", RatName(), plan.band, e.route,
            static_cast<int>(e.bandwidthValue), e.stepCount);
    }
    Log(id, "RX route count: %d", static_cast<int>(plan.rx.size()));
    for (const MmrfFhcV7RxRouteEntry& e : plan.rx) {
        Log(id, "%s Band: %d, Comp Route: %d, RX type: %d, partial on path: %d (Step: %d)",
            RatName(), plan.band, e.route, static_cast<int>(e.rxType), static_cast<int>(e.path),
            e.stepCount);
    }
}

// Adds one arranged plan behind those already in the round. The entry arrays are packed, with no
// start index per route, so the free position is the sum of the counts so far: with Tx counts 3
// and 2 in the request, the new entries begin at txEntry[5]. This needs a request that was zeroed
// before the first plan.
void CMmrfFhcCaV7Class::AppendPlan(calPlan& plan, size_t position, MmrfFhcV7Request& request,
                                   FhcBandFormInstruction& instruction) {
    const MmrfFhcV7DutArrangedPlan& dut = *plan.pDutArrangedPlanV7;
    size_t txEntries = 0;
    for (size_t r = 0; r < request.tx.routeCount; ++r) {
        txEntries += request.tx.count[r];
    }
    size_t scEntries = 0;
    for (size_t r = 0; r < request.rxSc.routeCount; ++r) {
        scEntries += request.rxSc.count[r];
    }
    size_t gbgEntries = 0;
    for (size_t r = 0; r < request.rxGbg.routeCount; ++r) {
        gbgEntries += request.rxGbg.count[r];
    }
    // The request and the instruction hold so much; a round that would overrun them is refused.
    if (position >= kFhcBandFormBands || request.tx.routeCount + plan.tx.size() > kFhcV7Counts ||
        request.rxSc.routeCount + dut.rxScCounts.size() > kFhcV7Counts ||
        request.rxGbg.routeCount + dut.rxGbgCounts.size() > kFhcV7Counts ||
        txEntries + dut.txEntries.size() > kFhcV7TxEntries ||
        scEntries + dut.rxScEntries.size() > kFhcV7RxScEntries ||
        gbgEntries + dut.rxGbgEntries.size() > kFhcV7RxGbgEntries) {
        LogError(GetHandleId(),
                 "Band %d plan %d does not fit the round: %d Tx, %d Rx SC and %d Rx GBG entries",
                 plan.band, static_cast<int>(position), static_cast<int>(dut.txEntries.size()),
                 static_cast<int>(dut.rxScEntries.size()),
                 static_cast<int>(dut.rxGbgEntries.size()));
        Fail(3000, "Round capacity exceeded");
    }
    // The copied entries and the counts appended next have to agree: the counts of a plan must add
    // up to the number of its entries. The next plan's start is computed from them, and
    // DistributeTx walks the results by the same dutEntryCount.
    std::copy(dut.txEntries.begin(), dut.txEntries.end(), request.txEntry + txEntries);
    for (const MmrfFhcV7TxRouteEntry& e : plan.tx) {
        request.tx.count[request.tx.routeCount++] = static_cast<uint8_t>(e.dutEntryCount);
    }
    std::copy(dut.rxScEntries.begin(), dut.rxScEntries.end(), request.rxScEntry + scEntries);
    for (const uint8_t count : dut.rxScCounts) {
        request.rxSc.count[request.rxSc.routeCount++] = count;
    }
    std::copy(dut.rxGbgEntries.begin(), dut.rxGbgEntries.end(), request.rxGbgEntry + gbgEntries);
    for (const uint8_t count : dut.rxGbgCounts) {
        request.rxGbg.count[request.rxGbg.routeCount++] = count;
    }
    // The block goes to the plan's position in the round, so the instrument sees the plans in the
    // order in which their entries stand in the phone request.
    std::memcpy(&instruction.sTRxBandParam[position], plan.pInstArrangedPlanV7.get(),
                sizeof(FhcTrxBandParam));
}

// Sets the RF ports and cable losses for a pass and writes the carkit numbers into m_instruction.
// It therefore has to run after the instruction has been zeroed and before it is sent to the
// instrument. One plan decides the ports for the whole round.
void CMmrfFhcCaV7Class::SwitchPort(const calPlan& plan, bool separateRxd, int pass) {
    const uint32_t id = GetHandleId();
    if (m_rat > 1) {
        LogError(id, "%s m_rat %d unknown", "CMmrfFhcCaV7Class::SwitchPort",
                 static_cast<int>(m_rat));
        Fail(3000, "QUORCalibrationLibrary::CMmrfFhcCaV7Class::SwitchPort");
    }
    // Without multi-port mode there is no carkit to choose: the instruction carries -1 for both,
    // and the port calls use carkit 0.
    if (!IsMultiPortMode()) {
        m_instruction->rxmCarkit = -1;
        m_instruction->txCarkit = -1;
        m_portHandle->SwitchTxPortAndConfigCableLoss(plan.band, 0, 1, 1);
        m_portHandle->SwitchRxPortAndConfigCableLoss(plan.band, 0, 1, 1, false);
        return;
    }
    m_instruction->rxmCarkit = static_cast<int32_t>(plan.rxmCarkit);
    m_instruction->txCarkit = static_cast<int32_t>(plan.txCarkit);
    m_portHandle->SwitchTxPortAndConfigCableLoss(plan.band, static_cast<int8_t>(plan.txCarkit), 0,
                                                 0);
    // A plan without Rx routes leaves the Rx ports as they are.
    if (plan.rx.empty()) {
        return;
    }
    if (separateRxd) {
        // Pass 0 measures through rxmCarkit and pass 1 through rxdCarkit, with a single Rx port
        // switched each time. Without separate passes, the code further down switches both ports
        // together.
        const uint32_t carkit = pass == 0 ? plan.rxmCarkit : plan.rxdCarkit;
        m_portHandle->SwitchRxPortAndConfigCableLoss(plan.band, static_cast<int8_t>(carkit), 0, 0,
                                                     false);
        return;
    }
    // The port lookup needs a real carkit number, so 254 becomes 0 here while a carkit such as 3
    // stays 3. The calls after the lookup still receive the unreplaced plan values.
    const int8_t rxm = static_cast<int8_t>(plan.rxmCarkit == kCarkitSingleRx ? 0 : plan.rxmCarkit);
    const int8_t rxd = static_cast<int8_t>(plan.rxdCarkit == kCarkitSingleRx ? 0 : plan.rxdCarkit);
    RfPortList ports{};
    ports.enablePortCount = 2;
    ports.rfPort[0] = m_portHandle->GetRfPort(id, plan.band, RF_PORT_TYPE_RX, rxm);
    ports.rfPort[1] = m_portHandle->GetRfPort(id, plan.band, RF_PORT_TYPE_RXD, rxd);
    m_portHandle->SwitchMultiRxPortsWithCallback(ports, static_cast<int8_t>(plan.rxmCarkit),
                                                 static_cast<int8_t>(plan.rxdCarkit));
    CarkitList carkits{};
    carkits.enableCarkitCount = 2;
    carkits.carkit[0] = static_cast<uint8_t>(plan.rxmCarkit);
    carkits.carkit[1] = static_cast<uint8_t>(plan.rxdCarkit);
    m_portHandle->ConfigRxBroadcastCableLoss(plan.band, carkits);
}

// Sends the round in the layout the phone supports and returns true on failure, not on success.
// The error is then already in ErrorStatus(), and the caller throws it. `confirm` is filled in the
// normal layout in both cases, so the rest of the driver need not know which command was used.
bool CMmrfFhcCaV7Class::SendDutFhcCmdV7(uint32_t timeoutMs, const MmrfFhcV7Request& request,
                                        MmrfFhcV7Confirm* confirm) {
    const uint32_t id = GetHandleId();
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    // Bit 0 of this capability item selects the command with the larger route count arrays.
    const bool wide = (capability.items[kMmrfItemTstDutRouteSizeVersion] & 1u) != 0;
    QUOR_RESULT result = 0;
    const char* command = wide ? "QUOR_MMRf_EN_FHC_V7_2_r" : "QUOR_MMRf_EN_FHC_V7_r";
    if (wide) {
        auto wideRequest = std::make_unique<MmrfFhcV72Request>();
        auto wideConfirm = std::make_unique<MmrfFhcV72Confirm>();
        // The wide lists have room for more routes than the normal ones, and the copies below fill
        // just the front part. Zeroing first keeps the remaining counts at 0.
        std::memset(wideRequest.get(), 0, sizeof *wideRequest);
        std::memset(wideConfirm.get(), 0, sizeof *wideConfirm);
        wideRequest->ratAndMode = request.ratAndMode;
        wideRequest->switchTime = request.switchTime;
        wideRequest->txRxSwitchTime = request.txRxSwitchTime;
        wideRequest->rxMeasurementOffset = request.rxMeasurementOffset;
        // The count array sits inside the list and differs in length between the layouts, so the
        // structures cannot be copied whole. The size is taken from the smaller source array.
        auto widen = [](const MmrfFhcV7CountList<kFhcV7Counts>& from,
                        MmrfFhcV7CountList<kFhcV72Counts>* to) {
            to->routeCount = from.routeCount;
            std::memcpy(to->count, from.count, sizeof from.count);
        };
        widen(request.tx, &wideRequest->tx);
        widen(request.rxSc, &wideRequest->rxSc);
        widen(request.rxGbg, &wideRequest->rxGbg);
        std::memcpy(wideRequest->txEntry, request.txEntry, sizeof request.txEntry);
        std::memcpy(wideRequest->rxScEntry, request.rxScEntry, sizeof request.rxScEntry);
        std::memcpy(wideRequest->rxGbgEntry, request.rxGbgEntry, sizeof request.rxGbgEntry);
        // Handed back: the round reports a refused request by its own status and line.
        result = ReturnedCalls().QUOR_MMRf_EN_FHC_V7_2_r(static_cast<int>(id), timeoutMs,
                                                         wideRequest.get(), wideConfirm.get());
        // A refused request leaves `confirm` as the caller prepared it.
        if (result == 0) {
            auto narrow = [](const MmrfFhcV7CountList<kFhcV72Counts>& from,
                             MmrfFhcV7CountList<kFhcV7Counts>* to) {
                to->routeCount = from.routeCount;
                // This cuts the list to the normal length. Nothing the round asked for is lost,
                // because AppendPlan refuses a round with more than kFhcV7Counts routes of one
                // kind.
                std::memcpy(to->count, from.count, sizeof to->count);
                to->padding = from.padding;
                to->reserved = from.reserved;
            };
            narrow(wideConfirm->tx, &confirm->tx);
            narrow(wideConfirm->rxSc, &confirm->rxSc);
            narrow(wideConfirm->rxGbg, &confirm->rxGbg);
            std::memcpy(confirm->txResult, wideConfirm->txResult, sizeof confirm->txResult);
            std::memcpy(confirm->rxScResult, wideConfirm->rxScResult, sizeof confirm->rxScResult);
            std::memcpy(confirm->rxGbgResult, wideConfirm->rxGbgResult,
                        sizeof confirm->rxGbgResult);
        }
    } else {
        // Handed back: the round reports a refused request by its own status and line.
        result = ReturnedCalls().QUOR_MMRf_EN_FHC_V7_r(static_cast<int>(id), timeoutMs, &request,
                                                       confirm);
    }
    if (result != 0) {
        LogError(id,
                 wide ? "QUOR_MMRf_EN_FHC_V7_2_r () failed." : "QUOR_MMRf_EN_FHC_V7_r () failed.");
        ErrorStatus().SetError(4001, ErrorDetailCommand(command, result).c_str());
        return true;
    }
    return false;
}

// The records of every Tx entry of the round, asked for unless the round starts with a dummy
// Tx; the Tx item gets those of the plans it evaluates (neither the dummy ones nor those of a
// band without Tx), in entry order.
void CMmrfFhcCaV7Class::ReadTemperatureCompensation(size_t first, size_t last, uint32_t timeoutMs) {
    // The dummy test looks at the first plan of the round alone; dummy plans further back are left
    // out one by one when the records are handed over.
    if (m_txItem == nullptr || m_plans[first].kind == FHC_V7_PLAN_DUMMY_TX ||
        !IsPaTemperatureCompensationSupported(Owner())) {
        return;
    }
    size_t entries = 0;
    for (size_t p = first; p <= last; ++p) {
        // A plan without an arranged buffer counts as having no entries, here and in the loop that
        // hands out the records, so both loops agree on the positions.
        entries +=
            m_plans[p].pDutArrangedPlanV7 ? m_plans[p].pDutArrangedPlanV7->txEntries.size() : 0;
    }
    const uint16_t count = static_cast<uint16_t>(std::min<size_t>(entries, kFhcV7TxEntries));
    auto confirm = std::make_unique<MmrfFhcV7PaPdTemperatureConfirm>();
    std::memset(confirm.get(), 0, sizeof *confirm);
    Calls()
        .WithFailureLine(GetHandleId(), "%s() failed.", "QUOR_MMRf_EnGetPaPdTempComp_V7_r")
        .QUOR_MMRf_EnGetPaPdTempComp_V7_r(static_cast<int>(GetHandleId()), timeoutMs, &count,
                                          confirm.get());
    size_t record = 0;
    for (size_t p = first; p <= last; ++p) {
        const size_t planEntries =
            m_plans[p].pDutArrangedPlanV7 ? m_plans[p].pDutArrangedPlanV7->txEntries.size() : 0;
        // The record index also moves on for plans whose records are not used, which keeps it in
        // step with the request's entries. With a real plan of 2 entries, a dummy one of 3 and a
        // real one of 1, the Tx item receives records 0, 1 and 5.
        for (size_t e = 0; e < planEntries && record < count; ++e, ++record) {
            if (m_plans[p].kind != FHC_V7_PLAN_DUMMY_TX && m_plans[p].rxOnlyBand == 0) {
                m_txItem->AddTemperatureRecord(confirm->record[record]);
            }
        }
    }
}

// Runs all plans in rounds, where a round is the range first to last of m_plans sent as one
// request. Reports and temperature records stay behind for the items when it returns. On any
// failure it frees the buffers of every plan, leaves the cause in ErrorStatus() and throws
// CQuorErrorStatus, so plans after the failing round are not run.
void CMmrfFhcCaV7Class::ExecuteCalibrationPlan() {
    const uint32_t id = GetHandleId();
    Log(id, "%s() %s", kExecute, RatName());
    Owner().CheckIfUserTerminate();
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const uint32_t timeoutMs = static_cast<uint32_t>(reader.Integer(fhc_rows::kCmdTimeout));
    // A combined round gets a single port setting, taken from its first plan, so bands are
    // combined only where no carkit has to be chosen per plan.
    const bool combine = m_bandCombine && !IsMultiPortMode();
    size_t first = 0;
    size_t last = 0;
    try {
        if (combine) {
            // Combining looks across several plans, so all of them are arranged before the first
            // round is put together. Otherwise each plan is arranged just before its own round.
            for (calPlan& plan : m_plans) {
                InitDutInstCalibrationPlan(plan);
            }
        }
        const bool separateRxd = IsSeparateRxd();
        // Forgets the partial-on positions of an earlier execution, whose reports are cleared when
        // the plans are arranged. Each path gets one unrecorded slot per route, which is why
        // DistributeRx checks the route number against the same constant.
        for (std::vector<PartialOnResult>& path : m_partialOn) {
            path.assign(kFhcV7PlanRxRoutes, PartialOnResult{});
        }
        // Cleared once per execution and not per round, because the records of all rounds are
        // collected in the item.
        if (m_txItem != nullptr) {
            m_txItem->ClearTemperatureRecords();
        }
        auto request = std::make_unique<MmrfFhcV7Request>();
        auto confirm = std::make_unique<MmrfFhcV7Confirm>();
        // The next round starts behind the last plan of this one. If the arrangement for plan 0
        // returns 2, the round covers plans 0 to 2 and the next begins at 3; without combining,
        // each round is one plan.
        for (first = 0; first < m_plans.size(); first = last + 1) {
            last = first;
            if (combine) {
                last = ExecuteBandCombineArrangement(first);
            } else {
                InitDutInstCalibrationPlan(m_plans[first]);
                const MmrfFhcV7DutArrangedPlan& dut = *m_plans[first].pDutArrangedPlanV7;
                Log(id, "Band %d, Current TX Step: %d, MAX TX supported Step: %d",
                    m_plans[first].band, static_cast<int>(dut.currentTxStep),
                    static_cast<int>(m_maxTxStep));
                Log(id, "Band %d, Current RX Step: %d, MAX RX supported Step: %d",
                    m_plans[first].band, static_cast<int>(dut.currentRxStep),
                    static_cast<int>(m_maxRxStep));
            }
            const int passes = separateRxd && !m_plans[first].rx.empty() ? 2 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                // Needed in each pass, not just in each round: AppendPlan adds to the counts it
                // finds, so the second pass would otherwise append its plans behind those of the
                // first.
                std::memset(request.get(), 0, sizeof *request);
                std::memset(confirm.get(), 0, sizeof *confirm);
                std::memset(m_instruction.get(), 0, sizeof *m_instruction);
                for (size_t p = first; p <= last; ++p) {
                    Log(id, "<<<<< Band %d Execute in plan %d >>>>>", m_plans[p].band,
                        static_cast<int>(p - first));
                    LogPlan(m_plans[p]);
                    AppendPlan(m_plans[p], p - first, *request, *m_instruction);
                }
                const calPlan& lastPlan = m_plans[last];
                // The RAT takes the low bit and a deferred route adds 2, so RAT 1 with a deferred
                // route gives 3. The flag comes from the last plan and holds for the whole
                // request.
                request->ratAndMode = m_rat + (lastPlan.deferredRoute != 0 ? 2u : 0u);
                request->switchTime = m_switchTime;
                request->txRxSwitchTime = m_txToRxSwitchTime;
                request->rxMeasurementOffset = m_rxMeasurementOffset;
                m_instruction->ratIdx = static_cast<uint8_t>(m_rat);
                m_instruction->tx_to_rx_time = m_txToRxSwitchTime;
                m_instruction->switch_time = m_switchTime;
                m_instruction->tx_step_width = m_txStepWidth;
                // Counts the plans of the round, so two plans on the same band count as two.
                m_instruction->num_of_band = static_cast<uint8_t>(last - first + 1);
                m_instruction->bRxOnlyBand = lastPlan.rxOnlyBand;
                const PassLines& lines =
                    request->rxSc.routeCount != 0 ? kRxPassLines : kTxPassLines;

                Log(id, "%s", lines.configureStart);
                // The order from here on matters: ports first, then the instrument, then the
                // phone. The instrument has to be set up before the request starts the phone's
                // sequence, or it would miss the start of it.
                SwitchPort(m_plans[first], separateRxd, pass);
                if (!IsFhcInstCmdValid(*m_instruction)) {
                    LogError(id, "FHC instrument command is invalid! ");
                    Fail(3000, "Invalid FHC Inst Cmd");
                }
                Calls().VANTIX_EN_FHC_CA_V7_Config_r(static_cast<int>(id), m_instruction.get());
                Log(id, "%s", lines.configureEnd);
                Owner().CheckIfUserTerminate();

                Log(id, "%s", lines.commandStart);
                // SendDutFhcCmdV7 has already stored the failing command and its result, so that
                // status is thrown as it is instead of being replaced by a general one.
                if (SendDutFhcCmdV7(timeoutMs, *request, confirm.get())) {
                    LogError(id, "QUOR_MMRf_EN_FHC_V7() failed.");
                    throw CQuorErrorStatus(ErrorStatus());
                }
                // The diversity pass repeats the Tx part, whose results the first pass took.
                if (pass == 0) {
                    ReadTemperatureCompensation(first, last, timeoutMs);
                }
                Log(id, "%s", lines.commandEnd);

                // Cleared before each fetch so that no reading of an earlier pass can be taken for
                // one of this pass.
                std::memset(m_result.get(), 0, sizeof *m_result);
                Log(id, "[Instrument fetch start]");
                Calls().VANTIX_EN_FHC_CA_V7_FetchResult_r(static_cast<int>(id), m_instruction.get(),
                                                          m_result.get());
                Log(id, "[Instrument fetch end]");

                // The results are read from the confirm at positions worked out from the request,
                // so both must describe the same number of routes before anything is handed out.
                if (confirm->tx.routeCount != request->tx.routeCount ||
                    confirm->rxSc.routeCount != request->rxSc.routeCount ||
                    confirm->rxGbg.routeCount != request->rxGbg.routeCount) {
                    LogError(id,
                             "Total route of REQ is inconsistent with total route count of CNF.  "
                             "                                                 (TX REQ, TX CNF) "
                             "= (%d, %d), (RX SC REQ, RX SC CNF) = (%d, %d), (RX GBG REQ, RX GBG "
                             "CNF) = (%d, %d)",
                             request->tx.routeCount, confirm->tx.routeCount,
                             request->rxSc.routeCount, confirm->rxSc.routeCount,
                             request->rxGbg.routeCount, confirm->rxGbg.routeCount);
                    Fail(3000, "Route count inconsistent between REQ and CNF.");
                }
                DistributeResults(first, last, pass, *request, *confirm);
            }
            // In a combined run the buffers stay until all rounds are done; the loop after the
            // rounds frees them.
            if (!combine) {
                FreePlanBuffers(m_plans[first]);
            }
        }
        for (calPlan& plan : m_plans) {
            FreePlanBuffers(plan);
        }
    } catch (const CQuorErrorStatus& caught) {
        LogError(id, "%s() %s", kExecute, caught.GetMessage());
        // Keeps the error code and text of the failed step, where the handler below has nothing
        // better than 3000 and the method name.
        ErrorStatus() = caught;
        for (calPlan& plan : m_plans) {
            FreePlanBuffers(plan);
        }
        throw CQuorErrorStatus(ErrorStatus());
    } catch (...) {
        LogError(id, "%s() failed.", kExecute);
        ErrorStatus().SetError(3000, kExecute);
        for (calPlan& plan : m_plans) {
            FreePlanBuffers(plan);
        }
        throw CQuorErrorStatus(ErrorStatus());
    }
}

// Walks the plans in the order in which AppendPlan added them, since the running counters are the
// only link between a plan and its results. The counters are new for each pass.
void CMmrfFhcCaV7Class::DistributeResults(size_t first, size_t last, int pass,
                                          const MmrfFhcV7Request& request,
                                          const MmrfFhcV7Confirm& confirm) {
    RoundCounters counters;
    for (size_t p = first; p <= last; ++p) {
        calPlan& plan = m_plans[p];
        Log(GetHandleId(), "<<<<< Band %d Collect Results in plan %d >>>>>", plan.band,
            static_cast<int>(p - first));
        if (counters.started && plan.band != counters.lastBand) {
            ++counters.band;
            std::fill(std::begin(counters.slotBlock), std::end(counters.slotBlock), 0);
        }
        counters.started = true;
        counters.lastBand = plan.band;
        if (pass == 0) {
            DistributeTx(plan, counters, request, confirm);
        } else {
            // The Tx results were taken in the first pass, so this pass just moves the index past
            // the plan's entries.
            for (const MmrfFhcV7TxRouteEntry& e : plan.tx) {
                counters.txEntry += e.dutEntryCount;
            }
        }
        // The Rx part gets the plan's index instead of the plan, because a partial-on result is
        // remembered by that index.
        DistributeRx(p, pass, counters, request, confirm);
    }
}

// Builds one report per Tx route, in the order of plan.tx, joining the phone's detector values
// with the powers the instrument measured. Both sides are found by counting, so the entries must
// be visited exactly in request order.
void CMmrfFhcCaV7Class::DistributeTx(calPlan& plan, RoundCounters& counters,
                                     const MmrfFhcV7Request& request,
                                     const MmrfFhcV7Confirm& confirm) {
    for (const MmrfFhcV7TxRouteEntry& route : plan.tx) {
        // Checked before the report is filled: the first test keeps the row index inside the
        // report, the second keeps the entry index inside the request and confirm, and the third
        // keeps the band inside the instrument result.
        if (route.dutEntryCount > kFhcV7DutEntriesPerRoute ||
            counters.txEntry + route.dutEntryCount > kFhcV7TxEntries ||
            counters.band >= kFhcBandFormBands) {
            Fail(3000, "Tx result index out of range");
        }
        MmrfFhcV7TxReport report;
        std::memset(&report, 0, sizeof report);
        for (uint16_t d = 0; d < route.dutEntryCount; ++d, ++counters.txEntry) {
            const MmrfFhcV7TxEntry& entry = request.txEntry[counters.txEntry];
            const size_t channels = std::min<size_t>(entry.channelCount, kFhcV7Channels);
            for (size_t s = 0; s < channels; ++s) {
                // Report rows are grouped by entry and then by channel, so entry 2, channel 1
                // lands in row 2 * kFhcV7Channels + 1. Rows of channels an entry does not use stay
                // zero.
                const size_t i = d * kFhcV7Channels + s;
                const size_t steps = std::min<size_t>(entry.powerStepCount[s], kFhcV7PowerSteps);
                report.usedPowerSteps[i] = static_cast<uint8_t>(steps);
                std::memcpy(report.pdReport[i],
                            confirm.txResult[counters.txEntry * kFhcV7Channels + s].detector,
                            sizeof report.pdReport[i]);
                if (counters.slotBlock[s] >= kFhcBandFormTxBlocks) {
                    Fail(3000, "Tx result index out of range");
                }
                // The phone answers with a fixed kFhcV7Channels results per entry, while the
                // instrument stores blocks just for the channels used.
                const FhcBandMeasurementBlock& measured =
                    m_result->band[counters.band].slot[s].block[counters.slotBlock[s]];
                // Each power is a number a transmitter gives before a code is computed from it.
                for (size_t k = 0; k < steps; ++k) {
                    report.measuredPower[i][k] = JudgeInstrumentReading(
                        GetHandleId(), ICommonInterface::m_errorStatus,
                        "VANTIX_EN_FHC_CA_V7_FetchResult_r", measured.value[k], kTxPowerReadingDbm);
                }
                // Each slot counts for itself. For entries with 1, 2 and 1 channels, slot 0 reads
                // blocks 0, 1 and 2, while slot 1 reads its block 0 for the second entry.
                ++counters.slotBlock[s];
            }
        }
        plan.txReports.push_back(report);
    }
}

// The first pass appends a report per handled route; the second collects into a scratch report and
// copies its diversity halves into the stored one. A both-paths route also takes its single-path
// values from earlier partial-on reports of the same route, so those entries must come before it
// in plan order.
void CMmrfFhcCaV7Class::DistributeRx(size_t planIndex, int pass, RoundCounters& counters,
                                     const MmrfFhcV7Request& request,
                                     const MmrfFhcV7Confirm& confirm) {
    calPlan& plan = m_plans[planIndex];
    if (m_rxItem == nullptr) {
        return;
    }
    for (size_t j = 0; j < plan.rx.size(); ++j) {
        const MmrfFhcV7RxRouteEntry& entry = plan.rx[j];
        if (!IsSinglePath(entry) && !IsBothPaths(entry)) {
            continue;
        }
        // The route number is used as an index into m_partialOn, which has kFhcV7PlanRxRoutes
        // slots per path.
        if (entry.route >= kFhcV7PlanRxRoutes) {
            LogError(GetHandleId(), "Rx route %d is beyond the partial-on index", entry.route);
            Fail(3000, "Rx route out of range");
        }
        auto report = std::make_unique<MmrfFhcV7RxReport>();
        std::memset(report.get(), 0, sizeof *report);
        if (IsSinglePath(entry)) {
            m_rxItem->CollectDutRxScCalibrationRpt(entry.commandCount, &counters.rxSc, request,
                                                   confirm, report.get());
            if (pass == 0) {
                if (entry.rxType == FHC_V7_RX_TYPE2) {
                    // The current size of rxReports is the index the report gets from the
                    // push_back below, so the position has to be noted before the report is
                    // appended.
                    m_partialOn[entry.path][entry.route] = {true, planIndex, plan.rxReports.size()};
                }
                plan.rxReports.push_back(*report);
            } else if (j < plan.rxReports.size()) {
                MergeDiversity(report->singlePath, plan.rxReports[j].singlePath);
            }
            continue;
        }
        // In the first pass the target is the scratch report, which is appended once complete. In
        // the second it points into rxReports; that stays valid because this pass appends nothing.
        MmrfFhcV7RxReport* target =
            pass == 0 ? report.get() : (j < plan.rxReports.size() ? &plan.rxReports[j] : nullptr);
        if (target == nullptr) {
            Fail(3000, "Rx report missing for the second pass");
        }
        for (uint32_t path = 0; path < 2; ++path) {
            // The Rx item names the route a path's values come from. Paths measured elsewhere are
            // not filled here.
            if (m_rxItem->GetPartialOnPathSourceRoute(entry.route, path) !=
                kFhcV7PathMeasuredHere) {
                continue;
            }
            const PartialOnResult& recorded = m_partialOn[path][entry.route];
            if (!recorded.recorded) {
                LogError(GetHandleId(),
                         "No partial-on result of route %d path %d in this execution", entry.route,
                         static_cast<int>(path));
                Fail(3000, "Partial-on result missing");
            }
            // Looked up by plan and report index, not through a kept pointer, because rxReports
            // can move its contents as it grows. The source may belong to an earlier round, whose
            // reports outlive its buffers.
            const MmrfFhcV7RxReport& source = m_plans[recorded.plan].rxReports[recorded.report];
            auto& part = path == 0 ? target->singlePath : target->path1;
            if (pass == 0) {
                // A partial-on report holds its values in singlePath whichever path was measured,
                // so path 1 is also read from there and changes its place just in the target.
                std::memcpy(part, source.singlePath, sizeof part);
            } else {
                MergeDiversity(source.singlePath, part);
            }
        }
        m_rxItem->CollectDutRxGbgCalibrationRpt(entry.commandCount, &counters.rxGbg, request,
                                                confirm, report.get());
        if (pass == 0) {
            plan.rxReports.push_back(*report);
        } else {
            // In this pass `report` and `target` are different objects: the item has filled the
            // scratch report, and the stored one takes over the diversity half.
            MergeDiversity(report->gbg, target->gbg);
        }
    }
}

}  // namespace QUORCalibrationLibrary
