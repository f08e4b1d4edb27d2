#pragma once
// A phone calibrated before: it holds, for an NR Rx route's band and a calibration index, the
// route's true HPM and LPM losses at some frequencies, raised by an offset, as the Rx
// calibration would have written them.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/quor_core_mmrf_caldata_records.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim_test {

inline void HoldNrRxLosses(int handle, const quorsim::MmrfRxRouteTruth& route,
                           std::uint16_t rfRoute, const std::vector<std::uint32_t>& khz,
                           double offsetDb, int band, std::uint16_t calIndex) {
    constexpr std::uint32_t kRxBaseVersion = 100;
    QUORCalibrationLibrary::MmtstRxPlBsV9Block block{};
    block.band = static_cast<std::uint16_t>(band);
    block.rfRoute = rfRoute;
    const auto held = [&](int path, int mode, int nv, std::uint32_t at) {
        return static_cast<std::int16_t>(std::lround(
            32 * (quorsim::mmrf_truth::RxLossDb(route, path, mode, nv, at) + offsetDb)));
    };
    for (std::size_t f = 0; f < khz.size(); ++f) {
        block.frequencyKhz[f] = khz[f];
        for (int path = 0; path < 2; ++path) {
            for (int nv = 0; nv < 8; ++nv) {
                block.slot[f].pair[path][nv].hpm = held(path, 0, nv, khz[f]);
                block.slot[f].pair[path][nv].lpm = held(path, 1, nv, khz[f]);
            }
        }
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
    quorsim::mmrf_caldata::SetStoredRxRecord(handle, 1, kRxBaseVersion, calIndex,
                                             std::vector<std::uint8_t>(bytes, bytes + sizeof block),
                                             sizeof block);
}

}  // namespace quorsim_test
