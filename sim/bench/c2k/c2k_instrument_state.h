#pragma once
// The instrument's C2K measurements per DUT: the carrier its AFC measurement expects (with the
// tone offset it looks at), and the band class and channel of its Tx power measurement, which
// reads once initiated; and its fast-hopping sweep: the set-up, the band plans of the sweep
// started, and the uplink power it read of each Tx step the phone ran in each of them.

#include <cstdint>
#include <optional>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/quor_core_c2k_fhc_records.h"
#include "platform/quor_core_c2k_rf_records.h"

namespace quorsim {

struct C2kMeasurements {
    std::optional<QUORCalibrationLibrary::C2kAfcPreSetting> afc;
    std::optional<int> rxCalSignalType;  // 1 CW, 0 modulated
    bool apcSetUp = false;
    int apcBandClass = 0;
    std::uint32_t apcChannel = 0;
    bool initiated = false;
    std::optional<QUORCalibrationLibrary::S_VANTIX_C2K_FHC_PRESETTING_T> fhcSetUp;
    std::vector<QUORCalibrationLibrary::S_VANTIX_C2K_FHC_BAND_PLAN_T> fhcPlans;
    std::vector<std::vector<double>> fhcMeasuredDbm;
    bool fhcSwept = false;
};

PerHandleStore<C2kMeasurements>& C2kInstrumentState();

}  // namespace quorsim
