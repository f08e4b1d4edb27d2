/*
 * Stores what tests and requests give a phone for envelope tracking and computes its ETM, V2, V3
 * and V5 answers and the V5 route test list. The setters replace one field of the per-handle
 * state, and the getters return copies of it. Answers combine the request's values with the PA
 * model of lte_dpd, so ET and DPD see the same saturation power. EtmSetting needs a start request
 * in the store, and RouteTestInfo draws on the V5 capability, so those must be set before the
 * answers mean anything.
 */
#include "bench/mmrf/lte_et_state.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "bench/mmrf/lte_route_lookup.h"
#include "bench/model/bench.h"

#include "quorsim/lte_dpd.h"

namespace quorsim {

PerHandleStore<LteEtState>& LteEtStates() {
    static PerHandleStore<LteEtState> states;
    return states;
}

namespace lte_et {

using namespace QUORCalibrationLibrary;

namespace {

// Shared lookup for the V2, V3 and V5 maps, which differ only in their mapped type. The entry is
// returned by value, so it does not depend on the map staying alive.
template <typename Map>
std::optional<typename Map::mapped_type> Find(const Map& map, int route, int path) {
    const auto found = map.find({route, path});
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Writes the maximum output power per sub-band in 1/32 dB, falling 0.1 dB from one sub-band to the
// next. A saturation of 28.0 dBm gives 896 for sub-band 0 and 886 for sub-band 3. It is a template
// because both a V2 result set and a whole V3 result have a poutMax array.
template <typename Result>
void FillPoutMax(int handle, int route, int band, Result* result) {
    const double saturation = lte_dpd::SaturationDbm(handle, route, band);
    for (int s = 0; s < kLteEtSubbands; ++s) {
        result->poutMax[s] = static_cast<std::int16_t>(std::lround(32.0 * (saturation - 0.1 * s)));
    }
}

}  // namespace

void SetFaults(int handle, const Faults& faults) {
    LteEtStates().Update(handle, [&faults](LteEtState& state) { state.faults = faults; });
}

void SetPathDelayBands(int handle, const std::vector<std::uint16_t>& bands) {
    LteEtStates().Update(handle, [&bands](LteEtState& state) { state.pathDelayBands = bands; });
}

std::optional<LteEtmStartRequest> HeldEtmRequest(int handle) {
    return LteEtStates().Get(handle).etm;
}

LteEtmCalSettingConfirm EtmSetting(int handle, int band, int path) {
    const LteEtState state = LteEtStates().Get(handle);
    LteEtmCalSettingConfirm confirm{};
    // Without a start request the confirm stays all zero, including the done flag.
    if (!state.etm) {
        return confirm;
    }
    // The band's index in the start request: bands 1 to 31 by their number.
    const int index = band >= 1 && band <= kLteEtmBands ? band - 1 : 0;
    // Asks for route 0, so the band decides the saturation only when the truth has no entry for
    // route 0.
    const double saturation = lte_dpd::SaturationDbm(handle, 0, band);
    // Both LUT sets get identical tables; what sets lut0 apart is written after the loop.
    for (LteEtmLutTables* tables : {&confirm.lut0.tables, &confirm.lut1.tables}) {
        for (int s = 0; s < kLteEtSubbands; ++s) {
            for (int k = 0; k < kLteEtmLutPoints; ++k) {
                // Half-dB points from 16 dB below saturation, moved up 0.1 dB per sub-band: k = 8,
                // s = 2 is 11.8 dB below it.
                const double c =
                    lte_dpd::CompressionAtDb(saturation, saturation - 16.0 + k / 2.0 + 0.1 * s);
                // A straight line of 32 per point, raised by 16 for every dB of compression. The
                // phase table below goes the other way, to minus 4 per dB, and the AM table falls
                // from 1024 at unity gain.
                tables->vinVpaLut[s][k] =
                    static_cast<std::uint16_t>(std::lround(32.0 * k + 16.0 * c));
                tables->vinPmLut[s][k] = static_cast<std::int16_t>(-std::lround(4.0 * c));
                tables->vinAmLut[s][k] =
                    static_cast<std::uint16_t>(std::lround(1024.0 * std::pow(10.0, -c / 20.0)));
            }
            // The path adds a full dB, 32 steps: at 28.0 dBm, sub-band 0 reads 896 on path 0 and
            // 928 on path 1.
            tables->poutMax[s] =
                static_cast<std::int16_t>(std::lround(32.0 * (saturation - 0.1 * s)) + 32 * path);
            tables->gainCompDb[s] = state.etm->gainComp0[index][s];
        }
    }
    confirm.lut0.paGainAdjustStep1 = state.etm->paGainAdjustment[index];
    confirm.lut0.etCalDoneFlag = 1;
    return confirm;
}

void SetEtRouteTable(int handle, const MmrfEtPathDelayCheckResultV2& table) {
    MmrfEtPathDelayCheckResultExV2 whole{};
    // Widens the plain table by copying the positions both layouts share. Those beyond them stay
    // zero, and the call below replaces the whole stored table, so nothing of an earlier extended
    // table remains.
    CopyEtRoutePositions(table, &whole);
    SetEtRouteTableEx(handle, whole);
}

void SetEtRouteTableEx(int handle, const MmrfEtPathDelayCheckResultExV2& table) {
    LteEtStates().Update(handle, [&table](LteEtState& state) { state.routeTable = table; });
}

MmrfEtPathDelayCheckResultExV2 EtRouteTable(int handle) {
    return LteEtStates().Get(handle).routeTable;
}

std::optional<MmrfEtPathDelaySearchRequestV2> HeldPathDelay(int handle, int band, int route,
                                                            int path) {
    const LteEtState state = LteEtStates().Get(handle);
    // The key order is band, route, path, unlike the (route, path) pairs of the other maps.
    const auto found = state.pathDelays.find({band, route, path});
    if (found == state.pathDelays.end()) {
        return std::nullopt;
    }
    return found->second;
}

LteEtV5RouteTestInfo RouteTestInfo(int handle) {
    const LteEtV5RfCapability capability = LteEtStates().Get(handle).v5Capability;
    std::vector<std::uint16_t> bands;
    std::set<std::uint16_t> ccaBands;
    // Keeps the first appearance of a band and drops repeats, as well as new bands once the
    // answer's band array is full.
    const auto add = [&bands](std::uint16_t band) {
        if (std::find(bands.begin(), bands.end(), band) == bands.end() &&
            bands.size() < static_cast<size_t>(kLteEtV5RouteTestBands)) {
            bands.push_back(band);
        }
    };
    // The counts come from the capability as given, so they are capped at the array length before
    // being used as loop bounds.
    const int etCount = std::min<int>(capability.etBandCount, kLteEtV5CapabilityBands);
    const int ccaCount = std::min<int>(capability.ccaBandCount, kLteEtV5CapabilityBands);
    for (int g = 0; g < etCount; ++g) {
        add(capability.etBands[g].band);
    }
    // CCA bands follow the ET bands. One listed in both keeps its ET place but is still marked as
    // CCA: ET 1, 3 and CCA 3, 41 give 1, 3, 41 with 3 and 41 marked.
    for (int g = 0; g < ccaCount; ++g) {
        add(capability.ccaBands[g].band);
        ccaBands.insert(capability.ccaBands[g].band);
    }
    const MmrfTruth truth = Bench::Instance().Rf().Truth(handle).mmrf;
    const int rbConfigFault = LteEtStates().Get(handle).faults.rbConfigIndex;
    LteEtV5RouteTestInfo info{};
    for (size_t b = 0; b < bands.size(); ++b) {
        const bool cca = ccaBands.count(bands[b]) != 0;
        info.band[b] = bands[b];
        for (int j = 0; j < 3; ++j) {
            info.rbConfig[b][0][j] = kRouteTestRbConfig[0][j];
            // Test powers step down by 1 dB: 23, 22, 21 dBm in the first row and 20, 19, 18 in the
            // second, which is filled for CCA bands.
            info.testPowerDbm[b][0][j] = static_cast<std::uint8_t>(23 - j);
            if (cca) {
                info.rbConfig[b][1][j] = kRouteTestRbConfig[1][j];
                info.testPowerDbm[b][1][j] = static_cast<std::uint8_t>(20 - j);
            }
            // A negative value means no fault, so 0 is a real index to inject. The fault must come
            // after the normal values to overwrite them, and it fills the second row of non-CCA
            // bands too.
            if (rbConfigFault >= 0) {
                info.rbConfig[b][0][j] = static_cast<std::uint16_t>(rbConfigFault);
                info.rbConfig[b][1][j] = static_cast<std::uint16_t>(rbConfigFault);
            }
        }
        // A band without a route in the truth keeps its number, RB configurations and powers but
        // has zero frequencies.
        const std::optional<MmrfTxRouteTruth> route = LteRouteAt(truth.tx, bands[b], 0);
        if (!route) {
            continue;
        }
        const std::uint32_t eighthKhz = (route->highKhz - route->lowKhz) / kLteEtSubbands;
        for (int s = 0; s < kLteEtSubbands; ++s) {
            // The middle of each equal slice of the route's range. With eight sub-bands, 1920000
            // to 1980000 kHz gives slices of 7500 kHz and a first centre of 1923750 kHz, stored as
            // 19237 in 100 kHz after truncation.
            const std::uint32_t centreKhz = route->lowKhz + eighthKhz * s + eighthKhz / 2;
            for (int w = 0; w < kLteEtV5RouteTestBandwidths; ++w) {
                // The first six bandwidth columns are filled for every band with a route, the
                // later ones for CCA bands alone. All filled columns of a sub-band hold the same
                // centre.
                if (w < 6 || cca) {
                    info.frequency[b][s][w] = static_cast<std::uint16_t>(centreKhz / 100);
                }
            }
        }
    }
    return info;
}

std::vector<std::uint32_t> PaGainAdjustments(int handle) {
    return LteEtStates().Get(handle).paGainAdjustments;
}

void SetV5Capability(int handle, const LteEtV5RfCapability& capability) {
    LteEtStates().Update(handle,
                         [&capability](LteEtState& state) { state.v5Capability = capability; });
}

std::optional<LteEtV2RouteEntry> HeldV2Entry(int handle, int route, int path) {
    return Find(LteEtStates().Get(handle).v2, route, path);
}
std::optional<LteEtV3RouteEntry> HeldV3Entry(int handle, int route, int path) {
    return Find(LteEtStates().Get(handle).v3, route, path);
}
std::optional<LteEtV5RouteParameters> HeldV5Entry(int handle, int route, int path) {
    return Find(LteEtStates().Get(handle).v5, route, path);
}

LteEtV2Result V2Answer(int handle, const LteEtV2RouteEntry& entry) {
    LteEtV2Result result{};
    result.band = entry.band;
    result.route = entry.route;
    result.path = entry.path;
    result.etCalDoneFlag = 1;
    // Both sets get the same powers, since the model has one saturation per route.
    FillPoutMax(handle, entry.route, entry.band, &result.set0);
    FillPoutMax(handle, entry.route, entry.band, &result.set1);
    std::copy(std::begin(entry.paGainAdjustment), std::end(entry.paGainAdjustment),
              result.paGainAdjustment);
    return result;
}

LteEtV3Result V3Answer(int handle, const LteEtV3RouteEntry& entry) {
    LteEtV3Result result{};
    result.band = entry.band;
    result.route = entry.route;
    result.pathSelect = entry.path;
    result.etCalDoneFlag = 1;
    FillPoutMax(handle, entry.route, entry.band, &result);
    // The phone measures its PA's compression over the ET range of each sub-band and keeps
    // what the request asked of it beside the tables.
    const double saturation = lte_dpd::SaturationDbm(handle, entry.route, entry.band);
    const auto c = [saturation](double x) { return lte_dpd::CompressionAtDb(saturation, x); };
    // Taken from the row's size, so the loop follows the record's layout if that changes.
    constexpr int kLutPoints = sizeof result.vinVpaLut[0] / sizeof result.vinVpaLut[0][0];
    for (int s = 0; s < kLteEtSubbands; ++s) {
        for (int k = 0; k < kLutPoints; ++k) {
            // Covers the range from 6 dB below saturation in half-dB steps: k = 12 in sub-band 0
            // is saturation itself.
            const double compression = c(saturation - 6.0 + k / 2.0 + 0.1 * s);
            result.vinVpaLut[s][k] =
                static_cast<std::uint16_t>(std::lround(64.0 * k + 16.0 * compression));
            result.vinPmLut[s][k] = static_cast<std::int8_t>(-std::lround(4.0 * compression));
            // Unity is 255, the top of the eight-bit entry, so 1 dB of compression gives 227.
            result.vinAmLut[s][k] =
                static_cast<std::uint8_t>(std::lround(255.0 * std::pow(10.0, -compression / 20.0)));
        }
        // Compression 1 dB below saturation in 1/32 dB, plus the sub-band's compensation from the
        // request. The request's own value is also echoed unchanged further down.
        result.gainCompDb[s] = static_cast<std::int16_t>(
            std::lround(32.0 * c(saturation - 1.0 + 0.1 * s)) + entry.gainComp0[s]);
    }
    std::copy(std::begin(entry.txGainIdx), std::end(entry.txGainIdx), result.txGainIdx);
    std::copy(std::begin(entry.gainComp0), std::end(entry.gainComp0), result.gainComp0);
    // Copied as bytes by the source's size, so the result's array must have the same element
    // layout and at least that size.
    std::memcpy(result.groupDelayOffset0, entry.groupDelayOffset0, sizeof entry.groupDelayOffset0);
    std::copy(std::begin(entry.ccaPoutgain), std::end(entry.ccaPoutgain), result.ccaPoutgain);
    result.etkAlgorithm = static_cast<std::int16_t>(entry.etkAlgorithm);
    result.durationOfGainK = entry.durationOfGainK;
    result.iteNum = entry.iteNum;
    result.durationDlyK = entry.durationDlyK;
    std::memcpy(result.step2DefineCalDly, entry.step2DefineCalDly, sizeof entry.step2DefineCalDly);
    std::copy(std::begin(entry.step2DefineCalCbw), std::end(entry.step2DefineCalCbw),
              result.step2DefineCalCbw);
    return result;
}

LteEtV5Result V5Answer(int handle, const LteEtV5RouteParameters& entry) {
    LteEtV5Result result{};
    result.band = entry.band;
    result.route = entry.route;
    result.pathSelect = entry.path;
    result.etCalDoneFlag = 1;
    const double saturation = lte_dpd::SaturationDbm(handle, entry.route, entry.band);
    for (int s = 0; s < kLteEtSubbands; ++s) {
        for (int l = 0; l < kLteEtV5Luts; ++l) {
            // Power falls 0.5 dB per LUT and 0.1 dB per sub-band: at 28.0 dBm, LUT 1 of sub-band 2
            // is 27.3 dBm, stored as 874.
            result.poutMax[s][l] =
                static_cast<std::int16_t>(std::lround(32.0 * (saturation - 0.5 * l - 0.1 * s)));
            // LUT l is driven l - 3 dB from saturation, plus 0.1 dB per sub-band, so LUT 3 of
            // sub-band 0 sits right at it. The request's compensation is added after rounding, in
            // the same units as the result.
            const double c = lte_dpd::CompressionAtDb(saturation, saturation - 3.0 + l + 0.1 * s);
            result.paGainFineTune[s][l] =
                static_cast<std::int16_t>(std::lround(32.0 * c) + entry.gainCompDb[s][l]);
        }
    }
    return result;
}

}  // namespace lte_et
}  // namespace quorsim
