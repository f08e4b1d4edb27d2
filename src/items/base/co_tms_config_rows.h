#pragma once
// The configuration rows of the co-TMS items (multi-RAT and LTE): their section "GPS COClock
// calibration", and the AFC tone's keys of "LTE AFC table" and "NR AFC table" whose defaults
// are the multi-RAT item's own (the rest are the multi-mode AFC item's and the LTE crystal
// items' rows). The GSM GPS co-clock item reads its crystal check and coefficient limits
// through the same rows.
//
// Frequencies are read as whole numbers in 100 kHz and range-checked, so that NR carriers
// above 6.5 GHz keep their value. Every monitor period is at least 1 ms and every duration
// bounded, so that a phase ends.

#include <cstdint>
#include <string>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace co_tms_rows {

using K = ConfigKind;

inline constexpr char kSection[] = "GPS COClock calibration";
inline constexpr char kLteAfcSection[] = "LTE AFC table";
inline constexpr char kNrAfcSection[] = "NR AFC table";

inline constexpr double kMaxU16 = 65535;
inline constexpr double kMaxNrFrequency = 600000;  // 60 GHz in 100 kHz
inline constexpr double kMaxPeriodMs = 600000;     // ten minutes
inline constexpr double kMaxDurationMs = 3600000;  // an hour
inline constexpr double kMaxInt = 2147483647.0;
inline constexpr double kMinInt = -2147483648.0;
// The coefficient and difference limits take any number.
inline constexpr double kAnyLimit = 1e9;

// clang-format off

// ---- The AFC tone (LTE and NR) ----
inline constexpr ConfigRow kLteDownlinkFrequency{
    kLteAfcSection, "LTE_AFC_DL_FREQUENCY", K::kInteger, "x 100 kHz", 1, kMaxU16, "8815",
    "the CW tone's frequency"};
// Its default is LTE_AFC_DL_FREQUENCY read with the default 8365.
inline constexpr ConfigRow kLteUplinkFrequency{
    kLteAfcSection, "LTE_AFC_UL_FREQUENCY", K::kInteger, "x 100 kHz", 1, kMaxU16, "8365",
    "the single tone's frequency"};
inline constexpr ConfigRow kLteDownlinkForUplink = WithKey(kLteUplinkFrequency,
                                                           "LTE_AFC_DL_FREQUENCY");
inline constexpr ConfigRow kNrDownlinkFrequency{
    kNrAfcSection, "NR_AFC_DL_FREQUENCY", K::kInteger, "x 100 kHz", 1, kMaxNrFrequency, "21400",
    "the CW tone's frequency"};
// Its default is NR_AFC_DL_FREQUENCY read with the default 19500.
inline constexpr ConfigRow kNrUplinkFrequency{
    kNrAfcSection, "NR_AFC_UL_FREQUENCY", K::kInteger, "x 100 kHz", 1, kMaxNrFrequency, "19500",
    "the single tone's frequency"};
inline constexpr ConfigRow kNrDownlinkForUplink = WithKey(kNrUplinkFrequency,
                                                          "NR_AFC_DL_FREQUENCY");

// ---- The item's own section ----
inline constexpr ConfigRow kRxTriggerMode{
    kSection, "Tms_Rx_Trigger_Mode", K::kFlag, "", 0, 1, "0", "the Rx trigger switch"};
// The heater powers go to the phone x 256 in 16 bits: wider ones would wrap.
inline constexpr ConfigRow kCoTmsPower{
    kSection, "P_UL", K::kReal, "dBm", -128, 127.99609375, "23.0", "the co-TMS power"};
inline constexpr ConfigRow kMaxC0{
    kSection, "MAX_C0_LIMIT", K::kReal, "ppm", -kAnyLimit, kAnyLimit, "5.0", "the highest C0"};
inline constexpr ConfigRow kMinC0{
    kSection, "MIN_C0_LIMIT", K::kReal, "ppm", -kAnyLimit, kAnyLimit, "-5.0", "the lowest C0"};
inline constexpr ConfigRow kMaxC1{
    kSection, "MAX_C1_LIMIT", K::kReal, "ppm per degree", -kAnyLimit, kAnyLimit, "-0.1", "the highest C1"};
inline constexpr ConfigRow kMinC1{
    kSection, "MIN_C1_LIMIT", K::kReal, "ppm per degree", -kAnyLimit, kAnyLimit, "-0.35", "the lowest C1"};
inline constexpr ConfigRow kUnitTest{
    kSection, "CO-TMS Unit test", K::kInteger, "", kMinInt, kMaxInt, "0", "the unit-test switch"};
inline constexpr ConfigRow kTmsMode{
    kSection, "TMS_MODE", K::kInteger, "", kMinInt, kMaxInt, "0", "the phase order"};
