/*
 * Builds a list-mode plan for one measured bandwidth in two parallel forms: the request for the
 * phone and the list for the instrument. Add tries a test case on a copy of the plan: Place picks
 * a band slot and writes the entry in both forms, with FillTxSteps doing the Tx part, and Account
 * then adds the entry's steps and time to the totals held against the instrument's limits. Only an
 * accepted trial replaces the plan, so a refused case leaves no trace. SetupCommon comes after the
 * cases, because it reads values that Place wrote.
 */
#include "nsft/lte/lte_nsft_v2_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "items/base/lte/lte_interface.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint16_t kAfcMidScale = 4096;
// Where a second route would sit: a step's one route is a placeholder.
constexpr uint16_t kNoRoute = 0xFFFF;
// The one Rx step of a placeholder Rx route, in ms.
constexpr uint16_t kPlaceholderRxStepWidthMs = 10;

// A count of route changes: none for one route or none at all.
uint64_t Changes(uint16_t count) {
    return count > 1 ? count - 1u : 0u;
}

// Gives dBm as a signed 16-bit count of 1/256 dB, cut toward zero: 23.5 becomes 6016. A value that
// is not finite or does not fit, such as 128 (32768), gives nothing, which makes FillTxSteps
// refuse the test case.
std::optional<int16_t> Q8(float dbm) {
    const double scaled = std::trunc(static_cast<double>(dbm) * 256.0);
    if (!std::isfinite(scaled) || scaled < std::numeric_limits<int16_t>::min() ||
        scaled > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(scaled);
}

// Where the instrument's list keeps each of the test case's check maps, in the case's order:
// Tx power, EVM, ACLR, SEM, flatness, gain error, phase error (bytes 56-63).
using CheckMap = uint8_t (LteNsftPlanStepList::*)[kLteNsftPlanSteps];
constexpr std::array<CheckMap, 7> kCheckMaps = {
    &LteNsftPlanStepList::powerMap,    &LteNsftPlanStepList::evmMap,
    &LteNsftPlanStepList::aclrMap,     &LteNsftPlanStepList::semMap,
    &LteNsftPlanStepList::flatnessMap, &LteNsftPlanStepList::gainErrorMap,
    &LteNsftPlanStepList::reserved56,
};

bool IsSweep(const LteNsftBaseTestCase& testCase) {
    return testCase.operation != 0;
}

}  // namespace

// Held: a count above the entry's room would send the phone steps and widths its fields lack.
uint8_t LteNsftV2TxStepCount(const LteNsftBaseTestCase& testCase) {
    return std::min<uint8_t>(testCase.tx.stepCount, kLteNsftTrxTxSteps);
}

uint8_t LteNsftV2RxStepCount(const LteNsftBaseTestCase& testCase) {
    return std::min<uint8_t>(testCase.rx.stepCount, kLteNsftTrxRxSteps);
}

// A sweep that starts at -60 with a step of 5 gives -70 for step 2. A listed case gives 0 dBm
// beyond the end of its list.
float LteNsftV2RxPower(const LteNsftBaseTestCase& testCase, uint32_t step) {
    if (IsSweep(testCase)) {
        // The instrument's list steps a sweep down from its start.
        return static_cast<float>(static_cast<double>(testCase.rx.start) -
                                  static_cast<double>(testCase.rx.step) * step);
    }
    return step < testCase.rx.downlinkPower.size() ? testCase.rx.downlinkPower[step] : 0.0f;
}

// The structures are zeroed before the slot markers are set; in the other order the markers would
// be lost and read as slot 0. A duplex mode keeps the no-slot marker until a case of that mode is
// accepted.
LteNsftV2Plan::LteNsftV2Plan(const LteNsftV2PlanSettings& settings) : m_settings(settings) {
    std::memset(&m_request, 0, sizeof m_request);
    std::memset(&m_plan, 0, sizeof m_plan);
    m_request.firstFddSlot = m_request.lastFddSlot = kLteNsftTrxNoSlot;
    m_request.firstTddSlot = m_request.lastTddSlot = kLteNsftTrxNoSlot;
}

