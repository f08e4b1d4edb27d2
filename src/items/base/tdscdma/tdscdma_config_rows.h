#pragma once
// The configuration rows of the TD-SCDMA items: where each key lives, its kind, the values the
// field it fills can take and its default. Keys that exist once per NV band carry "%s" for the
// band's sub-band name ("1850-1930MHz", ...); keys per LNA mode are listed per mode.
//
// Why each range exists: a measurement count is kept in 16 bits, so it ends at 65535; a Tx
// power from -60 to +40 dBm is what the analyser is set to expect and a
// downlink level from -130 to 0 dBm what the generator sends (a stronger cell would overdrive
// the receiver); 16-bit DACs, CAP IDs and UARFCNs end at 65535. Path-loss limits are only
// compared with measured losses: any finite limit is taken.

#include <cstdint>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace tdscdma_rows {

using K = ConfigKind;

inline constexpr const char kAfcTableSection[] = "TDSCDMA AFC table";
inline constexpr const char kAfcControlSection[] = "TDSCDMA AFC control";
inline constexpr const char kRssiTableSection[] = "TDSCDMA RSSI table";

inline constexpr double kMaxCount = 65535;  // a count the item keeps in 16 bits
inline constexpr double kMaxU16 = 65535;
// Every UARFCN of the five NV bands lies in this span.
inline constexpr double kMinUarfcn = 9254;
inline constexpr double kMaxUarfcn = 13096;
// Loss limits are compared only: the bound is no more than what reads as a number.
inline constexpr double kMaxLossDb = 1e9;
// Mode counts: the tables of the items hold eight LNA modes.
inline constexpr double kMaxLnaModes = 8;

// clang-format off

// ---- The crystal items (section "TDSCDMA AFC table") ----
inline constexpr ConfigRow kAfcDownlinkPower{
    kAfcTableSection, "TDSCDMA_AFC_P_DL", K::kReal, "dBm", -130, 0, "-60.0",
    "the downlink power of the AFC measurement"};
inline constexpr ConfigRow kAfcUarfcn{
    kAfcTableSection, "TDSCDMA_AFC_UARFCN", K::kInteger, "", kMinUarfcn, kMaxUarfcn, "10087",
    "the UARFCN of the AFC measurement"};
inline constexpr ConfigRow kAfcMeasureCount{
    kAfcTableSection, "TDSCDMA_AFC_MEASURE_COUNT", K::kInteger, "", 0, kMaxCount, "1",
    "the measurements per AFC DAC or CAP ID"};
inline constexpr ConfigRow kAfcDac1{
    kAfcTableSection, "TDSCDMA_AFC_DAC1", K::kInteger, "DAC", 0, kMaxU16, "3800",
    "the first AFC DAC measured"};
inline constexpr ConfigRow kAfcDac2{
    kAfcTableSection, "TDSCDMA_AFC_DAC2", K::kInteger, "DAC", 0, kMaxU16, "5000",
    "the second AFC DAC measured"};
inline constexpr ConfigRow kMaxInitAfcDac{
    kAfcTableSection, "TDSCDMA_MAX_INIT_AFC_DAC", K::kInteger, "DAC", 0, kMaxU16, "7000",
    "the highest initial AFC DAC"};
inline constexpr ConfigRow kMinInitAfcDac{
    kAfcTableSection, "TDSCDMA_MIN_INIT_AFC_DAC", K::kInteger, "DAC", 0, kMaxU16, "2000",
    "the lowest initial AFC DAC"};
inline constexpr ConfigRow kMaxAfcSlope{
    kAfcTableSection, "TDSCDMA_MAX_AFC_SLOPE", K::kReal, "Hz per DAC", 0, 4096, "4.0",
    "the highest AFC slope"};
inline constexpr ConfigRow kMinAfcSlope{
    kAfcTableSection, "TDSCDMA_MIN_AFC_SLOPE", K::kReal, "Hz per DAC", 0, 4096, "1.0",
    "the lowest AFC slope"};
// The AFC item's default; the CAP ID item reads the key with its own (13 dBm).
inline constexpr ConfigRow kAfcExpectedPower{
    kAfcTableSection, "TDSCDMA_AFC_EXPECTED_POWER", K::kReal, "dBm", -60, 40, "23.0",
    "the uplink power announced to the instrument"};
