#pragma once
// The LTE fast-hopping sweep per DUT (quorsim/lte_fhc.h): the instrument's specific settings,
// pre-setting, armed instruction set and the Tx powers of the phone's last run on it, the
// echo knob and the rounds the phone ran.

#include <memory>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_lte_fhc_records.h"
#include "quorsim/lte_fhc.h"

namespace quorsim {

class Bench;

struct LteFhcRun {
    lte_fhc::SpecificSettings settings;
    bool preSet = false;
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcInstrumentPlan> plan;
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcInstrumentResult> result;
    int echoBandOffset = 0;
    std::vector<lte_fhc::Round> rounds;
};
PerHandleStore<LteFhcRun>& LteFhcRuns();

// The phone runs the request against the armed instruction set and fills the confirm; the
// instrument's measurements are kept for its fetch.
void RunLteFhcRound(Bench& bench, int handle, unsigned int timeoutMs,
                    const QUORCalibrationLibrary::LteFhcRequest& request,
                    QUORCalibrationLibrary::LteFhcConfirm* confirm);

}  // namespace quorsim
