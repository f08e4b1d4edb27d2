#pragma once
// The keys the NR FR2 step-mode test reads itself; the rest of its configuration is the
// delegator's (nr_fr2_config_rows.h).

#include "foundation/config/config_rows.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_fr2_v8_rows {

using K = ConfigKind;

// clang-format off

inline constexpr ConfigRow kDisableTxCarrierSearch{
    nr_fr2_rows::kCommonSection, "Disable TX test carrier search", K::kFlag, "", 0, 0, "0",
    "the phone's carrier search before a PUSCH is left out"};
inline constexpr ConfigRow kFrequencyBasedOtaLoss{
    "DUT1 OTA Loss Mapping Table", "Frequency_Based_OTA_Loss_Switch", K::kFlag, "", 0, 0, "0",
    "the instrument follows the frequency with its OTA loss, so an unchanged target is not "
    "configured again"};

// clang-format on

}  // namespace nr_fr2_v8_rows
}  // namespace QUORCalibrationLibrary
