#pragma once
// The configuration rows of the GSM non-signalling test: the "NSFT *" sections, the GMSK
// power table of "TX PCL table" and the diversity-check switch of "RX path loss table". "%s"
// is the band name ("GSM850", "GSM900", "DCS1800", "PCS1900"); a PCL list's key is formatted
// with its channel position by the reader.
//
// Why the ranges: a channel goes to the phone in a 16-bit field and the band checks it, so it
// lies within 0..1023; a PCL outside the band's steps has no power index and would leave the
// channel unjudged, so the reader refuses it against the band (the row takes 0..31); a cell
// power goes to the phone as dBm x 8 in a signed 16-bit field, so it lies within +-255 dBm; a
// timeslot is one of the frame's eight; the BER delay is a 16-bit wait; a time-out is a wait
// of the phone, any non-negative 32-bit count. Limits are compared as they stand: any finite
// number.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_rows {

using K = ConfigKind;

inline constexpr char kCommon[] = "NSFT Common";
inline constexpr char kGmskTx[] = "NSFT GMSK TX";
inline constexpr char kEpskTx[] = "NSFT EPSK TX";
inline constexpr char kBer[] = "NSFT BER";
inline constexpr char kCheck[] = "NSFT CHECK";
inline constexpr char kPclTable[] = "TX PCL table";
inline constexpr char kPathLoss[] = "RX path loss table";

inline constexpr double kMaxI32 = 2147483647.0;
inline constexpr double kMaxArfcn = 1023;
inline constexpr double kMaxPcl = 31;
inline constexpr double kMaxCellPowerDbm = 255;

// clang-format off
// Bit n tests band n, GSM850 (1) to PCS1900 (4); a mask that selects none of them would open
// the ports on GSM850, test nothing and pass, so it is refused (other bits are kept).
inline constexpr ConfigRow kBandMask{
    kCommon, "NSFT_bank", K::kHexMask, "", 0, 0x1E, "0x1E", "the bands tested"};
inline constexpr ConfigRow kStartTimeout{
    kCommon, "Start Time Out", K::kInteger, "ms", 0, kMaxI32, "5000",
    "the time-out of the phone's test-mode start"};
inline constexpr ConfigRow kChangeTimeout{
    kCommon, "Change Time Out", K::kInteger, "ms", 0, kMaxI32, "5000",
    "the time-out of the phone's settings change"};
inline constexpr ConfigRow kBchArfcn{
    kCommon, "BCH_ARFCN_%s", K::kInteger, "", 0, kMaxArfcn, "0", "the band's BCH channel"};
inline constexpr ConfigRow kTchArfcns{
    kCommon, "TCH_ARFCN_%s", K::kIntegerList, "", 0, kMaxArfcn, "0", "the band's TCH channels"};
// Formatted per band and channel position; the default is the band's lowest PCL.
inline constexpr ConfigRow kPcls{
    kGmskTx, "PCL_IN_%s_ARFCN_%d", K::kIntegerList, "", 0, kMaxPcl, "",
    "the channel's power control levels"};
inline constexpr ConfigRow kWantedPower{
    kPclTable, "%s_WANTED_P", K::kRealList, "dBm", -kAnyFinite, kAnyFinite, "",
    "the wanted power per PCL index"};
inline constexpr ConfigRow kFreqErrorLimit{
    kCheck, "%s_Freq_Error_Limit", K::kReal, "Hz", -kAnyFinite, kAnyFinite, "190.0",
    "the frequency error limit"};
inline constexpr ConfigRow kPhasePeakLimit{
    kCheck, "%s_Phase_Error_Peak_Limit", K::kReal, "deg", -kAnyFinite, kAnyFinite, "20.0",
    "the peak phase error limit"};
inline constexpr ConfigRow kPhaseRmsLimit{
    kCheck, "%s_Phase_Error_RMS_Limit", K::kReal, "deg", -kAnyFinite, kAnyFinite, "5.0",
    "the RMS phase error limit"};
inline constexpr ConfigRow kModSpectrum{
    kCheck, "%s_ORFS_MOD", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
    "0.5,0.5,-30.0,-30.0,-33.0,-33.0,-55.0,-55.0,-60.0,-60.0,-60.0,-60.0,-60.0,-60.0,-60.0,"
    "-60.0,-60.0,-60.0,-60.0,-60.0,-60.0,-60.0,",
    "the relative modulation-spectrum limits"};
