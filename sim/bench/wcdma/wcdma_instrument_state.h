#pragma once
// The instrument's WCDMA Tx power measurement per DUT: the band and uplink channel it is set
// up for, the power it expects, and whether a measurement was initiated since the last fetch.
// (The downlink cell of the Rx and AFC set-ups is the DUT's generator.)

#include <cstdint>

#include "bench/model/per_handle_store.h"

namespace quorsim {

struct WcdmaTxMeasurement {
    bool setUp = false;
    int band = 0;  // band number
    std::uint32_t uplinkUarfcn = 0;
    int expectedDbm = 0;
    bool initiated = false;
};

PerHandleStore<WcdmaTxMeasurement>& WcdmaInstrumentState();

}  // namespace quorsim
