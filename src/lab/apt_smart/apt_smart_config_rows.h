#pragma once
// The configuration rows of the APT smart characterisation: the general settings, the RF KPI
// settings, the tuning data of a setting (CFG) and the TPC sections (INI). The sections are
// named per RAT and setting (or per band, CID and block); the item reads each row in its own
// section with InSection. The list texts are read through their rows and split by the item,
// which refuses a short or malformed list with the message its step gives it.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace apt_smart_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kSettingName{
    "", "", K::kText, "", 0, 0, "", "a test setting's name (any text)"};
inline constexpr ConfigRow kDecisionRule{
    "", "PA_Bias_Decision_Rule_Parameter", K::kInteger, "", 0, 4294967295.0, "0",
    "the decision rule: 0 normal, 1 by priority"};
inline constexpr ConfigRow kPause{"", "Pause", K::kNonZeroFlag, "", 0, 0, "0", "pause boxes"};
inline constexpr ConfigRow kSyncFree{"", "SyncFree", K::kNonZeroFlag, "", 0, 0, "0", "sync-free PUSCH"};
inline constexpr ConfigRow kUnitTest{"", "UnitTest", K::kNonZeroFlag, "", 0, 0, "0", "unit-test mode"};
// The retries end where their attempt total would wrap.
inline constexpr ConfigRow kRetryCount{
    "", "Retry_Count", K::kInteger, "", 0, kMaxRetryCount, "0", "the RF KPI retries"};
inline constexpr ConfigRow kU16Count{
    "", "", K::kInteger, "", 0, 65535, "1", "a 16-bit count"};
inline constexpr ConfigRow kU16Value{
    "", "", K::kInteger, "", 0, 65535, "0", "a 16-bit value"};
inline constexpr ConfigRow kI16Value{
    "", "", K::kInteger, "", -32768, 32767, "0", "a signed 16-bit value"};
inline constexpr ConfigRow kByteValue{
    "", "", K::kInteger, "", 0, 255, "0", "a byte"};
inline constexpr ConfigRow kBerCriterion{
    "", "De-sense_Test_Ber_Criterion", K::kReal, "", -kAnyFinite, kAnyFinite, "0.03",
    "the de-sense BER criterion"};
// Gears are indexed by the section number; 0 would leave no gear and more than ten would
// index past the ten gears of a record.
inline constexpr ConfigRow kPaSectionNumber{
    "", "Pa section number", K::kInteger, "", 1, 10, "8", "the PA sections (gears) in use"};
inline constexpr ConfigRow kIniPaSectionNumber{
    "", "Pa section number", K::kInteger, "", 0, 255, "8", "the PA sections of a TPC record"};
inline constexpr ConfigRow kIniTemperatureIndex{
    "", "Temperature Index", K::kInteger, "", 0, 255, "3", "the room temperature index"};
inline constexpr ConfigRow kIniPaModeNumber{
    "", "Pa mode number", K::kInteger, "", 0, 255, "3", "the PA modes of a TPC record"};
// clang-format on

// clang-format off
// The list texts, split by the item.
inline constexpr ConfigRow kTuningPrf{
    "", "Pa Control Prf", K::kText, "", 0, 0, "1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,0.0,0.0",
    "the tuning Prf per gear (dBm, ten numbers)"};
inline constexpr ConfigRow kQam256Usage{
    "", "256QAM usage", K::kText, "", 0, 0, "0,0,0,0,0,0,0,0,0,0",
    "the 256QAM usage per gear (up to ten numbers)"};
inline constexpr ConfigRow kSearchRange{
    "", "%s", K::kText, "", 0, 0, "",
    "a candidate gear's five address and data words (hexadecimal)"};
inline constexpr ConfigRow kSearchRangeVpa{
    "", "%s", K::kText, "", 0, 0, "0.9V", "a candidate gear's VPA (0.1V to 5.2V)"};
inline constexpr ConfigRow kVpaSearchMin{
    "", "Vpa_Search_Min", K::kText, "", 0, 0,
    "0.6V,0.6V,0.7V,1.2V,1.6V,1.9V,2.1V,3.0V,0.0V,0.0V", "the lowest VPA searched per gear"};
inline constexpr ConfigRow kVpaSearchMax{
    "", "Vpa_Search_Max", K::kText, "", 0, 0,
    "1.0V,1.0V,1.2V,1.6V,1.9V,2.1V,3.0V,4.2V,0.0V,0.0V", "the highest VPA searched per gear"};
inline constexpr ConfigRow kNumberPair{
    "", "%s", K::kText, "", 0, 0, "", "a spur window scale or offset (two numbers)"};
inline constexpr ConfigRow kLimitTable{
    "", "%s", K::kText, "", 0, 0, "", "an RF KPI limit per gear (ten numbers)"};

inline constexpr ConfigRow kIniPaModeMap{
    "", "Pa mode map", K::kText, "", 0, 0, "0,0,0,0,0,0,0,0,0,0", "the PA mode per gear"};
inline constexpr ConfigRow kIniDc2dcLevel{
    "", "Pa control dc2dc level", K::kText, "", 0, 0,
    "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V", "the VPA per gear (0.1V to 5.2V)"};
inline constexpr ConfigRow kIniQam256Usage{
    "", "256QAM usage", K::kText, "", 0, 0, "0,0,0,0,0,0,0,0,0,0", "the 256QAM usage per gear"};
inline constexpr ConfigRow kIniQ5List{
    "", "%s", K::kText, "", 0, 0, "0",
    "values in dB kept in 1/32 dB (each within a signed 16-bit field)"};
inline constexpr ConfigRow kIniPaGainFrequencies{
    "", "Tx compensation pa gain frequency(1KHz)", K::kText, "", 0, 0,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the PA-gain compensation frequencies (kHz)"};
inline constexpr ConfigRow kIniPaModePrfIdx{
    "", "Pa mode prf_idx", K::kText, "", 0, 0, "0,0,0", "the Prf index per PA mode"};
// clang-format on

// The rows of numbers, for the table's test.
inline constexpr const ConfigRow* kNumberRows[] = {
    &kDecisionRule,        &kPause,          &kSyncFree,        &kUnitTest,
    &kRetryCount,          &kU16Count,       &kU16Value,        &kI16Value,
    &kByteValue,           &kBerCriterion,   &kPaSectionNumber, &kIniPaSectionNumber,
    &kIniTemperatureIndex, &kIniPaModeNumber};

}  // namespace apt_smart_rows
}  // namespace QUORCalibrationLibrary