inline constexpr ConfigRow kAfcApcDac{
    kAfcTableSection, "TDSCDMA_AFC_APCDAC", K::kReal, "DAC", 0, kMaxU16, "0.0",
    "the Tx DAC of the AFC carrier"};
inline constexpr ConfigRow kCapId1{
    kAfcTableSection, "TDSCDMA_CAP_ID1", K::kInteger, "", 0, kMaxU16, "100",
    "the first CAP ID measured"};
inline constexpr ConfigRow kCapId2{
    kAfcTableSection, "TDSCDMA_CAP_ID2", K::kInteger, "", 0, kMaxU16, "200",
    "the second CAP ID measured"};
inline constexpr ConfigRow kMinCapId{
    kAfcTableSection, "TDSCDMA_MIN_CAP_ID", K::kInteger, "", 0, kMaxU16, "0",
    "the lowest CAP ID"};
inline constexpr ConfigRow kMaxCapId{
    kAfcTableSection, "TDSCDMA_MAX_CAP_ID", K::kInteger, "", 0, kMaxU16, "255",
    "the highest CAP ID"};

// ---- The crystal's initial values (INI section "TDSCDMA AFC control") ----
inline constexpr ConfigRow kInitialAfcDac{
    kAfcControlSection, "Initial value", K::kInteger, "DAC", 0, kMaxU16, "2550",
    "the initial AFC DAC"};
// The phone keeps 4096 / slope in 16 bits; the read refuses a slope whose inverse does not fit.
inline constexpr ConfigRow kInitialAfcSlope{
    kAfcControlSection, "Slope", K::kReal, "Hz per DAC", 0, 4096, "1.0",
    "the initial AFC slope"};
inline constexpr ConfigRow kInitialCapId{
    kAfcControlSection, "CAP ID", K::kInteger, "", 0, kMaxU16, "160", "the initial CAP ID"};

// ---- The Rx gain items (section "TDSCDMA RSSI table") ----
inline constexpr ConfigRow kRssiCalModeNum{
    kRssiTableSection, "TDSCDMA_RSSI_CAL_MODE_NUM", K::kInteger, "", 0, kMaxLnaModes, "1",
    "the LNA modes calibrated"};
