#pragma once
// The CFG rows of the WCDMA step test: the common settings, the inner-loop power-control limits
// of the instrument's settings block, the limits every test case starts from (and may
// override), the RSSI/LNA table and the keys of a test-case section; and the HSPA test's
// common settings and case keys.
//
// Limits and levels are doubles the test only compares or hands on (the BER test's cell level
// to the generator as a double), so any finite number reads. Counts and codes that go into a
// fixed field are bounded by that field.

#include <cstddef>

#include "foundation/config/config_rows.h"
#include "nsft/legacy/wcdma/wcdma_nsft_records.h"

namespace QUORCalibrationLibrary {
namespace wcdma_nsft_rows {

inline constexpr char kCommon[] = "WCDMA NSFT Common Settings";
inline constexpr char kRssiTable[] = "WCDMA RSSI/LNA table";
inline constexpr char kCaseFormat[] = "WCDMA NSFT Test Case_%d";
inline constexpr char kHspaCommon[] = "HSPA NSFT Common Settings";

constexpr ConfigRow Text(const char* key, const char* def, const char* field) {
    return ConfigRow{kCommon, key, ConfigKind::kText, "", 0, 0, def, field};
}
constexpr ConfigRow Real(const char* section, const char* key, const char* def, const char* field) {
    return ConfigRow{section, key, ConfigKind::kReal, "dB", -kAnyFinite, kAnyFinite, def, field};
}
constexpr ConfigRow Int(const char* section, const char* key, double min, double max,
                        const char* def, const char* field) {
    return ConfigRow{section, key, ConfigKind::kInteger, "", min, max, def, field};
}

// clang-format off
// The text flags select when their value contains "Y".
inline constexpr ConfigRow kBerFromTester = Text("BER from tester", "N", "whether the tester measures the BER");
inline constexpr ConfigRow kRssiTest = Text("RSSI Test", "N", "whether the RSSI per LNA mode is tested");
inline constexpr ConfigRow kMaxPowerTest = Text("Max Power Test", "Y", "whether the maximum power is tested");
inline constexpr ConfigRow kMinPowerTest = Text("Min Power Test", "Y", "whether the minimum power is tested");
inline constexpr ConfigRow kBypassIlpc = Text("Bypass ILPC Check", "N", "whether the ILPC test is left out");
inline constexpr ConfigRow kLoopbackType{kCommon, "LoopBack Type", ConfigKind::kLowByte, "", 0, 0, "1", "the start record's loopback type"};
inline constexpr ConfigRow kRmcType{kCommon, "RMC Type", ConfigKind::kLowByte, "", 0, 0, "1", "the RMC type of the generations"};
inline constexpr ConfigRow kBitPattern{kCommon, "Bit Pattern", ConfigKind::kLowByte, "", 0, 0, "1", "the bit pattern of the generations"};
inline constexpr ConfigRow kHwAgc = Real(kCommon, "HW AGC Enabled", "1.0", "the HW AGC flag (any non-zero)");
// The codes go into the start record's 16-bit fields and the 32-bit words of the presetting.
inline constexpr ConfigRow kPsc = Int(kCommon, "PSC", 0, 65535, "0", "the downlink primary scrambling code");
inline constexpr ConfigRow kOvsf = Int(kCommon, "OVSF", 0, 65535, "9", "the downlink OVSF code");
inline constexpr ConfigRow kTfci = Int(kCommon, "TFCI", 0, 65535, "1", "the uplink TFCI");
inline constexpr ConfigRow kScCode = Int(kCommon, "SC Code", 0, 2147483647.0, "0", "the uplink scrambling code");
// The phone also takes the cell search level as a 32-bit integer of quarter dB.
inline constexpr ConfigRow kCellSearch{kCommon, "Cell Search Power Level (dBm)", ConfigKind::kReal, "dBm", -536870912.0, 536870911.75, "-75.0", "the cell search level (quarter dB in 32 bits for the phone)"};
inline constexpr ConfigRow kCpich = Real(kCommon, "WCDMA_NSFT_CPICH_P_DL", "-10.0", "the CPICH level");
inline constexpr ConfigRow kPccpch = Real(kCommon, "WCDMA_NSFT_PCCPCH_P_DL", "-12.0", "the PCCPCH level");
inline constexpr ConfigRow kPich = Real(kCommon, "WCDMA_NSFT_PICH_P_DL", "-15.0", "the PICH level");
inline constexpr ConfigRow kDpch = Real(kCommon, "WCDMA_NSFT_DPCH_P_DL", "-10.3", "the DPCH level");
inline constexpr ConfigRow kIlpcException{kCommon, "ILPC Check Exception", ConfigKind::kLowByte, "", 0, 0, "0", "byte 1 of the ILPC settings block"};
inline constexpr ConfigRow kRssiDelta = Real(kCommon, "RSSI Delta", "10.0", "the RSSI window around the cell power");

// The ILPC limits in the order of the settings block's 28 doubles.
struct IlpcLimitRow {
    const char* key;
    const char* def;
};
inline constexpr IlpcLimitRow kIlpcLimits[28] = {
    {"ILPC Algo1 1dB Up Upper Limit", "1.6"}, {"ILPC Algo1 1dB Down Upper Limit", "-0.4"},
    {"ILPC Algo1 1dB Up Lower Limit", "0.4"}, {"ILPC Algo1 1dB Down Lower Limit", "-1.6"},
    {"ILPC Algo1 2dB Up Upper Limit", "3.15"}, {"ILPC Algo1 2dB Down Upper Limit", "-0.85"},
    {"ILPC Algo1 2dB Up Lower Limit", "0.85"}, {"ILPC Algo1 2dB Down Lower Limit", "-3.15"},
    {"ILPC Algo2 Up Upper Limit", "1.6"}, {"ILPC Algo2 None Upper Limit", "0.6"},
    {"ILPC Algo2 Down Upper Limit", "-0.4"}, {"ILPC Algo2 Up Lower Limit", "0.4"},
    {"ILPC Algo2 None Lower Limit", "-0.6"}, {"ILPC Algo2 Down Lower Limit", "-1.6"},
    {"ILPC Algo1 1dB Aggregate Up Upper Limit", "12.3"}, {"ILPC Algo1 1dB Aggregate Down Upper Limit", "-7.7"},
    {"ILPC Algo1 1dB Aggregate Up Lower Limit", "7.7"}, {"ILPC Algo1 1dB Aggregate Down Lower Limit", "-12.3"},
    {"ILPC Algo1 2dB Aggregate Up Upper Limit", "24.3"}, {"ILPC Algo1 2dB Aggregate Down Upper Limit", "-15.7"},
    {"ILPC Algo1 2dB Aggregate Up Lower Limit", "15.7"}, {"ILPC Algo1 2dB Aggregate Down Lower Limit", "-24.3"},
    {"ILPC Algo2 Aggregate Up Upper Limit", "14.3"}, {"ILPC Algo2 Aggregate None Upper Limit", "1.1"},
    {"ILPC Algo2 Aggregate Down Upper Limit", "-5.7"}, {"ILPC Algo2 Aggregate Up Lower Limit", "5.7"},
    {"ILPC Algo2 Aggregate None Lower Limit", "-1.1"}, {"ILPC Algo2 Aggregate Down Lower Limit", "-14.3"},
};

// The limits of a case: read once from the common section, then each overridable from the
// case's own section unless its text there is "default".
struct LimitRow {
    ConfigRow row;
    double WcdmaNsftLimits::*field;
    bool perCase;
};
inline constexpr LimitRow kLimits[] = {
    {Real(kCommon, "Max Power Average High (dBm)", "25.0", "the maximum power's upper limit"), &WcdmaNsftLimits::maxPowerHigh, true},
    {Real(kCommon, "Max Power Average Low (dBm)", "19.0", "the maximum power's lower limit"), &WcdmaNsftLimits::maxPowerLow, true},
    {Real(kCommon, "Frequency Error Peak (Hz)", "90.0", "the frequency error limit"), &WcdmaNsftLimits::frequencyErrorPeak, true},
    {Real(kCommon, "IQ OriginOffset (dB)", "-25.0", "the origin offset limit"), &WcdmaNsftLimits::originOffset, true},
    {Real(kCommon, "ACLR 5M (dB)", "-33.0", "the 5 MHz ACLR limit"), &WcdmaNsftLimits::aclr5, true},
    {Real(kCommon, "ACLR 10M (dB)", "-43.0", "the 10 MHz ACLR limit"), &WcdmaNsftLimits::aclr10, true},
    {Real(kCommon, "EVM RMS Max", "17.5", "the EVM limit"), &WcdmaNsftLimits::evmMax, true},
    {Real(kCommon, "IQ Imbalance", "-15.0", "the IQ imbalance limit"), &WcdmaNsftLimits::iqImbalance, true},
    {Real(kCommon, "OBW Max", "5.0", "the OBW limit"), &WcdmaNsftLimits::obwMax, true},
    {Real(kCommon, "PCDE Max", "-17.0", "the PCDE limit"), &WcdmaNsftLimits::pcdeMax, true},
    {Real(kCommon, "SEM1 Margin (dB)", "3.0", "the first SEM margin limit"), &WcdmaNsftLimits::sem1, true},
    {Real(kCommon, "SEM2 Margin (dB)", "3.0", "the second SEM margin limit"), &WcdmaNsftLimits::sem2, true},
    {Real(kCommon, "SEM3 Margin (dB)", "3.0", "the third SEM margin limit"), &WcdmaNsftLimits::sem3, true},
    {Real(kCommon, "SEM4 Margin (dB)", "3.0", "the fourth SEM margin limit"), &WcdmaNsftLimits::sem4, true},
    {Real(kCommon, "Min Power Average High (dBm)", "-50.0", "the minimum power's upper limit"), &WcdmaNsftLimits::minPowerHigh, true},
    {Real(kCommon, "BER Level (dBm)", "-70.0", "the cell power of the BER test"), &WcdmaNsftLimits::berLevel, true},
    {Real(kCommon, "BER Limit (%)", "0.1", "the BER limit"), &WcdmaNsftLimits::berLimit, true},
    {Real(kCommon, "Max PRACH pre burst power (dBm)", "-56.0", "the PRACH pre-burst limit"), &WcdmaNsftLimits::prachPreBurstMax, true},
    {Real(kCommon, "Max PRACH post burst power (dBm)", "-56.0", "the PRACH post-burst limit"), &WcdmaNsftLimits::prachPostBurstMax, true},
    {Real(kCommon, "Max Open Loop Power Error (dB)", "9.0", "the open-loop error's upper limit"), &WcdmaNsftLimits::openLoopMax, true},
    {Real(kCommon, "Min Open Loop Power Error (dB)", "-9.0", "the open-loop error's lower limit"), &WcdmaNsftLimits::openLoopMin, true},
    {Real(kCommon, "PRACH Test Cell Power (dBm)", "-70.0", "the PRACH cell power"), &WcdmaNsftLimits::prachCellDbm, false},
    {Real(kCommon, "PRACH Test Uplink Interference (dBm)", "-70.0", "the PRACH uplink interference"), &WcdmaNsftLimits::prachInterferenceDbm, false},
    {Real(kCommon, "PRACH Test Primary CPICH Power (dBm)", "30.0", "the PRACH primary CPICH power"), &WcdmaNsftLimits::prachCpichDbm, false},
    {Real(kCommon, "PRACH Test Constant Value", "-10.0", "the PRACH constant value"), &WcdmaNsftLimits::prachConstantDb, false},
    {Real(kCommon, "PRACH Test CPICH Level offset", "-3.3", "the PRACH CPICH level offset"), &WcdmaNsftLimits::prachCpichOffsetDb, false},
};

// The RSSI/LNA table.
inline constexpr ConfigRow kRssiPower = Real(kRssiTable, "WCDMA_RSSI_P_DL", "-75.0", "the high mode's cell power");
inline constexpr ConfigRow kTemperatureIndex = Int(kRssiTable, "WCDMA_RSSI_TEMPERATURE_INDEX", 0, 255, "3", "the RSSI request's temperature index");
struct LnaModeKeys {
    const char* powerKey;
    const char* powerDefault;  // nullptr: the RSSI power's value
    const char* rxdGainKey;
    const char* rxdGainDefault;
    const char* gainKey;
};
inline constexpr LnaModeKeys kLnaModes[3] = {
    {"WCDMA_LNA_HIGH_MODE_P_DL", nullptr, "WCDMA_RXD_GAIN_FOR_HIGH_MODE", "35.0", "WCDMA_RX_GAIN_FOR_HIGH_MODE"},
    {"WCDMA_LNA_MID_MODE_P_DL", "-55.0", "WCDMA_RXD_GAIN_FOR_MID_MODE", "15.0", "WCDMA_RX_GAIN_FOR_MIDDLE_MODE"},
    {"WCDMA_LNA_LOW_MODE_P_DL", "-35.0", "WCDMA_RXD_GAIN_FOR_LOW_MODE", "-5.0", "WCDMA_RX_GAIN_FOR_LOW_MODE"},
};
inline constexpr LnaModeKeys kHpmModes[3] = {
    {"WCDMA_LNA_HPM1_P_DL", "-30.0", "WCDMA_RXD_GAIN_FOR_HPM1", "9.0", "WCDMA_RX_GAIN_FOR_HPM1"},
    {"WCDMA_LNA_HPM4_P_DL", "-50.0", "WCDMA_RXD_GAIN_FOR_HPM4", "30.0", "WCDMA_RX_GAIN_FOR_HPM4"},
    {"WCDMA_LNA_HPM6_P_DL", "-67.0", "WCDMA_RXD_GAIN_FOR_HPM6", "51.0", "WCDMA_RX_GAIN_FOR_HPM6"},
};
// The gain goes into the request's 16-bit quarter-dB field.
inline constexpr ConfigRow kLnaGain{kRssiTable, "", ConfigKind::kReal, "dB", -8192.0, 8191.75, "0", "the RSSI request's gain (quarter dB in 16 bits)"};
inline constexpr ConfigRow kLnaPower = Real(kRssiTable, "", "0", "an LNA mode's cell power");

// A test-case section (its name given per case).
inline constexpr ConfigRow kDownlink = Int("", "Downlink Channel", 0, 65535, "10562", "the case's downlink UARFCN");
inline constexpr ConfigRow kUplink = Int("", "Uplink Channel", 0, 65535, "9612", "the case's uplink UARFCN");
inline constexpr ConfigRow kBandIndicator = Int("", "Band Indicator", 0, kWcdmaNsftBandIndices - 1, "0", "the case's band index");
inline constexpr ConfigRow kCaseBypassIlpc{"", "Bypass ILPC Check", ConfigKind::kText, "", 0, 0, "N", "whether the case leaves the ILPC test out"};
inline constexpr ConfigRow kSegments{"", "ILPC Test Segments", ConfigKind::kText, "", 0, 0, "", "the case's ILPC segment letters"};
inline constexpr ConfigRow kInputLoss = Real("", "Cable Loss Input (dB)", "0.5", "the case's input cable loss");
inline constexpr ConfigRow kOutputLoss = Real("", "Cable Loss Output (dB)", "0.5", "the case's output cable loss");
inline constexpr ConfigRow kInputLossFor = Real("", "Cable Loss Input for %s (dB)", "0.5", "the case's input cable loss for the instrument");
inline constexpr ConfigRow kOutputLossFor = Real("", "Cable Loss Output for %s (dB)", "0.5", "the case's output cable loss for the instrument");
inline constexpr ConfigRow kOverride{"", "", ConfigKind::kText, "", 0, 0, "default", "a case's limit override"};

// HSPA: the eleven codes and eight levels of the presetting, the sub-test of a case.
struct HspaCodeRow {
    const char* key;
    const char* def;
};
inline constexpr HspaCodeRow kHspaCodes[11] = {
    {"Delta ACK", "8"}, {"Delta NACK", "8"}, {"Delta CQI", "8"}, {"CQI feedback cycle", "4"},
    {"CQI repitition factor", "2"}, {"OVSF 256", "40"}, {"OVSF 128", "20"},
    {"EAGCH channelization code", "42"}, {"EHICH channelization code", "22"},
    {"First HSPDSCH channelization code", "7"}, {"HSSCCH1 channelization code", "2"},
};
inline constexpr HspaCodeRow kHspaLevels[8] = {
    {"HSPA CPICH level", "-10.0"}, {"HSPA PCCPCH level", "-12.0"}, {"HSPA PICH level", "-15.0"},
    {"HSPA DPCH level", "-10.0"}, {"HSPA EAGCH level", "-20.0"}, {"HSPA EHICH level", "-20.0"},
    {"HSPA HSPDSCHS level", "-3.0"}, {"HSPA HSSCCH1 level", "-8.0"},
};
inline constexpr ConfigRow kHspaCode{kHspaCommon, "", ConfigKind::kInteger, "", 0, 2147483647.0, "0", "an HSPA presetting code"};
inline constexpr ConfigRow kHspaLevel = Real(kHspaCommon, "", "0", "an HSPA downlink level");
// Any 16-bit sub-test reads; the table gives the ones the tester knows.
inline constexpr ConfigRow kSubTest = Int("", "Sub Test", 0, 255, "1", "the case's HSPA sub-test (byte 32 of the start record)");
// clang-format on

}  // namespace wcdma_nsft_rows
}  // namespace QUORCalibrationLibrary
