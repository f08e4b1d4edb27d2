#pragma once
// The first carrier-aggregation generation's fast-hopping sweep per DUT
// (quorsim/lte_fhc_ca.h): the instrument's armed plan and the measurements of the phone's last
// run on it, the phone's CA routes per band, its receive antenna and the sweeps it ran.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_lte_fhc_ca_records.h"
#include "quorsim/lte_fhc_ca.h"

namespace quorsim {

class Bench;

struct LteFhcCaRun {
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcCaInstrumentPlan> plan;
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcCaInstrumentResult> result;
    std::map<int, std::vector<int>> routes;
    int antenna = -1;  // of the next command
    std::vector<lte_fhc_ca::Sweep> sweeps;
};
PerHandleStore<LteFhcCaRun>& LteFhcCaRuns();

// The instrument's LTE cell of a CA sweep's step: the DL frequency at the step's power.
void SendLteCell(Bench& bench, int handle, std::uint16_t dlFrequency, double powerDbm);

// The phone runs the request against the armed plan and fills the confirm; the instrument's
// measurements are kept for its fetch. False when the protocol refuses the command.
bool RunLteFhcCaSweep(Bench& bench, int handle, unsigned int timeoutMs,
                      const QUORCalibrationLibrary::LteFhcCaRequest& request,
                      QUORCalibrationLibrary::LteFhcCaConfirm* confirm);

}  // namespace quorsim