LteNsftV2PlaceResult LteNsftV2Plan::Add(const LteNsftBaseTestCase& testCase,
                                        const LteNsftV2BandInfo& band, uint8_t rxRouteGroup) {
    LteNsftV2Plan trial = *this;
    if (!trial.Place(testCase, band, rxRouteGroup)) {
        // Place moves m_slot past the last slot only when no slot is left. Its other failure, a Tx
        // power that does not fit Q8, returns before m_slot is changed, so the slot index tells
        // the two causes apart.
        return {trial.m_slot >= kLteNsftTrxBandSlots ? LteNsftV2Placement::kNoRoom
                                                     : LteNsftV2Placement::kTxPowerTooLarge};
    }
    LteNsftV2PlaceResult result;
    result.slot = trial.m_slot;
    result.entry = static_cast<uint8_t>(trial.m_frequencies - 1);
    const bool fdd = testCase.fdd;
    if (!trial.m_fdd) {
        trial.m_fdd = fdd;
    } else if (m_settings.limits.duplexChange != 0 && *trial.m_fdd != fdd) {
        result.outcome = LteNsftV2Placement::kDuplexChanged;
        return result;
    }
    // The counter rises before the setting is looked at, so changes are counted either way. FDD
    // then TDD is one change and passes here; a following FDD case makes two and is refused if the
    // setting closes the plan.
    if (trial.m_lastFdd && *trial.m_lastFdd != fdd && ++trial.m_duplexChanges >= 2 &&
        m_settings.secondDuplexChangeCloses) {
        result.outcome = LteNsftV2Placement::kDuplexChanged;
        return result;
    }
    trial.m_lastFdd = fdd;
    // Needs the entry Place has just written, since it reads the trial's last one. On a refusal
    // the totals handed back include the refused case.
    if (const char* limit = trial.Account()) {
        result.outcome = LteNsftV2Placement::kOverLimit;
        result.limit = limit;
        result.accounting = trial.m_accounting;
        return result;
    }
    trial.UpdateDuplexRange(fdd, trial.m_slot);
    ++trial.m_cases;
    *this = trial;
    return result;
}

