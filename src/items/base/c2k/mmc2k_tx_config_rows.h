#pragma once
// The configuration rows of the multi-mode C2K Tx power item: the search, limits, offsets and
// mid channels of "C2K TPC table" (keys per band class and PA mode: the "%s" of "BC%d_..."
// stands for "BC0", "BC0_C2K_TPC_PA_HIGH" and the like), the fast-hopping durations and the
// checked temperature index of "C2K FHC Factory Settings", and the keys of its Tx calibration
// sections ("C2K BC%d TX 1xRTT|EVDO", given with InSection).
//
// Why each range exists: gains and losses are kept in 1/32 dB in the 16 bits the phone's
// integers hold, past which they would wrap; so is the wanted power offset, which the DPD item
// sends in 1/32 dB in a signed 16-bit field (the 1xRTT offset only moves a target the search
// judges in doubles: any finite value). The compensation limits are only compared, and the
// compensations are kept as doubles in the calibration record: any finite value.

#include "foundation/config/config_rows.h"
#include "items/base/c2k/mmc2k_rx_config_rows.h"

namespace QUORCalibrationLibrary {
namespace mmc2k_tx_rows {

using K = ConfigKind;

inline constexpr const char kTpcTableSection[] = "C2K TPC table";
inline constexpr const char kFhcSettingsSection[] = "C2K FHC Factory Settings";

// The wanted power offsets whose 1/32 dB fits a signed 16-bit field.
inline constexpr double kMaxWantedOffset = 32767.0 / 32.0;
inline constexpr double kMinWantedOffset = -32768.0 / 32.0;

// clang-format off
inline constexpr ConfigRow kTolerance{
    kTpcTableSection, "C2K_TPC_DELTA", K::kReal, "dB", 0, 10, "0.5",
    "the distance from the target at which a PA level is done"};
// Without a measurement the search would judge a level by a reading of 0 dBm (refusing 0 mends
// an unmeasured level passing); a level that never converges takes every measurement it is given.
inline constexpr ConfigRow kMaxIterations{
    kTpcTableSection, "C2K_TPC_RECURSIVE_TIMES", K::kInteger, "", 1, kMaxAttemptCount, "10",
    "the measurements per PA level"};
// Per band class "BC%d"; the default is the band class's own (ConfigReader's fallback).
inline constexpr ConfigRow kMidChannel{
    kTpcTableSection, "%s_TPC_UARFCN_UL", K::kInteger, "", 0, 65535, "0",
    "the channel of the PA gain and coupler loss calibration"};
// Per band class and PA mode: "BC0_C2K_TPC_PA_HIGH" and the like.
inline constexpr ConfigRow kPaGainMax{
    kTpcTableSection, "%s_GAIN_MAX", K::kInteger, "1/32 dB", 0, 32767, "1280",
    "the highest PA gain"};
inline constexpr ConfigRow kPaGainMin{
    kTpcTableSection, "%s_GAIN_MIN", K::kInteger, "1/32 dB", 0, 32767, "50",
    "the lowest PA gain"};
inline constexpr ConfigRow kCouplerLossMax{
    kTpcTableSection, "%s_C2K_TPC_POWER_DETECTOR_GAIN_MAX", K::kInteger, "1/32 dB", -32768, 32767,
    "200", "the highest coupler loss"};
inline constexpr ConfigRow kCouplerLossMin{
    kTpcTableSection, "%s_C2K_TPC_POWER_DETECTOR_GAIN_MIN", K::kInteger, "1/32 dB", -32768, 32767,
    "20", "the lowest coupler loss"};
inline constexpr ConfigRow kPaCompensationMax{
    kTpcTableSection, "%s_C2K_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX", K::kReal, "dB", -kAnyFinite, kAnyFinite,
    "1.5", "the highest PA sub-band compensation"};
inline constexpr ConfigRow kPaCompensationMin{
    kTpcTableSection, "%s_C2K_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN", K::kReal, "dB", -kAnyFinite, kAnyFinite,
    "-1.5", "the lowest PA sub-band compensation"};
inline constexpr ConfigRow kDetectorCompensationMax{
    kTpcTableSection, "%s_C2K_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "1.5", "the highest power-detector sub-band compensation"};
inline constexpr ConfigRow kDetectorCompensationMin{
    kTpcTableSection, "%s_C2K_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MIN", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "-1.5", "the lowest power-detector sub-band compensation"};
inline constexpr ConfigRow kWantedOffset{
    kTpcTableSection, "%s_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.0",
    "the wanted power offset"};
// The DPD calibration sends the offset in 1/32 dB in a signed 16-bit field: an offset that
// does not fit is refused before it is converted.
inline constexpr ConfigRow kDpdWantedOffset{
    kTpcTableSection, "%s_TPC_WANTED_P_OFFSET", K::kReal, "dB", kMinWantedOffset, kMaxWantedOffset,
    "0.0", "the wanted power offset"};
// Read only when present; else the EVDO offset above serves 1xRTT too.
inline constexpr ConfigRow kWantedOffset1xRtt{
    kTpcTableSection, "%s_TPC_WANTED_P_OFFSET_1XRTT", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.0",
    "the wanted power offset of 1xRTT"};

// ---- "C2K FHC Factory Settings", per instrument type name ----
// The plan holds durations in 16-bit microseconds.
inline constexpr ConfigRow kRxReadyDuration{
    kFhcSettingsSection, "RX_READY_DURATION_FOR_%s(us)", K::kInteger, "us", 0, 65535, "5200",
    "the Rx ready duration"};
inline constexpr ConfigRow kStepDuration{
    kFhcSettingsSection, "STEP_DURATION_FOR_%s(ms)", K::kReal, "ms", 0, 65.535, "10.0",
    "the step duration"};
inline constexpr ConfigRow kRetuneDuration{
    kFhcSettingsSection, "RETUNE_DURATION_FOR_%s(ms)", K::kReal, "ms", 0, 65.535, "10.0",
    "the retune duration"};
// The fast-hopping item's own: the durations from the CFG instead of the instrument's, and then
// whether band plans may share a sweep.
inline constexpr ConfigRow kUseUserInstrumentConfig{
    kFhcSettingsSection, "USE_USER_INSTRUMENT_CONFIG", K::kNonZeroFlag, "", 0, 1, "0",
    "the fast-hopping durations from this file"};
inline constexpr ConfigRow kMultipleBand{
    kFhcSettingsSection, "MULTIPLE_BAND", K::kNonZeroFlag, "", 0, 1, "0",
    "several band plans in one sweep"};
// The record holds eight temperature indexes.
inline constexpr ConfigRow kTxTemperatureIndex{
    kFhcSettingsSection, "C2K_TX_TEMPERATURE_INDEX", K::kInteger, "", 0, 7, "4",
    "the temperature index of the check"};

// ---- Tx calibration sections ----
inline constexpr ConfigRow kStartEnd{
    "", "%s", K::kInteger, "", -128, 127, "0", "a start or end value (8 bits)"};
// Mends a count past the tables' eight PA oct levels, which the sub-band loops would run past.
inline constexpr ConfigRow kSections{
    "", "PA OCTLEVEL Sections", K::kInteger, "", 0, 8, "8", "the PA oct level count"};
inline constexpr ConfigRow kPaModes{
    "", "PA OCTLEVEL PMU Level PA Mode", K::kText, "", 0, 0, "H,H,H,H,H,H,H,H",
    "the PA modes of the PA oct levels"};
// The record keeps a reference power in signed 8 bits: a value past them would be truncated.
inline constexpr ConfigRow kPrf{
    "", "PA OCTLEVEL PMU Level Prf", K::kIntegerList, "dBm", -128, 127, "0,0,0,0,0,0,0,0",
    "the reference powers of the PA oct levels"};
// In 1/32 dB the gain is a signed 16-bit value.
inline constexpr ConfigRow kPaGain{
    "", "PA OCTLEVEL PMU Level PA Gain", K::kRealList, "dB", -1024, 1023, "0,0,0,0,0,0,0,0",
    "the PA gains of the PA oct levels"};
inline constexpr ConfigRow kVm0{
    "", "PA OCTLEVEL PMU Level Vm0", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0",
    "the Vm0 pins of the PA oct levels"};
inline constexpr ConfigRow kVm1{
    "", "PA OCTLEVEL PMU Level Vm1", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0",
    "the Vm1 pins of the PA oct levels"};
inline constexpr ConfigRow kDc2Dc{
    "", "PA OCTLEVEL PMU Level Dc2Dc", K::kIntegerList, "", 0, 65535,
    "3400,2600,2200,1900,1500,1400,1300,600", "the DC2DC levels of the PA oct levels"};
inline constexpr ConfigRow kDc2DcHigh{
    "", "PA OCTLEVEL PMU Level Dc2Dc HT", K::kIntegerList, "", 0, 65535,
    "3400,2600,2200,1900,1500,1400,1300,600", "the high temperature DC2DC levels"};
inline constexpr ConfigRow kDc2DcLow{
    "", "PA OCTLEVEL PMU Level Dc2Dc LT", K::kIntegerList, "", 0, 65535,
    "3400,2600,2200,1900,1500,1400,1300,600", "the low temperature DC2DC levels"};
inline constexpr ConfigRow kPhaseCompensation{
    "", "PA OCTLEVEL PA Phase Compensation", K::kIntegerList, "", -32768, 32767, "0,0,0",
    "the PA phase compensations"};
inline constexpr ConfigRow kCouplerLoss{
    "", "Coupler loss", K::kRealList, "dB", -1023, 1023, "0,0,0",
    "the coupler losses of the PA modes"};
inline constexpr ConfigRow kPaCompensation{
    "", "Tx compensation pa gain pa level %s", K::kRealList, "dB",
    -mmc2k_rx_rows::kMaxCompensationDb, mmc2k_rx_rows::kMaxCompensationDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the PA gain compensations of the sub-bands"};
inline constexpr ConfigRow kDetectorCompensation{
    "", "Tx compensation power detector pa %s", K::kRealList, "dB",
    -mmc2k_rx_rows::kMaxCompensationDb, mmc2k_rx_rows::kMaxCompensationDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the power-detector compensations of the sub-bands"};
// clang-format on

// The default mid channel of each band class (the fallback of kMidChannel).
inline constexpr uint16_t kMidChannelDefaults[16] = {400, 600, 79,  76,  325, 210, 525, 70,
                                                     25,  25,  500, 160, 139, 525, 525, 300};

// The sub-band channels and temperatures: the rows of the Rx sections.
inline constexpr const ConfigRow& kSubbandChannels = mmc2k_rx_rows::kSubbandChannels;
inline constexpr const ConfigRow& kTemperatures = mmc2k_rx_rows::kTemperatures;

}  // namespace mmc2k_tx_rows
}  // namespace QUORCalibrationLibrary
