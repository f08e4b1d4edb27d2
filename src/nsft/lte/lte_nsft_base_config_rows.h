#pragma once
// The configuration rows of the LTE NSFT test base's common settings.
//
// Why the ranges: the timings, step widths and the cell id go to the tester or the phone in one
// byte, the downlink sync times in two; counts go out as 32-bit values. Limits are compared as
// they stand: any finite number. The switches are 0 or 1.

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_base_rows {

using K = ConfigKind;
using lte_nsft_rows::kCommonSection;
inline constexpr char kLteCommon[] = "LTE Common";
inline constexpr double kByte = 255;
inline constexpr double kU16 = 65535;
inline constexpr double kI32 = 2147483647.0;

// clang-format off
inline constexpr ConfigRow kCoexistenceMode{
    kLteCommon, "CO_EXISTANCE_TEST_MODE", K::kInteger, "", 0, kI32, "0",
    "the coexistence test mode (1 adds the SAW path pass)"};
inline constexpr ConfigRow kCellId{
    kCommonSection, "LTE_FHC_PHY_CELL_ID", K::kInteger, "", 0, kByte, "0", "the physical cell id"};
// Some requests carry it as a whole signed 32-bit number of dBm.
inline constexpr ConfigRow kDownlinkSyncPower{
    kCommonSection, "Downlink Sync Power (dBm)", K::kReal, "dBm", -2147483648.0, 2147483647.0,
    "-50.0", "the cell power while the phone synchronises"};
inline constexpr ConfigRow kBerLimit{
    kCommonSection, "BER Limit (%)", K::kReal, "%", -kAnyFinite, kAnyFinite, "5.0",
    "the BER limit of both paths"};
// Their default is the BER limit read before them.
inline constexpr ConfigRow kMainBerLimit{
    kCommonSection, "Main Path BER Limit (%)", K::kReal, "%", -kAnyFinite, kAnyFinite, "5.0",
    "the main path BER limit"};
inline constexpr ConfigRow kDivBerLimit{
    kCommonSection, "Div Path BER Limit (%)", K::kReal, "%", -kAnyFinite, kAnyFinite, "5.0",
    "the diversity path BER limit"};
inline constexpr ConfigRow kRsrqMax{
    kCommonSection, "RSRQ Max (dBm)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "-3.0",
    "the RSRQ upper limit"};
inline constexpr ConfigRow kRsrqMin{
    kCommonSection, "RSRQ Min (dBm)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "-500.0",
    "the RSRQ lower limit"};
inline constexpr ConfigRow kRsrpDelta{
    kCommonSection, "RSRP Delta Range (dBm)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "3.0",
    "the allowed RSRP deviation"};
inline constexpr ConfigRow kRssiDelta{
    kCommonSection, "RSSI Delta Range (dBm)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "5.0",
    "the allowed RSSI deviation"};
inline constexpr ConfigRow kRxMeasurementCount{
    kCommonSection, "RX Measurement Count", K::kInteger, "", 0, kI32, "10",
    "the RX measurements of the mixed RX start"};
inline constexpr ConfigRow kSkipAllCheck{
    kCommonSection, "SKIP_ALL_CHECK", K::kFlag, "", 0, 1, "0", "the skip-every-check switch"};
// No block received is no BER: at least one block is needed.
inline constexpr ConfigRow kBerTestBlocks{
    kCommonSection, "BER Test Blocks", K::kInteger, "", 1, kI32, "250",
    "the blocks of one BER result"};
inline constexpr ConfigRow kSortTestCase{
    kCommonSection, "SORT_TEST_CASE", K::kFlag, "", 0, 1, "1", "the test case sorting switch"};
inline constexpr ConfigRow kBothPath{
    kCommonSection, "Both RX Path Enabled", K::kFlag, "", 0, 1, "1", "the both-path RX test"};
inline constexpr ConfigRow kMainPath{
    kCommonSection, "Single RX Main Path Enabled", K::kFlag, "", 0, 1, "0",
    "the main path RX test"};
inline constexpr ConfigRow kDivPath{
    kCommonSection, "Single RX DIV Path Enabled", K::kFlag, "", 0, 1, "0",
    "the diversity path RX test"};

// ---- the tester's timing, when the user gives it ----
inline constexpr ConfigRow kUseUserInstrumentConfig{
    kCommonSection, "USE_USER_INSTRUMENT_CONFIG", K::kFlag, "", 0, 1, "0",
    "the user instrument timing switch"};
inline constexpr ConfigRow kFddToTddSwitch{
    kCommonSection, "LTE_NSFT_FDD_TO_TDD_SWITCH_TIME", K::kInteger, "", 0, kByte, "2",
    "the FDD to TDD switch time"};
inline constexpr ConfigRow kFddFreqSwitch{
    kCommonSection, "LTE_NSFT_FDD_FREQ_SWITCH_TIME", K::kInteger, "", 0, kByte, "2",
    "the FDD frequency switch time"};
inline constexpr ConfigRow kTddFreqSwitch{
    kCommonSection, "LTE_NSFT_TDD_FREQ_SWITCH_TIME", K::kInteger, "", 0, kByte, "5",
    "the TDD frequency switch time"};
inline constexpr ConfigRow kFddBandSwitch{
    kCommonSection, "LTE_NSFT_FDD_BAND_SWITCH_TIME", K::kInteger, "", 0, kByte, "2",
    "the FDD band switch time"};
inline constexpr ConfigRow kTddBandSwitch{
    kCommonSection, "LTE_NSFT_TDD_BAND_SWITCH_TIME", K::kInteger, "", 0, kByte, "5",
    "the TDD band switch time"};
inline constexpr ConfigRow kFddDownlinkSync{
    kCommonSection, "LTE_NSFT_FDD_DOWNLINK_SYNC_TIME", K::kInteger, "", 0, kU16, "350",
    "the FDD downlink sync time"};
inline constexpr ConfigRow kTddDownlinkSync{
    kCommonSection, "LTE_NSFT_TDD_DOWNLINK_SYNC_TIME", K::kInteger, "", 0, kU16, "350",
    "the TDD downlink sync time"};
inline constexpr ConfigRow kFddStepWidth{
    kCommonSection, "LTE_NSFT_FDD_TX_STEP_WIDTH", K::kInteger, "", 0, kByte, "2",
    "the FDD TX step width"};
inline constexpr ConfigRow kTddStepWidth{
    kCommonSection, "LTE_NSFT_TDD_TX_STEP_WIDTH", K::kInteger, "", 0, kByte, "5",
    "the TDD TX step width"};
// "%s" is the bandwidth ("1.4", "3", ... "20"); the default is the duplex mode's width.
inline constexpr ConfigRow kFddStepWidthOf{
    kCommonSection, "LTE_NSFT_FDD_TX_STEP_WIDTH_%sMB", K::kInteger, "", 0, kByte, "2",
    "the FDD TX step width of a bandwidth"};
inline constexpr ConfigRow kTddStepWidthOf{
    kCommonSection, "LTE_NSFT_TDD_TX_STEP_WIDTH_%sMB", K::kInteger, "", 0, kByte, "5",
    "the TDD TX step width of a bandwidth"};
inline constexpr ConfigRow kListModeSupport{
    kCommonSection, "LTE_NSFT_LIST_MODE_SUPPORT", K::kNonZeroFlag, "", -2147483648.0, kI32, "0",
    "the list mode switch"};
// clang-format on

inline constexpr const ConfigRow* kRows[] = {
    &kCoexistenceMode,
    &kCellId,
    &kDownlinkSyncPower,
    &kBerLimit,
    &kMainBerLimit,
    &kDivBerLimit,
    &kRsrqMax,
    &kRsrqMin,
    &kRsrpDelta,
    &kRssiDelta,
    &kRxMeasurementCount,
    &kSkipAllCheck,
    &kBerTestBlocks,
    &kSortTestCase,
    &kBothPath,
    &kMainPath,
    &kDivPath,
    &kUseUserInstrumentConfig,
    &kFddToTddSwitch,
    &kFddFreqSwitch,
    &kTddFreqSwitch,
    &kFddBandSwitch,
    &kTddBandSwitch,
    &kFddDownlinkSync,
    &kTddDownlinkSync,
    &kFddStepWidth,
    &kTddStepWidth,
    &kFddStepWidthOf,
    &kTddStepWidthOf,
    &kListModeSupport,
};

}  // namespace lte_nsft_base_rows
}  // namespace QUORCalibrationLibrary