bool LteNsftV2Plan::Place(const LteNsftBaseTestCase& testCase, const LteNsftV2BandInfo& band,
                          uint8_t rxRouteGroup) {
    uint8_t k = m_slot;
    uint8_t n = m_frequencies;
    // Tx route entries: each route on path 0, and again on path 1 when it has a second path;
    // the entry holds eight. Rx routes: the route group's block of eight.
    uint16_t txEntries = 0;
    for (size_t i = 0; i < band.txRoutes.size() && i < kLteNsftTrxRoutes; ++i) {
        txEntries = static_cast<uint16_t>(
            std::min<size_t>(txEntries + (band.txRoutes[i].secondPath ? 2 : 1), kLteNsftTrxRoutes));
    }
    // Group 1 starts at route 8, so 10 available routes leave it 2. When the band info already
    // holds just the group's routes, they are taken from index 0. A group that starts beyond the
    // last route gets a count of 0 rather than an underflow.
    const size_t first =
        band.rxRoutesOfGroup ? 0 : static_cast<size_t>(rxRouteGroup) * kLteNsftTrxRoutes;
    const size_t available = std::min(band.rxRoutes.size(), kLteCompensationRoutes);
    const size_t rxCount = available > first ? std::min(kLteNsftTrxRoutes, available - first) : 0;
    const LteNsftTrxBandSlot& current = m_request.slots[k];
    // The instrument keeps one Tx and one Rx route count per band slot: entries whose routes
    // differ (a partial band leaves a route out of one of them) need slots of their own.
    const bool sameRoutes =
        m_settings.stepRouteCounts || current.frequencyCount == 0 ||
        (m_plan.bands[k].txRouteCount == txEntries && m_plan.bands[k].rxRouteCount == rxCount);
    const bool slotOpen =
        current.frequencyCount == 0 || (current.band == testCase.bandNumber && sameRoutes);
    // A new slot is taken when the band or the route counts differ, when the slot is full, or when
    // a route group after the first would join entries already there. n restarts because entries
    // are numbered per slot.
    if (!(slotOpen && n < kLteNsftTrxFrequencies && (rxRouteGroup == 0 || n == 0))) {
        ++k;
        n = 0;
        if (k >= kLteNsftTrxBandSlots) {
            m_slot = k;
            return false;
        }
    }
    const uint8_t m = m_settings.bandwidth;
    m_request.fddStepWidthMs = m_settings.timing.fddTxStepWidth[m];
    m_request.tddStepWidthMs = m_settings.timing.tddTxStepWidth[m];
    m_request.reservedWord = 0;
    m_request.value20 = kAfcMidScale;
    m_request.zero22 = 0;
    m_request.disableCloseLoop = m_settings.disableCloseLoop;

    LteNsftTrxBandSlot& slot = m_request.slots[k];
    slot.band = testCase.bandNumber;
    slot.centreUlFrequency = band.centreUlFrequency;
    LteNsftTrxFrequency& entry = slot.frequencies[n];
    std::memset(&entry, 0, sizeof entry);

    uint16_t placed = 0;
    // Route by route, path 0 before path 1. The number placed has to equal txEntries above,
    // because the stored count is what the next case is compared with. Five routes with two paths
    // each would make ten and stop at eight.
    for (size_t i = 0; i < band.txRoutes.size() && i < kLteNsftTrxRoutes; ++i) {
        const LteNsftV2TxRoute& route = band.txRoutes[i];
        for (uint16_t path = 0; path < (route.secondPath ? 2 : 1); ++path) {
            if (placed < kLteNsftTrxRoutes) {
                entry.txRoutes[placed++] = {route.route, path};
            }
        }
    }
    entry.txRouteCount = placed;
    if (band.placeholderTx && placed == 1) {
        entry.txRoutes[1].route = kNoRoute;
    }
    for (size_t i = 0; i < rxCount; ++i) {
        entry.rxRoutes[i] = band.rxRoutes[first + i];
    }
    entry.rxRouteCount = static_cast<uint16_t>(rxCount);
    if (band.placeholderRx && rxCount == 1) {
        entry.rxRoutes[1] = kNoRoute;
    }
    // Only a sole route counts as a placeholder; its single step then ignores the case's own Rx
    // step count, widths and powers.
    const bool rxPlaceholder = band.placeholderRx && rxCount == 1;
    const uint8_t rxSteps = rxPlaceholder ? 1 : LteNsftV2RxStepCount(testCase);
    entry.rxStepCount = rxSteps;
    for (size_t i = 0; i < rxSteps; ++i) {
        entry.rxStepWidthMs[i] =
            rxPlaceholder ? kPlaceholderRxStepWidthMs : m_settings.rxStepWidth[i];
    }
    entry.ulFrequency = testCase.uplinkFrequency;
    entry.dlFrequency = testCase.downlinkFrequency;
    entry.bandwidth = m;
    entry.mcsMode = testCase.mcs;
    entry.sweep = IsSweep(testCase) ? 1 : 0;

    LteNsftListBand& planBand = m_plan.bands[k];
    planBand.band = static_cast<uint8_t>(testCase.bandNumber);
    planBand.duplexMode = testCase.fdd ? 1 : 0;
    LteNsftListFrequency& planned = planBand.frequencies[n];
    std::memset(&planned, 0, sizeof planned);
    // The setting decides whether route counts live in each entry or in the band. In the first
    // form the band carries a marker value instead, so Account has to read the counts by the same
    // setting.
    if (m_settings.stepRouteCounts) {
        planBand.txRouteCount = planBand.rxRouteCount = kLteNsftListStepRouteCounts;
        planned.txRouteCount = entry.txRouteCount;
        planned.rxRouteCount = entry.rxRouteCount;
    } else {
        planBand.txRouteCount = entry.txRouteCount;
        planBand.rxRouteCount = entry.rxRouteCount;
    }
    if (!FillTxSteps(testCase, band, entry, planned)) {
        return false;
    }
    // Account picks the sweep's or the list's step count by this flag, so it has to agree with the
    // form FillTxSteps wrote.
    planned.sweepFlag = entry.sweep;
    planned.ulFrequency = entry.ulFrequency;
    planned.dlFrequency = entry.dlFrequency;
    planned.mcsMode = entry.mcsMode;
    planned.rxStepCount = rxSteps;
    for (size_t i = 0; i < rxSteps; ++i) {
        planned.rxStepWidthMs[i] = static_cast<uint8_t>(entry.rxStepWidthMs[i] & 0xFF);
        // A placeholder Rx only keeps the phone synchronised: the cell stays at its sync level.
        planned.rxPowerDbm[i] = rxPlaceholder
                                    ? static_cast<float>(m_settings.dlSyncPowerDbm)
                                    : LteNsftV2RxPower(testCase, static_cast<uint32_t>(i));
    }

    // Links the slot and entry back to the test case number and bandwidth, under the same indexes
    // that Add returns.
    m_map[k][n] = {testCase.number, m};
    ++n;
    slot.frequencyCount = n;
    planBand.frequencyCount = n;
    m_request.bandSlotCount = m_plan.bandCount = static_cast<uint8_t>(k + 1);
    m_slot = k;
    m_frequencies = n;
    return true;
}

