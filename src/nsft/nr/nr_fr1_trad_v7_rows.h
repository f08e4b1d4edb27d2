#pragma once
// The configuration rows the NR FR1 traditional test reads itself, in "NR NSFT Common
// Settings" (the delegator reads the shared keys and the cases). A power is compared with the
// phone's range or handed to the instrument as a float, so it reads as any finite number; the
// switches are plain flags.

#include "foundation/config/config_rows.h"
#include "nsft/nr/nr_nsft_delegator_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_fr1_trad_v7_rows {

using K = ConfigKind;
using nr_nsft_delegator_rows::kCommonSection;

// clang-format off
inline constexpr ConfigRow kSyncFreeTx{
    kCommonSection, "Enable SyncFree Tx", K::kFlag, "", 0, 1, "0", "the sync-free Tx test"};
inline constexpr ConfigRow kSyncFreeRx{
    kCommonSection, "Enable SyncFree Rx", K::kFlag, "", 0, 1, "0", "the sync-free Rx test"};
inline constexpr ConfigRow kSensitivityDump{
    kCommonSection, "Enable Sensitivity Dump", K::kFlag, "", 0, 1, "0",
    "the sensitivity dump of the phone"};
inline constexpr ConfigRow kDesenseTest{
    kCommonSection, "Enable Rx Desense Test", K::kFlag, "", 0, 1, "0", "the de-sense Rx test"};
inline constexpr ConfigRow kKeepLastError{
    kCommonSection, "Keep DUT Last Error Status", K::kFlag, "", 0, 1, "0",
    "leaving the phone in test mode after the test"};
inline constexpr ConfigRow kUpdateRxConfig{
    kCommonSection, "Enable Update Rx Config", K::kFlag, "", 0, 1, "0",
    "the Rx configuration update instead of a new sync"};
inline constexpr ConfigRow kSyncFreeDlOffThreshold{
    kCommonSection, "Sync Free DL Turn off Power Threshold(dBm)", K::kReal, "dBm", -kAnyFinite,
    kAnyFinite, "-20.0", "the power above which the sync-free downlink is turned off"};
inline constexpr ConfigRow kSfftRxSensitivityPower{
    kCommonSection, "SFFT RX Downlink Sensitivity Power (dBm)", K::kReal, "dBm", -kAnyFinite,
    kAnyFinite, "0", "the sync-free Rx downlink sensitivity power"};
// clang-format on

}  // namespace nr_fr1_trad_v7_rows
}  // namespace QUORCalibrationLibrary
