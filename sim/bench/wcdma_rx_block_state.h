#pragma once
// The Rx path-loss blocks a simulated phone holds from the WCDMA RxTx calibration-data
// writes, per band and path (1 RxM, 2 RxD): the bytes of the block last written, in the
// layout of the generation that wrote it (460 bytes for V3 and V5, 768 for V7). The V7 read
// answers the V7 blocks; the Tx records of the same writes go to the phone's Tx model
// (WcdmaPhoneState).

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "bench/per_handle_store.h"

namespace quorsim {

using WcdmaRxBlocks = std::map<std::pair<int, int>, std::vector<std::uint8_t>>;
PerHandleStore<WcdmaRxBlocks>& WcdmaRxBlockState();

}  // namespace quorsim
