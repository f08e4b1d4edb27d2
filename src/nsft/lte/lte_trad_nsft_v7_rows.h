#pragma once
// The configuration rows the LTE traditional NSFT V7 test adds to "LTE NSFT Common Settings".
// The downlink powers are compared and sent as floats, so any finite value reads; the phone's
// SFFT ranges decide which it accepts.

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v7_rows {

using K = ConfigKind;
constexpr const char* kSection = lte_nsft_rows::kCommonSection;

// clang-format off
inline constexpr ConfigRow kDisableRxPortBroadcast{
    kSection, "Disable RX Port Broadcast", K::kFlag, "", 0, 1, "0",
    "the Rx port broadcast switch (1 off)"};
inline constexpr ConfigRow kEnableRxDesenseTest{
    kSection, "Enable Rx Desense Test", K::kFlag, "", 0, 1, "0", "the pseudo-TRX switch"};
inline constexpr ConfigRow kKeepDutLastErrorStatus{
    kSection, "Keep DUT Last Error Status", K::kFlag, "", 0, 1, "0",
    "whether the phone keeps its test mode after the test"};
inline constexpr ConfigRow kEnableSensitivityDump{
    kSection, "Enable Sensitivity Dump", K::kFlag, "", 0, 1, "0", "the sensitivity dump switch"};
inline constexpr ConfigRow kEnableSyncFreeTx{
    kSection, "Enable SyncFree Tx", K::kFlag, "", 0, 1, "0", "the sync-free Tx switch"};
inline constexpr ConfigRow kSyncFreeDlOffThreshold{
    kSection, "Sync Free DL Turn off Power Threshold(dBm)", K::kReal, "dBm", -kAnyFinite,
    kAnyFinite, "-20.0", "the sync-free downlink's turn-off level"};
inline constexpr ConfigRow kSfftTxDlSyncPower{
    kSection, "SFFT TX Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite,
    "-76.0", "the sync-free Tx downlink level"};
inline constexpr ConfigRow kSfftRxDlSensitivityPower{
    kSection, "SFFT RX Downlink Sensitivity Power (dBm)", K::kReal, "dBm", -kAnyFinite,
    kAnyFinite, "-86.0", "the sync-free Rx sensitivity downlink level"};
// clang-format on

// Only their presence counts; the second wins.
constexpr const char* kForceRxUpdateOn = "Force turn on RxUpdt";
constexpr const char* kForceRxUpdateOff = "Force turn off RxUpdt";

inline constexpr const ConfigRow* kRows[] = {&kDisableRxPortBroadcast, &kEnableRxDesenseTest,
                                             &kKeepDutLastErrorStatus, &kEnableSensitivityDump,
                                             &kEnableSyncFreeTx,       &kSyncFreeDlOffThreshold,
                                             &kSfftTxDlSyncPower,      &kSfftRxDlSensitivityPower};

}  // namespace lte_trad_nsft_v7_rows
}  // namespace QUORCalibrationLibrary