// The window is kept unsigned: a negative limit would wrap into a huge one.
inline constexpr ConfigRow kMinTemperature{
    kSection, "MIN_TMS_TEMP_LIMIT", K::kInteger, "degrees Celsius", 0, kMaxInt, "20",
    "the lowest temperature of the window"};
inline constexpr ConfigRow kMaxTemperature{
    kSection, "MAX_TMS_TEMP_LIMIT", K::kInteger, "degrees Celsius", 0, kMaxInt, "40",
    "the highest temperature of the window"};
inline constexpr ConfigRow kPaTxType{
    kSection, "TX_PA_TX_TYPE", K::kInteger, "", 0, 255, "0", "the PA heater's RAT"};
inline constexpr ConfigRow kPaBand{
    kSection, "TX_PA_Band", K::kInteger, "", 0, 255, "1", "the PA heater's band"};
inline constexpr ConfigRow kPaPower{
    kSection, "TX_PA_POWER(dBm)", K::kReal, "dBm", -128, 127.99609375, "23.0",
    "the PA heater's power"};
inline constexpr ConfigRow kPaHeaterOn{
    kSection, "PA_HEATER_ON", K::kText, "", 0, 0, "N", "the PA heater switch"};
inline constexpr ConfigRow kPmicLevel{
    kSection, "PMIC_HEATER", K::kInteger, "", 0, 255, "2", "the PMIC heater level"};
inline constexpr ConfigRow kLegacyPmicLevel{
    kSection, "PMIC_HEATER", K::kInteger, "", 0, 255, "1", "the PMIC heater level"};
inline constexpr ConfigRow kPmicHeaterOn{
    kSection, "PMIC_HEATER_ON", K::kText, "", 0, 0, "N", "the PMIC heater switch"};
inline constexpr ConfigRow kCrystalCheck{
    kSection, "CRYSTAL_CHECK", K::kInteger, "", kMinInt, kMaxInt, "0", "the crystal check switch"};
inline constexpr ConfigRow kForceRaiseByTx{
    kSection, "FORCE_RAISE_TEMP_BY_TX", K::kInteger, "", kMinInt, kMaxInt, "0",
    "the heating by transmission only"};

inline constexpr ConfigRow kHeatingPeriod{
    kSection, "HEATING_MONITOR_PERIOD", K::kInteger, "ms", 1, kMaxPeriodMs, "1000",
    "the heating's monitor period"};
inline constexpr ConfigRow kLegacyHeatingPeriod{
    kSection, "HEATING_MONITOR_PERIOD", K::kInteger, "ms", 1, kMaxPeriodMs, "3000",
    "the heating's monitor period"};
inline constexpr ConfigRow kHeatingDuration{
    kSection, "HEATING_TOTAL_DURATION", K::kReal, "ms", 0, kMaxDurationMs, "15000.0",
    "the heating's total duration"};
inline constexpr ConfigRow kLegacyHeatingDuration{
    kSection, "Raise_Temperature_Timeout(ms)", K::kReal, "ms", 0, kMaxDurationMs, "15000.0",
    "the heating's total duration"};
inline constexpr ConfigRow kHeatingBuffer{
    kSection, "HEATING_RAISE_TIME_BUFFER", K::kInteger, "ms", 0, kMaxPeriodMs, "0",
    "the heating's initial wait"};
inline constexpr ConfigRow kHeatingPoints{
    kSection, "HEATING_FREQ_TEMP_POINT", K::kInteger, "", 0, kMaxU16, "2",
    "the heating's point count"};
inline constexpr ConfigRow kHeatingStep{
    kSection, "HEATING_MIN_TMS_RAISE_DEGREE", K::kReal, "degrees", 0, 100, "0.8",
    "the heating's smallest step"};
// Its default is 0.2 below co-TMS version 3, else 0.8.
inline constexpr ConfigRow kLegacyHeatingStep{
    kSection, "Raise Degree", K::kReal, "degrees", 0, 100, "0.8", "the heating's smallest step"};
inline constexpr ConfigRow kCoolingStep{
    kSection, "COOLING_MIN_TMS_DROP_DEGREE", K::kReal, "degrees", 0, 100, "0.2",
    "the cooling's smallest step"};
inline constexpr ConfigRow kCoolingPeriod{
    kSection, "COOLING_MONITOR_PERIOD", K::kInteger, "ms", 1, kMaxPeriodMs, "1000",
    "the cooling's monitor period"};
inline constexpr ConfigRow kCoolingDuration{
    kSection, "COOLING_TOTAL_DURATION", K::kReal, "ms", 0, kMaxDurationMs, "15000.0",
    "the cooling's total duration"};
inline constexpr ConfigRow kCoolingBuffer{
    kSection, "COOLING_DROP_TIME_BUFFER", K::kInteger, "ms", 0, kMaxPeriodMs, "0",
    "the cooling's initial wait"};
