#pragma once
// What a simulated phone holds of its gain-step WCDMA receive side beside its Rx chains: the
// V3, V5 and V7 calibration information entries a test gave it and the gain step of its last
// gain selection (quorsim/wcdma_rx_v3.h).

#include <map>

#include "bench/model/per_handle_store.h"
#include "quorsim/wcdma_rx_v3.h"

namespace quorsim {

struct WcdmaRxV3State {
    // By band number.
    std::map<int, wcdma_rx_v3::CalInfoEntry> calInfo;
    std::map<int, wcdma_rx_v3::CalInfoEntryV5> calInfoV5;
    std::map<int, wcdma_rx_v3::CalInfoEntryV7> calInfoV7;
    wcdma_rx_v3::GainStep step;
};
PerHandleStore<WcdmaRxV3State>& WcdmaRxV3States();

}  // namespace quorsim
