#pragma once
// The V7 Tx settings in the phone's Tx/Rx setting requests, apart from the item: every route
// and bandwidth takes one 452-byte block per 16 of its uplink frequencies (at most four), all
// in one request; a request starts a new route/bandwidth only while it holds at most 127
// blocks, so it never holds more than 131. Only the final request carries the last-request
// flag: the phone takes that flag as the end of the whole write. The V8 relay of a request
// holds the same header, Tx table and blocks in its own places.

#include <cstdint>
#include <memory>
#include <vector>

#include "items/mmrf/mmrf_tx_tpc_setting.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// A request starts a route/bandwidth while its blocks take fewer than this many bytes.
inline constexpr size_t kTrxSettingNewEntryBytes = 57584;

struct TxTpcNvramEntry {
    const TxTpcSetting* setting = nullptr;
    uint16_t route = 0;
    uint32_t bandwidthKhz = 0;
};

std::vector<std::unique_ptr<MmrfTrxSettingV7Request>> PackTxTpcRequests(
    uint32_t rat, const std::vector<TxTpcNvramEntry>& entries);

void RelayTrxSettingToV8(const MmrfTrxSettingV7Request& request, MmrfTrxSettingV8Request* out);

}  // namespace QUORCalibrationLibrary
