#pragma once
// The results the V2 LTE NSFT test keeps per band entry and frequency, whether a list-mode
// plan or a step-by-step run measured them; the checks walk them in test-case order. The
// test-case number is kept whole (sections run to 300), never cut to a byte.

#include <array>
#include <cstdint>

#include "platform/instrument_lte_nsft_list_plan_records.h"
#include "platform/quor_core_lte_nsft_trx_records.h"

namespace QUORCalibrationLibrary {

struct LteNsftV2RoutePath {
    uint16_t route = 0;
    uint16_t path = 0;
};

// One test case's Tx figures at one measured bandwidth: a result block per Tx route entry.
struct LteNsftTxResult {
    uint16_t testCaseIndex = 0;
    uint16_t band = 0;
    uint8_t txBandwidth = 0;  // bandwidth code
    uint8_t routeCount = 0;   // at most kLteNsftListRoutes
    std::array<LteNsftV2RoutePath, kLteNsftListRoutes> routes{};
    // Aligned so that the blocks' double groups may be read in place.
    alignas(8) std::array<LteNsftTxResultBlock, kLteNsftListRoutes> blocks{};
};

// One test case's Rx readings at one measured bandwidth: the phone's frequency block, RSSI
// already of the whole bandwidth.
struct LteNsftRxResult {
    uint16_t testCaseIndex = 0;
    uint16_t band = 0;
    uint8_t txBandwidth = 0;  // bandwidth code
    // The phone's packed block keeps its 16-bit fields at even offsets from its start: aligned
    // here so that they may be read in place.
    alignas(8) LteNsftTrxFrequencyBlock frequency{};
    // A diversity-port run's CRC counts per route and step, kept apart from the main path's
    // in `frequency` so that each path's BER is judged on its own counts.
    struct CrcCount {
        uint16_t ok = 0;
        uint16_t ng = 0;
    };
    std::array<std::array<CrcCount, kLteNsftTrxRxSteps>, kLteNsftTrxRoutes> diversityCrc{};
};

}  // namespace QUORCalibrationLibrary
