#pragma once
// The instrument's TD-SCDMA measurements per DUT: the UARFCN its AFC measurement expects the
// phone on, the NV band its Tx power measurement is set up for, and the P-CCPCH level of its
// downlink. (The downlink cell is the DUT's generator.)

#include <cstdint>
#include <optional>

#include "bench/model/per_handle_store.h"

namespace quorsim {

struct TdscdmaMeasurements {
    std::optional<std::uint32_t> afcUarfcn;
    bool apcSetUp = false;
    // The samples each APC fetch averages, as the pre-setting asks (at least one).
    std::uint32_t apcSamples = 1;
    std::optional<int> apcBand;
    int pccpchCalDb = 0;
};

PerHandleStore<TdscdmaMeasurements>& TdscdmaInstrumentState();

}  // namespace quorsim
