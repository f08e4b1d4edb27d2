#pragma once
// The configuration rows of the keys the GSM/EDGE bases and items share: where each lives,
// its kind, the values the field it fills can take and its default. Keys that exist once per
// band carry "%s" for the band's name (kGsmBandName: GSM850, GSM900, DCS1800, PCS1900).
//
// Why each range exists: a count or an attempt count ends where the field or loop counter
// that holds it would wrap, or where the record it fills ends (each count's row says which),
// and the tries of a step that keeps failing end at kMaxRetryCount;
// a Tx power from -60 to +40 dBm is what the analyser is set to expect; a downlink power ends
// where it or its gain from the phone's set point no longer fits its 1/8 dB phone field;
// DACs, ADCs and channels end where their fields do; a temperature is handed to the phone as a
// signed 16-bit value.

#include <limits>
#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/gsm/gsm_interface.h"

namespace QUORCalibrationLibrary {
namespace gsm_rows {

using K = ConfigKind;

// The rows keep one line per field where it fits.
// clang-format off

// A count of a loop `for (i = 0; i < count; ++i)` in 32 bits.
inline constexpr double kMaxCount = 2147483647.0;
// A count of a loop `for (n = 1; n <= count; ++n)`: its counter would wrap past the last.
inline constexpr double kMaxInclusiveCount = 2147483646.0;
inline constexpr double kMaxU16Count = 65535;  // a count the phone's request holds in 16 bits
inline constexpr double kMaxI16Count = 32767;  // a count the item keeps in a signed 16 bits
// Every sample of the DAC step check is a step of the uplink plan, whose step record holds
// 100 steps (and the check allocates a point per sample).
inline constexpr double kMaxPlanSamples = 100;
// The frames per step of a detector sweep: the sweep's time-out, (50 steps x frames + 400) x
// 5 ms, must fit 32 bits.
inline constexpr double kMaxPdFrames = 17179861;
inline constexpr double kMaxTemperature = 32767;  // the phone's signed 16-bit temperature
// A power tolerance: above 0 (a tolerance of 0 is never met) and at most the Tx power span.
inline constexpr double kMaxTolerance = 100;
// Samples of one uplink step: the plan refuses, with its own code, a count its result places
// do not hold; this bound only keeps a count sane.
inline constexpr double kMaxSamples = 1000;
inline constexpr double kMaxApcDac = 1023;      // the APC DAC is 10 bits wide
inline constexpr double kMaxArfcn = 1023;       // every GSM band's channels lie below 1024
inline constexpr double kMaxFloat = std::numeric_limits<float>::max();  // a 32-bit float field
inline constexpr double kGsmBandMaskBits = 0x1E;  // bits 1 to 4: GSM850 to PCS1900

// ---- The common part of every GSM item ----
// The power and the gain from the phone's set point to it (a set point lies within -200..100
// dBm) go to the phone in 1/8 dB, signed 16 bits: past -3995.875..3896 dBm one would be cut
// short.
inline constexpr ConfigRow kDownlinkPower{
    kGsmDownlinkPowerSection, "P_DL", K::kReal, "dBm", -3995.875, 3896, "-60.0",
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
// A count below one is the sequence's own failure (3000), negative ones too.
inline constexpr ConfigRow kCommandRetry{
    kGsmCommonSection, "retry", K::kInteger, "", -2147483648.0, kMaxRetryCount, "1",
    "the attempts of a downlink sequence"};

// ---- The Tx power base (section "TX PCL table") ----
// The tolerance is only compared with a power difference (one of 0 or below is never met
// and the level ends after its iterations).
inline constexpr ConfigRow kApcDelta{
    kGsmTxPclTableSection, "APC Delta", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.1",
    "the power tolerance of a level"};
// Counts a loop over a level's iterations; it is kept unsigned (a negative count would wrap
// to four thousand million) and some items count it in a signed 32 bits.
inline constexpr ConfigRow kRecursiveTimes{
    kGsmTxPclTableSection, "Recursive Times", K::kInteger, "", 0, kMaxCount, "10",
    "the iteration limit of a level"};
// The per-band lists of the GMSK items, one row per band under its own key (index 0, GSM450,
// names no key and is never read); their defaults differ between the low and the high bands
// and live in the modulation's table (gsm_tx_pcl_table.h), as do the EPSK rows' below.
// Each C value is a signed 16-bit number, kept as a double; one past 16 bits would wrap.
inline constexpr ConfigRow kCorrectionList{
    kGsmTxPclTableSection, "", K::kIntegerList, "", -32768, 32767, "",
    "the DAC steps per dB of a level (16 bits)"};
inline constexpr ConfigRow kCorrectionLists[kGsmBandCount] = {
    kCorrectionList, WithKey(kCorrectionList, "GSM850_C"), WithKey(kCorrectionList, "GSM900_C"),
    WithKey(kCorrectionList, "DCS1800_C"), WithKey(kCorrectionList, "PCS1900_C")};
// Each PCL is read as a signed 16-bit number; one past 16 bits would wrap. A PCL the band
// lacks is the phone's or the level look-up's to refuse.
inline constexpr ConfigRow kPclList{
    kGsmTxPclTableSection, "", K::kIntegerList, "", -32768, 32767, "",
    "the power control levels of a band (16 bits)", nullptr, 1};
inline constexpr ConfigRow kPclLists[kGsmBandCount] = {
    kPclList, WithKey(kPclList, "GSM850_PCL"), WithKey(kPclList, "GSM900_PCL"),
    WithKey(kPclList, "DCS1800_PCL"), WithKey(kPclList, "PCS1900_PCL")};
// A level's target and limits are only compared with what the analyser reads.
inline constexpr ConfigRow kWantedPowerList{
    kGsmTxPclTableSection, "", K::kRealList, "dBm", -kAnyFinite, kAnyFinite, "",
    "the wanted power of a level"};
inline constexpr ConfigRow kWantedPowerLists[kGsmBandCount] = {
    kWantedPowerList, WithKey(kWantedPowerList, "GSM850_WANTED_P"),
    WithKey(kWantedPowerList, "GSM900_WANTED_P"), WithKey(kWantedPowerList, "DCS1800_WANTED_P"),
    WithKey(kWantedPowerList, "PCS1900_WANTED_P")};
inline constexpr ConfigRow kTxpcTemperature{
    kGsmTxPclTableSection, "TXPC_CAL_TEMP", K::kReal, "degrees", -kMaxTemperature - 1, kMaxTemperature, "25.0",
    "the temperature of the power detector calibration"};
inline constexpr ConfigRow kTadcCurrentTemperature{
    "GGE temperature ADC table", "GGE_TADC_CURRENT_TEMPERATURE", K::kReal, "degrees", -kMaxTemperature - 1, kMaxTemperature,
    "25.0", "the temperature the ADC table was taken at"};
// The compensation limits are only compared with a sub-band's compensation.
inline constexpr ConfigRow kMinSubbandComp{
    kGsmTxPclTableSection, "TXPC_MIN_SUBBAND_COMP", K::kReal, "dB", -kAnyFinite, kAnyFinite,
    "-10.0", "the lowest sub-band compensation"};
inline constexpr ConfigRow kMaxSubbandComp{
    kGsmTxPclTableSection, "TXPC_MAX_SUBBAND_COMP", K::kReal, "dB", -kAnyFinite, kAnyFinite,
    "10.0", "the highest sub-band compensation"};
// The sweep runs from a 16-bit DAC minus the range to it plus the range: both ends and their
// span must stay within 32 bits (the DACs swept are clipped to the DAC's own range).
inline constexpr double kMaxDacDeltaRange = 1073741823.0 - 65535.0;
inline constexpr ConfigRow kPclDacDeltaRange{
    kGsmTxPclTableSection, "FHC_MAX_PCL_DAC_DELTA_RANGE", K::kInteger, "DAC", -kMaxDacDeltaRange,
    kMaxDacDeltaRange, "12", "the largest DAC step between levels"};
inline constexpr ConfigRow kPclDacDeltaRangeMidLevel{
    kGsmTxPclTableSection, "FHC_MAX_PCL_DAC_DELTA_RANGE_MID_LEVEL", K::kInteger, "DAC",
    -kMaxDacDeltaRange, kMaxDacDeltaRange, "8", "the largest DAC step between middle levels"};
inline constexpr ConfigRow kPclDacDeltaSamples{
    kGsmTxPclTableSection, "FHC_MAX_PCL_DAC_DELTA_SAMPLES", K::kInteger, "", 0, kMaxPlanSamples, "4",
    "the samples of the DAC step check"};
inline constexpr ConfigRow kSubbandOnMaxArfcn{
    kGsmTxPclTableSection, "TX_SUBBAND_CALIBRATED_ON_MAX_ARFCN", K::kFlag, "", 0, 1, "0",
    "the sub-band channel switch"};
inline constexpr ConfigRow kSubbandLowWeighting{
    kGsmTxPclTableSection, "SUBBAND_LOW_WEIGHTING_CAL", K::kFlag, "", 0, 1, "0",
    "the low-weight pass switch"};
// Kept in a signed 16 bits (-1: none); one past 16 bits would wrap.
inline constexpr ConfigRow kFlatnessCheckPclRow{
    kGsmTxPclTableSection, "", K::kInteger, "", -32768, 32767, "-1",
    "the PCL of the flatness check (-1: none)"};
inline constexpr ConfigRow kFlatnessCheckPcl[kGsmBandCount] = {
    kFlatnessCheckPclRow, WithKey(kFlatnessCheckPclRow, "GSM850_SUBBAND_FLATNESS_CHECK_PCL"), WithKey(kFlatnessCheckPclRow, "GSM900_SUBBAND_FLATNESS_CHECK_PCL"), WithKey(kFlatnessCheckPclRow, "DCS1800_SUBBAND_FLATNESS_CHECK_PCL"), WithKey(kFlatnessCheckPclRow, "PCS1900_SUBBAND_FLATNESS_CHECK_PCL")};
// A flatness range is only compared with a power difference, and kept as a 32-bit float.
inline constexpr ConfigRow kFlatnessRangeRow{
    kGsmTxPclTableSection, "", K::kReal, "dB", -kMaxFloat, kMaxFloat,
    "0.3", "the flatness range of a sub-band (a 32-bit float)"};
inline constexpr ConfigRow kFlatnessRange[kGsmBandCount] = {
    kFlatnessRangeRow, WithKey(kFlatnessRangeRow, "GSM850_SUBBAND_FLATNESS_RANGE"), WithKey(kFlatnessRangeRow, "GSM900_SUBBAND_FLATNESS_RANGE"), WithKey(kFlatnessRangeRow, "DCS1800_SUBBAND_FLATNESS_RANGE"), WithKey(kFlatnessRangeRow, "PCS1900_SUBBAND_FLATNESS_RANGE")};
inline constexpr ConfigRow kFlatnessRangeMidLevelRow{
    kGsmTxPclTableSection, "", K::kReal, "dB", -kMaxFloat,
    kMaxFloat, "0.3", "the flatness range of a sub-band's middle level (a 32-bit float)"};
inline constexpr ConfigRow kFlatnessRangeMidLevel[kGsmBandCount] = {
    kFlatnessRangeMidLevelRow, WithKey(kFlatnessRangeMidLevelRow, "GSM850_SUBBAND_FLATNESS_RANGE_MID_LEVEL"), WithKey(kFlatnessRangeMidLevelRow, "GSM900_SUBBAND_FLATNESS_RANGE_MID_LEVEL"), WithKey(kFlatnessRangeMidLevelRow, "DCS1800_SUBBAND_FLATNESS_RANGE_MID_LEVEL"), WithKey(kFlatnessRangeMidLevelRow, "PCS1900_SUBBAND_FLATNESS_RANGE_MID_LEVEL")};
inline constexpr ConfigRow kTxPdFrames{
    kGsmTxPclTableSection, "TX_PD_FRAMES", K::kInteger, "", 0, kMaxPdFrames, "0",
    "the frames per step of a detector sweep"};
// The ADC limits are handed to the temperature compensation as signed 16-bit values: one past
// 16 bits would wrap.
inline constexpr double kMaxAdcLimit = 32767;
inline constexpr ConfigRow kMaxTempAdc{
    kGsmTxPclTableSection, "MAX_TEMP_ADC", K::kInteger, "", -kMaxAdcLimit - 1, kMaxAdcLimit, "4096",
    "the highest temperature ADC value"};
inline constexpr ConfigRow kMinTempAdc{
    kGsmTxPclTableSection, "MIN_TEMP_ADC", K::kInteger, "", -kMaxAdcLimit - 1, kMaxAdcLimit, "0",
    "the lowest temperature ADC value"};
inline constexpr ConfigRow kMaxPdAdc{
    kGsmTxPclTableSection, "MAX_PD_ADC", K::kInteger, "", -kMaxAdcLimit - 1, kMaxAdcLimit, "4096",
    "the highest detector ADC value"};
inline constexpr ConfigRow kMinPdAdc{
    kGsmTxPclTableSection, "MIN_PD_ADC", K::kInteger, "", -kMaxAdcLimit - 1, kMaxAdcLimit, "0",
    "the lowest detector ADC value"};
inline constexpr ConfigRow kAdaptiveC{
    kGsmTxPclTableSection, "APC_DC_OFFSET_ADAPTIVE_C_ENABLED", K::kFlag, "", 0, 1, "1",
    "the adaptive C switch"};
// Initial values (INI) of the level ramp sections; the section is the band's. Both offsets go
// to the phone in 10-bit fields: the refusal past 1023 mends an offset silently cut short.
inline constexpr ConfigRow kApcDcOffset{
    "", "APC dc offset", K::kInteger, "DAC", 0, kMaxApcDac, "200",
    "the APC DC offset of the ramp record"};
inline constexpr ConfigRow kLowApcDcOffset{
    "", "Low APC dc offset", K::kInteger, "DAC", 0, kMaxApcDac, "100",
    "the low APC DC offset of the ramp record"};

// The ramp sections' keys of the GMSK and EPSK calibration data (INI); the section is the
// band's, given at the read.
inline constexpr double kMaxQ14 = 65535.0 / 16384.0;  // an unsigned Q14 16-bit field
inline constexpr ConfigRow kTxPowerLevels{
    "", "TX power level", K::kIntegerList, "DAC", 0, kMaxApcDac, "",
    "the APC DAC of a level"};
inline constexpr ConfigRow kRampProfile{
    "", "profile %s ramp up", K::kIntegerList, "", 0, 255, "", "a byte of the ramp profile"};
inline constexpr ConfigRow kRampProfileDown{
    "", "profile %s ramp down", K::kIntegerList, "", 0, 255, "", "a byte of the ramp profile"};
inline constexpr ConfigRow kSubbandMaxArfcn{
    "", "Subband max arfcn", K::kIntegerList, "", -1, kMaxArfcn, "",
    "the highest channel of a sub-band (-1: end)"};
inline constexpr ConfigRow kSubbandMidLevel{
    "", "Subband mid level", K::kIntegerList, "", 0, 31, "", "the middle PCL of a sub-band"};
inline constexpr ConfigRow kSubbandHighWeight{
    "", "Subband high weight", K::kRealList, "", 0, kMaxQ14, "1,1,1,1,1,1,1,1,1,1,1,",
    "the Q14 weight of a sub-band"};
// The closed-loop high weight is stored as 32 x weight + 4096.
inline constexpr ConfigRow kSubbandHighWeightClosedLoop{
    "", "Subband high weight", K::kRealList, "", -128, (65535.0 - 4096.0) / 32.0,
    "1,1,1,1,1,1,1,1,1,1,1,", "the closed-loop weight of a sub-band (32 x weight + 4096)"};
inline constexpr ConfigRow kSubbandLowWeight{
    "", "Subband low weight", K::kRealList, "", 0, kMaxQ14, "1,1,1,1,1,1,1,1,1,1,1,",
    "the Q14 weight of a sub-band"};
inline constexpr ConfigRow kTxAfcDacOffset{
    "", "TX AFC DAC offset", K::kInteger, "DAC", -32768, 32767, "0",
    "the 16-bit AFC DAC offset of the ramp record"};
inline constexpr ConfigRow kBatteryCompensation{
    "", "%s", K::kReal, "", 0, kMaxQ14, "1.0", "the Q14 battery compensation"};
// The dBm form is stored as 8 x value + 4096.
inline constexpr ConfigRow kBatteryCompensationDbm{
    "", "%s", K::kReal, "dB", -512, (65535.0 - 4096.5) / 8.0, "0.0",
    "the battery compensation (8 x value + 4096)"};
inline constexpr ConfigRow kTxpcValues{
    "", "%s TXPC", K::kIntegerList, "", 0, 65535, "", "a 16-bit TXPC value"};
inline constexpr ConfigRow kTxpcTemperatureCompensation{
    "", "%s TXPC Temperature Compensation", K::kIntegerList, "", 0, 65535, "",
    "a 16-bit TXPC temperature compensation"};
// EPSK forms: the closed-loop keys are the band's own, the section is the caller's.
inline constexpr ConfigRow kEpskTxpcValues{
    "", "%s", K::kIntegerList, "", 0, 65535, "", "a 16-bit TXPC value"};
inline constexpr ConfigRow kEpskTxpcCalibrated{
    "", "calibrated", K::kInteger, "", 0, 255, "0", "the calibrated mark (8 bits)"};
inline constexpr ConfigRow kInterslotLowestDac{
    "", "Interslot lowest DAC", K::kInteger, "DAC", 0, 255, "0",
    "the 8-bit lowest DAC between slots"};
// Stored as trunc(8 x dB) in an unsigned 16-bit field: anything above -1/8 dB (a slightly
// negative power truncates to 0) up to what the field holds.
inline constexpr double kMinEightLevelPower = -1.0 / 8.0 + 1e-9;
inline constexpr ConfigRow kEightLevelPower{
    "", "8-level PA TX power level(dB)", K::kRealList, "dBm", kMinEightLevelPower, 65535.0 / 8.0,
    "", "the power of a level (1/8 dB, unsigned)"};
inline constexpr ConfigRow kDetectorSubbandCompensation{
    "", "Detector Subband Compensation (dB)", K::kRealList, "dB", -128, (65535.0 - 4096.0) / 32.0,
    "", "the detector compensation of a sub-band (32 x dB + 4096)"};
inline constexpr ConfigRow kEightLevelHighWeight{
    "", "8-level pa control subband high weight(dB)", K::kRealList, "dB", -512,
    (65535.0 - 4096.5) / 8.0, "", "the weight of a sub-band (8 x dB + 4096)"};
inline constexpr ConfigRow kEightLevelLowWeight{
    "", "8-level pa control subband low weight(dB)", K::kRealList, "dB", -512,
    (65535.0 - 4096.5) / 8.0, "", "the weight of a sub-band (8 x dB + 4096)"};
// The weight + 4 form of one RF chip, kept in the record's signed 16-bit field.
inline constexpr ConfigRow kSubbandHighWeightPlusFour{
    "", "Subband high weight", K::kRealList, "", -4, 32767, "", "the weight of a sub-band (+ 4)"};
inline constexpr ConfigRow kSubbandLowWeightPlusFour{
    "", "Subband low weight", K::kRealList, "", -4, 32767, "", "the weight of a sub-band (+ 4)"};
// The PA Vbias entries of a band, one row per band (index 0, GSM450, names no key).
inline constexpr ConfigRow kVbiasPcl{
    "", "", K::kIntegerList, "", -1, 32767, "", "the 16-bit PCL of a Vbias entry (-1: none)"};
inline constexpr ConfigRow kVbiasPcls[kGsmBandCount] = {
    kVbiasPcl, WithKey(kVbiasPcl, "GSM850 band Vbias PCL"),
    WithKey(kVbiasPcl, "GSM900 band Vbias PCL"), WithKey(kVbiasPcl, "DCS1800 band Vbias PCL"),
    WithKey(kVbiasPcl, "PCS1900 band Vbias PCL")};
inline constexpr ConfigRow kVbiasValue{
    "", "", K::kIntegerList, "", 0, 255, "", "the 8-bit Vbias of an entry"};
inline constexpr ConfigRow kVbias[kGsmBandCount] = {
    kVbiasValue, WithKey(kVbiasValue, "GSM850 band Vbias"), WithKey(kVbiasValue, "GSM900 band Vbias"),
    WithKey(kVbiasValue, "DCS1800 band Vbias"), WithKey(kVbiasValue, "PCS1900 band Vbias")};
inline constexpr ConfigRow kVbiasGainValue{
    "", "", K::kRealList, "dB", -1024, 32767.0 / 32.0, "",
    "the gain of a Vbias entry (1/32 dB, 16 bits)"};
inline constexpr ConfigRow kVbiasGain[kGsmBandCount] = {
    kVbiasGainValue, WithKey(kVbiasGainValue, "GSM850 band Gain(dB)"),
    WithKey(kVbiasGainValue, "GSM900 band Gain(dB)"),
    WithKey(kVbiasGainValue, "DCS1800 band Gain(dB)"),
    WithKey(kVbiasGainValue, "PCS1900 band Gain(dB)")};

// Inter-slot ramps (INI): the section is the band's, the key the ramp's.
inline constexpr ConfigRow kInterSlotRamp{
    "", "%s", K::kIntegerList, "", 0, 255, "", "a byte of the inter-slot ramp"};
// The open-loop TXPC mark (INI); the section is the modulation's.
inline constexpr ConfigRow kOpenLoopTxpcCalibrated{
    "", "calibrated", K::kInteger, "", 0, 255, "0", "the calibrated mark (8 bits)"};

// ---- The GMSK and EPSK Tx power items (section "TX PCL table") ----
inline constexpr ConfigRow kGmskMeasureSamples{
    kGsmTxPclTableSection, "FHC_UTS_GMSK_%s_MEASURE_SAMPLES", K::kInteger, "", 1, kMaxSamples,
    "20", "the samples of an uplink step"};
inline constexpr ConfigRow kMinGmskApcDac{
    kGsmTxPclTableSection, "MIN_GMSK_%s_APC_DAC", K::kInteger, "DAC", 0, kMaxApcDac, "20",
    "the lowest APC DAC of the uplink sweep"};
inline constexpr ConfigRow kMaxGmskApcDac{
    kGsmTxPclTableSection, "MAX_GMSK_%s_APC_DAC", K::kInteger, "DAC", 0, kMaxApcDac, "580",
    "the highest APC DAC of the uplink sweep"};
inline constexpr ConfigRow kGmskPowerCorrection{
    kGsmTxPclTableSection, "%s_CORRECTION", K::kRealList, "dB", -40, 40,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "the power correction of a level"};
inline constexpr ConfigRow kEpskMeasureSamples{
    kGsmTxPclTableSection, "FHC_UTS_EPSK_%s_MEASURE_SAMPLES", K::kInteger, "", 1, kMaxSamples,
    "20", "the samples of an uplink step"};
inline constexpr ConfigRow kMinEpskApcDac{
    kGsmTxPclTableSection, "MIN_EPSK_%s_APC_DAC", K::kInteger, "DAC", 0, kMaxApcDac, "20",
    "the lowest APC DAC of the uplink sweep"};
inline constexpr ConfigRow kMaxEpskApcDac{
    kGsmTxPclTableSection, "MAX_EPSK_%s_APC_DAC", K::kInteger, "DAC", 0, kMaxApcDac, "580",
    "the highest APC DAC of the uplink sweep"};
inline constexpr ConfigRow kEpskPowerCorrection{
    kGsmTxPclTableSection, "%s_EPSK_CORRECTION", K::kRealList, "dB", -40, 40,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "the power correction of a level"};
// The limits of a level's measured power, GMSK.
inline constexpr ConfigRow kMaxPowerList{
    kGsmTxPclTableSection, "", K::kRealList, "dBm", -kAnyFinite, kAnyFinite, "",
    "the highest power of a level"};
inline constexpr ConfigRow kMaxPowerLists[kGsmBandCount] = {
    kMaxPowerList, WithKey(kMaxPowerList, "GSM850_MAX_P"), WithKey(kMaxPowerList, "GSM900_MAX_P"),
    WithKey(kMaxPowerList, "DCS1800_MAX_P"), WithKey(kMaxPowerList, "PCS1900_MAX_P")};
inline constexpr ConfigRow kMinPowerList{
    kGsmTxPclTableSection, "", K::kRealList, "dBm", -kAnyFinite, kAnyFinite, "",
    "the lowest power of a level"};
inline constexpr ConfigRow kMinPowerLists[kGsmBandCount] = {
    kMinPowerList, WithKey(kMinPowerList, "GSM850_MIN_P"), WithKey(kMinPowerList, "GSM900_MIN_P"),
    WithKey(kMinPowerList, "DCS1800_MIN_P"), WithKey(kMinPowerList, "PCS1900_MIN_P")};
// The same five lists of the EPSK items: the same fields, under their own keys. GSM850's
// steps per dB are asked for under a key that ends with a blank; a file's key never does, so
// that band keeps its default steps whatever the file says.
inline constexpr ConfigRow kEpskCorrectionLists[kGsmBandCount] = {
    kCorrectionList, WithKey(kCorrectionList, "GSM850_EPSK_C "),
    WithKey(kCorrectionList, "GSM900_EPSK_C"), WithKey(kCorrectionList, "DCS1800_EPSK_C"),
    WithKey(kCorrectionList, "PCS1900_EPSK_C")};
inline constexpr ConfigRow kEpskPclLists[kGsmBandCount] = {
    kPclList, WithKey(kPclList, "GSM850_EPSK_PCL"), WithKey(kPclList, "GSM900_EPSK_PCL"),
    WithKey(kPclList, "DCS1800_EPSK_PCL"), WithKey(kPclList, "PCS1900_EPSK_PCL")};
inline constexpr ConfigRow kEpskWantedPowerLists[kGsmBandCount] = {
    kWantedPowerList, WithKey(kWantedPowerList, "GSM850_EPSK_WANTED_P"),
    WithKey(kWantedPowerList, "GSM900_EPSK_WANTED_P"),
    WithKey(kWantedPowerList, "DCS1800_EPSK_WANTED_P"),
    WithKey(kWantedPowerList, "PCS1900_EPSK_WANTED_P")};
inline constexpr ConfigRow kEpskMaxPowerLists[kGsmBandCount] = {
    kMaxPowerList, WithKey(kMaxPowerList, "GSM850_EPSK_MAX_P"),
    WithKey(kMaxPowerList, "GSM900_EPSK_MAX_P"), WithKey(kMaxPowerList, "DCS1800_EPSK_MAX_P"),
    WithKey(kMaxPowerList, "PCS1900_EPSK_MAX_P")};
inline constexpr ConfigRow kEpskMinPowerLists[kGsmBandCount] = {
    kMinPowerList, WithKey(kMinPowerList, "GSM850_EPSK_MIN_P"),
    WithKey(kMinPowerList, "GSM900_EPSK_MIN_P"), WithKey(kMinPowerList, "DCS1800_EPSK_MIN_P"),
    WithKey(kMinPowerList, "PCS1900_EPSK_MIN_P")};

// ---- The uplink fast-hopping item (section "TX PCL table") ----
inline constexpr ConfigRow kStepsFhc{
    "GSM FHC Factory Settings", "Steps FHC", K::kFlag, "", 0, 1, "0", "the stepwise FHC switch"};
inline constexpr ConfigRow kUtsMathMode{
    kGsmTxPclTableSection, "FHC_UTS_%s_GMSK_MATH_MODE", K::kInteger, "", 0, 255, "0",
    "the curve fit of the plan (8 bits)"};
inline constexpr ConfigRow kUtsEpskMathMode{
    kGsmTxPclTableSection, "FHC_UTS_%s_EPSK_MATH_MODE", K::kInteger, "", 0, 255, "0",
    "the curve fit of the plan (8 bits)"};
inline constexpr ConfigRow kUtsLogSpaceOffset{
    kGsmTxPclTableSection, "FHC_UTS_%s_GMSK_APC_LOG_SPACE_OFFSET", K::kReal, "dB", -40, 40, "0",
    "the power offset of the fit"};
inline constexpr ConfigRow kUtsEpskLogSpaceOffset{
    kGsmTxPclTableSection, "FHC_UTS_%s_EPSK_APC_LOG_SPACE_OFFSET", K::kReal, "dB", -40, 40, "0",
    "the power offset of the fit"};
inline constexpr ConfigRow kUtsEpskLogSpaceOffsetHigh{
    kGsmTxPclTableSection, "FHC_UTS_%s_EPSK_APC_LOG_SPACE_OFFSET_HIGH", K::kReal, "dB", -40, 40,
    "0", "the power offset of the fit's high levels"};
inline constexpr ConfigRow kUtsEpskPowerCompensate{
    kGsmTxPclTableSection, "FHC_UTS_%s_EPSK_POWER_COMPENSATE", K::kReal, "dB", -40, 40, "1.0",
    "the EPSK power compensation of the plan"};
// The DAC limits are only compared with the DAC; each is kept in 16 signed bits, and a value
// past them is refused rather than silently truncated into another limit.
inline constexpr ConfigRow kMinGmskApcDacLimit{
    kGsmTxPclTableSection, "MIN_GMSK_%s_APC_DAC_LIMIT", K::kInteger, "DAC", -32768, 32767, "0",
    "the lowest APC DAC a level may take"};
inline constexpr ConfigRow kMaxGmskApcDacLimit{
    kGsmTxPclTableSection, "MAX_GMSK_%s_APC_DAC_LIMIT", K::kInteger, "DAC", -32768, 32767,
    "1023", "the highest APC DAC a level may take"};
inline constexpr ConfigRow kMinGmskWeightingLimit{
    kGsmTxPclTableSection, "MIN_GMSK_%s_APC_WEIGHTING_LIMIT", K::kReal, "", -kAnyFinite,
    kAnyFinite, "0.8",
    "the lowest sub-band weight"};
inline constexpr ConfigRow kMaxGmskWeightingLimit{
    kGsmTxPclTableSection, "MAX_GMSK_%s_APC_WEIGHTING_LIMIT", K::kReal, "", -kAnyFinite,
    kAnyFinite, "1.2",
    "the highest sub-band weight"};
inline constexpr ConfigRow kUtsGmskMeasureCount{
    kGsmTxPclTableSection, "FHC_UTS_GMSK_MEASURE_COUNT", K::kInteger, "", 0, kMaxU16Count, "1",
    "the measurements of a step"};
inline constexpr ConfigRow kUtsEpskMeasureCount{
    kGsmTxPclTableSection, "FHC_UTS_EPSK_MEASURE_COUNT", K::kInteger, "", 0, kMaxU16Count, "3",
    "the measurements of a step"};
inline constexpr ConfigRow kUtsGmskApcDacMode{
    kGsmTxPclTableSection, "FHC_UTS_GMSK_APC_DAC_MODE", K::kInteger, "", 0, 255, "0",
    "the DAC mode of the plan (8 bits)"};
inline constexpr ConfigRow kUtsEpskApcDacMode{
    kGsmTxPclTableSection, "FHC_UTS_EPSK_APC_DAC_MODE", K::kInteger, "", 0, 255, "0",
    "the DAC mode of the plan (8 bits)"};
inline constexpr ConfigRow kUtsPrescan{
    kGsmTxPclTableSection, "FHC_UTS_PRESCAN_ENABLE", K::kInteger, "", 0, 255, "1",
    "the prescan switch (8 bits)"};
// The item refuses, with its own code, a slot count the tester's four slots do not hold.
inline constexpr ConfigRow kUtsSlots{
    kGsmTxPclTableSection, "FHC_UTS_SLOT_NUM", K::kInteger, "", 0, kMaxCount, "1",
    "the slots of a step"};
inline constexpr ConfigRow kApcLowestPower{
    "", "APC lowest power", K::kInteger, "dBm", -60, 40, "12",
    "the lowest power of the ramp record"};

// ---- The 8-level PA and gain-RF EPSK items ----
inline constexpr double kMaxThirtySecondsDb = 32767.0 / 32.0;  // 1/32 dB in 16 signed bits
inline constexpr ConfigRow kPaGainLimits{
    kGsmTxPclTableSection, "%s", K::kRealList, "dB", -1024, kMaxThirtySecondsDb, "",
    "a PA gain limit of a level (1/32 dB, 16 bits)"};
inline constexpr ConfigRow kMinEpskWeightingLimit{
    kGsmTxPclTableSection, "MIN_EPSK_%s_APC_WEIGHTING_LIMIT", K::kReal, "dB", -kAnyFinite,
    kAnyFinite, "-1.5",
    "the lowest sub-band weight"};
inline constexpr ConfigRow kMaxEpskWeightingLimit{
    kGsmTxPclTableSection, "MAX_EPSK_%s_APC_WEIGHTING_LIMIT", K::kReal, "dB", -kAnyFinite,
    kAnyFinite, "1.5",
    "the highest sub-band weight"};
inline constexpr ConfigRow kGainRfLimits{
    kGsmTxPclTableSection, "%s", K::kRealList, "dB", -100, 100, "", "a gain-RF limit of a step"};
inline constexpr ConfigRow kGainRfGainsRow{
    "TX Gain RF", "", K::kRealList, "dB", -1024, kMaxThirtySecondsDb, "",
    "the gain of a gain-RF step (1/32 dB, 16 bits)"};
inline constexpr ConfigRow kGainRfGains[kGsmBandCount] = {
    kGainRfGainsRow, WithKey(kGainRfGainsRow, "GSM850 band Gain RF(dB)"), WithKey(kGainRfGainsRow, "GSM900 band Gain RF(dB)"), WithKey(kGainRfGainsRow, "DCS1800 band Gain RF(dB)"), WithKey(kGainRfGainsRow, "PCS1900 band Gain RF(dB)")};

// ---- The optimised-gain items and one PA's EPSK switch ----
// The PCLs of a band's high-speed sweep, and of its OGPC sweep (whose default is the
// high-speed list), one row per band.
inline constexpr ConfigRow kOgpcPclRow{
    kGsmTxPclTableSection, "", K::kIntegerList, "", 0, 31, "", "a PCL of the sweep"};
inline constexpr ConfigRow kHighSpeedPcls[kGsmBandCount] = {
    kOgpcPclRow, WithKey(kOgpcPclRow, "GSM850_HighSpeed_PCL"),
    WithKey(kOgpcPclRow, "GSM900_HighSpeed_PCL"), WithKey(kOgpcPclRow, "DCS1800_HighSpeed_PCL"),
    WithKey(kOgpcPclRow, "PCS1900_HighSpeed_PCL")};
inline constexpr ConfigRow kOgpcPcls[kGsmBandCount] = {
    kOgpcPclRow, WithKey(kOgpcPclRow, "GSM850_OGPC_PCL"), WithKey(kOgpcPclRow, "GSM900_OGPC_PCL"),
    WithKey(kOgpcPclRow, "DCS1800_OGPC_PCL"), WithKey(kOgpcPclRow, "PCS1900_OGPC_PCL")};
inline constexpr ConfigRow kEpskPaCalDisable{
    kGsmTxPclTableSection, "EPSK_PA_CAL_DISABLE", K::kText, "", 0, 0, "N",
    "the EPSK PA calibration switch"};

// ---- The Tx IQ item (section "TX IQ table"); "%s" is "" for the low band, "_HIGH" for the
// high band ----
// Handed to the instrument in its 32-bit measurement count.
inline constexpr ConfigRow kTxIqMeasurementCount{
    "TX IQ table", "TX_IQ_MEASUREMENT_COUNT", K::kInteger, "", 1, kMaxCount, "20",
    "the IQ measurements per step"};
inline constexpr ConfigRow kTxIqBandRow{
    "TX IQ table", "", K::kText, "", 0, 0, "", "the band of the IQ calibration"};
inline constexpr ConfigRow kTxIqBand[2] = {WithKey(kTxIqBandRow, "TX_IQ_BAND"), WithKey(kTxIqBandRow, "TX_IQ_BAND_HIGH")};
inline constexpr ConfigRow kTxIqArfcnRow{
    "TX IQ table", "", K::kInteger, "", 0, kMaxArfcn, "70",
    "the channel of the IQ calibration"};
inline constexpr ConfigRow kTxIqArfcn[2] = {WithKey(kTxIqArfcnRow, "TX_IQ_ARFCN"), WithKey(kTxIqArfcnRow, "TX_IQ_ARFCN_HIGH")};
inline constexpr ConfigRow kTxIqPclRow{
    "TX IQ table", "", K::kInteger, "", 0, 31, "10", "the PCL of the IQ calibration"};
inline constexpr ConfigRow kTxIqPcl[2] = {WithKey(kTxIqPclRow, "TX_IQ_PCL"), WithKey(kTxIqPclRow, "TX_IQ_PCL_HIGH")};
inline constexpr ConfigRow kTxIqDcOffsetMaxRow{
    "TX IQ table", "", K::kReal, "dB", -100, 100, "-40.0",
    "the largest carrier leakage"};
inline constexpr ConfigRow kTxIqDcOffsetMax[2] = {WithKey(kTxIqDcOffsetMaxRow, "TX_IQ_DC_OFFSET_MAX"), WithKey(kTxIqDcOffsetMaxRow, "TX_IQ_DC_OFFSET_MAX_HIGH")};
inline constexpr ConfigRow kTxIqGainImbalanceMaxRow{
    "TX IQ table", "", K::kReal, "dB", -100, 100, "-40.0",
    "the largest image"};
inline constexpr ConfigRow kTxIqGainImbalanceMax[2] = {WithKey(kTxIqGainImbalanceMaxRow, "TX_IQ_GAIN_IMBALANCE_MAX"), WithKey(kTxIqGainImbalanceMaxRow, "TX_IQ_GAIN_IMBALANCE_MAX_HIGH")};
// The BB TX parameters of the initial values (INI).
inline constexpr ConfigRow kBbTxSigned{
    "BB TX Parameters", "%s", K::kInteger, "", -128, 127, "0", "an 8-bit BB TX parameter"};
inline constexpr ConfigRow kBbTxUnsigned{
    "BB TX Parameters", "%s", K::kInteger, "", 0, 255, "0", "an 8-bit BB TX parameter"};
inline constexpr ConfigRow kBbTxCalibrated{
    "BB TX Parameters", "Calibrated flag", K::kFlag, "", 0, 1, "0", "the calibrated mark"};

// ---- The APC DC offset item (section "TX PCL table") ----
inline constexpr ConfigRow kDcOffsetDelta{
    kGsmTxPclTableSection, "DC offset Delta", K::kReal, "dB", 0.001, kMaxTolerance, "0.1",
    "the power tolerance of the pedestal"};
// The pedestal powers of a band ("%s" is the band), by bound: the highest, lowest and wanted
// power of the high and of the low DC offset.
inline constexpr ConfigRow kPedestalPowerRow{
    kGsmTxPclTableSection, "", K::kReal, "dBm", -60, 40, "", "a pedestal power"};
inline constexpr ConfigRow kPedestalMaxHigh =
    WithKey(kPedestalPowerRow, "SKY77328_%s_MAX_HIGH_APC_DC_OFFSET_P");
inline constexpr ConfigRow kPedestalMinHigh =
    WithKey(kPedestalPowerRow, "SKY77328_%s_MIN_HIGH_APC_DC_OFFSET_P");
inline constexpr ConfigRow kPedestalMaxLow =
    WithKey(kPedestalPowerRow, "SKY77328_%s_MAX_LOW_APC_DC_OFFSET_P");
inline constexpr ConfigRow kPedestalMinLow =
    WithKey(kPedestalPowerRow, "SKY77328_%s_MIN_LOW_APC_DC_OFFSET_P");
inline constexpr ConfigRow kPedestalWantedHigh =
    WithKey(kPedestalPowerRow, "SKY77328_%s_WANTED_HIGH_APC_DC_OFFSET_P");
inline constexpr ConfigRow kPedestalWantedLow =
    WithKey(kPedestalPowerRow, "SKY77328_%s_WANTED_LOW_APC_DC_OFFSET_P");

// ---- The feedback-DAC and slope-skew steps of one RF chip's Tx power item ----
// The band names are checked, with the item's own code, after the read.
inline constexpr ConfigRow kFbDacBand{
    "TX FB DAC table", "%s", K::kText, "", 0, 0, "", "the band of the feedback DAC group"};
inline constexpr ConfigRow kFbDacArfcn{
    "TX FB DAC table", "%s", K::kInteger, "", 0, kMaxArfcn, "",
    "the channel of the feedback DAC group"};
inline constexpr ConfigRow kFbDacTargetPower{
    "TX FB DAC table", "%s", K::kReal, "dBm", -60, 40, "", "the target power of the group"};
inline constexpr ConfigRow kFbDacApcDac{
    "TX FB DAC table", "TX_FB_DAC_APC_DAC", K::kInteger, "DAC", 0, kMaxApcDac, "450",
    "the APC DAC of the feedback measurement"};
// A C of 0 is refused, with the item's own code, after the read.
inline constexpr ConfigRow kFbDacC{
    "TX FB DAC table", "TX_FB_DAC_C", K::kReal, "", -1000, 1000, "1.1",
    "the DAC steps per dB of the feedback DAC"};
inline constexpr ConfigRow kSlopeSkewTargetRow{
    "TX slope skew table", "", K::kReal, "dBm", -60, 40, "14.2",
    "the target power of the slope skew"};
inline constexpr ConfigRow kSlopeSkewTarget[kGsmBandCount] = {
    kSlopeSkewTargetRow, WithKey(kSlopeSkewTargetRow, "TX_SLOPE_SKEW_TARGET_POWER_GSM850"), WithKey(kSlopeSkewTargetRow, "TX_SLOPE_SKEW_TARGET_POWER_GSM900"), WithKey(kSlopeSkewTargetRow, "TX_SLOPE_SKEW_TARGET_POWER_DCS1800"), WithKey(kSlopeSkewTargetRow, "TX_SLOPE_SKEW_TARGET_POWER_PCS1900")};
inline constexpr ConfigRow kSlopeSkewMaxDiff{
    "TX slope skew table", "TX_SLOPE_SKEW_MAX_POWER_DIFF", K::kReal, "dB", 0, 40, "1.5",
    "the largest power difference of the slope skew"};

// ---- The Rx path-loss items (section "RX path loss table") ----
// The loss limits of a band and LNA mode; the item composes the key.
// Only compared with the losses: any number is a limit.
inline constexpr ConfigRow kRxLossLimits{
    "RX path loss table", "%s", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "",
    "a path-loss limit of a sub-band"};
// A downlink cell power of an LNA mode; the item names the key. Its gain from the phone's set
// point (a set point lies within -200..100 dBm) goes to the phone in 1/8 dB, signed 16 bits:
// past -3995.875..3896 dBm it would be cut short.
inline constexpr ConfigRow kCellPower{
    kGsmDownlinkPowerSection, "%s", K::kReal, "dBm", -3995.875, 3896, "",
    "the downlink cell power"};
// Both counts go to the phone as they are; past its field a count would be cut short
// (frames: 16 bits; samples per frame: 8 bits).
inline constexpr ConfigRow kRxMeasureSamples{
    "RX measurement samples", "N_PM", K::kInteger, "", 0, kMaxU16Count, "5",
    "the power measurements of a step"};
// The V5 and W items send the frames in a signed 16-bit field.
inline constexpr ConfigRow kRxMeasureFramesSigned{
    "RX measurement samples", "N_PM", K::kInteger, "", 0, kMaxI16Count, "5",
    "the power measurements of a step (signed 16 bits)"};
inline constexpr ConfigRow kRxMeasureRounds{
    "RX measurement samples", "M_PM", K::kInteger, "", 0, 255, "4",
    "the measurement rounds of a step (8 bits)"};
// The W items send the low byte of the same key: every 32-bit integer is a count.
inline constexpr ConfigRow kWSamplesPerFrame{
    "RX measurement samples", "M_PM", K::kInteger, "", -2147483648.0, 2147483647.0, "4",
    "the samples per frame of a W measurement (its low byte)"};
inline constexpr ConfigRow kUseHighModeResult{
    "RX path loss table", "MIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT", K::kText, "", 0, 0, "Y",
    "the high-mode result switch", "Y|N"};
inline constexpr ConfigRow kBypassRxdCheck{
    "RX path loss table", "BYPASS_GSM_RXD_CHECK", K::kNonZeroFlag, "", 0, 1, "0",
    "the diversity check bypass"};
// Initial values (INI) of a band's path-loss section, given at the read.
// Each channel fills a 16-bit table entry that goes back to the file as a signed number:
// past a signed 16 bits it would come back as another channel.
inline constexpr ConfigRow kRxMaxArfcn{
    "", "Max ARFCN", K::kIntegerList, "", -32768, 32767, "",
    "the highest channel of a sub-band (-1: end)"};
// The item checks each value against the table's own width after the read.
inline constexpr ConfigRow kRxLoss{
    "", "%s", K::kRealList, "dB", -4096, 4096, "", "a path loss of a sub-band"};

// ---- The W coefficient items (section "W coefficient calibration") ----
inline constexpr ConfigRow kWRetryCount{
    "W coefficient calibration", "W_RETRY_COUNT", K::kInteger, "", 0, kMaxRetryCount, "5",
    "the attempts of a W measurement"};
// The power and its gain from the phone's set point (within -200..100 dBm) go to the phone in
// 1/8 dB, signed 16 bits: past -3995.875..3896 dBm one would be cut short.
inline constexpr ConfigRow kWCellPower{
    "W coefficient calibration", "%s", K::kReal, "dBm", -3995.875, 3896, "",
    "the cell power of the W measurement"};
// The band and mode words are checked by the items' own rules after the read.
inline constexpr ConfigRow kWNegativeIfBand{
    "W coefficient calibration", "W_NEGATIVE_IF_CALIBRATION_BAND", K::kText, "", 0, 0, "GSM",
    "the band of the negative-IF calibration"};
inline constexpr ConfigRow kWCalibrationMode{
    "W coefficient calibration", "W_CALIBRATION_MODE", K::kText, "", 0, 0, "4",
    "the W calibration mode"};
// Initial values (INI): the section is the caller's.
inline constexpr ConfigRow kWCoefficients{
    "", "%s", K::kIntegerList, "", -32768, 32767, "", "a 16-bit W coefficient"};

// ---- The AFC base (section "AFC Calibration") ----
inline constexpr ConfigRow kAfcMeasurements{
    "AFC Calibration", "N_AFC", K::kInteger, "", 1, kMaxU16Count, "10",
    "the AFC measurements per point"};
inline constexpr ConfigRow kAfcExtraFb{
    "AFC Calibration", "EXTRA_FB", K::kInteger, "", 0, kMaxU16Count, "2",
    "the extra frequency bursts"};
inline constexpr ConfigRow kAfcFineSyncSb{
    "AFC Calibration", "FINE_SYNC_SB", K::kInteger, "", 0, kMaxU16Count, "5",
    "the synchronisation bursts of the fine search"};

inline constexpr double kMaxAfcDac = 8191;  // the AFC DAC is 13 bits wide
inline constexpr ConfigRow kAfcBand{
    "AFC Calibration", "AFC_BAND", K::kText, "", 0, 0, "GSM", "the band of the AFC channel",
    "GSM|DCS|PCS|GSM850"};
// Checked against the AFC band's channels after the read.
inline constexpr ConfigRow kAfcArfcn{
    "AFC Calibration", "AFC_ARFCN", K::kInteger, "", 0, kMaxArfcn, "65", "the AFC channel"};
inline constexpr ConfigRow kCrystalDac1{
    "AFC Calibration", "CRYSTAL_DAC1", K::kInteger, "DAC", 0, kMaxAfcDac, "3800",
    "the first AFC DAC of the crystal search (13 bits)"};
inline constexpr ConfigRow kCrystalDac2{
    "AFC Calibration", "CRYSTAL_DAC2", K::kInteger, "DAC", 0, kMaxAfcDac, "4200",
    "the second AFC DAC of the crystal search (13 bits)"};
inline constexpr ConfigRow kMinInitAfcDac{
    "AFC table", "MIN_INIT_AFC_DAC", K::kInteger, "DAC", 0, kMaxAfcDac, "3000",
    "the lowest initial AFC DAC"};
inline constexpr ConfigRow kMaxInitAfcDac{
    "AFC table", "MAX_INIT_AFC_DAC", K::kInteger, "DAC", 0, kMaxAfcDac, "6000",
    "the highest initial AFC DAC"};
inline constexpr ConfigRow kMinAfcSlope{
    "AFC table", "MIN_AFC_SLOPE", K::kReal, "Hz per DAC", -100, 100, "1.0",
    "the lowest AFC slope"};
inline constexpr ConfigRow kMaxAfcSlope{
    "AFC table", "MAX_AFC_SLOPE", K::kReal, "Hz per DAC", -100, 100, "4.0",
    "the highest AFC slope"};
inline constexpr ConfigRow kAd6548PreCal{
    "Crystal AFC Calibration", "AD6548_AFC_DAC_PRE_CAL", K::kFlag, "", 0, 1, "0",
    "the AFC DAC pre-calibration switch"};
inline constexpr ConfigRow kCrystalCalDac{
    "Crystal AFC Calibration", "CRYSTAL_AFC_CAL_DAC", K::kInteger, "DAC", 0, kMaxAfcDac, "4100",
    "the AFC DAC of the crystal calibration (13 bits)"};
inline constexpr ConfigRow kCrystalCalDacDisInc{
    "Crystal AFC Calibration", "CRYSTAL_AFC_CAL_DAC_DIS_INC", K::kInteger, "DAC", 0, kMaxAfcDac,
    "200", "the AFC DAC step up of the crystal calibration"};
inline constexpr ConfigRow kCrystalCalDacDisDec{
    "Crystal AFC Calibration", "CRYSTAL_AFC_CAL_DAC_DIS_DEC", K::kInteger, "DAC", 0, kMaxAfcDac,
    "200", "the AFC DAC step down of the crystal calibration"};
// The crystal AFC table of initial values (INI): "%s" is the step.
inline constexpr ConfigRow kCrystalAfcStepDac{
    "Crystal AFC control", "AFC DAC %s", K::kInteger, "DAC", -1, kMaxAfcDac, "-1",
    "the AFC DAC of a crystal step (-1: none)"};
inline constexpr ConfigRow kCrystalAfcStepError{
    "Crystal AFC control", "Freq ERR %s", K::kInteger, "Hz", -2147483648.0, 2147483647.0, "0",
    "the 32-bit frequency error of a crystal step"};
// The low-power clock items.
inline constexpr ConfigRow kLpmSb{
    "LPM Calibration", "LPM_SB", K::kInteger, "", 0, 32767, "46",
    "the synchronisation bursts of the low-power measurement (16 bits)"};
inline constexpr ConfigRow kLpmCloadFreqMin{
    "LPM Calibration", "DCXO_LPM_CLOAD_FREQ_MIN", K::kInteger, "", 0, 2147483647.0, "20000",
    "the lowest load frequency offset"};
inline constexpr ConfigRow kLpmCloadFreqMax{
    "LPM Calibration", "DCXO_LPM_CLOAD_FREQ_MAX", K::kInteger, "", 0, 2147483647.0, "200000",
    "the highest load frequency offset"};
inline constexpr ConfigRow kLpmCload{
    "DCXO low power mode data", "cload", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the 32-bit load frequency offset"};
// The Tx/Rx offset item (section "Crystal AFC Calibration").
inline constexpr ConfigRow kTrxOffsetPclRow{
    "Crystal AFC Calibration", "", K::kInteger, "", 0, 31, "12",
    "the PCL of the offset measurement"};
inline constexpr ConfigRow kTrxOffsetPcl[kGsmBandCount] = {
    kTrxOffsetPclRow, WithKey(kTrxOffsetPclRow, "CRYSTAL_AFC_GSM850_PCL"), WithKey(kTrxOffsetPclRow, "CRYSTAL_AFC_GSM900_PCL"), WithKey(kTrxOffsetPclRow, "CRYSTAL_AFC_DCS1800_PCL"), WithKey(kTrxOffsetPclRow, "CRYSTAL_AFC_PCS1900_PCL")};
inline constexpr ConfigRow kTrxOffsetAlignment{
    "Crystal AFC Calibration", "CRYSTAL_AFC_%s_TRX_OFFSET_ALIGNMENT", K::kInteger, "DAC", -32768,
    32767, "0", "the 16-bit offset alignment"};
inline constexpr ConfigRow kTrxFreqErrMeasureCount{
    "Crystal AFC Calibration", "CRYSTAL_AFC_FREQ_ERR_MEASUSE_COUNT", K::kInteger, "", 1,
    kMaxI16Count, "10", "the frequency error measurements"};
inline constexpr ConfigRow kTrxMaxTrackInitFreqErr{
    "Crystal AFC Calibration", "CRYSTAL_AFC_MAX_AFC_TRACK_INIT_FREQ_ERR", K::kReal, "Hz", 0,
    1000000, "100.0", "the largest frequency error the tracking starts from"};
inline constexpr ConfigRow kTrxRecursiveTimes{
    "Crystal AFC Calibration", "CRYSTAL_AFC_RECURSIVE_TIMES", K::kInteger, "", -kMaxI16Count - 1,
    kMaxI16Count, "20",
    "the iteration limit of the offset search (a negative one: a command per band, then 3000)"};
// The CAP ID item (section "Crystal AFC Calibration"; its PCLs, calibration DAC, count and
// iteration limit are the rows above).
inline constexpr double kMaxCapId = 1023;
// The item refuses a name that is no band with its own code, after the read.
inline constexpr ConfigRow kCrystalAfcBand{
    "Crystal AFC Calibration", "CRYSTAL_AFC_BAND", K::kText, "", 0, 0, "GSM",
    "the band of the crystal channel"};
inline constexpr ConfigRow kCrystalAfcArfcn{
    "Crystal AFC Calibration", "CRYSTAL_AFC_ARFCN", K::kInteger, "", 0, kMaxArfcn, "65",
    "the crystal channel"};
inline constexpr ConfigRow kCrystalCheckDac1{
    "Crystal AFC Calibration", "CRYSTAL_AFC_CHECK_DAC1", K::kInteger, "DAC", 0, kMaxAfcDac, "0",
    "the first AFC DAC of the range check"};
inline constexpr ConfigRow kCrystalCheckDac2{
    "Crystal AFC Calibration", "CRYSTAL_AFC_CHECK_DAC2", K::kInteger, "DAC", 0, kMaxAfcDac, "8000",
    "the second AFC DAC of the range check"};
inline constexpr ConfigRow kCrystalMinFreqErrPpm{
    "Crystal AFC Calibration", "CRYSTAL_AFC_MIN_FREQ_ERR_PPM", K::kReal, "ppm", -100, 100,
    "-17.0", "the lowest frequency error of the range check"};
inline constexpr ConfigRow kCrystalMaxFreqErrPpm{
    "Crystal AFC Calibration", "CRYSTAL_AFC_MAX_FREQ_ERR_PPM", K::kReal, "ppm", -100, 100, "17.0",
    "the highest frequency error of the range check"};
inline constexpr ConfigRow kCapIdAccuracyMinPpm{
    "Crystal AFC Calibration", "CRYSTAL_CAPID_ACCURACY_MIN_FREQ_ERR_PPM", K::kReal, "ppm", -100,
    100, "-2.0", "the lowest frequency error of the CAP ID check"};
inline constexpr ConfigRow kCapIdAccuracyMaxPpm{
    "Crystal AFC Calibration", "CRYSTAL_CAPID_ACCURACY_MAX_FREQ_ERR_PPM", K::kReal, "ppm", -100,
    100, "2.0", "the highest frequency error of the CAP ID check"};
inline constexpr ConfigRow kCapIdKeys[] = {
    {"Crystal AFC Calibration", "CRYSTAL_AFC_MIN_CAP_ID", K::kInteger, "", -1, kMaxCapId, "0",
     "a CAP ID (-1: not set)"},
    {"Crystal AFC Calibration", "CRYSTAL_AFC_MAX_CAP_ID", K::kInteger, "", -1, kMaxCapId, "63",
     "a CAP ID (-1: not set)"},
    {"Crystal AFC Calibration", "MAX_CRYSTAL_CAL_CAP_ID", K::kInteger, "", -1, kMaxCapId, "-1",
     "a CAP ID (-1: not set)"},
    {"Crystal AFC Calibration", "MIN_CRYSTAL_CAL_CAP_ID", K::kInteger, "", -1, kMaxCapId, "-1",
     "a CAP ID (-1: not set)"},
    {"Crystal AFC Calibration", "CRYSTAL_AFC_CAPID_SCAN_RANGE_MAX", K::kInteger, "", -1,
     kMaxCapId, "-1", "a CAP ID (-1: not set)"},
    {"Crystal AFC Calibration", "CRYSTAL_AFC_CAPID_SCAN_RANGE_MIN", K::kInteger, "", -1,
     kMaxCapId, "-1", "a CAP ID (-1: not set)"},
    {"Crystal AFC Calibration", "CRYSTAL_AFC_CAPID_CHECK_RANGE_MAX", K::kInteger, "", -1,
     kMaxCapId, "63", "a CAP ID (-1: not set)"},
    {"Crystal AFC Calibration", "CRYSTAL_AFC_CAPID_CHECK_RANGE_MIN", K::kInteger, "", -1,
     kMaxCapId, "0", "a CAP ID (-1: not set)"},
};
inline constexpr ConfigRow kCapIdInitialValue{
    "Crystal AFC control", "cap_id", K::kInteger, "", 0, kMaxCapId, "128", "the initial CAP ID"};
// Initial values (INI).
inline constexpr ConfigRow kAfcInitialValue{
    "AFC control", "Initial value", K::kInteger, "DAC", 0, kMaxAfcDac, "4096",
    "the initial AFC DAC (13 bits)"};
inline constexpr ConfigRow kAfcSlope{
    "AFC control", "Slope", K::kReal, "Hz per DAC", -100, 100, "3.1415926",
    "the initial AFC slope"};
inline constexpr ConfigRow kAfcDac1{
    "AFC Calibration", "DAC1", K::kInteger, "DAC", 0, kMaxAfcDac, "4000",
    "the first AFC DAC of the slope (13 bits)"};
inline constexpr ConfigRow kAfcDac2{
    "AFC Calibration", "DAC2", K::kInteger, "DAC", 0, kMaxAfcDac, "5000",
    "the second AFC DAC of the slope (13 bits)"};
inline constexpr ConfigRow kDtsExtraFb{
    "RX path loss table", "FHC_DTS_EXTRA_FB", K::kInteger, "", 0, 255, "26",
    "the frame count of the rough synchronisation"};

// Every row above, for the checks that hold for all of them.
inline constexpr const ConfigRow* kAllRows[] = {
    &kDownlinkPower, &kTrainingSequence, &kBandMask, &kBaseBandMask, &kC0Arfcn[1], &kC0Arfcn[2],
    &kC0Arfcn[3], &kC0Arfcn[4], &kCsvLog, &kCommandRetry, &kApcDelta, &kRecursiveTimes,
    &kCorrectionLists[1], &kCorrectionLists[2], &kCorrectionLists[3], &kCorrectionLists[4],
    &kPclLists[1], &kPclLists[2], &kPclLists[3], &kPclLists[4], &kWantedPowerLists[1],
    &kWantedPowerLists[2], &kWantedPowerLists[3], &kWantedPowerLists[4], &kTxpcTemperature,
    &kTadcCurrentTemperature, &kMinSubbandComp, &kMaxSubbandComp, &kPclDacDeltaRange,
    &kPclDacDeltaRangeMidLevel, &kPclDacDeltaSamples, &kSubbandOnMaxArfcn, &kSubbandLowWeighting,
    &kFlatnessCheckPcl[1], &kFlatnessCheckPcl[2], &kFlatnessCheckPcl[3], &kFlatnessCheckPcl[4],
    &kFlatnessRange[1], &kFlatnessRange[2], &kFlatnessRange[3], &kFlatnessRange[4],
    &kFlatnessRangeMidLevel[1], &kFlatnessRangeMidLevel[2], &kFlatnessRangeMidLevel[3],
    &kFlatnessRangeMidLevel[4], &kTxPdFrames, &kMaxTempAdc, &kMinTempAdc, &kMaxPdAdc, &kMinPdAdc,
    &kAdaptiveC, &kApcDcOffset, &kLowApcDcOffset, &kTxPowerLevels, &kRampProfile, &kRampProfileDown,
    &kSubbandMaxArfcn, &kSubbandMidLevel, &kSubbandHighWeight, &kSubbandHighWeightClosedLoop,
    &kSubbandLowWeight, &kTxAfcDacOffset, &kBatteryCompensation, &kBatteryCompensationDbm,
    &kTxpcValues, &kTxpcTemperatureCompensation, &kEpskTxpcValues, &kEpskTxpcCalibrated,
    &kInterslotLowestDac, &kEightLevelPower, &kDetectorSubbandCompensation, &kEightLevelHighWeight,
    &kEightLevelLowWeight, &kSubbandHighWeightPlusFour, &kSubbandLowWeightPlusFour, &kVbiasPcls[1],
    &kVbiasPcls[2], &kVbiasPcls[3], &kVbiasPcls[4], &kVbias[1], &kVbias[2], &kVbias[3], &kVbias[4],
    &kVbiasGain[1], &kVbiasGain[2], &kVbiasGain[3], &kVbiasGain[4], &kInterSlotRamp,
    &kOpenLoopTxpcCalibrated, &kGmskMeasureSamples, &kMinGmskApcDac, &kMaxGmskApcDac,
    &kGmskPowerCorrection, &kEpskMeasureSamples, &kMinEpskApcDac, &kMaxEpskApcDac,
    &kEpskPowerCorrection, &kMaxPowerLists[1], &kMaxPowerLists[2], &kMaxPowerLists[3],
    &kMaxPowerLists[4], &kMinPowerLists[1], &kMinPowerLists[2], &kMinPowerLists[3],
    &kMinPowerLists[4], &kEpskCorrectionLists[2], &kEpskCorrectionLists[3],
    &kEpskCorrectionLists[4], &kEpskPclLists[1], &kEpskPclLists[2], &kEpskPclLists[3],
    &kEpskPclLists[4], &kEpskWantedPowerLists[1], &kEpskWantedPowerLists[2],
    &kEpskWantedPowerLists[3], &kEpskWantedPowerLists[4], &kEpskMaxPowerLists[1],
    &kEpskMaxPowerLists[2], &kEpskMaxPowerLists[3], &kEpskMaxPowerLists[4], &kEpskMinPowerLists[1],
    &kEpskMinPowerLists[2], &kEpskMinPowerLists[3], &kEpskMinPowerLists[4], &kStepsFhc,
    &kUtsMathMode, &kUtsEpskMathMode, &kUtsLogSpaceOffset, &kUtsEpskLogSpaceOffset,
    &kUtsEpskLogSpaceOffsetHigh, &kUtsEpskPowerCompensate, &kMinGmskApcDacLimit,
    &kMaxGmskApcDacLimit, &kMinGmskWeightingLimit, &kMaxGmskWeightingLimit, &kUtsGmskMeasureCount,
    &kUtsEpskMeasureCount, &kUtsGmskApcDacMode, &kUtsEpskApcDacMode, &kUtsPrescan, &kUtsSlots,
    &kApcLowestPower, &kPaGainLimits, &kMinEpskWeightingLimit, &kMaxEpskWeightingLimit,
    &kGainRfLimits, &kGainRfGains[1], &kGainRfGains[2], &kGainRfGains[3], &kGainRfGains[4],
    &kHighSpeedPcls[1], &kHighSpeedPcls[2], &kHighSpeedPcls[3], &kHighSpeedPcls[4], &kOgpcPcls[1],
    &kOgpcPcls[2], &kOgpcPcls[3], &kOgpcPcls[4], &kEpskPaCalDisable, &kTxIqMeasurementCount,
    &kTxIqBand[0], &kTxIqBand[1], &kTxIqArfcn[0], &kTxIqArfcn[1], &kTxIqPcl[0], &kTxIqPcl[1],
    &kTxIqDcOffsetMax[0], &kTxIqDcOffsetMax[1], &kTxIqGainImbalanceMax[0],
    &kTxIqGainImbalanceMax[1], &kBbTxSigned, &kBbTxUnsigned, &kBbTxCalibrated, &kDcOffsetDelta,
    &kPedestalMaxHigh, &kPedestalMinHigh, &kPedestalMaxLow, &kPedestalMinLow, &kPedestalWantedHigh,
    &kPedestalWantedLow, &kFbDacBand, &kFbDacArfcn, &kFbDacTargetPower, &kFbDacApcDac, &kFbDacC,
    &kSlopeSkewTarget[1], &kSlopeSkewTarget[2], &kSlopeSkewTarget[3], &kSlopeSkewTarget[4],
    &kSlopeSkewMaxDiff, &kRxLossLimits, &kCellPower, &kRxMeasureSamples, &kRxMeasureRounds,
    &kRxMeasureFramesSigned, &kWSamplesPerFrame, &kUseHighModeResult, &kBypassRxdCheck,
    &kRxMaxArfcn, &kRxLoss, &kWRetryCount, &kWCellPower,
    &kWCoefficients, &kAfcMeasurements, &kAfcExtraFb, &kAfcFineSyncSb, &kAfcBand, &kAfcArfcn,
    &kCrystalDac1, &kCrystalDac2, &kMinInitAfcDac, &kMaxInitAfcDac, &kMinAfcSlope, &kMaxAfcSlope,
    &kAd6548PreCal, &kCrystalCalDac, &kCrystalCalDacDisInc, &kCrystalCalDacDisDec,
    &kCrystalAfcStepDac, &kCrystalAfcStepError, &kLpmSb, &kLpmCloadFreqMin, &kLpmCloadFreqMax,
    &kLpmCload, &kTrxOffsetPcl[1], &kTrxOffsetPcl[2], &kTrxOffsetPcl[3], &kTrxOffsetPcl[4],
    &kTrxOffsetAlignment, &kTrxFreqErrMeasureCount, &kTrxMaxTrackInitFreqErr, &kTrxRecursiveTimes,
    &kCrystalAfcBand, &kCrystalAfcArfcn, &kCrystalCheckDac1, &kCrystalCheckDac2,
    &kCrystalMinFreqErrPpm, &kCrystalMaxFreqErrPpm, &kCapIdAccuracyMinPpm, &kCapIdAccuracyMaxPpm,
    &kCapIdKeys[0], &kCapIdKeys[1], &kCapIdKeys[2], &kCapIdKeys[3], &kCapIdKeys[4], &kCapIdKeys[5],
    &kCapIdKeys[6], &kCapIdKeys[7], &kCapIdInitialValue, &kAfcInitialValue, &kAfcSlope, &kAfcDac1,
    &kAfcDac2, &kDtsExtraFb
};
// clang-format on

}  // namespace gsm_rows

// Refuses a level whose maximum power lies below its minimum, of the first `count` levels.
void RefuseCrossedPowerLimits(ConfigReader& reader, const ConfigRow& maxRow, const char* bandName,
                              const double* maximum, const double* minimum, size_t count);

// The AFC band (an unknown name fails with 1002, as a band outside the tables does) and a
// channel of it, refused when the channel lies outside the band.
uint32_t ReadGsmAfcBand(TIniFile* cfg, CQuorErrorStatus& status, std::string* name);
uint32_t ReadGsmAfcArfcn(ConfigReader& reader, uint32_t band);

// The band mask text of the GSM items ("0x1E" when the key is missing), refused through
// `status` when it selects no band or bits beyond PCS1900.
std::string ReadGsmBandMaskText(TIniFile* cfg, CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
