#pragma once
// The configuration rows of the WCDMA Tx power items: the CFG keys of "WCDMA TPC table"
// (per band "BAND%s_..." with the band number) and the keys of a band's calibration-data
// section "WCDMA BAND<n> TPC" (read with InSection; a per-mode key carries "%s" for the PA
// mode's name, kWcdmaTxPaModeName).
//
// Ranges bound what the field takes: a dB value stored as value x 32 in a signed 16-bit
// field lies within +-1000 dB, one stored in an unsigned 16-bit field within 0..2047 dB;
// codes and UARFCNs fill 16 bits; a PRF fills a signed byte.

#include <cstdint>
#include <string>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kWcdmaTpcTableSection[] = "WCDMA TPC table";
inline constexpr const char* kWcdmaTxPaModeName[3] = {"PA high mode", "PA middle mode",
                                                      "PA low mode"};
// "WCDMA BAND<n> TPC" of a band index 0..18.
std::string WcdmaTpcSection(uint32_t bandIndex);

namespace wcdma_tx_rows {

using K = ConfigKind;

// clang-format off

// ---- CFG: "WCDMA TPC table" ----
inline constexpr ConfigRow kDelta{
    kWcdmaTpcTableSection, "WCDMA_TPC_DELTA", K::kReal, "dB", -10, 10, "0.5",
    "the PA gain tolerance"};
// A level that takes no sample is not calibrated: at least one (refusing 0 mends an unmeasured
// level passing); a level that never converges takes every sample it is given.
inline constexpr ConfigRow kRecursiveTimes{
    kWcdmaTpcTableSection, "WCDMA_TPC_RECURSIVE_TIMES", K::kInteger, "", 1, kMaxAttemptCount, "10",
    "the samples per PA control level"};
inline constexpr ConfigRow kCalType{
    kWcdmaTpcTableSection, "WCDMA_TPC_CAL_TYPE", K::kInteger, "", 0, 255, "1",
    "the trigger type of the Tx measurement"};
// Level 0 of the fix-gain items is calibrated this far below its PRF.
inline constexpr ConfigRow kTopBackOff{
    kWcdmaTpcTableSection, "8TH_PA_CALIBRATION_BACK_OFF", K::kInteger, "dB", -24, 24, "0",
    "the back-off of PA control level 0"};
inline constexpr ConfigRow kFetchDelay{
    kWcdmaTpcTableSection, "WCDMA_TPC_CAL_DELAY_BEFORE_FETCH (ms)", K::kInteger, "ms", 0, 10000,
    "0", "the wait between the phone's transmission and the measurement"};
inline constexpr ConfigRow kGainMax[3] = {
    {kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_PA_HIGH_GAIN_MAX", K::kInteger, "", 0, 65535, "1280", "the PA gain maximum"},
    {kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_PA_MID_GAIN_MAX", K::kInteger, "", 0, 65535, "1280", "the PA gain maximum"},
    {kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_PA_LOW_GAIN_MAX", K::kInteger, "", 0, 65535, "1280", "the PA gain maximum"}};
inline constexpr ConfigRow kGainMin[3] = {
    {kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_PA_HIGH_GAIN_MIN", K::kInteger, "", 0, 65535, "50", "the PA gain minimum"},
    {kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_PA_MID_GAIN_MIN", K::kInteger, "", 0, 65535, "50", "the PA gain minimum"},
    {kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_PA_LOW_GAIN_MIN", K::kInteger, "", 0, 65535, "50", "the PA gain minimum"}};
inline constexpr ConfigRow kDetectorGainMax{
    kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_POWER_DETECTOR_GAIN_MAX", K::kInteger, "", 0, 65535,
    "200", "the coupler loss maximum"};
inline constexpr ConfigRow kDetectorGainMin{
    kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_POWER_DETECTOR_GAIN_MIN", K::kInteger, "", 0, 65535,
    "20", "the coupler loss minimum"};
inline constexpr ConfigRow kSubbandOffsetMax{
    kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX", K::kReal, "dB",
    -1000, 1000, "1.5", "the PA sub-band compensation maximum"};
inline constexpr ConfigRow kSubbandOffsetMin{
    kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN", K::kReal, "dB",
    -1000, 1000, "-1.5", "the PA sub-band compensation minimum"};
inline constexpr ConfigRow kDetectorOffsetMax{
    kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX",
    K::kReal, "dB", -1000, 1000, "1.5", "the detector sub-band compensation maximum"};
inline constexpr ConfigRow kDetectorOffsetMin{
    kWcdmaTpcTableSection, "BAND%s_WCDMA_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MIN",
    K::kReal, "dB", -1000, 1000, "-1.5", "the detector sub-band compensation minimum"};
// The V7 fast-hopping evaluation's bounds of a level's measured power less its PRF.
inline constexpr ConfigRow kPowerPrfDifferenceMax{
    kWcdmaTpcTableSection, "BAND%s_WCDMA_DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MAX", K::kReal,
    "dB", -1000, 1000, "12.0", "the measured power less the PRF, maximum"};
inline constexpr ConfigRow kPowerPrfDifferenceMin{
    kWcdmaTpcTableSection, "BAND%s_WCDMA_DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MIN", K::kReal,
    "dB", -1000, 1000, "-12.0", "the measured power less the PRF, minimum"};
// The DPD items send it as value x 32 in a signed 16-bit field.
inline constexpr ConfigRow kWantedOffset{
    kWcdmaTpcTableSection, "BAND%s_TPC_WANTED_P_OFFSET", K::kReal, "dB", -1000, 1000, "0.0",
    "the wanted power offset"};
// The default is the band's own mid channel, given by the read: per band index.
inline constexpr uint16_t kMidUarfcnDefaults[19] = {9750, 9400, 1110, 1410, 4183, 4175, 2175,
                                                    2785, 8835, 3025, 3524, 3645, 3805, 3905,
                                                    0,    0,    0,    0,    337};
inline constexpr ConfigRow kMidUarfcn{
    kWcdmaTpcTableSection, "BAND%s_TPC_UARFCN_UL", K::kInteger, "", 0, 65535, "",
    "the mid-channel uplink UARFCN"};
// The default is the table's own line, 24 down to -55 dBm, given by the read.
inline constexpr ConfigRow kWanted[3] = {
    {kWcdmaTpcTableSection, "BAND%s_CH_MID_PA_HI_WANTED_P", K::kRealList, "dBm", -100, 50, "", "the wanted power of a TPC index"},
    {kWcdmaTpcTableSection, "BAND%s_CH_MID_PA_MID_WANTED_P", K::kRealList, "dBm", -100, 50, "", "the wanted power of a TPC index"},
    {kWcdmaTpcTableSection, "BAND%s_CH_MID_PA_LOW_WANTED_P", K::kRealList, "dBm", -100, 50, "", "the wanted power of a TPC index"}};

// The PA modes the one-gain-per-mode item calibrates: 1 the middle mode alone.
inline constexpr ConfigRow kPaModeCalNum{
    kWcdmaTpcTableSection, "WCDMA_PA_MODE_CAL_NUM", K::kInteger, "", 1, 3, "3",
    "the PA modes calibrated"};
// The TPC index at which the one-gain-per-mode item calibrates the middle mode.
inline constexpr ConfigRow kMiddleModeTpcIndex{
    "WCDMA FHC Factory Settings", "WCDMA_TPC_CAL_POWER_INDEX_FOR_PGA_MID_PA_MODE", K::kInteger, "",
    0, 79, "18", "the middle mode's TPC index"};

// ---- CFG: "WCDMA Common" ----
inline constexpr ConfigRow kCsvLog{
    "WCDMA Common", "ENABLE_CSV_LOG", K::kFlag, "", 0, 1, "0", "the CSV log switch"};

// ---- A band's calibration data: "WCDMA BAND<n> TPC" ----
inline constexpr ConfigRow kHysteresis[4] = {
    {"", "Start1", K::kInteger, "", 0, 79, "10", "a hysteresis TPC index"},
    {"", "End1", K::kInteger, "", 0, 79, "14", "a hysteresis TPC index"},
    {"", "Start2", K::kInteger, "", 0, 79, "20", "a hysteresis TPC index"},
    {"", "End2", K::kInteger, "", 0, 79, "24", "a hysteresis TPC index"}};
inline constexpr ConfigRow kDcdcLevel[2] = {
    {"", "DC2DC LEVEL0", K::kText, "", 0, 0, "1.600V", "a DC-DC supply level"},
    {"", "DC2DC LEVEL1", K::kText, "", 0, 0, "3.400V", "a DC-DC supply level"}};
inline constexpr ConfigRow kModeDcdcLevel{
    "", "DC2DC LEVEL, %s", K::kInteger, "", 0, 65535, "0", "the PA mode's DC-DC level"};
inline constexpr ConfigRow kModeDcdcDac{
    "", "DC2DC DAC, %s", K::kInteger, "", 0, 65535, "0", "the PA mode's DC-DC DAC"};
inline constexpr ConfigRow kModeVbias{
    "", "VBias DAC, %s", K::kInteger, "", 0, 65535, "0", "the PA mode's VBias DAC"};
inline constexpr ConfigRow kModeVm1{"", "Vm1, %s", K::kInteger, "", 0, 255, "0", "the PA mode's Vm1"};
inline constexpr ConfigRow kModeVm2{"", "Vm2, %s", K::kInteger, "", 0, 255, "0", "the PA mode's Vm2"};
inline constexpr ConfigRow kVgaDac{
    "", "VGA DAC, %s", K::kIntegerList, "", 0, 65535, "0", "the PA mode's VGA words"};
inline constexpr ConfigRow kSubbandMaxUarfcn{
    "", "Subband max uarfcn, %s", K::kIntegerList, "", 0, 65535, "0",
    "a sub-band's highest UARFCN"};
inline constexpr ConfigRow kSubbandOffsetDb{
    "", "Subband power offset dB, %s", K::kRealList, "dB", -1000, 1000, "0",
    "a PA sub-band compensation"};
inline constexpr ConfigRow kSubbandOffsetDac{
    "", "Subband power offset DAC, %s", K::kIntegerList, "", -32768, 32767, "0",
    "a sub-band compensation DAC"};
inline constexpr ConfigRow kTemperatureOffsetDb{
    "", "Temperature compensation offset dB, %s", K::kRealList, "dB", -1000, 1000, "0",
    "a temperature compensation"};
inline constexpr ConfigRow kTemperatureOffset{
    "", "Temperature compensation offset, %s", K::kIntegerList, "", -32768, 32767, "0",
    "a temperature compensation word"};
inline constexpr ConfigRow kDetectorThreshold{
    "", "Power detector threshold", K::kInteger, "", 0, 255, "16", "the detector threshold"};
inline constexpr ConfigRow kDetectorSection{
    "", "Power detector section", K::kInteger, "", 0, 255, "0", "the detector section"};
inline constexpr ConfigRow kDetectorDac{
    "", "Power detector DAC", K::kIntegerList, "", 0, 65535, "0", "a detector DAC"};
inline constexpr ConfigRow kDetectorValue{
    "", "Power detector value", K::kRealList, "dB", 0, 2047, "0", "a detector value"};
inline constexpr ConfigRow kDetectorSubbandMaxUarfcn{
    "", "Power detector subband max uarfcn", K::kIntegerList, "", 0, 65535, "0",
    "a detector sub-band's highest UARFCN"};
inline constexpr ConfigRow kDetectorSubbandOffsetDb{
    "", "Power detector subband power offset dB", K::kRealList, "dB", -1000, 1000, "0",
    "a detector sub-band compensation"};
inline constexpr ConfigRow kDetectorTemperatureOffsetDb{
    "", "Power detector temperature compensation offset dB", K::kRealList, "dB", -1000, 1000,
    "0", "a detector temperature compensation"};
// The record holds eight levels.
inline constexpr ConfigRow kLevelCount{
    "", "PA OCTLEVEL Sections", K::kInteger, "", 0, 8, "8", "the active PA control levels"};
inline constexpr ConfigRow kPhaseCompensation{
    "", "PA OCTLEVEL PA Phase Compensation", K::kRealList, "degrees", -360, 360, "0,0,0",
    "a PA phase compensation"};
inline constexpr ConfigRow kLevelPaMode{
    "", "PA OCTLEVEL PMU Level PA Mode", K::kText, "", 0, 0, "H,H,H,H,H,H,H,H",
    "the PA modes of the levels"};
inline constexpr ConfigRow kLevelPrf{
    "", "PA OCTLEVEL PMU Level Prf", K::kIntegerList, "dBm", -128, 127, "0,0,0,0,0,0,0,0",
    "a level's PRF"};
inline constexpr ConfigRow kLevelDc2Dc{
    "", "PA OCTLEVEL PMU Level Dc2Dc", K::kText, "", 0, 0,
    "3.4V,3.4V,1.2V,1.2V,1.2V,0.9V,0.9V,0.9V", "the DC-DC supplies of the levels"};
inline constexpr ConfigRow kLevelVbias{
    "", "PA OCTLEVEL PMU Level VBias", K::kIntegerList, "", 0, 65535, "0", "a level's VBias"};
inline constexpr ConfigRow kLevelVm1{
    "", "PA OCTLEVEL PMU Level Vm1", K::kIntegerList, "", 0, 255, "0", "a level's Vm1"};
inline constexpr ConfigRow kLevelVm2{
    "", "PA OCTLEVEL PMU Level Vm2", K::kIntegerList, "", 0, 255, "0", "a level's Vm2"};
inline constexpr ConfigRow kLevelPaGain{
    "", "PA OCTLEVEL PMU Level PA Gain", K::kRealList, "dB", 0, 2047, "0", "a level's PA gain"};
// The PGA fix-gain paths' gains of a calibration-data file (1.0 dB when a band has none).
inline constexpr ConfigRow kPga12aGain{
    "", "Pa control pga-g12a pa gain", K::kReal, "dB", 0, 2047, "1.0", "the PGA-12A gain"};
inline constexpr ConfigRow kPga12bGain{
    "", "Pa control pga-g12b pa gain", K::kReal, "dB", 0, 2047, "1.0", "the PGA-12B gain"};

// clang-format on

// Every row above, for the table's test.
extern const ConfigRow* const kAllRows[];
extern const std::size_t kAllRowCount;

}  // namespace wcdma_tx_rows
}  // namespace QUORCalibrationLibrary
