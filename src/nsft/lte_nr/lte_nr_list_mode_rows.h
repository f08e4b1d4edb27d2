#pragma once
// What the LTE sync-free and NR FR1 list modes share as rows, one table each: the sub-action
// times their loaders read (one key per RAT, none where the RAT has no such time), the timing
// value a sub-action's unit takes, and the confirm type the phone's report query names per
// sub-action.

#include <cstdint>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/framework/framework_records.h"
#include "nsft/framework/list_mode_timing.h"

namespace QUORCalibrationLibrary {

struct LteNrTimingRow {
    const char* lteKey;  // null: not an LTE time
    const char* nrKey;   // null: not an NR time
    float ListModeTimingInfo::*field;
};
const std::vector<LteNrTimingRow>& LteNrTimingRows();

// The RAT's times (kStepRatLte or kStepRatNrFr1) under their keys through `timeRow` (type,
// range) with the timing agent's values as defaults, then the OTFC offset through `otfcRow`;
// every other time stays 0.
ListModeTimingInfo ReadLteNrTiming(ConfigReader& reader, const ConfigRow& timeRow,
                                   const ConfigRow& otfcRow, const char* section, uint32_t rat,
                                   const ListModeTimingInfo& defaults);

// The time (ms) of a sub-action whose time is one of the timing values whatever the command
// (the dummy Tx start, the fetch, the RSSI start, the one-tone sensitivity, the changes and
// windows, the trigger's 9,500 ms, the stop, LTE's counter reset and report); 0 for the others,
// whose time depends on their power step or the route before them.
float LteNrFixedSubActionTime(const ListModeTimingInfo& timing, uint32_t subAction);

// The confirm type of each sub-action for the report query; 0xFFFF for one the RAT reports
// nothing of. A sensitivity step names the four-tone record while that feature is in force.
std::vector<uint16_t> LteNrConfirmTypesOf(const ListModeCommand& command, uint32_t rat,
                                          bool fourTone);

}  // namespace QUORCalibrationLibrary
