#pragma once
// The configuration rows of the keys the GSM/EDGE bases and items share: where each lives,
// its kind, the values the field it fills can take and its default. Keys that exist once per
// band carry "%s" for the band's name (kGsmBandName: GSM850, GSM900, DCS1800, PCS1900).
//
// Ranges that are not a physical fact of the field are what a production line would still
// call sane: counts and retries up to 100, Tx powers from -60 to +40 dBm, downlink levels from
// -130 to 0 dBm, temperatures from -50 to +150 degrees.

#include <string>

#include "items/base/calibration_interface.h"
#include "items/base/config_rows.h"
#include "items/base/gsm/gsm_interface.h"

namespace QUORCalibrationLibrary {
namespace gsm_rows {

using K = ConfigKind;

inline constexpr double kMaxCount = 100;
inline constexpr double kMaxApcDac = 1023;      // the APC DAC is 10 bits wide
inline constexpr double kMaxAdc = 65535;        // 16-bit ADC fields
inline constexpr double kMaxArfcn = 1023;       // every GSM band's channels lie below 1024
inline constexpr double kGsmBandMaskBits = 0x1E;  // bits 1 to 4: GSM850 to PCS1900

// ---- The driver and the common part of every GSM item ----
inline constexpr ConfigRow kRetryCount{
    kShareLibrarySettings, "Calibration Retry Count", K::kInteger, "", 0, kMaxCount, "0",
    "the tries of an item after the first"};
inline constexpr ConfigRow kDownlinkPower{
    kGsmDownlinkPowerSection, "P_DL", K::kReal, "dBm", -130, 0, "-60.0",
    "the downlink cell power"};
inline constexpr ConfigRow kTrainingSequence{
    kGsmTxPclTableSection, "TSC", K::kInteger, "", 0, 7, "5", "the GSM training sequence code"};
// The band mask of the GSM items ("0x1E"); the common base reads it with "0x04".
inline constexpr ConfigRow kBandMask{
    kGsmFrequencyBankSection, "bank", K::kHexMask, "", 0, kGsmBandMaskBits, "0x1E",
    "the bands GSM850 (0x02), GSM900 (0x04), DCS1800 (0x08) and PCS1900 (0x10)"};
inline constexpr ConfigRow kBaseBandMask{
    kGsmFrequencyBankSection, "bank", K::kHexMask, "", 0, kGsmBandMaskBits, "0x04",
    "the bands GSM850 (0x02), GSM900 (0x04), DCS1800 (0x08) and PCS1900 (0x10)"};
// C0 of each band; the band's own channels are checked after the read.
inline constexpr ConfigRow kC0Arfcn[kGsmBandCount] = {
    {kGsmC0Section, "", K::kInteger, "", 0, kMaxArfcn, "0", "the C0 channel"},
    {kGsmC0Section, "arfcn_C0_GSM850", K::kInteger, "", 0, kMaxArfcn, "190",
     "the C0 channel of GSM850"},
    {kGsmC0Section, "arfcn_C0_GSM", K::kInteger, "", 0, kMaxArfcn, "65",
     "the C0 channel of GSM900"},
    {kGsmC0Section, "arfcn_C0_DCS", K::kInteger, "", 0, kMaxArfcn, "700",
     "the C0 channel of DCS1800"},
    {kGsmC0Section, "arfcn_C0_PCS", K::kInteger, "", 0, kMaxArfcn, "660",
     "the C0 channel of PCS1900"},
};
inline constexpr ConfigRow kCsvLog{
    kGsmCommonSection, "ENABLE_CSV_LOG", K::kFlag, "", 0, 1, "0", "the CSV report switch"};
inline constexpr ConfigRow kCommandRetry{
    kGsmCommonSection, "retry", K::kInteger, "", 0, kMaxCount, "1",
    "the attempts of a downlink sequence"};

// ---- The Tx power base (section "TX PCL table") ----
inline constexpr ConfigRow kApcDelta{
    kGsmTxPclTableSection, "APC Delta", K::kReal, "dB", 0.001, 10, "0.1",
    "the power tolerance of a level"};
inline constexpr ConfigRow kRecursiveTimes{
    kGsmTxPclTableSection, "Recursive Times", K::kInteger, "", 0, kMaxCount, "10",
    "the iteration limit of a level"};
// The per-band lists; their key names and defaults come from the item family.
inline constexpr ConfigRow kCorrectionList{
    kGsmTxPclTableSection, "%s_C", K::kIntegerList, "", 0, kMaxApcDac, "",
    "the DAC steps per dB of a level"};
inline constexpr ConfigRow kPclList{
    kGsmTxPclTableSection, "%s_PCL", K::kIntegerList, "", 0, 31, "",
    "the power control levels of a band", nullptr, 1};
inline constexpr ConfigRow kWantedPowerList{
    kGsmTxPclTableSection, "%s_WANTED_P", K::kRealList, "dBm", -60, 40, "",
    "the wanted power of a level"};
inline constexpr ConfigRow kTxpcTemperature{
    kGsmTxPclTableSection, "TXPC_CAL_TEMP", K::kReal, "degrees", -50, 150, "25.0",
    "the temperature of the power detector calibration"};
inline constexpr ConfigRow kTadcCurrentTemperature{
    "GGE temperature ADC table", "GGE_TADC_CURRENT_TEMPERATURE", K::kReal, "degrees", -50, 150,
    "25.0", "the temperature the ADC table was taken at"};
inline constexpr ConfigRow kMinSubbandComp{
    kGsmTxPclTableSection, "TXPC_MIN_SUBBAND_COMP", K::kReal, "dB", -40, 40, "-10.0",
    "the lowest sub-band compensation"};
inline constexpr ConfigRow kMaxSubbandComp{
    kGsmTxPclTableSection, "TXPC_MAX_SUBBAND_COMP", K::kReal, "dB", -40, 40, "10.0",
    "the highest sub-band compensation"};
inline constexpr ConfigRow kPclDacDeltaRange{
    kGsmTxPclTableSection, "FHC_MAX_PCL_DAC_DELTA_RANGE", K::kInteger, "DAC", 0, kMaxApcDac,
    "12", "the largest DAC step between levels"};
inline constexpr ConfigRow kPclDacDeltaRangeMidLevel{
    kGsmTxPclTableSection, "FHC_MAX_PCL_DAC_DELTA_RANGE_MID_LEVEL", K::kInteger, "DAC", 0,
    kMaxApcDac, "8", "the largest DAC step between middle levels"};
inline constexpr ConfigRow kPclDacDeltaSamples{
    kGsmTxPclTableSection, "FHC_MAX_PCL_DAC_DELTA_SAMPLES", K::kInteger, "", 0, kMaxCount, "4",
    "the samples of the DAC step check"};
inline constexpr ConfigRow kSubbandOnMaxArfcn{
    kGsmTxPclTableSection, "TX_SUBBAND_CALIBRATED_ON_MAX_ARFCN", K::kFlag, "", 0, 1, "0",
    "the sub-band channel switch"};
inline constexpr ConfigRow kSubbandLowWeighting{
    kGsmTxPclTableSection, "SUBBAND_LOW_WEIGHTING_CAL", K::kFlag, "", 0, 1, "0",
    "the low-weight pass switch"};
inline constexpr ConfigRow kFlatnessCheckPcl{
    kGsmTxPclTableSection, "%s_SUBBAND_FLATNESS_CHECK_PCL", K::kInteger, "", -1, 31, "-1",
    "the PCL of the flatness check (-1: none)"};
inline constexpr ConfigRow kFlatnessRange{
    kGsmTxPclTableSection, "%s_SUBBAND_FLATNESS_RANGE", K::kReal, "dB", 0, 10, "0.3",
    "the flatness range of a sub-band"};
inline constexpr ConfigRow kFlatnessRangeMidLevel{
    kGsmTxPclTableSection, "%s_SUBBAND_FLATNESS_RANGE_MID_LEVEL", K::kReal, "dB", 0, 10, "0.3",
    "the flatness range of a sub-band's middle level"};
inline constexpr ConfigRow kTxPdFrames{
    kGsmTxPclTableSection, "TX_PD_FRAMES", K::kInteger, "", 0, kMaxCount, "0",
    "the frames per step of a detector sweep"};
inline constexpr ConfigRow kMaxTempAdc{
    kGsmTxPclTableSection, "MAX_TEMP_ADC", K::kInteger, "", 0, kMaxAdc, "4096",
    "the highest temperature ADC value"};
inline constexpr ConfigRow kMinTempAdc{
    kGsmTxPclTableSection, "MIN_TEMP_ADC", K::kInteger, "", 0, kMaxAdc, "0",
    "the lowest temperature ADC value"};
inline constexpr ConfigRow kMaxPdAdc{
    kGsmTxPclTableSection, "MAX_PD_ADC", K::kInteger, "", 0, kMaxAdc, "4096",
    "the highest detector ADC value"};
inline constexpr ConfigRow kMinPdAdc{
    kGsmTxPclTableSection, "MIN_PD_ADC", K::kInteger, "", 0, kMaxAdc, "0",
    "the lowest detector ADC value"};
inline constexpr ConfigRow kAdaptiveC{
    kGsmTxPclTableSection, "APC_DC_OFFSET_ADAPTIVE_C_ENABLED", K::kFlag, "", 0, 1, "1",
    "the adaptive C switch"};
// Initial values (INI) of the level ramp sections: "%s" is the section here.
inline constexpr ConfigRow kApcDcOffset{
    "%s", "APC dc offset", K::kInteger, "DAC", 0, kMaxApcDac, "200",
    "the APC DC offset of the ramp record"};
inline constexpr ConfigRow kLowApcDcOffset{
    "%s", "Low APC dc offset", K::kInteger, "DAC", 0, kMaxApcDac, "100",
    "the low APC DC offset of the ramp record"};

// ---- The AFC base (section "AFC Calibration") ----
inline constexpr ConfigRow kAfcMeasurements{
    "AFC Calibration", "N_AFC", K::kInteger, "", 1, kMaxCount, "10",
    "the AFC measurements per point"};
inline constexpr ConfigRow kAfcExtraFb{
    "AFC Calibration", "EXTRA_FB", K::kInteger, "", 0, kMaxCount, "2",
    "the extra frequency bursts"};
inline constexpr ConfigRow kAfcFineSyncSb{
    "AFC Calibration", "FINE_SYNC_SB", K::kInteger, "", 0, kMaxCount, "5",
    "the synchronisation bursts of the fine search"};

inline constexpr ConfigRow kAfcDac1{
    "AFC Calibration", "DAC1", K::kInteger, "DAC", 0, 8191, "4000",
    "the first AFC DAC of the slope (13 bits)"};
inline constexpr ConfigRow kAfcDac2{
    "AFC Calibration", "DAC2", K::kInteger, "DAC", 0, 8191, "5000",
    "the second AFC DAC of the slope (13 bits)"};
inline constexpr ConfigRow kDtsExtraFb{
    "RX path loss table", "FHC_DTS_EXTRA_FB", K::kInteger, "", 0, 255, "26",
    "the frame count of the rough synchronisation"};

}  // namespace gsm_rows

// The band mask text of the GSM items ("0x1E" when the key is missing), refused through
// `status` when it selects no band or bits beyond PCS1900.
std::string ReadGsmBandMaskText(TIniFile* cfg, CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
