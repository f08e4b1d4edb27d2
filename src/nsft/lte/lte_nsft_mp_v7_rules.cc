/*
 * Pure rules the multi-port test plans and files by: they sort each band's routes by the car kit
 * of each path, cut a case's routes into steps, decide skips and placeholders, and turn raw levels
 * into corrected ones. No state is kept between calls. What depends on the phone or the
 * configuration comes in through callbacks such as `carkitOf` and `usable`, and a caller's cursor
 * carries progress from one step to the next.
 */
#include "nsft/lte/lte_nsft_mp_v7_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "nsft/lte/lte_nsft_mp_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace {

// Appends unless present; true when appended.
bool AddOnce(std::vector<uint16_t>& list, uint16_t route) {
    // Keeps first-seen order; the linear search suits short route lists.
    if (std::find(list.begin(), list.end(), route) != list.end()) {
        return false;
    }
    list.push_back(route);
    return true;
}

// Whether `covers` accepts any of the routes.
bool AnyCovering(const std::vector<uint16_t>& routes, const std::function<bool(uint16_t)>& covers) {
    return std::any_of(routes.begin(), routes.end(), covers);
}

}  // namespace

// Drops the fraction, so 18600.7 gives 18600. The centre must fit 16 bits, as converting a value
// outside that range is undefined.
uint16_t LteNsftMpV7SlotCentre(double centre100Khz) {
    return static_cast<uint16_t>(centre100Khz);
}

// Entries past the limit are ignored on both sides, so a match beyond it in `outer` does not
// count. An empty `inner` is contained in anything.
bool LteNsftMpV7BandwidthsContained(const std::vector<uint8_t>& outer,
                                    const std::vector<uint8_t>& inner) {
    const auto outerEnd =
        outer.begin() + static_cast<std::ptrdiff_t>(std::min(outer.size(), kLteNsftMpV7Bandwidths));
    const size_t count = std::min(inner.size(), kLteNsftMpV7Bandwidths);
    for (size_t i = 0; i < count; ++i) {
        if (std::find(outer.begin(), outerEnd, inner[i]) == outerEnd) {
            return false;
        }
    }
    return true;
}

// Each term is 10·log10 of a resource block count: 6, 15, 50, 75 and 100 for the listed codes.
// Code 2 and unknown codes share the term for 25.
double LteNsftMpV7BandwidthTermDb(uint8_t code) {
    switch (code) {
        case 0:
            return 7.78;
        case 1:
            return 11.76;
        case 3:
            return 16.99;
        case 4:
            return 18.75;
        case 5:
            return 20.0;
        default:
            return 13.98;
    }
}

// Fixed point at 1/128 dB, cut toward zero: 1.5 dB gives 192, and -0.01 dB gives -1.
int32_t LteNsftMpV7LossQ7(double lossDb) {
    return static_cast<int32_t>(std::trunc(lossDb * 128.0));
}

// RSSI takes the bandwidth term as well as the loss, RSRP the loss alone. With 1.5 dB loss and
// code 5, an RSSI of -10240 (-80 dB) becomes -10048, then -58.5 dB, returned as -7488.
LteNsftMpV7Levels LteNsftMpV7CorrectLevels(int16_t rssi, int16_t rsrp, double lossDb,
                                           uint8_t bandwidthCode) {
    const int32_t loss = LteNsftMpV7LossQ7(lossDb);
    LteNsftMpV7Levels out;
    out.rsrp = rsrp + loss;
    const int32_t raised = rssi + loss;
    out.rssi = static_cast<int32_t>(
        std::trunc((raised / 128.0 + LteNsftMpV7BandwidthTermDb(bandwidthCode)) * 128.0));
    return out;
}

// `next` also moves past unusable routes, so they are consumed and not offered again. An empty
// result means the list is exhausted.
std::vector<uint16_t> LteNsftMpV7NextStepRoutes(const std::vector<uint16_t>& routes, size_t& next,
                                                const std::function<bool(uint16_t)>& usable) {
    std::vector<uint16_t> placed;
    while (next < routes.size() && placed.size() < kLteNsftMpV7StepRoutes) {
        const uint16_t route = routes[next++];
        if (usable(route)) {
            placed.push_back(route);
        }
    }
    return placed;
}

// One value per step, the largest over the step's routes; a step without a configured power counts
// as 0 dBm.
std::vector<float> LteNsftMpV7ExpectedTxPowers(
    const std::vector<uint16_t>& routes, size_t steps, const std::vector<float>& configured,
    const std::function<float(uint16_t, float)>& translate) {
    std::vector<float> expected;
    const size_t count = std::min(routes.size(), kLteNsftMpV7StepRoutes);
    for (size_t i = 0; i < steps && i < kLteNsftMpV7StepRoutes; ++i) {
        const float power = i < configured.size() ? configured[i] : 0.0f;
        float largest = kLteNsftMpV7NoTxRouteDbm;
        for (size_t r = 0; r < count; ++r) {
            const float translated = translate(routes[r], power);
            // The first route replaces the no-route value outright, so a translated power below
            // that value still stands.
            largest = r == 0 ? translated : std::max(largest, translated);
        }
        expected.push_back(largest);
    }
    return expected;
}