bool LteNsftV2Plan::FillTxSteps(const LteNsftBaseTestCase& testCase, const LteNsftV2BandInfo& band,
                                LteNsftTrxFrequency& entry, LteNsftListFrequency& planned) const {
    const LteNsftBaseTxPart& tx = testCase.tx;
    const bool txPlaceholder = band.placeholderTx && entry.txRouteCount == 1;
    const uint8_t steps = txPlaceholder ? 1 : LteNsftV2TxStepCount(testCase);
    if (IsSweep(testCase)) {
        const auto start = Q8(tx.start);
        const auto step = Q8(tx.step);
        if (!start || !step) {
            return false;
        }
        // The instrument runs the whole sweep from the count: no step list to fill. A
        // placeholder keeps the phone sending for one step, at the sweep's start.
        const uint8_t count = txPlaceholder ? 1 : tx.stepCount;
        // Taken whole, not capped as in LteNsftV2TxStepCount: a sweep fills no per-step arrays, so
        // the entry's step room does not bound it.
        planned.sweep.stepCount = count;
        for (size_t c = 0; c < 6; ++c) {
            planned.sweep.checks[c] = tx.maps[c][0];
        }
        if (m_settings.sweepStepCount) {
            LteNsftSweep& sweep = entry.sweepCount;
            sweep.startQ8 = *start;
            sweep.stepQ8 = *step;
            sweep.stepCount = count;
            sweep.rbOffset1 = tx.rbOffset1;
            sweep.rbLength1 = tx.rbLength1;
            sweep.rbOffset2 = tx.rbOffset2;
            sweep.rbLength2 = tx.rbLength2;
            sweep.rbChangeStep = tx.rbChangeStep;
            if (txPlaceholder) {
                // The instrument's list-form count says one step as well.
                planned.raw[offsetof(LteNsftPlanStepList, stepCount)] = 1;
            }
        } else {
            entry.sweepSteps.startQ8 = *start;
            entry.sweepSteps.stepQ8 = *step;
            for (size_t c = 0; c < 6; ++c) {
                entry.sweepSteps.checks[c] = tx.maps[c][0];
            }
        }
        planned.sweep.startDbm = tx.start;
        planned.sweep.stepDb = tx.step;
        planned.sweep.stopDbm = tx.end;
        return true;
    }
    const uint32_t rbCount = LteBandwidthIndexToRbCount(m_settings.bandwidth);
    entry.list.stepCount = steps;
    LteNsftPlanStepList& list = planned.list;
    list.stepCount = steps;
    for (size_t s = 0; s < steps; ++s) {
        // An expected power from the band info goes ahead of the case's own uplink power; where
        // the expected list is short or empty, the remaining steps fall back to the case.
        const float dbm = s < band.expectedTxDbm.size() ? band.expectedTxDbm[s] : tx.uplinkPower[s];
        const auto power = Q8(dbm);
        if (!power) {
            return false;
        }
        entry.list.powerQ8[s] = *power;
        entry.list.rbOffset[s] = tx.rbOffset[s];
        // 255 stands for the full bandwidth: at 10 MHz the phone is sent 50 resource blocks, while
        // the instrument's list below keeps the 255.
        entry.list.rbLength[s] =
            tx.rbLength[s] == 255 ? static_cast<uint8_t>(rbCount) : tx.rbLength[s];
        for (size_t m = 0; m < kCheckMaps.size(); ++m) {
            (list.*kCheckMaps[m])[s] = tx.maps[m][s];
        }
        list.rbOffset[s] = tx.rbOffset[s];
        list.rbLength[s] = tx.rbLength[s];
        list.powerDbm[s] = dbm;
    }
    return true;
}

