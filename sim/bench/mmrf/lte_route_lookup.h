#pragma once
// A band's LTE route of the phone's multi-mode truth at a frequency: the LTE route of that
// band number whose range holds it, else the band's first LTE route; nothing without one.

#include <cstdint>
#include <map>
#include <optional>

#include "quorsim/mmrf_truth.h"

namespace quorsim {

template <typename Route>
std::optional<Route> LteRouteAt(const std::map<MmrfRouteKey, Route>& routes, int band,
                                std::uint32_t frequencyKhz) {
    std::optional<Route> first;
    for (const auto& [key, route] : routes) {
        if (key.first != 0 || route.band != band) {
            continue;
        }
        if (frequencyKhz >= route.lowKhz && frequencyKhz <= route.highKhz) {
            return route;
        }
        if (!first) {
            first = route;
        }
    }
    return first;
}

}  // namespace quorsim
