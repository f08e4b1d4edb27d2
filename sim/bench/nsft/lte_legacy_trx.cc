#include "bench/nsft/lte_legacy_trx.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_legacy_tx_plan.h"
#include "bench/nsft/lte_trad_v5_link.h"
#include "bench/nsft/lte_v5_carkit_link.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/lte_v5_carkits.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

constexpr std::uint8_t kEveryRb = 255;

bool InRange(std::uint8_t first, std::uint8_t last, std::size_t slot) {
    return first != Q::kLteNsftTrxNoSlot && first <= slot && slot <= last;
}

std::optional<std::string> MalformedRequest(const Q::LteNsftPlanDutRequest& request) {
    if (request.bandSlotCount == 0 || request.bandSlotCount > Q::kLteNsftTrxBandSlots) {
        return Format("a request of %u band slots", request.bandSlotCount);
    }
    for (std::size_t k = 0; k < request.bandSlotCount; ++k) {
        const Q::LteNsftTrxBandSlot& slot = request.slots[k];
        if (slot.frequencyCount == 0 || slot.frequencyCount > Q::kLteNsftTrxFrequencies) {
            return Format("band slot %zu of %u frequency entries", k, slot.frequencyCount);
        }
        for (std::size_t j = 0; j < slot.frequencyCount; ++j) {
            const Q::LteNsftTrxFrequency& f = slot.frequencies[j];
            if (f.txRouteCount > Q::kLteNsftTrxRoutes || f.rxRouteCount > Q::kLteNsftTrxRoutes ||
                f.rxStepCount > Q::kLteNsftTrxRxSteps || !LteRbCount(f.bandwidth) ||
                (f.sweep == 0 && f.list.stepCount > Q::kLteNsftTrxTxSteps)) {
                return Format("band slot %zu frequency entry %zu malformed", k, j);
            }
        }
    }
    return std::nullopt;
}

// The instrument's frequency entry at the phone's place in the plan, when its plan holds the
// same band, uplink and downlink there.
const Q::LteNsftListFrequency* PlannedAt(const Q::LteNsftPlanInstRecord* plan, std::size_t k,
                                         std::size_t j, int band, const Q::LteNsftTrxFrequency& f) {
    if (plan == nullptr || k >= plan->bandCount || plan->bands[k].band != band ||
        j >= plan->bands[k].frequencyCount) {
        return nullptr;
    }
    const Q::LteNsftListFrequency& planned = plan->bands[k].frequencies[j];
    if (planned.ulFrequency != f.ulFrequency || planned.dlFrequency != f.dlFrequency) {
        return nullptr;
    }
    return &planned;
}

// The Tx steps of a frequency entry: its list, or its sweep. A phone that reads the sweep's own
// count runs that many steps, on the first allocation before the change step and the second
// from it; otherwise it runs as many steps as the instrument's list triggers (none when the
// instrument's plan holds no such entry), each on every RB.
std::vector<LegacyTxStep> TxStepsOf(const Q::LteNsftTrxFrequency& f,
                                    const Q::LteNsftListFrequency* planned, bool ownCount) {
    std::vector<LegacyTxStep> steps;
    if (f.sweep == 0) {
        for (std::size_t s = 0; s < f.list.stepCount; ++s) {
            steps.push_back({f.list.powerQ8[s], f.list.rbOffset[s], f.list.rbLength[s]});
        }
        return steps;
    }
    const Q::LteNsftSweep& sweep = f.sweepCount;
    const std::size_t count =
        ownCount ? sweep.stepCount
        : planned != nullptr && planned->sweepFlag != 0
            ? std::min<std::size_t>(planned->sweep.stepCount, Q::kLteNsftPlanSteps)
            : 0;
    for (std::size_t s = 0; s < count; ++s) {
        const long power = sweep.startQ8 + static_cast<long>(s) * sweep.stepQ8;
        if (power < std::numeric_limits<std::int16_t>::min() ||
            power > std::numeric_limits<std::int16_t>::max()) {
            break;
        }
        if (!ownCount) {
            steps.push_back({static_cast<std::int16_t>(power), 0, kEveryRb});
            continue;
        }
        const bool second = s >= sweep.rbChangeStep;
        steps.push_back({static_cast<std::int16_t>(power),
                         second ? sweep.rbOffset2 : sweep.rbOffset1,
                         second ? sweep.rbLength2 : sweep.rbLength1});
    }
    return steps;
}

