#pragma once
// The configuration rows the execution of a fast-hopping round reads.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace fhc_rows {

// How long the DUT may take to run a round's request; the section is the RAT's "<RAT> FHC".
inline constexpr ConfigRow kCmdTimeout{"LTE FHC",
                                       "CMD_TIMEOUT",
                                       ConfigKind::kInteger,
                                       "ms",
                                       1,
                                       3600000,
                                       "10000",
                                       "the DUT's time-out for a fast-hopping round"};

}  // namespace fhc_rows
}  // namespace QUORCalibrationLibrary
