#pragma once
// The configuration rows of the V7 list-mode fast-hopping driver: band combining and the Rx
// port broadcast switch of "EN FHC", the carkit of the Tx signal that triggers the multi-port
// Rx rounds ("LTE Common" or "NR Common"), and the phone's round time-out (fhc_rows).

#include "fhc/fhc_execution_config_rows.h"
#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace fhc_v7_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kBandCombine{
    "EN FHC", "BandCombine", K::kFlag, "", 0, 1, "0", "the band combine switch"};
inline constexpr ConfigRow kDisableRxPortBroadcast{
    "EN FHC", "Disable RX Port Broadcast", K::kLowByte, "", 0, 0, "0",
    "the Rx port broadcast switch"};
// -1: no fixed carkit; the section is the RAT's "<RAT> Common".
inline constexpr ConfigRow kTxTriggerCarkit{
    "LTE Common", "TX_Trigger_Carkit", K::kInteger, "", -1, 13, "-1",
    "the carkit of the Tx trigger signal"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kBandCombine, &kDisableRxPortBroadcast,
                                                &kTxTriggerCarkit};

}  // namespace fhc_v7_rows
}  // namespace QUORCalibrationLibrary
