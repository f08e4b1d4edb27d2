#pragma once
// The instrument's C2K measurements per DUT: the carrier its AFC measurement expects (with the
// tone offset it looks at), and the band class and channel of its Tx power measurement, which
// reads once initiated.

#include <cstdint>
#include <optional>

#include "bench/per_handle_store.h"
#include "platform/quor_core_c2k_rf_records.h"

namespace quorsim {

struct C2kMeasurements {
    std::optional<QUORCalibrationLibrary::C2kAfcPreSetting> afc;
    std::optional<int> rxCalSignalType;  // 1 CW, 0 modulated
    bool apcSetUp = false;
    int apcBandClass = 0;
    std::uint32_t apcChannel = 0;
    bool initiated = false;
};

PerHandleStore<C2kMeasurements>& C2kInstrumentState();

}  // namespace quorsim
