#pragma once
// The keys of each "LTE NSFT CCA Test Case_<n>" section of the two-uplink CA test (the row's
// section is replaced by the case's own).
//
// Why the ranges: the RB counts, offsets and the one-byte settings go to the phone in one byte;
// a frequency and the cell id in a 16-bit field of 100 kHz units (the cell id as is); a band
// number in one byte; the carrier powers and the BB back-off go out in 1/256 units of a signed
// 16-bit field, so they lie within +-127. Expected powers and margins are only compared: any
// finite number. Bit maps and the MCS mode read any number, as the file format always has.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_2ulcca_rows {

using K = ConfigKind;
inline constexpr char kSection[] = "LTE NSFT CCA Test Case_%d";  // replaced per case
inline constexpr double kByte = 255;
inline constexpr double kU16 = 65535;
inline constexpr double kI32Min = -2147483648.0;
inline constexpr double kI32Max = 2147483647.0;
inline constexpr double kQ8Dbm = 127.0;

// clang-format off
inline constexpr ConfigRow kMeasurementRb{
    kSection, "TX Measurement BandWidth%s(RB)", K::kInteger, "RB", 0, kByte, "25",
    "a carrier's bandwidth by its resource blocks"};
inline constexpr ConfigRow kPccUplink{
    kSection, "Uplink Frequency_PCC(100Khz)", K::kInteger, "x 100 kHz", 0, kU16, "0",
    "the primary carrier's uplink"};
inline constexpr ConfigRow kMcsMode{
    kSection, "MCS Mode", K::kInteger, "", kI32Min, kI32Max, "4",
    "the modulation (16, 64, 256; any other QPSK)"};
inline constexpr ConfigRow kBand{
    kSection, "BAND Indicator", K::kInteger, "", 0, kByte, "1", "the band number"};
inline constexpr ConfigRow kCellId{
    kSection, "Cell ID", K::kInteger, "", 0, kU16, "0", "the cell id"};
inline constexpr ConfigRow kTxPowerMode{
    kSection, "TX Power Mode", K::kText, "", 0, 0, "MODE 0", "the Tx power mode (MODE <n>)"};
inline constexpr ConfigRow kNetworkSelection{
    kSection, "Network Selection", K::kText, "", 0, 0, "NS 0",
    "the network signalling value (NS <n>)"};
inline constexpr ConfigRow kCloseLoopDisable{
    kSection, "TX Close Loop Disable", K::kInteger, "", 0, kByte, "0", "the close-loop switch"};
inline constexpr ConfigRow kBypassMpr{
    kSection, "Bypass MPR/AMPR", K::kInteger, "", 0, kByte, "0", "the MPR bypass"};
inline constexpr ConfigRow kCarrierSearch{
    kSection, "Enable Carrier Search", K::kInteger, "", 0, kByte, "1", "the carrier search"};
inline constexpr ConfigRow kBbBackoff{
    kSection, "BB Backoff(100Khz)", K::kReal, "dB", -kQ8Dbm, kQ8Dbm, "0.0",
    "the baseband back-off"};
inline constexpr ConfigRow kRfGain{
    kSection, "RF Gain(100Khz)", K::kInteger, "", 0, kByte, "0", "the RF gain"};
inline constexpr ConfigRow kPaVcc{
    kSection, "PA VCC(100Khz)", K::kInteger, "", 0, kByte, "0", "the PA supply"};
inline constexpr ConfigRow kVm0{
    kSection, "Vm0(100Khz)", K::kInteger, "", 0, kByte, "0", "the PA bias Vm0"};
inline constexpr ConfigRow kVm1{
    kSection, "Vm1(100Khz)", K::kInteger, "", 0, kByte, "0", "the PA bias Vm1"};
inline constexpr ConfigRow kPaMode{
    kSection, "PA Mode", K::kText, "", 0, 0, "High", "the PA mode (High, Middle, Low)"};
inline constexpr ConfigRow kMultiCluster{
    kSection, "Enable Multi-Cluster", K::kInteger, "", 0, kByte, "0", "the multi-cluster switch"};
inline constexpr ConfigRow kMultiClusterLength{
    kSection, "Multi Cluster Vrb Length", K::kInteger, "", 0, kByte, "25",
    "the second cluster's resource blocks"};
inline constexpr ConfigRow kMultiClusterStart{
    kSection, "Multi Cluster Vrb Start", K::kInteger, "", 0, kByte, "0",
    "the second cluster's first resource block"};
// The key is the compatibility agent's choice of spelling.
inline constexpr ConfigRow kMargin{
    kSection, "", K::kReal, "dB", -kAnyFinite, kAnyFinite, "2.0", "the Tx power margin"};
inline constexpr ConfigRow kBitMap{
    kSection, "", K::kIntegerList, "", kI32Min, kI32Max, "1,1,1,1,1,1,1,1", "a check bit map"};
inline constexpr ConfigRow kExpectedPower{
    kSection, "Excepted Power (dBm)", K::kRealList, "dBm", -kAnyFinite, kAnyFinite,
    "4,5,11,15,19,21,23,26,", "the expected total power of each step"};
inline constexpr ConfigRow kRbOffset{
    kSection, "RB offset", K::kIntegerList, "", 0, kByte, "0,0,0,0,0,0,0,0",
    "the first resource block of each step"};
inline constexpr ConfigRow kRbLength{
    kSection, "RB Length%s", K::kIntegerList, "", 0, kByte, "100,100,100,100,100,100,100,100",
    "a carrier's resource blocks of each step"};
inline constexpr ConfigRow kUplinkPower{
    kSection, "Uplink Power%s(dBm)", K::kRealList, "dBm", -kQ8Dbm, kQ8Dbm, "1,2,8,12,16,18,20,23,",
    "a carrier's power of each step"};
// clang-format on

}  // namespace lte_2ulcca_rows
}  // namespace QUORCalibrationLibrary
