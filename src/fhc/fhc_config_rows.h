#pragma once
// The configuration rows of the fast-hopping calibration's CFG keys: where each lives, its
// kind, the values the field it fills can take and its default.

#include "items/base/config_rows.h"

namespace QUORCalibrationLibrary {
namespace fhc_rows {

using K = ConfigKind;

// clang-format off

// ---- Downlink power offsets of the Rx calibration steps of one CID ----
// The key names the CID ("LTE_BAND1_CID200") or the CID, power mode and gear
// ("LTE_BAND1_CID200_HPM_HG(16)+G1+g0"); the section is the RAT's "<RAT> RSSI/LNA table".
// An offset is added, in whole 1/32 dB steps, to a 16-bit power table.
inline constexpr double kMaxRxPowerOffsetDb = 1023.96875;
inline constexpr ConfigRow kRxPowerOffset{
    "LTE RSSI/LNA table", "%s_RX_Power_Offset", K::kReal, "dB", -kMaxRxPowerOffsetDb,
    kMaxRxPowerOffsetDb, "0", "a downlink power offset of a 16-bit 1/32 dB table"};

// clang-format on

}  // namespace fhc_rows
}  // namespace QUORCalibrationLibrary
