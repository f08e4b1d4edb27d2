#pragma once
// What the LTE sync-free and NR FR1 list modes share as rows, one table each: the sub-action
// times their loaders read (one key per RAT, none where the RAT has no such time) and the
// confirm type the phone's report query names per sub-action.

#include <cstdint>
#include <vector>

#include "items/base/config_rows.h"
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

// The confirm type of each sub-action for the report query; 0xFFFF for one the RAT reports
// nothing of. A sensitivity step names the four-tone record while that feature is in force.
std::vector<uint16_t> LteNrConfirmTypesOf(const ListModeCommand& command, uint32_t rat,
                                          bool fourTone);

}  // namespace QUORCalibrationLibrary
