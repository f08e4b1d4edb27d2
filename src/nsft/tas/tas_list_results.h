#pragma once
// The instrument's results of one TAS list-mode command: one entry per Tx start, dummy
// uplink and Tx update, in command order. The dummy uplinks' entries only keep the list in
// step; the others become the Tx reports of their steps. A value rule over the fetched
// entries, tested without the bench.

#include <cstddef>
#include <cstdint>

#include <vector>

#include "nsft/framework/framework_records.h"
#include "nsft/tas/tas_list_plan.h"
#include "nsft/tas/tas_step_reports.h"

namespace QUORCalibrationLibrary {

// The size of one result entry of the RAT's list.
size_t TasListResultEntryBytes(const TasListRatRow& rat);
// The entries the instrument owes for a command.
uint32_t TasListResultCount(const ListModeCommand& command);

struct TasListTxResult {
    size_t entryIndex = 0;   // the command's sequencer step
    TasTxStepReport report;  // Tx power as measured, before the cable-loss offset
};

struct TasListTxResults {
    uint32_t error = 0;  // 5004 when the instrument answered another number of entries
    std::vector<TasListTxResult> results;
};

// `entries` holds `stepCount` entries as the instrument answered.
TasListTxResults ReadTasListTxResults(const TasListRatRow& rat, const ListModeCommand& command,
                                      const uint8_t* entries, uint32_t stepCount);

}  // namespace QUORCalibrationLibrary
