#include "bench/nsft/wcdma_list_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/per_handle_store.h"
#include "bench/model/text_format.h"
#include "bench/nsft/wcdma_nsft_model.h"
#include "bench/wcdma/wcdma_bands.h"
#include "quorsim/wcdma_list.h"

namespace quorsim {

using namespace QUORCalibrationLibrary;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr char kSegments[2] = {'E', 'F'};
constexpr std::size_t kGenerationItem = 17;  // "wcdma_md_cal_generation"

struct ListHandle {
    WcdmaListTester tester;
    wcdma_list::Faults faults;
    std::uint16_t maxFrequencies = 0;
};

PerHandleStore<ListHandle>& Lists() {
    static auto* store = new PerHandleStore<ListHandle>;
    return *store;
}

unsigned int FrequencyLimit(int handle) {
    const unsigned int held = Lists().Get(handle).maxFrequencies;
    return held == 0 ? wcdma_list::kDefaultMaxFrequencies : held;
}

// A phone of the newer receiver generation reports in 1/32 dB, the others in 1/4 dB.
int RssiUnitsPerDb(int handle) {
    Wcdma3gRfCapabilityCnf record{};
    if (!CapabilityProfiles::Instance().CopyRecord(handle, "QUOR_3Grf_GetRfCapability_r", &record,
                                                   sizeof record)) {
        return 4;
    }
    const std::uint32_t word = record.calibrationItems[kGenerationItem];
    return (word & 1u) != 0 && (word >> 2) != 0 ? 32 : 4;
}

WcdmaNsftTestCase CaseOf(const WcdmaListTesterPlan& plan, std::size_t s) {
    return {plan.uplinkUarfcn[s],
            plan.downlinkUarfcn[s],
            plan.inputCableLossDb[s],
            plan.outputCableLossDb[s],
            plan.cellSearchDbm,
            0,
            {}};
}

bool Finite(std::initializer_list<double> values) {
    for (double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// The RSSI of both paths at each LNA mode's downlink (0 for a path the phone lacks).
void ReportRssi(Bench& bench, int handle, int band, std::uint16_t downlink,
                const WcdmaListTesterPlan* plan, std::size_t s, WcdmaListDutConfirm* confirm) {
    const int units = RssiUnitsPerDb(handle);
    const double downlinkMHz = *WcdmaDownlinkMHz(band, downlink);
    for (std::size_t m = 0; m < kWcdmaListLnaModes; ++m) {
        if (plan != nullptr) {
            SetWcdmaNsftCellPower(bench, handle, plan->lnaModeDownlinkDbm[m]);
        }
        int16_t* reports[2] = {&confirm->mainRssi[s][m], &confirm->diversityRssi[s][m]};
        for (int path = 0; path < 2; ++path) {
            const auto report = WcdmaHeldRssiReport(bench, handle, band, path, static_cast<int>(m),
                                                    downlink, downlinkMHz, units);
            *reports[path] = static_cast<int16_t>(
                std::clamp<std::int32_t>(report.value_or(0), std::numeric_limits<int16_t>::min(),
                                         std::numeric_limits<int16_t>::max()));
        }
    }
}

void SetNoValue(std::initializer_list<double*> values) {
    for (double* value : values) {
        *value = kNoValue;
    }
}

}  // namespace

void ResetWcdmaList() {
    Lists().Reset();
}

WcdmaListTester WcdmaListTesterOf(int handle) {
    return Lists().Get(handle).tester;
}

void PresetWcdmaList(int handle) {
    Lists().Update(handle, [](ListHandle& list) { list.tester = WcdmaListTester{true, {}, {}}; });
}

std::optional<std::string> WcdmaListPlanFault(int handle, const WcdmaListTesterPlan& plan) {
    const unsigned int limit = FrequencyLimit(handle);
    if (plan.frequencyCount == 0 || plan.frequencyCount > limit) {
        return Format("a WCDMA list plan holds 1 to %u frequencies, not %u", limit,
                      plan.frequencyCount);
    }
    if (!Finite({plan.cellSearchDbm, plan.lnaModeDownlinkDbm[0], plan.lnaModeDownlinkDbm[1],
                 plan.lnaModeDownlinkDbm[2]})) {
        return "the WCDMA list plan's levels are not numbers";
    }
    for (std::size_t s = 0; s < plan.frequencyCount; ++s) {
        const WcdmaBand* band = WcdmaBandOfDownlink(plan.downlinkUarfcn[s]);
        if (band == nullptr || !WcdmaUplinkMHz(band->number, plan.uplinkUarfcn[s]) ||
            !Finite({plan.inputCableLossDb[s], plan.outputCableLossDb[s], plan.berLevelDbm[s]})) {
            return Format("WCDMA list frequency %zu is invalid", s);
        }
    }
    return std::nullopt;
}

std::optional<std::string> WcdmaListRequestFault(const WcdmaListDutRequest& request) {
    if (request.frequencyCount == 0 || request.frequencyCount > kWcdmaListMaxFrequencies) {
        return "a WCDMA list request holds 1 to 50 frequencies";
    }
    for (std::size_t s = 0; s < request.frequencyCount; ++s) {
        const WcdmaBand* band =
            request.downlinkUarfcn[s] < 0
                ? nullptr
                : WcdmaBandOfDownlink(static_cast<std::uint16_t>(request.downlinkUarfcn[s]));
        if (band == nullptr || request.uplinkUarfcn[s] < 0 ||
            !WcdmaUplinkMHz(band->number, static_cast<std::uint16_t>(request.uplinkUarfcn[s]))) {
            return Format("WCDMA list request frequency %zu is invalid", s);
        }
    }
    return std::nullopt;
}

void ArmWcdmaList(Bench& bench, int handle, const WcdmaListTesterPlan& plan) {
    Lists().Update(handle, [&](ListHandle& list) {
        list.tester.plan = plan;
        list.tester.measured.reset();
    });
    SetWcdmaNsftCase(bench, handle, CaseOf(plan, 0));
}

WcdmaListDutConfirm RunWcdmaList(Bench& bench, int handle, const WcdmaListDutRequest& request) {
    WcdmaListDutConfirm confirm{};
    const ListHandle held = Lists().Get(handle);
    const std::optional<WcdmaListTesterPlan>& plan = held.tester.plan;
    std::vector<WcdmaListMeasured> measured(plan ? plan->frequencyCount : 0);
    for (std::size_t s = 0; s < request.frequencyCount; ++s) {
        const auto downlink = static_cast<std::uint16_t>(request.downlinkUarfcn[s]);
        const auto uplink = static_cast<std::uint16_t>(request.uplinkUarfcn[s]);
        const bool sent = plan && s < plan->frequencyCount;
        if (sent) {
            SetWcdmaNsftCase(bench, handle, CaseOf(*plan, s));
        } else {
            GeneratorState generator = bench.InstrumentRfState().Generator(handle);
            generator.on = false;
            bench.InstrumentRfState().SetGenerator(handle, generator);
        }
        // A frequency the phone cannot synchronise to counts and reports nothing.
        if (StartWcdmaNsft(bench, handle, downlink, uplink) != kQuorOk) {
            confirm.syncStatus = 1;
            continue;
        }
        if (sent) {
            WcdmaListMeasured& m = measured[s];
            WcdmaNsftMaxPowerResult block{};
            if (MeasureWcdmaNsftMaxPower(bench, handle, &block)) {
                m.maxPower = block;
            }
            m.minPowerDbm = MeasureWcdmaNsftMinPowerDbm(bench, handle);
            for (std::size_t k = 0; k < 2; ++k) {
                m.ilpc[k] = MeasureWcdmaNsftIlpc(bench, handle, kSegments[k]);
            }
        }
        const int band = WcdmaBandOfDownlink(downlink)->number;
        ReportRssi(bench, handle, band, downlink, sent ? &*plan : nullptr, s, &confirm);
        if (sent) {
            SetWcdmaNsftCellPower(bench, handle, plan->berLevelDbm[s]);
        }
        if (const auto ber = WcdmaNsftBerPct(bench, handle, wcdma_list::kBitsPerFrequency)) {
            confirm.bits[s].value = static_cast<int16_t>(wcdma_list::kBitsPerFrequency);
            confirm.errorBits[s].value =
                static_cast<int16_t>(std::lround(wcdma_list::kBitsPerFrequency * *ber / 100.0));
        }
    }
    StopWcdmaNsft(bench, handle);
    if (held.faults.syncStatus != 0) {
        confirm.syncStatus = held.faults.syncStatus;
    }
    if (plan) {
        Lists().Update(handle, [&](ListHandle& list) { list.tester.measured = measured; });
    }
    return confirm;
}

void ClearWcdmaListResult(WcdmaListResultArea* area) {
    std::uint8_t settings[sizeof area->ilpcSettings];
    std::memcpy(settings, area->ilpcSettings, sizeof settings);
    std::memset(area, 0, sizeof *area);
    std::memcpy(area->ilpcSettings, settings, sizeof settings);
    for (std::size_t j = 0; j < kWcdmaListMaxFrequencies; ++j) {
        area->maxPowerDbm[j] = area->minPowerDbm[j] = kNoValue;
        WcdmaListSemBlock& sem = area->sem[j];
        sem.status = 1;
        WcdmaListSpectrumBlock& spectrum = area->spectrum[j];
        WcdmaListModulationBlock& modulation = area->modulation[j];
        SetNoValue({&spectrum.obwMHz, &modulation.evmPct, &modulation.frequencyErrorHz,
                    &modulation.originOffsetDb, &modulation.pcdeDb});
        for (std::size_t k = 0; k < 4; ++k) {
            SetNoValue({&sem.lowerMarginDb[k], &sem.upperMarginDb[k], &spectrum.aclrDb[k]});
        }
        for (std::size_t k = 0; k < 2; ++k) {
            std::size_t offset = 0;
            if (!WcdmaListIlpcOffset(j, k, &offset)) {
                continue;
            }
            WcdmaListIlpcSegment segment{};
            segment.status = 1;
            for (std::size_t i = 0; i < kWcdmaListIlpcSteps; ++i) {
                segment.stepPowerDbm[i] = kNoValue;
            }
            std::memcpy(area->ilpc + offset, &segment, sizeof segment);
        }
    }
}

bool FillWcdmaListResult(const WcdmaListTester& tester, const WcdmaNsftIlpcLimits& limits,
                         WcdmaListResultArea* area) {
    ClearWcdmaListResult(area);
    if (!tester.measured) {
        return false;
    }
    bool all = true;
    for (std::size_t j = 0; j < tester.measured->size(); ++j) {
        const WcdmaListMeasured& m = (*tester.measured)[j];
        if (!m.maxPower || !m.minPowerDbm || !m.ilpc[0] || !m.ilpc[1]) {
            all = false;
            continue;
        }
        const WcdmaNsftMaxPowerResult& block = *m.maxPower;
        area->maxPowerDbm[j] = block.maxPowerDbm;
        area->minPowerDbm[j] = *m.minPowerDbm;
        WcdmaListSemBlock& sem = area->sem[j];
        sem.status = block.semPassed != 0 ? 0 : 1;
        for (std::size_t k = 0; k < 4; ++k) {
            sem.lowerMarginDb[k] = sem.upperMarginDb[k] = block.semMarginDb[k];
            area->spectrum[j].aclrDb[k] = block.aclrDb[k];
        }
        area->spectrum[j].obwMHz = block.obwMHz;
        WcdmaListModulationBlock& modulation = area->modulation[j];
        modulation.evmPct = block.evmPct;
        modulation.frequencyErrorHz = block.frequencyErrorHz;
        modulation.originOffsetDb = block.originOffsetDb;
        modulation.pcdeDb = block.pcdeDb;
        for (std::size_t k = 0; k < 2; ++k) {
            std::size_t offset = 0;
            if (!WcdmaListIlpcOffset(j, k, &offset)) {
                continue;
            }
            const std::vector<double>& powers = *m.ilpc[k];
            WcdmaListIlpcSegment segment{};
            segment.status = WcdmaIlpcPasses(limits, kSegments[k], powers) ? 0 : 1;
            segment.stepCount = static_cast<std::uint32_t>(
                std::min<std::size_t>(powers.size(), kWcdmaListIlpcSteps));
            for (std::size_t i = 0; i < kWcdmaListIlpcSteps; ++i) {
                segment.stepPowerDbm[i] = i < segment.stepCount ? powers[i] : kNoValue;
            }
            std::memcpy(area->ilpc + offset, &segment, sizeof segment);
        }
    }
    return all;
}

namespace wcdma_list {

void SetFaults(int handle, const Faults& faults) {
    Lists().Update(handle, [&](ListHandle& list) { list.faults = faults; });
}

void SetMaxFrequencies(int handle, std::uint16_t maxFrequencies) {
    Lists().Update(handle, [&](ListHandle& list) { list.maxFrequencies = maxFrequencies; });
}

std::uint16_t MaxFrequencies(int handle) {
    return Lists().Get(handle).maxFrequencies;
}

}  // namespace wcdma_list
}  // namespace quorsim
