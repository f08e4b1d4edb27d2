#pragma once
// The configuration rows of the LTE crystal and Rx path-loss items: where each key lives, its
// kind, the values the field it fills can take and its default. Per-band keys carry "%s" for
// the band number; per-mode keys "%s" for the LNA mode.
//
// Why each range exists: a measurement count is kept in 16 bits and counted by a 16-bit loop,
// which ends at 65535; a downlink level from -130 to 0 dBm is what the
// generator sets, and a stronger cell would overdrive the phone's receiver; a value kept in
// 1/32 dB in a signed 16-bit field lies within +-1023 dB, past which it would wrap; 16-bit
// channels, DACs and indexes end at 65535. Switches are flags (only 1 selects) unless marked.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_rows {

using K = ConfigKind;

inline constexpr char kAfcTableSection[] = "LTE AFC table";
inline constexpr char kAfcControlSection[] = "LTE AFC CONTROL";
inline constexpr char kRssiSection[] = "LTE RSSI/LNA table";
inline constexpr char kCrystalControlSection[] = "LTE Crystal AFC control";

inline constexpr double kMaxCount = 65535;  // a count the item keeps in 16 bits
inline constexpr double kMaxU16 = 65535;
inline constexpr double kMaxLossDb = 1023;  // 32 x value fits a signed 16-bit field
// 4096 / slope must fit the 16-bit slope field: slopes below 4096 / 65535 do not.
inline constexpr double kMinSlope = 0.0626;
inline constexpr double kMaxSlope = 4096;

// clang-format off

// ---- LTE AFC ----
// The single tone carries its power in a signed 16-bit field of 1/256 dB: one past it would
// wrap.
inline constexpr ConfigRow kAfcUplinkPower{
    kAfcTableSection, "LTE_AFC_P_UL", K::kReal, "dBm", -128, 32767.0 / 256.0, "24.0",
    "the single tone's power (1/256 dB, 16 bits)"};
inline constexpr ConfigRow kAfcDownlinkFrequency{
    kAfcTableSection, "LTE_AFC_DL_FREQUENCY", K::kInteger, "x 100 kHz", 0, kMaxU16, "8365",
    "the AFC frequency"};
// Its default is the value read for LTE_AFC_DL_FREQUENCY.
inline constexpr ConfigRow kAfcUplinkFrequency{
    kAfcTableSection, "LTE_AFC_UL_FREQUENCY", K::kInteger, "x 100 kHz", 0, kMaxU16, "8365",
    "the single tone's frequency"};
inline constexpr ConfigRow kAfcFrequencyOffset{
    kAfcTableSection, "FREQUENCY_OFFSET", K::kInteger, "", 0, kMaxU16, "0",
    "the instrument's frequency offset"};
inline constexpr ConfigRow kAfcMeasureCount{
    kAfcTableSection, "LTE_AFC_MEASURE_COUNT", K::kInteger, "", 0, kMaxCount, "1",
    "the measurements per AFC DAC point"};
inline constexpr ConfigRow kAfcDac1{
    kAfcTableSection, "LTE_AFC_DAC1", K::kInteger, "", 0, kMaxU16, "3800", "the first AFC DAC"};
inline constexpr ConfigRow kAfcDac2{
    kAfcTableSection, "LTE_AFC_DAC2", K::kInteger, "", 0, kMaxU16, "4500", "the second AFC DAC"};
inline constexpr ConfigRow kMaxInitAfcDac{
    kAfcTableSection, "LTE_MAX_INIT_AFC_DAC", K::kInteger, "", 0, kMaxU16, "7000",
    "the highest initial AFC DAC"};
inline constexpr ConfigRow kMinInitAfcDac{
    kAfcTableSection, "LTE_MIN_INIT_AFC_DAC", K::kInteger, "", 0, kMaxU16, "2000",
    "the lowest initial AFC DAC"};
inline constexpr ConfigRow kMaxAfcSlope{
    kAfcTableSection, "LTE_MAX_AFC_SLOPE", K::kReal, "Hz per step", kMinSlope, kMaxSlope, "8.0",
    "the highest AFC slope"};