std::optional<uint16_t> LteNsftMpV7PlaceholderRxRoute(bool broadcast, bool rxPowerSteps,
                                                      const std::vector<uint16_t>& listed) {
    if (broadcast || rxPowerSteps || listed.empty()) {
        return std::nullopt;
    }
    return listed.front();
}

// The range test also rejects 255, the number for no car kit.
bool LteNsftMpV7CarkitUsable(uint8_t carkit, const std::set<uint16_t>& bypassed) {
    return carkit < kLteNsftMpV7Carkits && bypassed.count(carkit) == 0;
}

// Unusable car kits stay in the tx, rxm and rxd maps; `LteNsftMpV7CarkitsOf` filters them later.
LteNsftMpV7RouteMaps LteNsftMpV7RemapRoutes(
    const std::vector<LteNsftMpV7BandRoutes>& bands,
    const std::function<uint8_t(uint16_t, uint8_t)>& carkitOf, const std::set<uint16_t>& bypassed,
    bool broadcast) {
    LteNsftMpV7RouteMaps maps;
    for (const LteNsftMpV7BandRoutes& b : bands) {
        for (const uint16_t route : b.tx) {
            AddOnce(maps.tx[{carkitOf(route, 0), b.band}], route);
        }
        for (const uint16_t route : b.rx) {
            const uint8_t main = carkitOf(route, 1);
            if (!AddOnce(maps.rxm[{main, b.band}], route)) {
                continue;
            }
            const uint8_t diversity = carkitOf(route, 2);
            if (!AddOnce(maps.rxd[{diversity, b.band}], route)) {
                continue;
            }
            // One usable path is enough: a route with its main path on a bypassed car kit and its
            // diversity path on a usable one is still listed.
            if (broadcast && (LteNsftMpV7CarkitUsable(main, bypassed) ||
                              LteNsftMpV7CarkitUsable(diversity, bypassed))) {
                AddOnce(maps.mixed[b.band], route);
            }
        }
    }
    return maps;
}

std::string LteNsftMpV7FormatCarkitRoutes(const LteNsftMpV7RouteMap& map, uint8_t carkit) {
    std::string text;
    // Room enough: "B65535(" takes eight bytes with its terminator.
    char part[16];
    for (const auto& [key, routes] : map) {
        if (key.first != carkit) {
            continue;
        }
        std::snprintf(part, sizeof part, "B%d(", static_cast<int>(key.second));
        text += part;
        for (const uint16_t route : routes) {
            std::snprintf(part, sizeof part, "%d,", static_cast<int>(route));
            text += part;
        }
        text += ") ";
    }
    return text;
}

// A car kit serving several bands has several keys but is returned once.
std::vector<uint8_t> LteNsftMpV7CarkitsOf(const LteNsftMpV7RouteMap& map,
                                          const std::set<uint16_t>& bypassed) {
    std::vector<uint8_t> carkits;
    for (const auto& [key, routes] : map) {
        if (LteNsftMpV7CarkitUsable(key.first, bypassed) && !routes.empty() &&
            std::find(carkits.begin(), carkits.end(), key.first) == carkits.end()) {
            carkits.push_back(key.first);
        }
    }
    return carkits;
}

std::vector<uint16_t> LteNsftMpV7RoutesOf(const LteNsftMpV7RouteMap& map, uint8_t carkit,
                                          uint16_t band) {
    const auto found = map.find({carkit, band});
    return found == map.end() ? std::vector<uint16_t>{} : found->second;
}

// An absent list and an empty one both count as nothing to run, so with broadcast on and neither
// side covering, the case is skipped.
bool LteNsftMpV7SkipByPartialFrequency(bool broadcast,
                                       const std::optional<std::vector<uint16_t>>& tx,
                                       const std::optional<std::vector<uint16_t>>& rx,
                                       const std::function<bool(uint16_t)>& txCovers,
                                       const std::function<bool(uint16_t)>& rxCovers) {
    if (!broadcast) {
        return false;
    }
    // A count of the covering routes, however far it is taken, runs the step from its first.
    const bool txRuns = tx.has_value() && AnyCovering(*tx, txCovers);
    const bool rxRuns = rx.has_value() && AnyCovering(*rx, rxCovers);
    return !txRuns && !rxRuns;
}

}  // namespace QUORCalibrationLibrary