// One Rx step as the mixed Rx test hears it: both paths, one measurement, the counters of this
// step's blocks only; RSSI per resource block.
Q::LteNsftRxStepResult HearRxStep(Bench& bench, int handle, int band, bool fdd,
                                  const Q::LteNsftTrxFrequency& f, std::uint16_t route,
                                  std::int16_t afcDac) {
    NsftMixRxSession session;
    session.rxRoute = route;
    session.request.measurementCount = 1;
    session.request.measurementBandwidth = session.request.bandwidth = f.bandwidth;
    session.request.afcDac = afcDac;
    session.request.dlFrequency = f.dlFrequency;
    session.request.band = static_cast<std::uint8_t>(band);
    session.request.duplexMode = fdd ? 1 : 0;
    session.request.rxPath0Enable = session.request.rxPath1Enable = 1;
    session.request.ulFrequency = f.ulFrequency;
    std::optional<NsftMixRxSession> before;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        before = phone.mixRx;
        phone.mixRx = session;
    });
    const Q::LteMixRxReport report = NsftMixRxReport(bench, handle);
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) { phone.mixRx = before; });
    const double perRbDb = 10.0 * std::log10(static_cast<double>(*LteRbCount(f.bandwidth)));
    const double listOffsetDb = nsft::Faults(handle).listRxLevelOffsetDb;
    const std::uint8_t mask = NsftState::Instance().Phones().Get(handle).lteRxAntennaMask;
    Q::LteNsftRxStepResult result{};
    for (int path = 0; path < 2; ++path) {
        // A path the phone's default mask leaves out reports nothing.
        if ((mask & (1u << path)) == 0) {
            continue;
        }
        // The route's car-kit cable lies between the instrument port and the phone.
        const double carkitDb = lte_v5::RouteCarkitLossDb(handle, route, path + 1);
        const double rssi = report.count != 0
                                ? report.rssi[path][0] / 128.0 - perRbDb - carkitDb + listOffsetDb
                                : 0.0;
        result.rssi[path] = static_cast<std::int16_t>(std::lround(128.0 * rssi));
        result.rsrp[path] = static_cast<std::int16_t>(
            report.count != 0
                ? std::lround(report.rsrp[path][0] - 128.0 * (carkitDb - listOffsetDb))
                : 0);
        result.rsrq[path] = report.rsrq[path][0];
    }
    result.crcOk = static_cast<std::uint16_t>(report.goodCount);
    result.crcNg = static_cast<std::uint16_t>(report.errorCount);
    if (nsft::Faults(handle).listRxCountsNothing) {
        result.crcOk = result.crcNg = 0;
    }
    return result;
}

// The figures a frequency entry's steps ask for, per step; nothing for a malformed entry.
std::optional<std::vector<PlannedStep>> PlannedStepsOf(const Q::LteNsftListFrequency& f) {
    std::vector<PlannedStep> steps;
    if (f.sweepFlag != 0) {
        if (f.sweep.stepCount > Q::kLteNsftPlanSteps) {
            return std::nullopt;
        }
        const auto* c = f.sweep.checks;
        steps.assign(f.sweep.stepCount,
                     PlannedStep{c[0] != 0, c[1] != 0, c[5] != 0, c[4] != 0, c[2] != 0, c[3] != 0});
        return steps;
    }
    if (f.list.stepCount > Q::kLteNsftPlanSteps) {
        return std::nullopt;
    }
    for (std::size_t s = 0; s < f.list.stepCount; ++s) {
        PlannedStep step;
        step.power = f.list.powerMap[s] != 0;
        // The phase-error map sits in the list's bytes 56-63.
        step.modulation = f.list.evmMap[s] != 0 || f.list.reserved56[s] != 0;
        step.gainError = f.list.gainErrorMap[s] != 0;
        step.flatness = f.list.flatnessMap[s] != 0;
        step.aclr = f.list.aclrMap[s] != 0;
        step.sem = f.list.semMap[s] != 0;
        steps.push_back(step);
    }
    return steps;
}

// The Tx and Rx route counts a frequency entry runs: its band entry's, or, where the band entry
// says 0xFFFF, the entry's own.
struct RouteCounts {
    std::uint16_t tx = 0;
    std::uint16_t rx = 0;
};
RouteCounts RouteCountsOf(const Q::LteNsftListBand& band, const Q::LteNsftListFrequency& f) {
    return {
        band.txRouteCount == Q::kLteNsftListStepRouteCounts ? f.txRouteCount : band.txRouteCount,
        band.rxRouteCount == Q::kLteNsftListStepRouteCounts ? f.rxRouteCount : band.rxRouteCount};
}

