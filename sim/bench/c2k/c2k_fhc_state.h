#pragma once
// The multi-mode C2K fast-hopping sweep per DUT (quorsim/c2k_fhc.h): the instrument's specific
// settings, set-up, armed instruction set and the results of the last sweep, and the sweeps run.

#include <array>
#include <optional>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/quor_core_mmc2k_fhc_records.h"
#include "quorsim/c2k_fhc.h"

namespace quorsim {

class Bench;

struct C2kFhcRun {
    c2k_fhc::SpecificSettings settings;
    std::optional<QUORCalibrationLibrary::S_VANTIX_C2K_FHC_PRESETTING_T> preSetting;
    std::optional<QUORCalibrationLibrary::S_VANTIX_C2K_FHC_PLAN_T> plan;
    std::optional<std::vector<QUORCalibrationLibrary::S_VANTIX_C2K_FHC_RESULT_T>> results;
    std::vector<c2k_fhc::Sweep> sweeps;
};
PerHandleStore<C2kFhcRun>& C2kFhcRuns();

// Runs the request's steps on the model and fills the confirm; the instrument's results are
// kept for its fetch.
void RunC2kFhcSweep(Bench& bench, int handle,
                    const QUORCalibrationLibrary::MmC2kFhcRequest& request,
                    QUORCalibrationLibrary::MmC2kFhcConfirm* confirm);

}  // namespace quorsim
