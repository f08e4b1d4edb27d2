#pragma once
// What a simulated phone holds of its V3 WCDMA receive side beside its Rx chains: the V3
// calibration information entries a test gave it and the gain step of its last V3 gain
// selection (quorsim/wcdma_rx_v3.h).

#include <map>

#include "bench/per_handle_store.h"
#include "quorsim/wcdma_rx_v3.h"

namespace quorsim {

struct WcdmaRxV3State {
    std::map<int, wcdma_rx_v3::CalInfoEntry> calInfo;  // by band number
    wcdma_rx_v3::GainStep step;
};
PerHandleStore<WcdmaRxV3State>& WcdmaRxV3States();

}  // namespace quorsim
