#pragma once
// The WCDMA fast-hopping sweep per DUT (quorsim/wcdma_fhc.h): the instrument's presetting and
// the plans it was started with, by band index, and the entries of the phone's last V3 sweep;
// the phone's answer and the instrument's Tx powers evaluated on the bench's model.

#include <map>
#include <optional>
#include <vector>

#include "bench/bench.h"
#include "bench/per_handle_store.h"
#include "platform/instrument_wcdma_fhc_records.h"
#include "platform/quor_core_wcdma_fhc_records.h"

namespace quorsim {

struct WcdmaFhcRun {
    bool presetting = false;
    std::map<std::uint32_t, QUORCalibrationLibrary::WcdmaFhcTesterPlan> plans;
    std::vector<QUORCalibrationLibrary::WcdmaFhcV3RequestEntry> entries;
};

PerHandleStore<WcdmaFhcRun>& WcdmaFhcRuns();

// The phone's answer of its last sweep: per entry the detector report of each PA mode's
// coupler-loss step and the received power of each Rx point at each frequency step, of the
// downlink the instrument's plan of the band sends; nothing without a sweep.
std::optional<QUORCalibrationLibrary::WcdmaFhcV3Result> WcdmaFhcV3PhoneResult(Bench& bench,
                                                                              int handle);
// The Tx powers the instrument measured of the phone's sweep of the plan's band; nothing when
// the phone swept no entry that matches the plan.
std::optional<QUORCalibrationLibrary::WcdmaFhcTesterResult> WcdmaFhcTesterPowers(
    Bench& bench, int handle, const QUORCalibrationLibrary::WcdmaFhcTesterPlan& plan);

}  // namespace quorsim