// Adds only the newest entry to the running totals, so it has to run once after each successful
// Place. Returns the name of the limit passed, or null when all hold or the caller judges them
// itself.
const char* LteNsftV2Plan::Account() {
    const LteNsftV2InstLimits& limits = m_settings.limits;
    const LteNsftListBand& band = m_plan.bands[m_slot];
    const LteNsftListFrequency& last = band.frequencies[m_frequencies - 1];
    const bool fdd = band.duplexMode == 1;
    const bool own = m_settings.stepRouteCounts;
    const uint64_t t = own ? last.txRouteCount : band.txRouteCount;
    const uint64_t r = own ? last.rxRouteCount : band.rxRouteCount;
    // A sweep counts its points: counted as none, its plan could pass the instrument's Tx
    // step limit.
    const uint64_t perRoute = last.sweepFlag != 0 ? last.sweep.stepCount : last.list.stepCount;
    // With 2 Tx routes of 10 steps and 3 Rx routes of 4 steps, txSteps is 20 and rxSteps is 12.
    const uint64_t txSteps = perRoute * t;
    const uint64_t rxSteps = uint64_t{last.rxStepCount} * r;
    if (m_settings.routeSwitchMs) {
        return AccountRouteSwitches(fdd, t, r, txSteps, rxSteps);
    }
    const uint64_t gap = fdd ? kLteNsftV2FddRouteGap : kLteNsftV2TddRouteGap;
    LteNsftV2Accounting& a = m_accounting;
    a.totalSteps += txSteps + rxSteps;
    // In that example the total has grown by 32. Overhead A adds 5 more, one per route; B adds (2
    // + 2) gaps, for two Rx route changes and both Tx routes. A wins when both are set.
    if (limits.routeOverheadA != 0) {
        a.totalSteps += t + r;
    } else if (limits.routeOverheadB != 0) {
        a.totalSteps += (Changes(static_cast<uint16_t>(r)) + t) * gap;
    }
    a.txSteps += txSteps;
    a.rxSteps += rxSteps;
    const uint64_t width = fdd ? m_request.fddStepWidthMs : m_request.tddStepWidthMs;
    // Same example: Tx takes one gap and 20 step widths, Rx two gaps and 12 widths, the first Rx
    // width standing for every step. The total below adds one further gap for the entry itself.
    const uint64_t txTime = Changes(static_cast<uint16_t>(t)) * gap + width * txSteps;
    const uint64_t rxTime =
        uint64_t{m_settings.rxStepWidth[0]} * rxSteps + Changes(static_cast<uint16_t>(r)) * gap;
    a.totalTime += gap + txTime + rxTime;
    a.txTime += txTime;
    a.rxTime += rxTime;
    return m_settings.callerJudgesLimits ? nullptr : ExceededLimit();
}

const char* LteNsftV2Plan::AccountRouteSwitches(bool fdd, uint64_t t, uint64_t r, uint64_t txSteps,
                                                uint64_t rxSteps) {
    // No route gaps and no per-route step overheads: each route of the entry costs the phone
    // one route switch, and its Rx steps last the entry's own first Rx step width (a
    // placeholder's 10 ms).
    const LteNsftV2PlanSettings::RouteSwitchMs& switchMs = *m_settings.routeSwitchMs;
    const uint64_t s = fdd ? switchMs.fdd : switchMs.tdd;
    const uint64_t width = fdd ? m_request.fddStepWidthMs : m_request.tddStepWidthMs;
    const LteNsftTrxFrequency& entry = m_request.slots[m_slot].frequencies[m_frequencies - 1];
    // Every route is charged, not just the changes between routes: 2 Tx routes cost two switches
    // here, where the gap accounting has one gap.
    const uint64_t txTime = width * txSteps + s * t;
    const uint64_t rxTime = uint64_t{entry.rxStepWidthMs[0]} * rxSteps + s * r;
    LteNsftV2Accounting& a = m_accounting;
    a.totalSteps += txSteps + rxSteps;
    a.txSteps += txSteps;
    a.rxSteps += rxSteps;
    a.totalTime += txTime + rxTime;
    a.txTime += txTime;
    a.rxTime += rxTime;
    return m_settings.callerJudgesLimits ? nullptr : ExceededLimit();
}

