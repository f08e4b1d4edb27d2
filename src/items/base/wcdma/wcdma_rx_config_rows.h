#pragma once
// The configuration rows of the WCDMA Rx path-loss items: the CFG keys of "WCDMA RSSI/LNA
// table" and "WCDMA RSSI/LNA table with eLNA", and the initial-value keys of the per-band
// path-loss sections of the INI file ("WCDMA BAND<n> RX loss", "WCDMA BAND<n> RXD loss"),
// whose section the read gives (InSection).
//
// Ranges: downlink powers and expected gains what their 16-bit quarter-dB gain word holds, the
// gain-step gains what the plan's whole-dB byte holds, channel levels any number (the
// instrument takes them as doubles), path losses and temperature offsets what a signed
// quarter-dB byte holds (-32 to 31.75 dB), UARFCNs 16 bits, the temperature row 0 to 7.

#include <cstddef>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kWcdmaRssiLnaSection[] = "WCDMA RSSI/LNA table";
inline constexpr const char kWcdmaRssiElnaSection[] = "WCDMA RSSI/LNA table with eLNA";

namespace wcdma_rx_rows {

using K = ConfigKind;

// clang-format off

// A cell power P goes to the phone as the 16-bit gain word trunc(4 (-15 - P)): the refusal
// mends a word silently wrapped past it.
inline constexpr double kMinDownlinkDbm = -8206.75;
inline constexpr double kMaxDownlinkDbm = 8177;
// An expected gain G goes to the phone as the 16-bit quarter-dB word trunc(4 G), a gain-step
// gain also as the plan's whole-dB byte trunc(G): the refusals mend a word or byte silently
// wrapped past them.
inline constexpr double kMinGainDb = -8192;
inline constexpr double kMaxGainDb = 8191.75;
inline constexpr double kMinStepGainDb = -128.75;
inline constexpr double kMaxStepGainDb = 127.75;
inline constexpr double kMinLossDb = -32;      // -128 quarter dB
inline constexpr double kMaxLossDb = 31.75;    // 127 quarter dB
inline constexpr size_t kLnaModes = 4;         // high, middle, low, low power

#define WCDMA_PDL_ROW(section, key, def, what) \
    ConfigRow{section, key, K::kReal, "dBm", kMinDownlinkDbm, kMaxDownlinkDbm, def, what}
#define WCDMA_GAIN_ROW(section, key, def, what) \
    ConfigRow{section, key, K::kReal, "dB", kMinGainDb, kMaxGainDb, def, what}
#define WCDMA_BYTE_GAIN_ROW(section, key, def, what) \
    ConfigRow{section, key, K::kReal, "dB", kMinStepGainDb, kMaxStepGainDb, def, what}
#define WCDMA_LEVEL_ROW(key, def, what) \
    ConfigRow{kWcdmaRssiLnaSection, key, K::kReal, "dB", -kAnyFinite, kAnyFinite, def, what}

// ---- "WCDMA RSSI/LNA table" ----
inline constexpr ConfigRow kGainTableChange{
    kWcdmaRssiLnaSection, "WCDMA_RSSI_GAIN_TABLE_CHANGE_FOR_CAL_MODE", K::kInteger, "", 0, 255, "1",
    "the switch of the calibration gain table"};
// The cell powers of the calibration gain table per LNA mode; the low-power mode's default is
// the middle mode's value.
inline constexpr ConfigRow kTempGainTablePdl[kLnaModes] = {
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_HIGH_MODE", "-70.0",
                  "the cell power of the high LNA mode"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_MID_MODE", "-50.0",
                  "the cell power of the middle LNA mode"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_LOW_MODE", "-30.0",
                  "the cell power of the low LNA mode"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_LOW_POWER_MODE", "-50.0",
                  "the cell power of the low-power LNA mode"),
};
inline constexpr ConfigRow kRssiPdl =
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_RSSI_P_DL", "-90.0", "the default high-mode cell power");
// The LNA cell powers; the high mode's default is WCDMA_RSSI_P_DL, the low-power mode's the
// middle mode's value.
inline constexpr ConfigRow kLnaPdl[kLnaModes] = {
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_LNA_HIGH_MODE_P_DL", "-90.0",
                  "the cell power of the high LNA mode"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_LNA_MID_MODE_P_DL", "-60.0",
                  "the cell power of the middle LNA mode"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_LNA_LOW_MODE_P_DL", "-30.0",
                  "the cell power of the low LNA mode"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_LNA_LPM_MODE_P_DL", "-60.0",
                  "the cell power of the low-power LNA mode"),
};
inline constexpr ConfigRow kCpichPdl = WCDMA_LEVEL_ROW("WCDMA_RSSI_CPICH_P_DL", "-10.0", "the CPICH level");
inline constexpr ConfigRow kPccpchPdl = WCDMA_LEVEL_ROW("WCDMA_RSSI_PCCPCH_P_DL", "-12.0", "the P-CCPCH level");
inline constexpr ConfigRow kPichPdl = WCDMA_LEVEL_ROW("WCDMA_RSSI_PICH_P_DL", "-15.0", "the PICH level");
inline constexpr ConfigRow kDpchPdl = WCDMA_LEVEL_ROW("WCDMA_RSSI_DPCH_P_DL", "-15.0", "the DPCH level");
inline constexpr ConfigRow kTemperatureIndex{
    kWcdmaRssiLnaSection, "WCDMA_RSSI_TEMPERATURE_INDEX", K::kInteger, "", 0, 7, "3",
    "the temperature row of the path-loss table"};
