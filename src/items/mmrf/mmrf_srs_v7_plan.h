#pragma once
// The plan record of the V7 SRS calibration (`SrsCalPlanV7`): one SRS compensation route, or
// one carkit of it in multi-port mode, with its part of the round's phone request and its
// instrument band block, both filled by the SRS item, and the powers the instrument measured
// for it, filled by the driver.

#include <cstdint>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The default-carkit position of a route whose default carkit lies in no plan record.
inline constexpr uint16_t kSrsDefaultCarkitInNoPlan = 12;

struct SrsCalPlanV7 {
    uint32_t routeIndex = 0;  // into the SRS item's route list
    MmrfSrsTxCalEntry request{};
    FhcSrsV7BandBlock instrument{};
    double measuredPower[kSrsV7Frequencies][kSrsV7Carkits] = {};  // [row][column], dBm
};

// Where the powers of a route's default carkit were measured: the plan record and its column.
struct SrsPlanMapEntry {
    uint16_t planIndex = 0;
    uint16_t defaultPosition = kSrsDefaultCarkitInNoPlan;
};

}  // namespace QUORCalibrationLibrary
