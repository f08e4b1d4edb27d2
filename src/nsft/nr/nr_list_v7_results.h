#pragma once
// What one executed NR list-mode stage measured, saved into its test cases' route reports:
// the instrument's Tx results per slot and Tx route, and the phone's Rx results per slot, Rx
// route and Rx descriptor. A value rule: the car kits of an Rx route come in as a function.
//
// Every count read from a record is held against the plan: a route whose reported step count
// differs from what the stage asked would leave steps unjudged and read as passed, so it is
// 4005 naming the stage, slot and route. Failures are thrown as CQuorErrorStatus.

#include <cstdint>
#include <functional>
#include <vector>

#include "nsft/nr/nr_list_v7_commands.h"
#include "platform/instrument_nr_nsft_records.h"
#include "platform/quor_core_nr_nsft_records.h"

namespace QUORCalibrationLibrary {

// The car kit of an Rx route's path (port type 1 main, 2 diversity); 255 when it has none.
using NrListRxCarkit = std::function<uint8_t(uint16_t route, uint8_t portType)>;

// Appends one Tx route report per Tx route of every step with Tx, also when the route already
// has one.
void SaveNrListInstResult(const std::vector<NrListCommandStep>& steps, uint32_t stageIndex,
                          const NrListModeInstResult& result);

// Fills the Rx step reports the steps' descriptors name: in the route's first report, or in
// a new one appended to the test case when the route has none yet. Zero CRC counts on a BER
// or MIX descriptor are 3000 naming the path.
void SaveNrListDutResult(const std::vector<NrListCommandStep>& steps, uint32_t stageIndex,
                         const NrTrxNsftV7DutResult& result, const NrListRxCarkit& carkit);

// The first Rx route report of `route`, or null.
NrNsftRxRouteReport* FindRxRouteReport(std::vector<NrNsftRxRouteReport>& reports, uint16_t route);

}  // namespace QUORCalibrationLibrary
