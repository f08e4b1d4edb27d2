#pragma once
// The route-list carrier-aggregation generation's fast-hopping iterations per DUT
// (quorsim/lte_fhc_ca_v2.h): the instrument's armed plan and the measurements of the phone's
// last run on it, the phone's modes, the fault knobs and the commands it ran.

#include <memory>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_lte_fhc_ca_v2_records.h"
#include "quorsim/lte_fhc_ca_v2.h"

namespace quorsim {

class Bench;

struct LteFhcCaV2Run {
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcCaV2InstrumentPlan> plan;
    std::shared_ptr<const QUORCalibrationLibrary::LteFhcCaV2InstrumentResult> result;
    lte_fhc_ca_v2::PhoneModes modes;
    lte_fhc_ca_v2::Faults faults;
    std::vector<lte_fhc_ca_v2::Command> commands;
};
PerHandleStore<LteFhcCaV2Run>& LteFhcCaV2Runs();

// The plan's Tx and Rx steps as the instrument counts them.
void CountLteFhcCaV2Steps(const QUORCalibrationLibrary::LteFhcCaV2InstrumentPlan& plan,
                          std::uint32_t* txSteps, std::uint32_t* rxSteps);

// The phone runs the request against the armed plan and fills the confirm; the instrument's
// measurements are kept for its fetch. False when the protocol refuses the command.
bool RunLteFhcCaV2Sweep(Bench& bench, int handle, unsigned int timeoutMs,
                        const QUORCalibrationLibrary::LteFhcCaV2Request& request,
                        QUORCalibrationLibrary::LteFhcCaV2Confirm* confirm);

}  // namespace quorsim