inline constexpr ConfigRow kCoolingPoints{
    kSection, "COOLING_FREQ_TEMP_POINT", K::kInteger, "", 0, kMaxU16, "2",
    "the cooling's point count"};
inline constexpr ConfigRow kMaxStartEndDifference{
    kSection, "MAX_START_END_TEMP_DIFF", K::kReal, "degrees", -kAnyLimit, kAnyLimit, "0.5",
    "the largest start and end temperature difference"};
inline constexpr ConfigRow kMaxFrequencyDifference{
    kSection, "MAX_C0_DIFF_LIMIT", K::kReal, "ppm", -kAnyLimit, kAnyLimit, "0.05",
    "the largest hysteresis"};

// The PA heater's GSM channels, bands 1 to 4.
inline constexpr ConfigRow kGsmArfcn[4] = {
    {kSection, "arfcn_C0_GSM850", K::kInteger, "", 0, 1023, "128", "the GSM850 heater channel"},
    {kSection, "arfcn_C0_GSM", K::kInteger, "", 0, 1023, "0", "the GSM900 heater channel"},
    {kSection, "arfcn_C0_DCS", K::kInteger, "", 0, 1023, "700", "the DCS1800 heater channel"},
    {kSection, "arfcn_C0_PCS", K::kInteger, "", 0, 1023, "660", "the PCS1900 heater channel"},
};

// The rows of numbers, for the row table's test.
inline constexpr const ConfigRow* kNumberRows[] = {
    &kLteDownlinkFrequency, &kLteUplinkFrequency, &kNrDownlinkFrequency, &kNrUplinkFrequency,
    &kCoTmsPower, &kMaxC0, &kMinC0, &kMaxC1, &kMinC1, &kMinTemperature, &kMaxTemperature,
    &kPaTxType, &kPaBand, &kPaPower, &kPmicLevel, &kLegacyPmicLevel, &kHeatingPeriod,
    &kLegacyHeatingPeriod, &kHeatingDuration, &kLegacyHeatingDuration, &kHeatingBuffer,
    &kHeatingPoints, &kHeatingStep, &kLegacyHeatingStep, &kCoolingStep, &kCoolingPeriod,
    &kCoolingDuration, &kCoolingBuffer, &kCoolingPoints, &kMaxStartEndDifference,
    &kMaxFrequencyDifference, &kGsmArfcn[0], &kGsmArfcn[1], &kGsmArfcn[2], &kGsmArfcn[3],
};

// clang-format on

// The settings of one heating or cooling cycle.
struct PhaseSettings {
    uint32_t periodMs = 1000;
    double durationMs = 15000.0;
    uint32_t bufferMs = 0;
    uint16_t points = 2;
    double step = 0.8;
};

// The settings both co-TMS items read from "GPS COClock calibration" (and the training
// sequence of "TX PCL table"), each in a field as wide as its row allows.
struct CoTmsSettings {
    uint8_t tsc = 5;
    double coTmsPower = 23.0;
    double maxC0 = 5.0;
    double minC0 = -5.0;
    double maxC1 = -0.1;
    double minC1 = -0.35;
    int32_t unitTest = 0;
    // The file has no TMS_MODE: the legacy form, heating only.
    bool legacy = false;
    int32_t minTemperature = 20;
    int32_t maxTemperature = 40;
    uint8_t paTxType = 0;
    uint16_t paBand = 1;
    double paPower = 23.0;
    std::string paHeaterOn = "N";
    uint8_t pmicLevel = 2;
    std::string pmicHeaterOn = "N";
    int32_t tmsMode = 0;
    int32_t crystalCheck = 0;
    PhaseSettings heating;
    PhaseSettings cooling;
    double maxStartEndDifference = 0.5;
    double maxFrequencyDifference = 0.05;
    uint16_t gsmArfcn[4] = {128, 0, 700, 660};  // bands 1 to 4
};

// Where the items' forms differ.
struct CoTmsConfigForm {
    // An NR item refuses a file without TMS_MODE whatever the co-TMS version.
    bool nr = false;
    // The error line of a TMS_MODE on a co-TMS version-3 phone.
    const char* modeOnVersion3Line = "";
    // The legacy form reads the current form's keys too, before its own replace them.
    bool legacyReadsCurrentKeys = false;
};

// Reads the settings in the order of the file form, so that the first key out of range is
// the one reported (2002). A file without TMS_MODE on an NR item or a version-4 phone is
// refused with 1001, one with TMS_MODE on a version-3 phone with 1002, as are a TMS_MODE or
// CRYSTAL_CHECK other than 0 or 1; each is thrown as `status`.
void ReadCoTmsSettings(TIniFile* cfg, CQuorErrorStatus& status, uint32_t handleId,
                       uint32_t coTmsVersion, const CoTmsConfigForm& form, CoTmsSettings* settings);

}  // namespace co_tms_rows
}  // namespace QUORCalibrationLibrary