// Per LNA mode 0 to 3 (high, middle, low, ext) and, for the eight-mode items, 4 to 7.
inline constexpr ConfigRow kRssiDownlinkPower[8] = {
    {kRssiTableSection, "TDSCDMA_RSSI_P_DL_HIGH_MODE", K::kReal, "dBm", -130, 0, "-80.0",
     "the downlink power of the high mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_P_DL_MID_MODE", K::kReal, "dBm", -130, 0, "-50.0",
     "the downlink power of the middle mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_P_DL_LOW_MODE", K::kReal, "dBm", -130, 0, "-30.0",
     "the downlink power of the low mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT_MODE", K::kReal, "dBm", -130, 0, "-100.0",
     "the downlink power of the ext mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT0_MODE", K::kReal, "dBm", -130, 0, "",
     "the downlink power of the ext0 mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT1_MODE", K::kReal, "dBm", -130, 0, "",
     "the downlink power of the ext1 mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT2_MODE", K::kReal, "dBm", -130, 0, "",
     "the downlink power of the ext2 mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT3_MODE", K::kReal, "dBm", -130, 0, "",
     "the downlink power of the ext3 mode"},
};
inline constexpr ConfigRow kRssiRfGainIndex[8] = {
    {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_HIGH_MODE", K::kInteger, "", 0, 255, "70",
     "the RF gain index of the high mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_MID_MODE", K::kInteger, "", 0, 255, "50",
     "the RF gain index of the middle mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_LOW_MODE", K::kInteger, "", 0, 255, "20",
     "the RF gain index of the low mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT_MODE", K::kInteger, "", 0, 255, "90",
     "the RF gain index of the ext mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT0_MODE", K::kInteger, "", 0, 255, "",
     "the RF gain index of the ext0 mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT1_MODE", K::kInteger, "", 0, 255, "",
     "the RF gain index of the ext1 mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT2_MODE", K::kInteger, "", 0, 255, "",
     "the RF gain index of the ext2 mode"},
    {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT3_MODE", K::kInteger, "", 0, 255, "",
     "the RF gain index of the ext3 mode"},
};
// The external-LNA tables (with the LNA and with it bypassed): the mode count and per mode 0 to
// 3 (high, middle, low, ext) and 4 to 7 (ext0 to ext3) the downlink power and gain index, with
// the eight-mode item's defaults; the other item and the ext0 to ext3 keys give their own.
struct ElnaRowSet {
    ConfigRow modeNum;
    ConfigRow downlinkPower[8];
    ConfigRow rfGainIndex[8];
};
#define TDSCDMA_ELNA_ROW_SET(suffix, what)                                                           \
    ElnaRowSet {                                                                                  \
        {kRssiTableSection, "TDSCDMA_RSSI_CAL_MODE_NUM" suffix, K::kInteger, "", 0,              \
         kMaxLnaModes, "1", "the LNA modes calibrated " what},                                    \
        {                                                                                         \
        {kRssiTableSection, "TDSCDMA_RSSI_P_DL_HIGH_MODE" suffix, K::kReal, "dBm", -130, 0,      \
         "-75.0", "the downlink power of the high mode " what},                                   \
        {kRssiTableSection, "TDSCDMA_RSSI_P_DL_MID_MODE" suffix, K::kReal, "dBm", -130, 0,       \
         "-75.0", "the downlink power of the middle mode " what},                                 \
        {kRssiTableSection, "TDSCDMA_RSSI_P_DL_LOW_MODE" suffix, K::kReal, "dBm", -130, 0,       \
         "-55.0", "the downlink power of the low mode " what},                                    \
        {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT_MODE" suffix, K::kReal, "dBm", -130, 0,       \
         "-75.0", "the downlink power of the ext mode " what},                                    \
        {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT0_MODE" suffix, K::kReal, "dBm", -130, 0, "",  \
         "the downlink power of the ext0 mode " what},                                            \
        {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT1_MODE" suffix, K::kReal, "dBm", -130, 0, "",  \
         "the downlink power of the ext1 mode " what},                                            \
        {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT2_MODE" suffix, K::kReal, "dBm", -130, 0, "",  \
         "the downlink power of the ext2 mode " what},                                            \
        {kRssiTableSection, "TDSCDMA_RSSI_P_DL_EXT3_MODE" suffix, K::kReal, "dBm", -130, 0, "",  \
         "the downlink power of the ext3 mode " what},                                            \
        },                                                                                        \
        {                                                                                         \
        {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_HIGH_MODE" suffix, K::kInteger, "", 0,   \
         255, "75", "the RF gain index of the high mode " what},                                  \
        {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_MID_MODE" suffix, K::kInteger, "", 0,    \
         255, "58", "the RF gain index of the middle mode " what},                                \
        {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_LOW_MODE" suffix, K::kInteger, "", 0,    \
         255, "45", "the RF gain index of the low mode " what},                                   \
        {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT_MODE" suffix, K::kInteger, "", 0,    \
         255, "88", "the RF gain index of the ext mode " what},                                   \
        {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT0_MODE" suffix, K::kInteger, "", 0,   \
         255, "", "the RF gain index of the ext0 mode " what},                                    \
        {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT1_MODE" suffix, K::kInteger, "", 0,   \
         255, "", "the RF gain index of the ext1 mode " what},                                    \
        {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT2_MODE" suffix, K::kInteger, "", 0,   \
         255, "", "the RF gain index of the ext2 mode " what},                                    \
        {kRssiTableSection, "TDSCDMA_RSSI_RF_GAIN_INDEX_EXT3_MODE" suffix, K::kInteger, "", 0,   \
         255, "", "the RF gain index of the ext3 mode " what},                                    \
        },                                                                                        \
    }
inline constexpr ElnaRowSet kElnaRows = TDSCDMA_ELNA_ROW_SET("_ELNA", "with the external LNA");
inline constexpr ElnaRowSet kElnaBypassRows =
    TDSCDMA_ELNA_ROW_SET("_ELNA_BYPASS", "with the external LNA bypassed");
#undef TDSCDMA_ELNA_ROW_SET

// The path-loss limits of an NV band's 15 points, dB.
inline constexpr ConfigRow kMaxRxLoss{
    kRssiTableSection, "%s_MAX_RX_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    "3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.000,3.0000,3.000,3.000,3.000,",
    "the highest path loss of a point"};
inline constexpr ConfigRow kMinRxLoss{
    kRssiTableSection, "%s_MIN_RX_LOSS", K::kRealList, "dB", -kMaxLossDb, kMaxLossDb,
    "-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.000,-3.0000,-3.000,"
    "-3.000,-3.0000,",
    "the lowest path loss of a point"};

// ---- The Rx gain initial values (INI section "<sub-band> RX loss" of each NV band) ----
inline constexpr ConfigRow kSubbandMaxUarfcn{
    "", "Subband Max UARFCN", K::kIntegerList, "", 0, kMaxU16,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "the highest UARFCN of a sub-band"};
// Read as dB on phones that report in 1/8 dB, else as whole dB; either way it must fit the
// signed 16-bit field the phone keeps.
inline constexpr ConfigRow kTemperatureRxLoss{
    "", "Temperature RX loss %s", K::kRealList, "dB", -4096, 4095, "0,0,0,0,0,0,0,0,",
    "a temperature loss of an LNA mode"};

inline constexpr const ConfigRow* kAllRows[] = {
    &kAfcDownlinkPower, &kAfcUarfcn, &kAfcMeasureCount, &kAfcDac1, &kAfcDac2, &kMaxInitAfcDac,
    &kMinInitAfcDac, &kMaxAfcSlope, &kMinAfcSlope, &kAfcExpectedPower, &kAfcApcDac, &kCapId1,
    &kCapId2, &kMinCapId, &kMaxCapId, &kInitialAfcDac, &kInitialAfcSlope, &kInitialCapId,
    &kRssiCalModeNum, &kRssiDownlinkPower[0], &kRssiDownlinkPower[1], &kRssiDownlinkPower[2],
    &kRssiDownlinkPower[3], &kRssiDownlinkPower[4], &kRssiDownlinkPower[5], &kRssiDownlinkPower[6],
    &kRssiDownlinkPower[7], &kRssiRfGainIndex[0], &kRssiRfGainIndex[1], &kRssiRfGainIndex[2],
    &kRssiRfGainIndex[3], &kRssiRfGainIndex[4], &kRssiRfGainIndex[5], &kRssiRfGainIndex[6],
    &kRssiRfGainIndex[7], &kMaxRxLoss, &kMinRxLoss, &kSubbandMaxUarfcn, &kTemperatureRxLoss,
    &kElnaRows.modeNum, &kElnaRows.downlinkPower[0], &kElnaRows.downlinkPower[1],
    &kElnaRows.downlinkPower[2], &kElnaRows.downlinkPower[3], &kElnaRows.downlinkPower[4],
    &kElnaRows.downlinkPower[5], &kElnaRows.downlinkPower[6], &kElnaRows.downlinkPower[7],
    &kElnaRows.rfGainIndex[0], &kElnaRows.rfGainIndex[1], &kElnaRows.rfGainIndex[2],
    &kElnaRows.rfGainIndex[3], &kElnaRows.rfGainIndex[4], &kElnaRows.rfGainIndex[5],
    &kElnaRows.rfGainIndex[6], &kElnaRows.rfGainIndex[7], &kElnaBypassRows.modeNum,
    &kElnaBypassRows.downlinkPower[0], &kElnaBypassRows.downlinkPower[1],
    &kElnaBypassRows.downlinkPower[2], &kElnaBypassRows.downlinkPower[3],
    &kElnaBypassRows.downlinkPower[4], &kElnaBypassRows.downlinkPower[5],
    &kElnaBypassRows.downlinkPower[6], &kElnaBypassRows.downlinkPower[7],
    &kElnaBypassRows.rfGainIndex[0], &kElnaBypassRows.rfGainIndex[1],
    &kElnaBypassRows.rfGainIndex[2], &kElnaBypassRows.rfGainIndex[3],
    &kElnaBypassRows.rfGainIndex[4], &kElnaBypassRows.rfGainIndex[5],
    &kElnaBypassRows.rfGainIndex[6], &kElnaBypassRows.rfGainIndex[7],
};
// clang-format on

}  // namespace tdscdma_rows
}  // namespace QUORCalibrationLibrary