// Per band number: the offsets (dB) that derive the other temperature rows from the one
// calibrated.
inline constexpr ConfigRow kTemperatureOffset{
    kWcdmaRssiLnaSection, "WCDMA_RSSI_BAND%s_TEMPERATURE_OFFSET", K::kRealList, "dB", kMinLossDb,
    kMaxLossDb, "0,0,0,0,0,0,0,0,", "a temperature offset of the band"};
// The expected Rx gains per LNA mode: the diversity keys first, then the Rx keys with them as
// defaults (the low-power mode has no Rx key).
inline constexpr ConfigRow kRxdGain[kLnaModes] = {
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_RXD_GAIN_FOR_HIGH_MODE", "35.0", "the high-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_RXD_GAIN_FOR_MID_MODE", "15.0", "the middle-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_RXD_GAIN_FOR_LOW_MODE", "-5.0", "the low-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_RXD_GAIN_FOR_LOW_POWER_MODE", "15.0",
                   "the low-power-mode Rx gain"),
};
inline constexpr ConfigRow kRxGain[3] = {
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_RX_GAIN_FOR_HIGH_MODE", "35.0", "the high-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_RX_GAIN_FOR_MIDDLE_MODE", "15.0", "the middle-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_RX_GAIN_FOR_LOW_MODE", "-5.0", "the low-mode Rx gain"),
};

// ---- "WCDMA RSSI/LNA table with eLNA" ----
inline constexpr ConfigRow kElnaPdl[kLnaModes] = {
    WCDMA_PDL_ROW(kWcdmaRssiElnaSection, "WCDMA_LNA_HIGH_MODE_P_DL", "-72.0", "the eLNA high-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiElnaSection, "WCDMA_LNA_MID_MODE_P_DL", "-54.0", "the eLNA middle-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiElnaSection, "WCDMA_LNA_LOW_MODE_P_DL", "-36.0", "the eLNA low-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiElnaSection, "WCDMA_LNA_LPM_MODE_P_DL", "-54.0",
                  "the eLNA low-power-mode cell power"),
};
inline constexpr ConfigRow kElnaRxdGain[kLnaModes] = {
    WCDMA_GAIN_ROW(kWcdmaRssiElnaSection, "WCDMA_RXD_GAIN_FOR_HIGH_MODE", "39.0", "the eLNA high-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiElnaSection, "WCDMA_RXD_GAIN_FOR_MID_MODE", "21.0", "the eLNA middle-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiElnaSection, "WCDMA_RXD_GAIN_FOR_LOW_MODE", "9.0", "the eLNA low-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiElnaSection, "WCDMA_RXD_GAIN_FOR_LOW_POWER_MODE", "21.0",
                   "the eLNA low-power-mode Rx gain"),
};
inline constexpr ConfigRow kElnaRxGain[3] = {
    WCDMA_GAIN_ROW(kWcdmaRssiElnaSection, "WCDMA_RX_GAIN_FOR_HIGH_MODE", "39.0", "the eLNA high-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiElnaSection, "WCDMA_RX_GAIN_FOR_MIDDLE_MODE", "21.0", "the eLNA middle-mode Rx gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiElnaSection, "WCDMA_RX_GAIN_FOR_LOW_MODE", "9.0", "the eLNA low-mode Rx gain"),
};

