#pragma once
// The configuration rows of the LTE CIM3 and envelope-tracking items: "LTE CIM3", "LTE ETM"
// and "LTE ETM INIT" of the CFG file, and the start-parameter keys of a band's CIM3 section
// and of a route's ET section ("LTE BAND<n> [Route CA<k> ][CCA ][FILTER ]ET") in the INI file
// (the section given by the read). Each list row stops where the record field it fills does.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_cim3_et_rows {

using K = ConfigKind;

// clang-format off
// ---- CIM3 ----
inline constexpr ConfigRow kCim3Bands{
    "LTE CIM3", "LTE_CIM3_BAND", K::kIntegerList, "", 0, 255, "1,2,3,4,5",
    "the CIM3 band numbers"};
inline constexpr ConfigRow kCim3SubbandFrequency{
    "", "Subband Frequency", K::kIntegerList, "100 kHz", 0, 65535,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a CIM3 sub-band frequency"};
inline constexpr ConfigRow kCim3MeasurementOffset{
    "", "Measurement Offset", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0",
    "a CIM3 measurement offset"};

// ---- ET, common ----
inline constexpr ConfigRow kStartCalTimeout{
    "LTE ETM", "Start Cal Timeout", K::kInteger, "s", 1, 3600, "120",
    "the ET start time-out"};
inline constexpr ConfigRow kLteBands{
    "LTE Common", "LTE_BAND", K::kIntegerList, "", 0, 255, "1,2,3,4,5", "the LTE band numbers"};
inline constexpr ConfigRow kRoute{"", "Route", K::kInteger, "", 0, 65535, "0", "the route id"};
inline constexpr ConfigRow kCcaPoutgain{
    "", "cca_poutgain", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0",
    "a CCA Pout gain"};
inline constexpr ConfigRow kStep2Cbw{
    "", "step2_define_cal_cbw", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0",
    "a step 2 calibration bandwidth"};

// ---- ET V5 route parameters ----
inline constexpr ConfigRow kV5GainComp{
    "", "Subband%s_GainComp_dB", K::kIntegerList, "", -128, 127, "0,0,0",
    "a sub-band's gain compensation"};
inline constexpr ConfigRow kV5GroupDelay{
    "", "Subband%s_GroupDelay", K::kIntegerList, "", -32768, 32767,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "a sub-band's group delay"};
inline constexpr ConfigRow kV5TxrfGainIdx{
    "", "Subband%s_Txrf_gain_idx", K::kIntegerList, "", 0, 255, "0,0,0",
    "a sub-band's Tx RF gain index"};
inline constexpr ConfigRow kV5DlySbw{
    "", "step2_define_cal_dly_sbw", K::kIntegerList, "", -32768, 32767, "0,0,0",
    "a step 2 small-bandwidth delay"};
inline constexpr ConfigRow kV5DlyLbw{
    "", "step2_define_cal_dly_lbw", K::kIntegerList, "", -32768, 32767, "0,0,0",
    "a step 2 large-bandwidth delay"};
inline constexpr ConfigRow kV5EtkAlgorithm{
    "", "ETK_algorithm", K::kInteger, "", 0, 2147483647, "0", "the ETK algorithm"};

// ---- multi-mode RF ET base ("LTE ETM" for LTE; the section the read names) ----
inline constexpr ConfigRow kEtCalMode{
    "LTE ETM", "LTE_ET_CAL_MODE", K::kInteger, "", 0, 65535, "1", "the ET cal mode"};
inline constexpr ConfigRow kEtTargetPowerLevel{
    "LTE ETM", "Pa Gain Adjust Target Power Level", K::kReal, "dBm", -32768.0, 32767.0, "23.0",
    "the PA gain adjustment target power"};
inline constexpr ConfigRow kEtPaSupplyVoltage{
    "LTE ETM", "Pa Gain Adjust Pa Supply Voltage", K::kReal, "V", 0.0, 3276.7, "3.4",
    "the PA gain adjustment supply voltage (0.1 V)"};
inline constexpr ConfigRow kEtToneDuration{
    "LTE ETM", "SingleTone Tx Duration (ms)", K::kInteger, "ms", 0, 10000, "50",
    "the single-tone duration"};
inline constexpr ConfigRow kEtTonePower{
    "LTE ETM", "SingleTone Tx Power (dBm)", K::kReal, "dBm", -127.0, 127.0, "23.0",
    "the single-tone power (1/256 dBm)"};
inline constexpr ConfigRow kEtReferenceHigh{
    "LTE ETM", "SingleTone Ref Tx Power_H (dBm)", K::kReal, "dBm", -127.0, 127.0, "23.0",
    "a reference power (1/32 dB)"};
inline constexpr ConfigRow kEtReferenceMiddle{
    "LTE ETM", "SingleTone Ref Tx Power_M (dBm)", K::kReal, "dBm", -127.0, 127.0, "23.0",
    "a reference power (1/32 dB)"};
inline constexpr ConfigRow kEtReferenceLow{
    "LTE ETM", "SingleTone Ref Tx Power_L (dBm)", K::kReal, "dBm", -127.0, 127.0, "23.0",
    "a reference power (1/32 dB)"};

// ---- ET V2 and V3 route entries ----
inline constexpr ConfigRow kV2GainComp{
    "", "GainComp_dB_%s", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0",
    "a gain compensation"};
inline constexpr ConfigRow kV2PaGainAdjustment{
    "", "PA Gain Adjustment", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0",
    "a sub-band's PA gain adjustment"};
inline constexpr ConfigRow kGroupDelay0{
    "", "Subband%s_GrpDelayoffset_0", K::kIntegerList, "", -32768, 32767,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a sub-band's group delay offset"};
inline constexpr ConfigRow kGroupDelay1{
    "", "Subband%s_GrpDelayoffset_1", K::kIntegerList, "", -32768, 32767,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a sub-band's group delay offset"};
inline constexpr ConfigRow kV3GainComp0{
    "", "GainComp_dB_0", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0",
    "a gain compensation"};
inline constexpr ConfigRow kV3TxGainIdx{
    "", "Tx_gain_idx", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0",
    "a sub-band's Tx gain index"};
inline constexpr ConfigRow kV3EtkAlgorithm{
    "", "ETK_algorithm", K::kInteger, "", 0, 65535, "0", "the ETK algorithm"};
inline constexpr ConfigRow kV3DurationOfGainK{
    "", "duration_of_gainK", K::kInteger, "", 0, 65535, "0", "the gain calibration duration"};
inline constexpr ConfigRow kV3IteNum{
    "", "Ite_num", K::kInteger, "", 0, 65535, "0", "the iteration count"};
inline constexpr ConfigRow kV3DurationDlyK{
    "", "duration_dlyK", K::kInteger, "", 0, 65535, "0", "the delay calibration duration"};
inline constexpr ConfigRow kV3Step2Dly{
    "", "step2_define_cal_dly_%s", K::kIntegerList, "", -32768, 32767, "0,0",
    "a step 2 calibration delay"};

// ---- ET mode ("LTE ETM INIT"; "%s" the band number, or "<band>_Subband<n>") ----
inline constexpr ConfigRow kEtmGainComp0{
    "LTE ETM INIT", "Band%s_GainComp_dB_0", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0",
    "a band's gain compensation 0"};
inline constexpr ConfigRow kEtmGainComp1{
    "LTE ETM INIT", "Band%s_GainComp_dB_1", K::kIntegerList, "", -32768, 32767,
    "0,0,0,0,0,0,0,0", "a band's gain compensation 1"};
inline constexpr ConfigRow kEtmPaGainAdjustment{
    "LTE ETM INIT", "Band%s_pa_gain_adjustment", K::kInteger, "", -32768, 32767, "0",
    "a band's PA gain adjustment"};
inline constexpr ConfigRow kEtmGroupDelay0{
    "LTE ETM INIT", "Band%s_GrpDelayoffset_0", K::kIntegerList, "", -32768, 32767,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a sub-band's group delay offset 0"};
inline constexpr ConfigRow kEtmGroupDelay1{
    "LTE ETM INIT", "Band%s_GrpDelayoffset_1", K::kIntegerList, "", -32768, 32767,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a sub-band's group delay offset 1"};
inline constexpr ConfigRow kEtmStep2VpaTarget{
    "LTE ETM INIT", "Band%s_ETKStep2VpaTarget", K::kIntegerList, "", 0, 65535,
    "0,0,0,0,0,0,0,0", "a band's ETK step 2 VPA target"};
inline constexpr ConfigRow kEtmStep2Gain{
    "LTE ETM INIT", "Band%s_ETKStep2Gain", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0",
    "a band's ETK step 2 gain"};
inline constexpr ConfigRow kEtmStep2Dc{
    "LTE ETM INIT", "Band%s_ETKStep2DC", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0",
    "a band's ETK step 2 DC"};
inline constexpr ConfigRow kEtmEtkFlag{
    "LTE ETM INIT", "ETKFlag", K::kInteger, "", 0, 65535, "1", "the ETK flag"};
// The single-tone values as their request fields take them (dBm x 256 and x 32).
inline constexpr ConfigRow kEtmToneDuration{
    "LTE ETM INIT", "SingleTone Tx Duration (ms)", K::kInteger, "ms", 0, 10000, "50",
    "the single-tone duration"};
inline constexpr ConfigRow kEtmTonePower{
    "LTE ETM INIT", "SingleTone Tx Power (dBm)", K::kReal, "dBm", -127.0, 127.0, "23.0",
    "the single-tone power (1/256 dBm)"};
inline constexpr ConfigRow kEtmReferenceHigh{
    "LTE ETM INIT", "SingleTone Ref Tx Power_H (dBm)", K::kReal, "dBm", -127.0, 127.0, "23.0",
    "a reference power (1/32 dB)"};
inline constexpr ConfigRow kEtmReferenceMiddle{
    "LTE ETM INIT", "SingleTone Ref Tx Power_M (dBm)", K::kReal, "dBm", -127.0, 127.0, "23.0",
    "a reference power (1/32 dB)"};
inline constexpr ConfigRow kEtmReferenceLow{
    "LTE ETM INIT", "SingleTone Ref Tx Power_L (dBm)", K::kReal, "dBm", -127.0, 127.0, "23.0",
    "a reference power (1/32 dB)"};

inline constexpr const ConfigRow* kAllRows[] = {
    &kEtCalMode, &kEtTargetPowerLevel, &kEtPaSupplyVoltage, &kEtToneDuration, &kEtTonePower,
    &kEtReferenceHigh, &kEtReferenceMiddle, &kEtReferenceLow, &kV2GainComp,
    &kV2PaGainAdjustment, &kGroupDelay0, &kGroupDelay1, &kV3GainComp0, &kV3TxGainIdx,
    &kV3EtkAlgorithm, &kV3DurationOfGainK, &kV3IteNum, &kV3DurationDlyK, &kV3Step2Dly,
    &kEtmGainComp0, &kEtmGainComp1, &kEtmPaGainAdjustment, &kEtmGroupDelay0, &kEtmGroupDelay1,
    &kEtmStep2VpaTarget, &kEtmStep2Gain, &kEtmStep2Dc, &kEtmEtkFlag, &kEtmToneDuration,
    &kEtmTonePower, &kEtmReferenceHigh, &kEtmReferenceMiddle, &kEtmReferenceLow,
    &kCim3Bands, &kCim3SubbandFrequency, &kCim3MeasurementOffset, &kStartCalTimeout,
    &kLteBands, &kRoute, &kCcaPoutgain, &kStep2Cbw, &kV5GainComp, &kV5GroupDelay,
    &kV5TxrfGainIdx, &kV5DlySbw, &kV5DlyLbw, &kV5EtkAlgorithm,
};
// clang-format on

}  // namespace lte_cim3_et_rows
}  // namespace QUORCalibrationLibrary