inline constexpr ConfigRow kModSpectrumAbs{
    kCheck, "%s_ORFS_MOD_ABS", K::kRealList, "dBm", -kAnyFinite, kAnyFinite,
    "-36,-36,-36,-36,-36,-36,-36,-36,-51,-51,-51,-51,-51,-51,-51,-51,-51,-51,-51,-51,-51,-51,",
    "the absolute modulation-spectrum limits"};
inline constexpr ConfigRow kModEnable{
    kCheck, "ORFS_MOD_ENABLE", K::kIntegerList, "", -kMaxI32, kMaxI32,
    "1,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "the modulation-spectrum offsets judged"};
inline constexpr ConfigRow kSwSpectrum{
    kCheck, "%s_ORFS_SW", K::kRealList, "dBm", -kAnyFinite, kAnyFinite,
    "-19.0,-19.0,-21.0,-21.0,-21.0,-21.0,-24.0,-24.0,", "the switching-spectrum limits"};
inline constexpr ConfigRow kSwEnable{
    kCheck, "ORFS_SW_ENABLE", K::kIntegerList, "", -kMaxI32, kMaxI32, "1,0,0,1,0,0,0,0,",
    "the switching-spectrum offsets judged"};
inline constexpr ConfigRow kMaxPower{
    kCheck, "%s_MAX_P", K::kRealList, "dBm", -kAnyFinite, kAnyFinite, "",
    "the upper Tx power limit per PCL index"};
inline constexpr ConfigRow kMinPower{
    kCheck, "%s_MIN_P", K::kRealList, "dBm", -kAnyFinite, kAnyFinite, "",
    "the lower Tx power limit per PCL index"};
inline constexpr ConfigRow kPvtEnable{
    kCheck, "%s_PVT_Enable", K::kFlag, "", 0, 0, "1", "the band's power-versus-time check"};
inline constexpr ConfigRow kGmskBchPower{
    kGmskTx, "BCH_CELL_POWER", K::kInteger, "dBm", -kMaxCellPowerDbm, kMaxCellPowerDbm, "-85",
    "the Tx test's BCH level"};
inline constexpr ConfigRow kGmskTchPower{
    kGmskTx, "TCH_CELL_POWER", K::kInteger, "dBm", -kMaxCellPowerDbm, kMaxCellPowerDbm, "-85",
    "the Tx test's TCH level"};
inline constexpr ConfigRow kBerBchPower{
    kBer, "BCH_CELL_POWER", K::kInteger, "dBm", -kMaxCellPowerDbm, kMaxCellPowerDbm, "-85",
    "the Rx test's BCH level"};
inline constexpr ConfigRow kBerTchPower{
    kBer, "TCH_CELL_POWER", K::kInteger, "dBm", -kMaxCellPowerDbm, kMaxCellPowerDbm, "-95",
    "the Rx test's TCH level"};
inline constexpr ConfigRow kSingleEndedBer{
    kBer, "SBER", K::kNonZeroFlag, "", 0, 0, "0", "the phone-side BER switch"};
inline constexpr ConfigRow kRxLevelTest{
    kCommon, "RX LEVEL", K::kFlag, "", 0, 0, "1", "the Rx level test switch"};
inline constexpr ConfigRow kRxQualityTest{
    kBer, "RX QUALITY", K::kFlag, "", 0, 0, "1", "the Rx quality test switch"};
// A percentage of bits in error: a limit outside 0..100 % means no BER a phone can have.
inline constexpr ConfigRow kBerLimit{
    kCheck, "BER_RATIO_MAX", K::kReal, "%", 0, 100, "2.0", "the BER limit"};
// Truncated to whole Rx level units; the level is judged as a signed number.
inline constexpr ConfigRow kRxLevelTolerance{
    kCheck, "RX Level_Error_Limit", K::kReal, "", 0, 65535, "4.0", "the Rx level tolerance"};
inline constexpr ConfigRow kRxdLevelTolerance{
    kCheck, "RXD Level_Error_Limit", K::kReal, "", 0, 65535, "4.0", "the RxD level tolerance"};
inline constexpr ConfigRow kTchTimeslot{
    kCommon, "E_TCH_TIMESLOT", K::kInteger, "", 0, 7, "3", "the TCH timeslot"};
inline constexpr ConfigRow kCombineMainDiv{
    kCommon, "Combine Main/Div Test", K::kFlag, "", 0, 0, "0",
    "the switch of one pass on both Rx paths"};
inline constexpr ConfigRow kBerDelay{
    kBer, "BER_DELAY_TIME", K::kInteger, "ms", 0, 65535, "0",
    "the wait before each BER measurement"};
inline constexpr ConfigRow kBypassRxdCheck{
    kPathLoss, "BYPASS_GSM_RXD_CHECK", K::kNonZeroFlag, "", 0, 0, "0",
    "the diversity level check bypass"};

// ---- The EDGE test's own keys ----
inline constexpr ConfigRow kEpsk95Evm{
    kCheck, "%s_EPSK_95P_EVM", K::kReal, "%", -kAnyFinite, kAnyFinite, "15",
    "the 95th-percentile EVM limit"};
inline constexpr ConfigRow kEpskEvmPeak{
    kCheck, "%s_EPSK_EVM_PK", K::kReal, "%", -kAnyFinite, kAnyFinite, "30",
    "the peak EVM limit"};
inline constexpr ConfigRow kEpskEvmRms{
    kCheck, "%s_EPSK_EVM_RMS", K::kReal, "%", -kAnyFinite, kAnyFinite, "9", "the RMS EVM limit"};
inline constexpr ConfigRow kEpskMagErrPeak{
    kCheck, "%s_EPSK_MAGERR_PK", K::kReal, "%", -kAnyFinite, kAnyFinite, "17.7",
    "the peak magnitude error limit"};
inline constexpr ConfigRow kEpskMagErrRms{
    kCheck, "%s_EPSK_MAGERR_RMS", K::kReal, "%", -kAnyFinite, kAnyFinite, "12.5",
    "the RMS magnitude error limit"};
inline constexpr ConfigRow kEpskPhErrPeak{
    kCheck, "%s_EPSK_PHERR_PK", K::kReal, "deg", -kAnyFinite, kAnyFinite, "200",
    "the peak phase error limit"};
inline constexpr ConfigRow kEpskPhErrRms{
    kCheck, "%s_EPSK_PHERR_RMS", K::kReal, "deg", -kAnyFinite, kAnyFinite, "5",
    "the RMS phase error limit"};
inline constexpr ConfigRow kEpskOriginOffset{
    kCheck, "%s_EPSK_ORIG_OFFSET", K::kReal, "dB", -kAnyFinite, kAnyFinite, "-30",
    "the origin offset limit"};
inline constexpr ConfigRow kEpskModSpectrum =
    WithKey(kModSpectrum, "EPSK_%s_ORFS_MOD");
// The default of the low bands; DCS1800 and PCS1900 take -56 dBm from 600 kHz on.
inline constexpr ConfigRow kEpskModSpectrumAbs =
    WithKey(kModSpectrumAbs, "EPSK_%s_ORFS_MOD_ABS");
inline constexpr ConfigRow kEpskSwSpectrum = WithKey(kSwSpectrum, "EPSK_%s_ORFS_SW");
inline constexpr ConfigRow kEpskWantedPower = WithKey(kWantedPower, "%s_EPSK_WANTED_P");
inline constexpr ConfigRow kEpskMaxPower = WithKey(kMaxPower, "%s_EPSK_MAX_P");
inline constexpr ConfigRow kEpskMinPower = WithKey(kMinPower, "%s_EPSK_MIN_P");
inline constexpr ConfigRow kEpskPvtEnable = WithKey(kPvtEnable, "%s_EPSK_PVT_Enable");
// A training sequence is one of eight; read as a number and truncated.
inline constexpr ConfigRow kEpskTsc{
    kEpskTx, "TSC", K::kReal, "", 0, 7, "5", "the training sequence"};
inline constexpr ConfigRow kEpskBchPower{
    kEpskTx, "BCH_CELL_POWER", K::kReal, "dBm", -kMaxCellPowerDbm, kMaxCellPowerDbm, "-85",
    "the EDGE test's BCH level"};
inline constexpr ConfigRow kEpskTchPower{
    kEpskTx, "TCH_CELL_POWER", K::kReal, "dBm", -kMaxCellPowerDbm, kMaxCellPowerDbm, "-85",
    "the EDGE test's TCH level"};

// ---- The EDGE Tx test ----
inline constexpr ConfigRow kEdgeTxBank{
    "Frequency Bank", "bank", K::kHexMask, "", 0, 0xFFFFFFFF, "0x1E", "the bands of the test"};
inline constexpr ConfigRow kSkipEdgeTxCheck{
    kPclTable, "SKIP_EDGE_TX_CHECK", K::kText, "", 0, 0, "N", "the EDGE Tx test's skip switch"};
// clang-format on

}  // namespace gsm_nsft_rows
}  // namespace QUORCalibrationLibrary