// ---- The eLNA item's keys of "WCDMA RSSI/LNA table" ----
inline constexpr ConfigRow kElnaItemPdl[kLnaModes] = {
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_H_DL_POWER", "-72.0", "the high-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_M_DL_POWER", "-54.0", "the middle-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_L_DL_POWER", "-36.0", "the low-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_LPM_M_DL_POWER", "-54.0", "the low-power-mode cell power"),
};
inline constexpr ConfigRow kElnaItemElnaPdl[kLnaModes] = {
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_H_DL_POWER_ELNA", "-72.0", "the eLNA high-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_M_DL_POWER_ELNA", "-54.0", "the eLNA middle-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_L_DL_POWER_ELNA", "-36.0", "the eLNA low-mode cell power"),
    WCDMA_PDL_ROW(kWcdmaRssiLnaSection, "WCDMA_LPM_M_DL_POWER_ELNA", "-54.0",
                  "the eLNA low-power-mode cell power"),
};
inline constexpr ConfigRow kElnaItemGainTableChange =
    ConfigRow{kWcdmaRssiLnaSection, "WCDMA_RSSI_GAIN_TABLE_CHANGE_FOR_CAL_MODE", K::kInteger, "", 0, 255, "0",
              "the switch of the calibration gain table"};
// Per eLNA arrangement ("%s": "", "_ELNA2", "_ELNA3", "_ELNA4") the expected gain of each LNA
// mode on the primary and on the diversity path.
inline constexpr ConfigRow kPrxGain[kLnaModes] = {
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_H_PRX_GAIN%s", "39.0", "the primary high-mode gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_M_PRX_GAIN%s", "21.0", "the primary middle-mode gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_L_PRX_GAIN%s", "9.0", "the primary low-mode gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_LPM_M_PRX_GAIN%s", "21.0", "the primary low-power-mode gain"),
};
inline constexpr ConfigRow kDrxGain[kLnaModes] = {
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_H_DRX_GAIN%s", "39.0", "the diversity high-mode gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_M_DRX_GAIN%s", "21.0", "the diversity middle-mode gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_HPM_L_DRX_GAIN%s", "9.0", "the diversity low-mode gain"),
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, "WCDMA_LPM_M_DRX_GAIN%s", "21.0", "the diversity low-power-mode gain"),
};

// ---- The gain-step (V2) items' keys of "WCDMA RSSI/LNA table" ("%s": the gain step 1 to 6,
// the low power mode's 4 to 6); their defaults are the plain item's values ----
inline constexpr ConfigRow kV2HpmPdl = WCDMA_PDL_ROW(
    kWcdmaRssiLnaSection, "WCDMA_LNA_HPM%s_P_DL", "-90.0", "the cell power of a high-power-mode gain step");
inline constexpr ConfigRow kV2LpmPdl = WCDMA_PDL_ROW(
    kWcdmaRssiLnaSection, "WCDMA_LNA_LPM%s_P_DL", "-60.0", "the cell power of a low-power-mode gain step");
inline constexpr ConfigRow kV2HpmGain = WCDMA_BYTE_GAIN_ROW(
    kWcdmaRssiLnaSection, "WCDMA_RX_GAIN_FOR_HPM%s", "35.0", "the Rx gain of a high-power-mode gain step");
inline constexpr ConfigRow kV2LpmGain = WCDMA_BYTE_GAIN_ROW(
    kWcdmaRssiLnaSection, "WCDMA_RX_GAIN_FOR_LPM%s", "15.0", "the Rx gain of a low-power-mode gain step");

// ---- The eLNA gain-step (eLNA V2) item's keys of "WCDMA RSSI/LNA table": the cell powers
// per step ("%s": the step 1 to 6, the low power mode's 4 to 6), without and with an eLNA on
// the band; the expected gains per step and path ("%s": the eLNA arrangement's suffix "",
// "_ELNA2", "_ELNA3", "_ELNA4"), whose defaults differ by arrangement ----
inline constexpr ConfigRow kElnaV2HpmPdl = WCDMA_PDL_ROW(
    kWcdmaRssiLnaSection, "WCDMA_HPM%s_DL_POWER", "-30.0", "the cell power of a high-power-mode gain step");