bool SamePlan(const Q::LteNsftPlanInstRecord& a, const Q::LteNsftPlanInstRecord& b) {
    if (a.bandCount != b.bandCount) {
        return false;
    }
    for (std::size_t k = 0; k < a.bandCount; ++k) {
        if (a.bands[k].band != b.bands[k].band ||
            a.bands[k].frequencyCount != b.bands[k].frequencyCount ||
            a.bands[k].txRouteCount != b.bands[k].txRouteCount ||
            a.bands[k].rxRouteCount != b.bands[k].rxRouteCount) {
            return false;
        }
        for (std::size_t j = 0; j < a.bands[k].frequencyCount && j < Q::kLteNsftListFrequencies;
             ++j) {
            const RouteCounts x = RouteCountsOf(a.bands[k], a.bands[k].frequencies[j]);
            const RouteCounts y = RouteCountsOf(b.bands[k], b.bands[k].frequencies[j]);
            if (x.tx != y.tx || x.rx != y.rx) {
                return false;
            }
        }
    }
    return true;
}

// Where the phone's last run left the instrument's plan: a step whose Tx or Rx route count is
// not the plan's, or a step that only one of them holds. The instrument's list moves on by its
// own steps, so from such a step on it measures other steps than the phone sends.
std::optional<std::string> StepOutOfPlan(const Q::LteNsftPlanInstRecord& plan,
                                         const std::vector<std::vector<NsftListRouteCounts>>& ran) {
    for (std::size_t k = 0; k < std::max<std::size_t>(plan.bandCount, ran.size()); ++k) {
        const std::size_t planned = k < plan.bandCount ? plan.bands[k].frequencyCount : 0;
        const std::size_t sent = k < ran.size() ? ran[k].size() : 0;
        for (std::size_t j = 0; j < std::max(planned, sent); ++j) {
            if (j >= planned) {
                return Format(
                    "band entry %zu frequency entry %zu: the phone ran a step the plan "
                    "does not hold",
                    k, j);
            }
            const RouteCounts routes = RouteCountsOf(plan.bands[k], plan.bands[k].frequencies[j]);
            if (j >= sent) {
                return Format(
                    "band entry %zu frequency entry %zu: the plan's %u Tx and %u Rx "
                    "routes never ran",
                    k, j, routes.tx, routes.rx);
            }
            if (routes.tx != ran[k][j].tx || routes.rx != ran[k][j].rx) {
                return Format(
                    "band entry %zu frequency entry %zu: the plan holds %u Tx and %u Rx "
                    "routes, the phone ran %u and %u",
                    k, j, routes.tx, routes.rx, ran[k][j].tx, ran[k][j].rx);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

namespace {

struct PlanCount {
    std::uint32_t txSteps = 0;
    std::uint32_t rxSteps = 0;
    std::uint64_t timeMs = 0;
};

// The route switch time (ms) the phone takes before each route of a list step in a duplex
// mode: the one it was last given, or the fixed 10 ms of a phone never given one.
std::uint64_t PhoneRouteSwitchMs(int handle, bool fdd) {
    constexpr std::uint8_t kFixedRouteSwitchMs = 10;
    const auto given = NsftState::Instance().Phones().Get(handle).lteRouteSwitchTimesMs;
    return given ? (*given)[fdd ? 0 : 1] : kFixedRouteSwitchMs;
}

// The steps and time of a plan, or why it is malformed.
std::optional<std::string> CountPlan(int handle, const Q::LteNsftPlanInstRecord& plan,
                                     PlanCount& count) {
    if (plan.bandCount == 0 || plan.bandCount > Q::kLteNsftListBands) {
        return Format("a plan of %u band entries", plan.bandCount);
    }
    std::uint32_t& txSteps = count.txSteps;
    std::uint32_t& rxSteps = count.rxSteps;
    std::uint64_t& timeMs = count.timeMs;
    for (std::size_t k = 0; k < plan.bandCount; ++k) {
        const Q::LteNsftListBand& band = plan.bands[k];
        if (band.frequencyCount == 0 || band.frequencyCount > Q::kLteNsftListFrequencies) {
            return Format("band entry %zu of %u frequency entries", k, band.frequencyCount);
        }
        for (std::size_t j = 0; j < band.frequencyCount; ++j) {
            const Q::LteNsftListFrequency& f = band.frequencies[j];
            const RouteCounts routes = RouteCountsOf(band, f);
            if (routes.tx > Q::kLteNsftListRoutes || routes.rx > Q::kLteNsftListRoutes) {
                return Format("band entry %zu frequency entry %zu of %u Tx and %u Rx routes", k, j,
                              routes.tx, routes.rx);
            }
            const auto steps = PlannedStepsOf(f);
            if (!steps || f.rxStepCount > Q::kLteNsftListRxSteps) {
                return Format("band entry %zu frequency entry %zu malformed", k, j);
            }
            for (std::size_t i = 0; i < f.rxStepCount; ++i) {
                if (!std::isfinite(f.rxPowerDbm[i])) {
                    return Format("band entry %zu frequency entry %zu Rx step %zu without a power",
                                  k, j, i);
                }
            }
            const std::uint32_t tx = static_cast<std::uint32_t>(steps->size()) * routes.tx;
            const std::uint32_t rx = static_cast<std::uint32_t>(f.rxStepCount) * routes.rx;
            txSteps += tx;
            rxSteps += rx;
            // An entry's time: its Tx steps at the duplex's step width, its Rx steps at the
            // first Rx step's width, and its route changes: a gap of the record before it and
            // between its routes, or, where each entry holds its own route counts, the phone's
            // route switch before each of its routes (the list runs at the phone's pace).
            const bool fdd = band.duplexMode == 1;
            const std::uint64_t width = fdd ? plan.fddStepWidthMs : plan.tddStepWidthMs;
            timeMs += width * tx + std::uint64_t{f.rxStepWidthMs[0]} * rx;
            if (band.txRouteCount == Q::kLteNsftListStepRouteCounts) {
                timeMs += PhoneRouteSwitchMs(handle, fdd) * (routes.tx + routes.rx);
                continue;
            }
            const std::uint64_t gap = fdd ? plan.fddRouteGapMs : plan.tddRouteGapMs;
            const auto changes = [](std::uint16_t routes) { return routes > 1 ? routes - 1u : 0u; };
            timeMs += gap + gap * (changes(routes.tx) + changes(routes.rx));
        }
    }
    return std::nullopt;
}

}  // namespace

std::string TrxPlanSummary(int handle, const Q::LteNsftPlanInstRecord& plan) {
    PlanCount count;
    if (auto malformed = CountPlan(handle, plan, count)) {
        return "malformed";
    }
    std::string text = "layout=";
    for (std::size_t k = 0; k < plan.bandCount; ++k) {
        const Q::LteNsftListBand& band = plan.bands[k];
        if (band.txRouteCount == Q::kLteNsftListStepRouteCounts) {
            // Each entry's own counts.
            text += Format("%s%ux%u(", k == 0 ? "" : ",", band.band, band.frequencyCount);
            for (std::size_t j = 0; j < band.frequencyCount; ++j) {
                const RouteCounts routes = RouteCountsOf(band, band.frequencies[j]);
                text += Format("%s%u/%u", j == 0 ? "" : ";", routes.tx, routes.rx);
            }
            text += ")";
            continue;
        }
        text += Format("%s%ux%u(%u/%u)", k == 0 ? "" : ",", band.band, band.frequencyCount,
                       band.txRouteCount, band.rxRouteCount);
    }
    return text + Format(" tx=%u rx=%u time=%llu", count.txSteps, count.rxSteps,
                         static_cast<unsigned long long>(count.timeMs));
}

std::optional<std::string> InitiateTrxPlan(Bench& bench, int handle,
                                           const Q::LteNsftPlanInstRecord& plan) {
    PlanCount count;
    if (auto malformed = CountPlan(handle, plan, count)) {
        return malformed;
    }
    const std::uint32_t txSteps = count.txSteps;
    const std::uint32_t rxSteps = count.rxSteps;
    const std::uint64_t timeMs = count.timeMs;
    const NsftInstrumentLimits limits = NsftState::Instance().Instruments().Get(handle).limits;
    if (txSteps > limits.maxTxSteps) {
        return Format("%u Tx steps above the instrument's %u", txSteps, limits.maxTxSteps);
    }
    if (rxSteps > limits.maxRxSteps) {
        return Format("%u Rx steps above the instrument's %u", rxSteps, limits.maxRxSteps);
    }
    if (txSteps + rxSteps > limits.maxTotalSteps) {
        return Format("%u steps above the instrument's %u", txSteps + rxSteps,
                      limits.maxTotalSteps);
    }
    if (timeMs > limits.maxTotalTimeMs) {
        return Format("%llu ms of steps above the instrument's %u ms",
                      static_cast<unsigned long long>(timeMs), limits.maxTotalTimeMs);
    }
    if (!std::isfinite(plan.dlSyncPowerDbm)) {
        return std::string("no sync downlink power");
    }
    const auto kept = std::make_shared<const Q::LteNsftPlanInstRecord>(plan);
    const bool onePort = nsft::LteInstrumentSettings(handle).onePortDownlink != 0;
    NsftState::Instance().Instruments().Update(handle, [&](NsftInstrument& instrument) {
        instrument.legacyTrxPlan = kept;
        instrument.legacyTxPlan.reset();
        instrument.drivenRxDirection.reset();
        if (onePort) {
            instrument.drivenRxDirection = plan.diversity != 0 ? 2 : 1;
        }
    });
    const Q::LteNsftListFrequency& first = plan.bands[0].frequencies[0];
    SetNsftDownlink(bench, handle, {plan.bands[0].band, first.dlFrequency, plan.dlSyncPowerDbm});
    return std::nullopt;
}

std::optional<std::string> RunTrxRequest(Bench& bench, int handle,
                                         const Q::LteNsftPlanDutRequest& request,
                                         Q::LteNsftPlanConfirm& confirm) {
    if (auto malformed = MalformedRequest(request)) {
        return malformed;
    }
    NsftState::Instance().Phones().Update(handle, [](NsftPhone& phone) {
        phone.listOnAir.clear();
        phone.listRouteCounts.clear();
    });
    const auto plan = NsftState::Instance().Instruments().Get(handle).legacyTrxPlan;
    const auto afcDac = static_cast<std::int16_t>(HeldCrystalDac(*bench.Phone(handle), handle));
    const auto forced = nsft::Faults(handle).txStartStatus;
    const bool ownSweepCount = NsftState::Instance().Phones().Get(handle).lteSweepStepCount;
    for (std::size_t k = 0; k < request.bandSlotCount; ++k) {
        const Q::LteNsftTrxBandSlot& slot = request.slots[k];
        const bool fdd = !InRange(request.firstTddSlot, request.lastTddSlot, k);
        confirm.bands[k].band = static_cast<std::uint8_t>(slot.band);
        for (std::size_t j = 0; j < slot.frequencyCount; ++j) {
            const Q::LteNsftTrxFrequency& f = slot.frequencies[j];
            const Q::LteNsftListFrequency* planned = PlannedAt(plan.get(), k, j, slot.band, f);
            // The instrument's list moves on with the phone: the entry's sync downlink.
            if (planned != nullptr) {
                SetNsftDownlink(bench, handle, {slot.band, f.dlFrequency, plan->dlSyncPowerDbm});
            }
            const std::uint32_t sync =
                forced ? *forced
                       : NsftSyncStatus(bench, handle, slot.band, f.dlFrequency, f.bandwidth);
            if (sync != 0) {
                confirm.status = sync;
                confirm.failedBand = slot.band;
                confirm.failedDlFrequency = f.dlFrequency;
                confirm.failedUlFrequency = f.ulFrequency;
                return std::nullopt;
            }
            NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
                phone.listRouteCounts.resize(k + 1);
                phone.listRouteCounts[k].push_back({f.txRouteCount, f.rxRouteCount});
            });
            const std::vector<LegacyTxStep> steps = TxStepsOf(f, planned, ownSweepCount);
            const LegacyTxCarrier carrier{slot.band, fdd, f.ulFrequency, f.dlFrequency, f.bandwidth,
                                          f.mcsMode, 0,   afcDac};
            // Each Tx route entry goes out on its own route.
            for (std::size_t r = 0; r < f.txRouteCount; ++r) {
                for (const LegacyTxStep& given : steps) {
                    SendLegacyTxStep(bench, handle, carrier, given, f.txRoutes[r].route);
                }
            }
            Q::LteNsftTrxFrequencyBlock& block = confirm.bands[k].frequencies[j];
            block.rxRouteCount = static_cast<std::uint8_t>(f.rxRouteCount);
            for (std::size_t r = 0; r < f.rxRouteCount; ++r) {
                block.routes[r].route = static_cast<std::uint8_t>(f.rxRoutes[r]);
                block.routes[r].stepCount = static_cast<std::uint8_t>(f.rxStepCount);
                for (std::size_t i = 0; i < f.rxStepCount; ++i) {
                    // The instrument's list sends the step's downlink power.
                    if (planned != nullptr && i < planned->rxStepCount) {
                        SetNsftDownlink(bench, handle,
                                        {slot.band, f.dlFrequency, planned->rxPowerDbm[i]});
                    }
                    block.routes[r].steps[i] =
                        HearRxStep(bench, handle, slot.band, fdd, f, f.rxRoutes[r], afcDac);
                }
            }
        }
    }
    return std::nullopt;
}

void ClearTrxResults(Q::LteNsftPlanTxResults& results) {
    for (Q::LteNsftTxResultBlock& block : results.blocks) {
        block = Q::LteNsftTxResultBlock{};
        for (std::size_t s = 0; s < Q::kLteNsftPlanSteps; ++s) {
            ClearLegacyTxStep(block, s);
        }
    }
}

std::optional<std::string> FetchTrxPlan(Bench& bench, int handle,
                                        const Q::LteNsftPlanInstRecord& plan,
                                        Q::LteNsftPlanTxResults& results) {
    const auto kept = NsftState::Instance().Instruments().Get(handle).legacyTrxPlan;
    if (!kept) {
        return std::string("no Tx and Rx plan initiated");
    }
    if (!SamePlan(*kept, plan)) {
        return std::string("a fetch of another plan than the one initiated");
    }
    if (auto astray =
            StepOutOfPlan(*kept, NsftState::Instance().Phones().Get(handle).listRouteCounts)) {
        return astray;
    }
    const std::vector<NsftOnAir> onAir = NsftState::Instance().Phones().Get(handle).listOnAir;
    std::size_t next = 0;
    std::optional<std::string> missing;
    ClearTrxResults(results);
    for (std::size_t k = 0; k < kept->bandCount; ++k) {
        const Q::LteNsftListBand& band = kept->bands[k];
        for (std::size_t j = 0; j < band.frequencyCount; ++j) {
            const Q::LteNsftListFrequency& f = band.frequencies[j];
            const std::vector<PlannedStep> steps = *PlannedStepsOf(f);
            for (std::size_t r = 0; r < RouteCountsOf(band, f).tx; ++r) {
                Q::LteNsftTxResultBlock& block =
                    results
                        .blocks[(k * Q::kLteNsftListFrequencies + j) * Q::kLteNsftListRoutes + r];
                block.stepCount = static_cast<std::uint8_t>(steps.size());
                for (std::size_t s = 0; s < steps.size(); ++s) {
                    const auto fetch =
                        MeasureNextOnAir(bench, handle, onAir, next, band.band, f.ulFrequency);
                    if (!fetch) {
                        missing = missing ? missing
                                          : Format(
                                                "no LTE step on air for band entry %zu "
                                                "frequency %zu route %zu step %zu",
                                                k, j, r, s);
                        continue;
                    }
                    // The instrument compensates the cable loss configured for the DUT; the
                    // route's car-kit cable loses on top of it, and a car kit on a port of its
                    // own reaches the instrument through that port alone.
                    const std::uint16_t route = onAir[next - 1].tone.route;
                    StoreLegacyTxStep(*fetch, steps[s],
                                      lte_v5::RouteConnectionLossDb(bench, handle, route, 0,
                                                                    f.ulFrequency / 10.0),
                                      block, s);
                }
            }
        }
    }
    if (missing) {
        ClearTrxResults(results);
    }
    return missing;
}

std::optional<double> TrxCableLossOffsetDb(Bench& bench, int handle, int band, int portType,
                                           std::uint16_t frequency) {
    if (!NsftState::Instance().Instruments().Get(handle).legacyTrxPlan) {
        return std::nullopt;
    }
    if (portType == 0) {
        // The figures carry the compensation in force (the table of the band configured); a
        // band of its own table leaves the difference.
        const double own = bench.RfPorts().BandLossDb(SimRat::kLte, band - 1, 0,
                                                      ports::kEveryCarkit, frequency, handle);
        return own - bench.RfPorts().ConfiguredLossDb(handle, SimRat::kLte, 0, frequency, 0);
    }
    if (portType == 1 || portType == 2) {
        return 0.0;
    }
    return std::nullopt;
}

}  // namespace quorsim