inline constexpr ConfigRow kMinAfcSlope{
    kAfcTableSection, "LTE_MIN_AFC_SLOPE", K::kReal, "Hz per step", kMinSlope, kMaxSlope, "1.0",
    "the lowest AFC slope"};
inline constexpr ConfigRow kInitialAfcDac{
    kAfcControlSection, "Init afc", K::kInteger, "", 0, kMaxU16, "4096",
    "the initial AFC DAC"};
inline constexpr ConfigRow kInitialAfcSlope{
    kAfcControlSection, "Slope", K::kReal, "Hz per step", kMinSlope, kMaxSlope, "1.0",
    "the AFC slope"};

// ---- LTE CAP ID: the phone's CAP ID field is 8 bits ----
inline constexpr ConfigRow kMaxCalCapId{
    kCrystalControlSection, "MAX_CAL_CAP_ID", K::kInteger, "", 0, 255, "255",
    "the highest calibrated CAP ID"};
inline constexpr ConfigRow kMinCalCapId{
    kCrystalControlSection, "MIN_CAL_CAP_ID", K::kInteger, "", 0, 255, "0",
    "the lowest calibrated CAP ID"};

// ---- LTE multi-mode AFC: the cload limits, and the setting in the INI and data files ----
inline constexpr char kLpmCalibrationSection[] = "LPM Calibration";
inline constexpr char kMmrfAfcControlSection[] = "MMRF AFC control";
inline constexpr char kDcxoLowPowerSection[] = "DCXO low power mode data";
inline constexpr double kMinI32 = -2147483648.0;
inline constexpr double kMaxI32 = 2147483647.0;
inline constexpr ConfigRow kMinCloadFreq{
    kLpmCalibrationSection, "DCXO_LPM_CLOAD_FREQ_MIN", K::kInteger, "", kMinI32, kMaxI32,
    "20000", "the lowest cload"};
inline constexpr ConfigRow kMaxCloadFreq{
    kLpmCalibrationSection, "DCXO_LPM_CLOAD_FREQ_MAX", K::kInteger, "", kMinI32, kMaxI32,
    "200000", "the highest cload"};
inline constexpr ConfigRow kMmrfInitialValue{
    kMmrfAfcControlSection, "Initial value", K::kInteger, "", 0, kMaxU16, "4096",
    "the initial AFC DAC"};
// 4096 / slope must fit the 32-bit slope word and be at least 1.
inline constexpr ConfigRow kMmrfSlope{
    kMmrfAfcControlSection, "Slope", K::kReal, "Hz per step", 0.000001, 4096, "3.1415926",
    "the AFC slope"};
inline constexpr ConfigRow kMmrfCapId{
    kMmrfAfcControlSection, "cap_id", K::kInteger, "", 0, 255, "128", "the crystal CAP ID"};
inline constexpr ConfigRow kMmrfAac{
    kMmrfAfcControlSection, "aac", K::kInteger, "", 0, kMaxU16, "0", "the AAC value"};
inline constexpr ConfigRow kDcxoCload{
    kDcxoLowPowerSection, "cload", K::kInteger, "", kMinI32, kMaxI32, "0",
    "the low-power-mode cload"};

// ---- LTE Rx path loss: "LTE RSSI/LNA table" ----
inline constexpr ConfigRow kUseCalibratedTemperatureMeter{
    kRssiSection, "LTE_RSSI_USE_CALIBRATED_TEMPERATURE_METER", K::kFlag, "", 0, 1, "0",
    "the calibrated temperature meter switch"};
inline constexpr ConfigRow kTemperatureIndex{
    kRssiSection, "LTE_RSSI_TEMPERATURE_INDEX", K::kInteger, "", 0, 7, "3",
    "the temperature sub-range of the tables"};
inline constexpr ConfigRow kTemperatureOffset{
    kRssiSection, "LTE_RSSI_BAND%s_TEMPERATURE_OFFSET", K::kRealList, "dB", -100, 100,
    "0,0,0,0,0,0,0,0,", "the band's path-loss offset per temperature sub-range"};