inline constexpr ConfigRow kElnaV2HpmPdlElna = WCDMA_PDL_ROW(
    kWcdmaRssiLnaSection, "WCDMA_HPM%s_DL_POWER_ELNA", "-32.0",
    "the eLNA cell power of a high-power-mode gain step");
inline constexpr ConfigRow kElnaV2LpmPdl = WCDMA_PDL_ROW(
    kWcdmaRssiLnaSection, "WCDMA_LPM%s_DL_POWER", "-54.0", "the cell power of a low-power-mode gain step");
inline constexpr ConfigRow kElnaV2LpmPdlElna = WCDMA_PDL_ROW(
    kWcdmaRssiLnaSection, "WCDMA_LPM%s_DL_POWER_ELNA", "-54.0",
    "the eLNA cell power of a low-power-mode gain step");
#define WCDMA_STEP_GAIN_ROW(key, def) \
    WCDMA_GAIN_ROW(kWcdmaRssiLnaSection, key, def, "the Rx gain of a gain step on a path")
inline constexpr ConfigRow kElnaV2HpmPrxGain[6] = {
    WCDMA_STEP_GAIN_ROW("WCDMA_HPM1_PRX_GAIN%s", "9.0"), WCDMA_STEP_GAIN_ROW("WCDMA_HPM2_PRX_GAIN%s", "15.0"),
    WCDMA_STEP_GAIN_ROW("WCDMA_HPM3_PRX_GAIN%s", "21.0"), WCDMA_STEP_GAIN_ROW("WCDMA_HPM4_PRX_GAIN%s", "30.0"),
    WCDMA_STEP_GAIN_ROW("WCDMA_HPM5_PRX_GAIN%s", "39.0"), WCDMA_STEP_GAIN_ROW("WCDMA_HPM6_PRX_GAIN%s", "51.0"),
};
inline constexpr ConfigRow kElnaV2HpmDrxGain[6] = {
    WCDMA_STEP_GAIN_ROW("WCDMA_HPM1_DRX_GAIN%s", "9.0"), WCDMA_STEP_GAIN_ROW("WCDMA_HPM2_DRX_GAIN%s", "15.0"),
    WCDMA_STEP_GAIN_ROW("WCDMA_HPM3_DRX_GAIN%s", "21.0"), WCDMA_STEP_GAIN_ROW("WCDMA_HPM4_DRX_GAIN%s", "30.0"),
    WCDMA_STEP_GAIN_ROW("WCDMA_HPM5_DRX_GAIN%s", "39.0"), WCDMA_STEP_GAIN_ROW("WCDMA_HPM6_DRX_GAIN%s", "51.0"),
};
// Steps 4 to 6.
inline constexpr ConfigRow kElnaV2LpmPrxGain[3] = {
    WCDMA_STEP_GAIN_ROW("WCDMA_LPM4_PRX_GAIN%s", "34.0"), WCDMA_STEP_GAIN_ROW("WCDMA_LPM5_PRX_GAIN%s", "40.0"),
    WCDMA_STEP_GAIN_ROW("WCDMA_LPM6_PRX_GAIN%s", "46.0"),
};
inline constexpr ConfigRow kElnaV2LpmDrxGain[3] = {
    WCDMA_STEP_GAIN_ROW("WCDMA_LPM4_DRX_GAIN%s", "34.0"), WCDMA_STEP_GAIN_ROW("WCDMA_LPM5_DRX_GAIN%s", "40.0"),
    WCDMA_STEP_GAIN_ROW("WCDMA_LPM6_DRX_GAIN%s", "46.0"),
};
#undef WCDMA_STEP_GAIN_ROW

inline constexpr ConfigRow kCsvLog{
    "WCDMA Common", "ENABLE_CSV_LOG", K::kFlag, "", 0, 1, "0", "the CSV report switch"};

// ---- Initial values: the band's path-loss section, given by the read ----
inline constexpr ConfigRow kInitTemperatureOffset{
    "", "Temperature Offset", K::kRealList, "dB", kMinLossDb, kMaxLossDb, "0,0,0,0,0,0,0,0",
    "a temperature offset"};
inline constexpr ConfigRow kInitMaxUarfcn{
    "", "Max UARFCN", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,",
    "the UARFCN of a calibration channel"};
// The old structure's row keys ("%s": the temperature row 0 to 7).
inline constexpr ConfigRow kInitRowMaxUarfcn{
    "", "Temperature %s Max UARFCN", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,",
    "the UARFCN of a calibration channel"};
