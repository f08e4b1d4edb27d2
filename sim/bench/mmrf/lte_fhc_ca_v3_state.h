#pragma once
// The third carrier-aggregation generation's fast-hopping iterations per DUT
// (quorsim/lte_fhc_ca_v3.h): the instrument's armed plan and the measurements of the phone's
// last run on it, the routes' gain-by-gain pairs, the fault knobs and the commands it ran.

#include <map>
#include <memory>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_lte_fhc_ca_v3_records.h"
#include "platform/instrument_lte_fhc_ca_v5_records.h"
#include "quorsim/lte_fhc_ca_v3.h"

namespace quorsim {

class Bench;

struct LteFhcCaV3Run {
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcCaV3InstrumentPlan> plan;
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcCaV3InstrumentResult> result;
    std::map<int, std::pair<lte_fhc_ca_v3::ModePairs, lte_fhc_ca_v3::ModePairs>> pairs;
    lte_fhc_ca_v3::Faults faults;
    std::vector<lte_fhc_ca_v3::Command> commands;
};
PerHandleStore<LteFhcCaV3Run>& LteFhcCaV3Runs();

// The fifth generation's armed plan and the measurements of the phone's last run on it; the
// phone's knobs, pairs and commands stay with the third generation's run (the same command).
struct LteFhcCaV5Run {
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcCaV5InstrumentPlan> plan;
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcCaV5InstrumentResult> result;
};
PerHandleStore<LteFhcCaV5Run>& LteFhcCaV5Runs();

// The plan's Tx and Rx steps as the instrument counts them.
void CountLteFhcCaSteps(const QUORCalibrationLibrary::LteFhcCaV3InstrumentPlan& plan,
                        std::uint32_t* txSteps, std::uint32_t* rxSteps);
void CountLteFhcCaSteps(const QUORCalibrationLibrary::LteFhcCaV5InstrumentPlan& plan,
                        std::uint32_t* txSteps, std::uint32_t* rxSteps);

// The phone runs the request against the armed plan (the fifth generation's when one is armed) and
// fills the confirm; the instrument's measurements are kept for its fetch. False when the protocol
// refuses the command.
bool RunLteFhcCaV3Sweep(Bench& bench, int handle, unsigned int timeoutMs,
                        const QUORCalibrationLibrary::LteFhcCaV3Request& request,
                        QUORCalibrationLibrary::LteFhcCaV3Confirm* confirm);

}  // namespace quorsim