inline constexpr char kDefaultMaxLoss[] =
    "3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,"
    "3.000,3.000,3.000,3.000,3.000,3.000";
inline constexpr char kDefaultMinLoss[] =
    "-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,"
    "-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000";
inline constexpr ConfigRow kMaxRxLoss{
    kRssiSection, "BAND%s_MAX_RX_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    kDefaultMaxLoss, "the highest main-path loss per frequency"};
inline constexpr ConfigRow kMinRxLoss{
    kRssiSection, "BAND%s_MIN_RX_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    kDefaultMinLoss, "the lowest main-path loss per frequency"};
// Their default is the main path's text.
inline constexpr ConfigRow kMaxRxdLoss{
    kRssiSection, "BAND%s_MAX_RXD_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    kDefaultMaxLoss, "the highest diversity-path loss per frequency"};
inline constexpr ConfigRow kMinRxdLoss{
    kRssiSection, "BAND%s_MIN_RXD_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    kDefaultMinLoss, "the lowest diversity-path loss per frequency"};
inline constexpr ConfigRow kDownlinkPower[6] = {
    {kRssiSection, "LTE_RSSI_P_DL_MODE0", K::kReal, "dBm", -130, 0, "-90.0",
     "the cell power of LNA mode 0"},
    {kRssiSection, "LTE_RSSI_P_DL_MODE1", K::kReal, "dBm", -130, 0, "-80.0",
     "the cell power of LNA mode 1"},
    {kRssiSection, "LTE_RSSI_P_DL_MODE2", K::kReal, "dBm", -130, 0, "-70.0",
     "the cell power of LNA mode 2"},
    {kRssiSection, "LTE_RSSI_P_DL_MODE3", K::kReal, "dBm", -130, 0, "-60.0",
     "the cell power of LNA mode 3"},
    {kRssiSection, "LTE_RSSI_P_DL_MODE4", K::kReal, "dBm", -130, 0, "-50.0",
     "the cell power of LNA mode 4"},
    {kRssiSection, "LTE_RSSI_P_DL_MODE5", K::kReal, "dBm", -130, 0, "-40.0",
     "the cell power of LNA mode 5"},
};
inline constexpr ConfigRow kExpectedGain[6] = {
    {kRssiSection, "LTE_RX_GAIN_FOR_MODE0", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "55.0",
     "the expected Rx gain of LNA mode 0"},
    {kRssiSection, "LTE_RX_GAIN_FOR_MODE1", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "45.0",
     "the expected Rx gain of LNA mode 1"},
    {kRssiSection, "LTE_RX_GAIN_FOR_MODE2", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "35.0",
     "the expected Rx gain of LNA mode 2"},
    {kRssiSection, "LTE_RX_GAIN_FOR_MODE3", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "25.0",
     "the expected Rx gain of LNA mode 3"},
    {kRssiSection, "LTE_RX_GAIN_FOR_MODE4", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "15.0",
     "the expected Rx gain of LNA mode 4"},
    {kRssiSection, "LTE_RX_GAIN_FOR_MODE5", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "5.0",
     "the expected Rx gain of LNA mode 5"},
};
inline constexpr ConfigRow kModeValid[6] = {
    {kRssiSection, "LTE_RX_MODE0_VALID", K::kNonZeroFlag, "", 0, 1, "1", "the LNA mode 0 switch"},
    {kRssiSection, "LTE_RX_MODE1_VALID", K::kNonZeroFlag, "", 0, 1, "1", "the LNA mode 1 switch"},
    {kRssiSection, "LTE_RX_MODE2_VALID", K::kNonZeroFlag, "", 0, 1, "1", "the LNA mode 2 switch"},
    {kRssiSection, "LTE_RX_MODE3_VALID", K::kNonZeroFlag, "", 0, 1, "1", "the LNA mode 3 switch"},
    {kRssiSection, "LTE_RX_MODE4_VALID", K::kNonZeroFlag, "", 0, 1, "1", "the LNA mode 4 switch"},
    {kRssiSection, "LTE_RX_MODE5_VALID", K::kNonZeroFlag, "", 0, 1, "1", "the LNA mode 5 switch"},
};
inline constexpr ConfigRow kRxFrequencyOffset{
    kRssiSection, "FREQUENCY_OFFSET", K::kInteger, "", 0, kMaxU16, "90",
    "the instrument's frequency offset"};
inline constexpr ConfigRow kSkipLnaModeCheck{
    kRssiSection, "SKIP_LNA_MODE_CHECK", K::kFlag, "", 0, 1, "0",
    "the LNA mode check bypass"};
// The low byte of the integer: 256 is off.
inline constexpr ConfigRow kSkipRxdPathCheck{
    kRssiSection, "SKIP_RXD_PATH_CHECK", K::kLowByte, "", 0, 0, "0",
    "the diversity path bypass"};

// ---- LTE Rx path loss: initial values, sections "LTE BAND%d RX loss" / "... RXD loss" ----
// (the section and, for the tables, the key are given per read)
inline constexpr char kDefaultZeroList[] = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
inline constexpr ConfigRow kDlFrequencyList{
    "", "DL Frequency", K::kIntegerList, "x 100 kHz", 0, kMaxU16, kDefaultZeroList,
    "the band's DL frequencies"};
inline constexpr ConfigRow kPathLossList{
    "", "", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb, kDefaultZeroList,
    "the path loss per frequency"};

// ---- LTE Rx path loss with carrier aggregation: "LTE RSSI/LNA table" ----
inline constexpr ConfigRow kCaDownlinkPower[7] = {
    {kRssiSection, "LTE_CA_RSSI_P_DL_MODE0", K::kReal, "dBm", -130, 0, "-90",
     "the CA cell power of LNA mode 0"},
    {kRssiSection, "LTE_CA_RSSI_P_DL_MODE1", K::kReal, "dBm", -130, 0, "-80",
     "the CA cell power of LNA mode 1"},
    {kRssiSection, "LTE_CA_RSSI_P_DL_MODE2", K::kReal, "dBm", -130, 0, "-70",
     "the CA cell power of LNA mode 2"},
    {kRssiSection, "LTE_CA_RSSI_P_DL_MODE3", K::kReal, "dBm", -130, 0, "-60",
     "the CA cell power of LNA mode 3"},
    {kRssiSection, "LTE_CA_RSSI_P_DL_MODE4", K::kReal, "dBm", -130, 0, "-50",
     "the CA cell power of LNA mode 4"},
    {kRssiSection, "LTE_CA_RSSI_P_DL_MODE5", K::kReal, "dBm", -130, 0, "-40",
     "the CA cell power of LNA mode 5"},
    {kRssiSection, "LTE_CA_RSSI_P_DL_MODE6", K::kReal, "dBm", -130, 0, "-40",
     "the CA cell power of LNA mode B"},
};
inline constexpr ConfigRow kCaExpectedGain[7] = {
    {kRssiSection, "LTE_RX_CA_GAIN_FOR_MODE0", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "55",
     "the expected CA gain of LNA mode 0"},
    {kRssiSection, "LTE_RX_CA_GAIN_FOR_MODE1", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "45",
     "the expected CA gain of LNA mode 1"},
    {kRssiSection, "LTE_RX_CA_GAIN_FOR_MODE2", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "35",
     "the expected CA gain of LNA mode 2"},
    {kRssiSection, "LTE_RX_CA_GAIN_FOR_MODE3", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "25",
     "the expected CA gain of LNA mode 3"},
    {kRssiSection, "LTE_RX_CA_GAIN_FOR_MODE4", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "15",
     "the expected CA gain of LNA mode 4"},
    {kRssiSection, "LTE_RX_CA_GAIN_FOR_MODE5", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "5",
     "the expected CA gain of LNA mode 5"},
    {kRssiSection, "LTE_RX_CA_GAIN_FOR_MODE6", K::kReal, "dB", -kMaxLossDb, kMaxLossDb, "5",
     "the expected CA gain of LNA mode B"},
};
inline constexpr ConfigRow kSkipLnaGainRangeCheck{
    kRssiSection, "SKIP_LNA_GAIN_RANGE_CHECK", K::kInteger, "", 0, 255, "0",
    "the LNA gain range check bypass"};
inline constexpr char kDefaultMaxNccaLoss[] =
    "6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.0000,6.000,6.000,6.000,"
    "6.000,6.000,6.0000,6.000,6.000,6.000,";
inline constexpr char kDefaultMinNccaLoss[] =
    "-6.000,-6.000,-6.000,-6.000,-6.000,-6.000,-6.000,-6.000,-6.000,-6.000,-6.000,-6.0000,-6.000,"
    "-6.000,-6.0000,-6.000,-6.000,-6.0000,-6.000,-6.000,-6.0000,";
inline constexpr ConfigRow kMaxNccaRxLoss{
    kRssiSection, "BAND%s_MAX_NCCA_RX_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    kDefaultMaxNccaLoss, "the highest NCCA main-path loss per frequency"};
inline constexpr ConfigRow kMinNccaRxLoss{
    kRssiSection, "BAND%s_MIN_NCCA_RX_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    kDefaultMinNccaLoss, "the lowest NCCA main-path loss per frequency"};
// Their default is the main path's text.
inline constexpr ConfigRow kMaxNccaRxdLoss{
    kRssiSection, "BAND%s_MAX_NCCA_RXD_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    kDefaultMaxNccaLoss, "the highest NCCA diversity-path loss per frequency"};
inline constexpr ConfigRow kMinNccaRxdLoss{
    kRssiSection, "BAND%s_MIN_NCCA_RXD_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    kDefaultMinNccaLoss, "the lowest NCCA diversity-path loss per frequency"};

// ---- The route-list generation: cell powers and expected gains of modes 0..5 ----
inline constexpr char kDefaultCaV2DownlinkPowers[] = "-25, -35, -40, -45, -50, -55";
inline constexpr char kDefaultCaV2Gains[] = "11.6, 20.6, 23.6, 29.6, 35.6, 41.6";
inline constexpr ConfigRow kCaV2DownlinkPower[4] = {
    {kRssiSection, "LTE_HPM_RX_DL_POWER", K::kRealList, "dBm", -130, 0,
     kDefaultCaV2DownlinkPowers, "the HPM cell power per LNA mode"},
    {kRssiSection, "LTE_LPM_RX_DL_POWER", K::kRealList, "dBm", -130, 0,
     kDefaultCaV2DownlinkPowers, "the LPM cell power per LNA mode"},
    {kRssiSection, "LTE_ELNA_HPM_RX_DL_POWER", K::kRealList, "dBm", -130, 0,
     kDefaultCaV2DownlinkPowers, "the eLNA HPM cell power per LNA mode"},
    {kRssiSection, "LTE_ELNA_LPM_RX_DL_POWER", K::kRealList, "dBm", -130, 0,
     kDefaultCaV2DownlinkPowers, "the eLNA LPM cell power per LNA mode"},
};
inline constexpr ConfigRow kCaV2ExpectedGain[4] = {
    {kRssiSection, "LTE_HPM_RX_GAIN", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
     kDefaultCaV2Gains, "the HPM expected gain per LNA mode"},
    {kRssiSection, "LTE_LPM_RX_GAIN", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
     kDefaultCaV2Gains, "the LPM expected gain per LNA mode"},
    {kRssiSection, "LTE_ELNA_HPM_RX_GAIN", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
     kDefaultCaV2Gains, "the eLNA HPM expected gain per LNA mode"},
    {kRssiSection, "LTE_ELNA_LPM_RX_GAIN", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
     kDefaultCaV2Gains, "the eLNA LPM expected gain per LNA mode"},
};

// ---- CA route initial values (the section is given per read) ----
inline constexpr ConfigRow kCaRoute{
    "", "Route", K::kInteger, "", 0, kMaxU16, "0", "the route of the section"};
inline constexpr ConfigRow kCaTemperatureOffsetList{
    "", "Temperature Offset", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb, "0,0,0,0,0,0,0,0",
    "the route's offset per temperature sub-range"};

// clang-format on

}  // namespace lte_rows
}  // namespace QUORCalibrationLibrary