inline constexpr ConfigRow kInitRowLoss[3] = {
    {"", "Temperature %s RX loss high mode", K::kRealList, "dB", kMinLossDb, kMaxLossDb,
     "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "a high-mode path loss"},
    {"", "Temperature %s RX loss mid mode", K::kRealList, "dB", kMinLossDb, kMaxLossDb,
     "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "a middle-mode path loss"},
    {"", "Temperature %s RX loss low mode", K::kRealList, "dB", kMinLossDb, kMaxLossDb,
     "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "a low-mode path loss"},
};

// The gain-step table's losses per step ("%s": the step 1 to 6).
inline constexpr ConfigRow kInitV2HpmLoss{
    "", "RX loss HPM G%s", K::kRealList, "dB", kMinLossDb, kMaxLossDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a high-power-mode path loss"};
inline constexpr ConfigRow kInitV2LpmLoss{
    "", "RX loss LPM G%s", K::kRealList, "dB", kMinLossDb, kMaxLossDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a low-power-mode path loss"};

#undef WCDMA_PDL_ROW
#undef WCDMA_GAIN_ROW
#undef WCDMA_BYTE_GAIN_ROW
#undef WCDMA_LEVEL_ROW

inline constexpr const ConfigRow* kAllRows[] = {
    &kGainTableChange, &kTempGainTablePdl[0], &kTempGainTablePdl[1], &kTempGainTablePdl[2],
    &kTempGainTablePdl[3], &kRssiPdl, &kLnaPdl[0], &kLnaPdl[1], &kLnaPdl[2], &kLnaPdl[3],
    &kCpichPdl, &kPccpchPdl, &kPichPdl, &kDpchPdl, &kTemperatureIndex, &kTemperatureOffset,
    &kRxdGain[0], &kRxdGain[1], &kRxdGain[2], &kRxdGain[3], &kRxGain[0], &kRxGain[1], &kRxGain[2],
    &kElnaPdl[0], &kElnaPdl[1], &kElnaPdl[2], &kElnaPdl[3], &kElnaRxdGain[0], &kElnaRxdGain[1],
    &kElnaRxdGain[2], &kElnaRxdGain[3], &kElnaRxGain[0], &kElnaRxGain[1], &kElnaRxGain[2],
    &kElnaItemPdl[0], &kElnaItemPdl[1], &kElnaItemPdl[2], &kElnaItemPdl[3], &kElnaItemElnaPdl[0],
    &kElnaItemElnaPdl[1], &kElnaItemElnaPdl[2], &kElnaItemElnaPdl[3], &kElnaItemGainTableChange,
    &kPrxGain[0], &kPrxGain[1], &kPrxGain[2], &kPrxGain[3], &kDrxGain[0], &kDrxGain[1],
    &kDrxGain[2], &kDrxGain[3], &kCsvLog, &kInitTemperatureOffset, &kInitMaxUarfcn,
    &kInitRowMaxUarfcn, &kInitRowLoss[0], &kInitRowLoss[1], &kInitRowLoss[2], &kV2HpmPdl,
    &kV2LpmPdl, &kV2HpmGain, &kV2LpmGain, &kInitV2HpmLoss, &kInitV2LpmLoss, &kElnaV2HpmPdl,
    &kElnaV2HpmPdlElna, &kElnaV2LpmPdl, &kElnaV2LpmPdlElna,
    &kElnaV2HpmPrxGain[0], &kElnaV2HpmPrxGain[1], &kElnaV2HpmPrxGain[2], &kElnaV2HpmPrxGain[3],
    &kElnaV2HpmPrxGain[4], &kElnaV2HpmPrxGain[5], &kElnaV2HpmDrxGain[0], &kElnaV2HpmDrxGain[1],
    &kElnaV2HpmDrxGain[2], &kElnaV2HpmDrxGain[3], &kElnaV2HpmDrxGain[4], &kElnaV2HpmDrxGain[5],
    &kElnaV2LpmPrxGain[0], &kElnaV2LpmPrxGain[1], &kElnaV2LpmPrxGain[2], &kElnaV2LpmDrxGain[0],
    &kElnaV2LpmDrxGain[1], &kElnaV2LpmDrxGain[2],
};
// clang-format on

}  // namespace wcdma_rx_rows
}  // namespace QUORCalibrationLibrary
