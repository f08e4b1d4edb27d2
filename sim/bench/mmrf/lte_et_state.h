#pragma once
// What a simulated phone holds of its LTE ET calibrations (quorsim/lte_et.h): the ETM start
// request and path-delay bands, the ET route table, PA gain adjustment switches and programmed path
// delays, the V5 capability, the route entries of each generation by (route, path), the start
// requests counted, and the faults a test gave it.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "quorsim/lte_et.h"

namespace quorsim {

using LteEtPair = std::pair<int, int>;  // (route, path)

struct LteEtState {
    std::optional<QUORCalibrationLibrary::LteEtmStartRequest> etm;
    std::vector<std::uint16_t> pathDelayBands;
    QUORCalibrationLibrary::MmrfEtPathDelayCheckResultExV2 routeTable{};
    std::map<std::tuple<int, int, int>, QUORCalibrationLibrary::MmrfEtPathDelaySearchRequestV2>
        pathDelays;  // by (band, route, path)
    std::vector<std::uint32_t> paGainAdjustments;
    QUORCalibrationLibrary::LteEtV5RfCapability v5Capability{};
    std::map<LteEtPair, QUORCalibrationLibrary::LteEtV2RouteEntry> v2;
    std::map<LteEtPair, QUORCalibrationLibrary::LteEtV3RouteEntry> v3;
    std::map<LteEtPair, QUORCalibrationLibrary::LteEtV5RouteParameters> v5;
    std::map<LteEtPair, std::uint32_t> v5CalTypes;  // the start request's calibration type
    int startRequests = 0;
    lte_et::Faults faults;
};
PerHandleStore<LteEtState>& LteEtStates();

// The positions both ET route tables hold (the plain table's 301) from one to the other.
template <typename From, typename To>
void CopyEtRoutePositions(const From& from, To* to) {
    constexpr size_t kFrom = sizeof from.route / sizeof from.route[0];
    constexpr size_t kTo = sizeof to->route / sizeof to->route[0];
    constexpr size_t kPositions = kFrom < kTo ? kFrom : kTo;
    std::copy_n(from.band, kPositions, to->band);
    std::copy_n(from.mode, kPositions, to->mode);
    std::copy_n(from.route, kPositions, to->route);
    std::copy_n(from.path, kPositions, to->path);
    std::memcpy(to->frequency, from.frequency, kPositions * sizeof from.frequency[0]);
}

}  // namespace quorsim
