#pragma once
// The LTE phone's own sweep of CAP IDs per DUT (quorsim/lte_afc_fhc.h): the instrument's
// set-up, its initiation and the errors it measured of the phone's last sweep since, the
// phone's knob and the steps of its last sweep.

#include <optional>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_lte_afc_records.h"
#include "platform/quor_core_crystal_records.h"
#include "quorsim/lte_afc_fhc.h"

namespace quorsim {

class Bench;

struct LteAfcFhcRun {
    std::optional<QUORCalibrationLibrary::LteAfcFhcPreset> preset;
    bool initiated = false;
    // The errors of the sweep run since the initiation; nothing for a step the instrument did
    // not see.
    std::optional<std::vector<std::optional<double>>> measuredHz;
    std::vector<int> sweepCapIds;
    std::vector<lte_afc_fhc::Step> lastSweep;
};
PerHandleStore<LteAfcFhcRun>& LteAfcFhcRuns();

// The phone runs its sweep and fills the confirm; an initiated instrument measures it.
void RunLteAfcFhcSweep(Bench& bench, int handle,
                       const QUORCalibrationLibrary::ErfFhcAfcTxRequest& request,
                       QUORCalibrationLibrary::ErfFhcAfcTxConfirm* confirm);

}  // namespace quorsim