// Names the first limit passed in a fixed order, so a plan over both time and steps reports the
// time. A total equal to its limit still passes.
const char* LteNsftV2Plan::ExceededLimit() const {
    const LteNsftV2InstLimits& limits = m_settings.limits;
    const LteNsftV2Accounting& a = m_accounting;
    if (a.totalTime > limits.maxTotalTime) {
        return "total time";
    }
    if (a.totalSteps > limits.maxTotalSteps) {
        return "total steps";
    }
    if (a.txSteps > limits.maxTxSteps) {
        return "Tx steps";
    }
    if (a.rxSteps > limits.maxRxSteps) {
        return "Rx steps";
    }
    return nullptr;
}

// The first slot is set once and the last follows each accepted case. FDD cases in slots 0 and 2
// with TDD in slot 1 give an FDD range of 0 to 2, so a range can enclose a slot of the other mode.
void LteNsftV2Plan::UpdateDuplexRange(bool fdd, uint8_t slot) {
    uint8_t& firstSlot = fdd ? m_request.firstFddSlot : m_request.firstTddSlot;
    uint8_t& lastSlot = fdd ? m_request.lastFddSlot : m_request.lastTddSlot;
    if (firstSlot == kLteNsftTrxNoSlot) {
        firstSlot = slot;
    }
    lastSlot = slot;
}

// Comparing each entry with the band's first is enough to find any difference. The result is the
// index of the first mixed band slot; a band with one entry cannot be mixed.
std::optional<size_t> LteNsftV2Plan::MixedMcsBand() const {
    for (size_t k = 0; k < m_plan.bandCount; ++k) {
        const LteNsftListBand& band = m_plan.bands[k];
        for (size_t j = 1; j < band.frequencyCount; ++j) {
            if (band.frequencies[j].mcsMode != band.frequencies[0].mcsMode) {
                return k;
            }
        }
    }
    return std::nullopt;
}

// Call after at least one accepted case: the step widths and the bandwidth are copied from what
// Place put in the request and are zero before that. Switch and sync times come from the settings
// and go to both forms, the route gaps only to the instrument's list.
void LteNsftV2Plan::SetupCommon() {
    const LteNsftInstrumentTiming& t = m_settings.timing;
    m_request.one = 1;
    m_request.mode = 0;
    m_request.fddToTddSwitchMs = t.fddToTddSwitchTime;
    m_request.fddFrequencySwitchMs = t.fddFrequencySwitchTime;
    m_request.tddFrequencySwitchMs = t.tddFrequencySwitchTime;
    m_request.fddBandSwitchMs = t.fddBandSwitchTime;
    m_request.tddBandSwitchMs = t.tddBandSwitchTime;
    m_request.fddSyncMs = t.fddDownlinkSyncTime;
    m_request.tddSyncMs = t.tddDownlinkSyncTime;

    m_plan.fddStepWidthMs = m_request.fddStepWidthMs;
    m_plan.tddStepWidthMs = m_request.tddStepWidthMs;
    m_plan.fddToTddSwitchMs = t.fddToTddSwitchTime;
    m_plan.fddRouteGapMs = kLteNsftV2FddRouteGap;
    m_plan.tddRouteGapMs = kLteNsftV2TddRouteGap;
    m_plan.fddFrequencySwitchMs = t.fddFrequencySwitchTime;
    m_plan.tddFrequencySwitchMs = t.tddFrequencySwitchTime;
    m_plan.fddBandSwitchMs = t.fddBandSwitchTime;
    m_plan.tddBandSwitchMs = t.tddBandSwitchTime;
    m_plan.fddSyncMs = t.fddDownlinkSyncTime;
    m_plan.tddSyncMs = t.tddDownlinkSyncTime;
    m_plan.dlSyncPowerDbm = m_settings.dlSyncPowerDbm;
    m_plan.bandwidth = m_request.slots[0].frequencies[0].bandwidth;
}

}  // namespace QUORCalibrationLibrary
