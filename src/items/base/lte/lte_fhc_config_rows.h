#pragma once
// The configuration rows of the LTE fast-hopping driver ("LTE FHC"): the temperature meter
// switch, the physical cell id the phone is given, the switch times a user may give in place
// of the instrument's and the phone's (each sent in a byte), and the temperature log
// ("tweaks").

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kLteFhcSection[] = "LTE FHC";

namespace lte_fhc_rows {

using K = ConfigKind;

inline constexpr double kAnyInteger = 2147483647.0;

// clang-format off

// Only 1 switches them on.
inline constexpr ConfigRow kUseCalibratedTemperatureMeter{
    kLteFhcSection, "LTE_FHC_USE_CALIBRATED_TEMPERATURE_METER", K::kInteger, "", -kAnyInteger - 1,
    kAnyInteger, "0", "the calibrated temperature meter switch"};
inline constexpr ConfigRow kPhyCellId{
    kLteFhcSection, "LTE_FHC_PHY_CELL_ID", K::kInteger, "", 0, 255, "0",
    "the physical cell id of the request"};
// Any value but 0 takes the switch times below.
inline constexpr ConfigRow kUseUserInstrumentConfig{
    kLteFhcSection, "USE_USER_INSTRUMENT_CONFIG", K::kInteger, "", -kAnyInteger - 1, kAnyInteger,
    "0", "the user switch-time switch"};
inline constexpr ConfigRow kFddToTddSwitchTime{
    kLteFhcSection, "LTE_FHC_FDD_TO_TDD_SWITCH_TIME", K::kInteger, "", 0, 255, "2",
    "the FDD to TDD switch time"};
inline constexpr ConfigRow kTddToFddSwitchTime{
    kLteFhcSection, "LTE_FHC_TDD_TO_FDD_SWITCH_TIME", K::kInteger, "", 0, 255, "2",
    "the TDD to FDD switch time"};
inline constexpr ConfigRow kTddTxToRxSwitchTime{
    kLteFhcSection, "LTE_FHC_TDD_TX_TO_RX_SWITCH_TIME", K::kInteger, "", 0, 255, "2",
    "the TDD Tx to Rx switch time"};
inline constexpr ConfigRow kFddTxToRxSwitchTime{
    kLteFhcSection, "LTE_FHC_FDD_TX_TO_RX_SWITCH_TIME", K::kInteger, "", 0, 255, "2",
    "the FDD Tx to Rx switch time"};
inline constexpr ConfigRow kFrequencySwitchTime{
    kLteFhcSection, "LTE_FHC_FREQ_SWITCH_TIME", K::kInteger, "", 0, 255, "2",
    "the frequency switch time"};
inline constexpr ConfigRow kBandSwitchTime{
    kLteFhcSection, "LTE_FHC_BAND_SWITCH_TIME", K::kInteger, "", 0, 255, "2",
    "the band switch time"};
inline constexpr ConfigRow kTxStepWidth{
    kLteFhcSection, "LTE_FHC_TX_STEP_WIDTH", K::kInteger, "", 0, 255, "1",
    "the Tx step width"};
inline constexpr ConfigRow kNccaSeparate{
    kLteFhcSection, "LTE_FHC_NCCA_SEPARATE", K::kInteger, "", 0, 255, "0",
    "the NCCA separation"};
// The route-list CA generation's own settings, taken from the user in place of the
// instrument's.
inline constexpr ConfigRow kCaV2SwitchTime{
    kLteFhcSection, "LTE_FHC_SWITCH_TIME", K::kInteger, "", 0, 255, "2", "the switch time"};
inline constexpr ConfigRow kCaV2TxToRxTime{
    kLteFhcSection, "LTE_FHC_TX_TO_RX_TIME", K::kInteger, "", 0, 255, "2",
    "the Tx to Rx time"};
// The items cut their step lists at these limits taken in 16 bits: a larger one would wrap.
inline constexpr ConfigRow kCaV2TxSupportStep{
    kLteFhcSection, "LTE_FHC_TX_Support_Step", K::kInteger, "", 0, 65535, "1000",
    "the Tx steps of an iteration"};
inline constexpr ConfigRow kCaV2RxSupportStep{
    kLteFhcSection, "LTE_FHC_RX_Support_Step", K::kInteger, "", 0, 65535, "1000",
    "the Rx steps of an iteration"};
inline constexpr ConfigRow kCaV2BandCombine{
    kLteFhcSection, "LTE_FHC_Band_Combine", K::kInteger, "", 0, 255, "1",
    "the band-combine switch"};
inline constexpr ConfigRow kCaV2TxStepWidth{
    kLteFhcSection, "LTE_FHC_Tx_Step_Width", K::kInteger, "", 0, 255, "1",
    "the Tx step width"};
// Only 1 samples the temperature around each round.
inline constexpr ConfigRow kTemperatureLog{
    "tweaks", "LTE Temperature Log", K::kInteger, "", -kAnyInteger - 1, kAnyInteger, "0",
    "the temperature log switch"};

// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kUseCalibratedTemperatureMeter,
                                                &kPhyCellId,
                                                &kUseUserInstrumentConfig,
                                                &kFddToTddSwitchTime,
                                                &kTddToFddSwitchTime,
                                                &kTddTxToRxSwitchTime,
                                                &kFddTxToRxSwitchTime,
                                                &kFrequencySwitchTime,
                                                &kBandSwitchTime,
                                                &kTxStepWidth,
                                                &kNccaSeparate,
                                                &kCaV2SwitchTime,
                                                &kCaV2TxToRxTime,
                                                &kCaV2TxSupportStep,
                                                &kCaV2RxSupportStep,
                                                &kCaV2BandCombine,
                                                &kCaV2TxStepWidth,
                                                &kTemperatureLog};

}  // namespace lte_fhc_rows
}  // namespace QUORCalibrationLibrary
