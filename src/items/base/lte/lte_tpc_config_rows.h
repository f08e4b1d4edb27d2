#pragma once
// The configuration rows of the LTE Tx power item: its CFG keys of "LTE TPC table" and the keys
// of a band's TPC record in the INI file of initial values and the calibration-data file
// ("LTE BAND%d TPC"). Per-band CFG keys carry "%s" for the band number; the record's keys are
// read in the band's own section.
//
// Values kept in 1/32 dB in a 16-bit field lie within its range once multiplied; a PRF in 0.1
// dBm fits a signed 16-bit field; power settings and wanted powers are what a phone can ask
// for (-60 to 60 dBm).

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_tpc_rows {

using K = ConfigKind;

inline constexpr char kTpcSection[] = "LTE TPC table";
inline constexpr double kMaxI16Db = 1023.0;        // x 32 fits a signed 16-bit field
inline constexpr double kMaxU16Db = 65535.0 / 32;  // x 32 fits an unsigned 16-bit field

// clang-format off
// A tolerance of 0 no measured power meets: the search would spend every attempt and fail
// as if the phone could not reach its power. The least is the file's six-decimal step.
inline constexpr ConfigRow kTpcDelta{
    kTpcSection, "LTE_TPC_DELTA", K::kReal, "dB", 0.000001, 10, "0.5",
    "the convergence tolerance"};
// A level that never converges (a weak PA) runs every attempt it is given.
inline constexpr ConfigRow kTpcRecursiveTimes{
    kTpcSection, "LTE_TPC_RECURSIVE_TIMES", K::kInteger, "", 0, kMaxAttemptCount, "10",
    "the PA gain attempts per level"};
inline constexpr ConfigRow kPaGainMax[3] = {
    {kTpcSection, "BAND%s_LTE_TPC_PA_HIGH_GAIN_MAX", K::kInteger, "x 1/32 dB", 0, 65535, "1280",
     "the highest PA gain of PA mode high"},
    {kTpcSection, "BAND%s_LTE_TPC_PA_MID_GAIN_MAX", K::kInteger, "x 1/32 dB", 0, 65535, "1280",
     "the highest PA gain of PA mode middle"},
    {kTpcSection, "BAND%s_LTE_TPC_PA_LOW_GAIN_MAX", K::kInteger, "x 1/32 dB", 0, 65535, "1280",
     "the highest PA gain of PA mode low"}};
inline constexpr ConfigRow kPaGainMin[3] = {
    {kTpcSection, "BAND%s_LTE_TPC_PA_HIGH_GAIN_MIN", K::kInteger, "x 1/32 dB", 0, 65535, "50",
     "the lowest PA gain of PA mode high"},
    {kTpcSection, "BAND%s_LTE_TPC_PA_MID_GAIN_MIN", K::kInteger, "x 1/32 dB", 0, 65535, "50",
     "the lowest PA gain of PA mode middle"},
    {kTpcSection, "BAND%s_LTE_TPC_PA_LOW_GAIN_MIN", K::kInteger, "x 1/32 dB", 0, 65535, "50",
     "the lowest PA gain of PA mode low"}};
inline constexpr ConfigRow kCouplerLossMax{
    kTpcSection, "BAND%s_LTE_TPC_POWER_DETECTOR_GAIN_MAX", K::kInteger, "x 1/32 dB", -32768,
    32767, "300", "the highest coupler loss"};
inline constexpr ConfigRow kCouplerLossMin{
    kTpcSection, "BAND%s_LTE_TPC_POWER_DETECTOR_GAIN_MIN", K::kInteger, "x 1/32 dB", -32768,
    32767, "-300", "the lowest coupler loss"};
inline constexpr ConfigRow kSubbandPaCompMax{
    kTpcSection, "BAND%s_LTE_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX", K::kReal, "dB", -kMaxI16Db,
    kMaxI16Db, "1.5", "the highest sub-band PA compensation"};
inline constexpr ConfigRow kSubbandPaCompMin{
    kTpcSection, "BAND%s_LTE_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN", K::kReal, "dB", -kMaxI16Db,
    kMaxI16Db, "-1.5", "the lowest sub-band PA compensation"};
inline constexpr ConfigRow kSubbandPdCompMax{
    kTpcSection, "BAND%s_LTE_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX", K::kReal, "dB",
    -kMaxI16Db, kMaxI16Db, "1.5", "the highest sub-band detector compensation"};
inline constexpr ConfigRow kSubbandPdCompMin{
    kTpcSection, "BAND%s_LTE_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MIN", K::kReal, "dB",
    -kMaxI16Db, kMaxI16Db, "-1.5", "the lowest sub-band detector compensation"};
// A wanted-power offset is a 1/32 dB quantity of 16 bits: the DPD items send it as value x 32
// in a signed 16-bit field, and the path offsets stand in for it. The refusal mends a field
// silently wrapped past it.
inline constexpr ConfigRow kWantedPowerOffset{
    kTpcSection, "BAND%s_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kMaxI16Db, kMaxI16Db, "0.0",
    "the wanted power offset"};
// The filter-mode path's own offset, which replaces the band's.
inline constexpr ConfigRow kFilterPathWantedPowerOffset{
    kTpcSection, "BAND%s_FILTER_PATH_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kMaxI16Db,
    kMaxI16Db, "0.0", "the filter path's wanted power offset"};
// The middle and low settings default to the high one's value.
inline constexpr ConfigRow kMaxPowerSetting[3] = {
    {kTpcSection, "BAND%s_PA_HI_MAX_P_SETTING", K::kInteger, "dBm", -60, 60, "24",
     "the highest power setting of PA mode high"},
    {kTpcSection, "BAND%s_PA_MID_MAX_P_SETTING", K::kInteger, "dBm", -60, 60, "24",
     "the highest power setting of PA mode middle"},
    {kTpcSection, "BAND%s_PA_LOW_MAX_P_SETTING", K::kInteger, "dBm", -60, 60, "24",
     "the highest power setting of PA mode low"}};
// Default: the mode's power setting and the 79 powers a dB below each other.
inline constexpr ConfigRow kWantedPower[3] = {
    {kTpcSection, "BAND%s_CH_MID_PA_HI_WANTED_P", K::kRealList, "dBm", -200, 60, "",
     "the wanted powers of PA mode high"},
    {kTpcSection, "BAND%s_CH_MID_PA_MID_WANTED_P", K::kRealList, "dBm", -200, 60, "",
     "the wanted powers of PA mode middle"},
    {kTpcSection, "BAND%s_CH_MID_PA_LOW_WANTED_P", K::kRealList, "dBm", -200, 60, "",
     "the wanted powers of PA mode low"}};
inline constexpr ConfigRow kUseCalibratedTemperatureMeter{
    kTpcSection, "LTE_TX_USE_CALIBRATED_TEMPERATURE_METER", K::kFlag, "", 0, 1, "0",
    "the calibrated temperature meter switch"};
// 1-based; 0 reads as the first.
inline constexpr ConfigRow kTemperatureIndex{
    kTpcSection, "LTE_TX_TEMPERATURE_INDEX", K::kInteger, "", 0, 8, "4",
    "the calibration temperature of the tables"};
inline constexpr ConfigRow kInitialTemperatureIndex{
    kTpcSection, "LTE_TX_TEMPERATURE_INDEX_INITIAL", K::kInteger, "", 0, 8, "4",
    "the temperature of the initial tables"};
inline constexpr ConfigRow kTriggerDelay{
    kTpcSection, "POWER_MEASURE_TRIGGER_DELAY", K::kInteger, "", 0, 1000000, "0",
    "the instrument's trigger delay"};
inline constexpr ConfigRow kMidChannelCalMode{
    kTpcSection, "FHC_MIDDLE_CHANNEL_CAL_MODE", K::kInteger, "", 0, 255, "0",
    "the points per level of the middle channel"};
inline constexpr ConfigRow kFhcPaGainOffset{
    kTpcSection, "FHC_PA_GAIN_OFFSET", K::kReal, "dB", 0, 60, "0.5",
    "the PA gain step of the two- and three-point plans"};

// ---- a band's TPC record, section "LTE BAND%d TPC" ----
inline constexpr ConfigRow kLevelCount{
    "", "Pa control level", K::kInteger, "", 0, 8, "0", "the PA control levels"};
inline constexpr ConfigRow kHysteresisStart{
    "", "Hysteresis start", K::kRealList, "dB", -kMaxI16Db, kMaxI16Db, "0,0",
    "the hysteresis start values"};
inline constexpr ConfigRow kHysteresisEnd{
    "", "Hysteresis end", K::kRealList, "dB", -kMaxI16Db, kMaxI16Db, "0,0",
    "the hysteresis end values"};
inline constexpr ConfigRow kPaModes{
    "", "Pa control pa mode", K::kText, "", 0, 0, "H,H,H,H,H,H,H,H", "the PA mode of each level"};
inline constexpr ConfigRow kPrf{
    "", "Pa control prf", K::kRealList, "dBm", -3276.8, 3276.7, "0,0,0,0,0,0,0,0",
    "the nominal power of each level"};
inline constexpr ConfigRow kPaGain{
    "", "Pa control pa gain", K::kRealList, "dB", 0, kMaxU16Db, "0,0,0,0,0,0,0,0",
    "the PA gain of each level"};
inline constexpr ConfigRow kDc2dcLevel{
    "", "Pa control dc2dc level", K::kText, "", 0, 0, "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V",
    "the DC-DC level of each level"};
inline constexpr ConfigRow kVbiasDac{
    "", "Pa control vbias dac", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0",
    "the Vbias DAC of each level"};
inline constexpr ConfigRow kVm0{
    "", "Pa control vm0", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0", "the VM0 of each level"};
inline constexpr ConfigRow kVm1{
    "", "Pa control vm1", K::kIntegerList, "", 0, 255, "0,0,0,0,0,0,0,0", "the VM1 of each level"};
inline constexpr ConfigRow kCompensationRow{
    "", "", K::kRealList, "dB", -kMaxI16Db, kMaxI16Db, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "a sub-band compensation row"};
inline constexpr ConfigRow kSubbandEarfcn{
    "", "Tx compensation pa gain earfcn", K::kIntegerList, "", 0, 65535,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the sub-band uplink EARFCNs"};
inline constexpr ConfigRow kSubbandFrequency{
    "", "Tx compensation pa gain frequency(100KHz)", K::kIntegerList, "x 100 kHz", 0, 65535,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the sub-band uplink frequencies"};
inline constexpr ConfigRow kCouplerLoss{
    "", "", K::kReal, "dB", -kMaxI16Db, kMaxI16Db, "0", "a coupler loss"};

// ---- a Tx route's TPC record of the route-list generation, its section per route and kind ----
inline constexpr ConfigRow kRoute{
    "", "Route", K::kInteger, "", 0, 65535, "-1", "the route of the section"};
inline constexpr ConfigRow kPgaG12aPaGain{
    "", "Pa control pga-g12a pa gain", K::kReal, "dB", 0, kMaxU16Db, "0.0",
    "the first PGA point's PA gain"};
inline constexpr ConfigRow kPgaG12bPaGain{
    "", "Pa control pga-g12b pa gain", K::kReal, "dB", 0, kMaxU16Db, "0.0",
    "the second PGA point's PA gain"};
inline constexpr ConfigRow kRouteTemperatureIndex{
    "", "Temperature Index", K::kInteger, "", 0, 8, "4",
    "the temperature whose compensation rows the phone measures itself"};
inline constexpr ConfigRow kDc2dcLevelHt{
    "", "Pa control dc2dc level HT", K::kText, "", 0, 0,
    "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V", "the high-temperature DC-DC level of each level"};
inline constexpr ConfigRow kDc2dcLevelLt{
    "", "Pa control dc2dc level LT", K::kText, "", 0, 0,
    "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V", "the low-temperature DC-DC level of each level"};
// The wanted-power offset of a route position and path kind; "%s" is the band number, or for
// a position c above 0 "<band>_Route_CA<c-1>". The band's own offset is the default; each has
// the band offset's 16-bit range.
inline constexpr ConfigRow kRouteWantedPowerOffset[4] = {
    {kTpcSection, "BAND%s_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kMaxI16Db, kMaxI16Db, "0.0",
     "the route's wanted power offset"},
    {kTpcSection, "BAND%s_FILTER_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kMaxI16Db, kMaxI16Db,
     "0.0", "the route's filter path wanted power offset"},
    {kTpcSection, "BAND%s_CCA_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kMaxI16Db, kMaxI16Db, "0.0",
     "the route's CCA path wanted power offset"},
    {kTpcSection, "BAND%s_CCA_FILTER_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kMaxI16Db,
     kMaxI16Db, "0.0", "the route's filter and CCA path wanted power offset"}};
// clang-format on

}  // namespace lte_tpc_rows
}  // namespace QUORCalibrationLibrary
