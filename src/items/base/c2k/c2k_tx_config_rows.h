#pragma once
// The configuration rows of the legacy C2K Tx power item of RF chip 3 that the multi-mode
// item's rows (mmc2k_tx_config_rows.h) do not already give: the coupler-loss and calibration
// type keys of "C2K TPC table", and the keys of its Tx sections ("C2K BC%d TX", given with
// InSection) that differ from the multi-mode ones. The search, limits, offsets, mid channels,
// durations and the PA section keys are read through the multi-mode rows, which hold the same
// keys; the legacy mid channels have their own defaults (the reader's fallback).
//
// Why each range exists: a power from -60 to +40 dBm is what the analyser is set to expect;
// the sub-band compensations go to the phone and the calibration-data file in 1/32 dB, 32
// times them in signed 16 bits (mmc2k_rx_rows::kMaxCompensationDb).

#include "foundation/config/config_rows.h"
#include "items/base/c2k/c2k_rx_config_rows.h"
#include "items/base/c2k/mmc2k_tx_config_rows.h"

namespace QUORCalibrationLibrary {
namespace c2k_tx_rows {

using K = ConfigKind;

inline constexpr const char* kTpcTableSection = mmc2k_tx_rows::kTpcTableSection;
inline constexpr double kMaxCompensationDb = mmc2k_rx_rows::kMaxCompensationDb;

// clang-format off
// The PA mode whose power detector the sub-band pass compensates: 0 high, 1 middle, 2 low.
inline constexpr ConfigRow kCouplerLossCalMode{
    kTpcTableSection, "COUPLER_LOSS_CAL_MODE", K::kInteger, "", 0, 2, "0",
    "the PA mode of the power-detector sub-band calibration"};
// The instrument keeps it in 8 bits.
inline constexpr ConfigRow kCalType{
    kTpcTableSection, "C2K_TPC_CAL_TYPE", K::kInteger, "", 0, 255, "0",
    "the calibration type of the instrument"};
// Per PA mode (missing ones 0); the integer part is the power sent.
inline constexpr ConfigRow kCouplerLossCalPrf{
    kTpcTableSection, "COUPLER_LOSS_CAL_PRF", K::kRealList, "dBm", -60, 40, "23,6,0",
    "the powers of the coupler loss calibration"};

// ---- Tx sections ----
inline constexpr ConfigRow kStartEnd{
    "", "%s", K::kReal, "", -1e6, 1e6, "0.0", "a start or end value"};
// Mends a count past the table's eight sections, which the per-section loops would run past.
inline constexpr ConfigRow kSectionCount{
    "", "PA OCTLEVEL Sections", K::kInteger, "", 0, 8, "8", "the active PA section count"};
// Per PA mode: "PA high mode", "PA middle mode", "PA low mode".
inline constexpr ConfigRow kPaSubbandCompensation{
    "", "Subband power offset dB, %s", K::kRealList, "dB",
    -kMaxCompensationDb, kMaxCompensationDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the PA gain compensations of the sub-bands"};
inline constexpr ConfigRow kDetectorSubbandCompensation{
    "", "Power detector subband power offset dB", K::kRealList, "dB",
    -kMaxCompensationDb, kMaxCompensationDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the power-detector compensations of the sub-bands"};
// The Quassa transceiver's sections ("C2K BC%d TX EVDO|1xRTT"), per PA mode name and
// temperature number: "%s" is "high temperature 1" and the like.
inline constexpr ConfigRow kQuassaPaCompensation{
    "", "Tx compensation pa gain pa %s", K::kRealList, "dB",
    -kMaxCompensationDb, kMaxCompensationDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the PA gain compensations of the sub-bands"};
inline constexpr ConfigRow kQuassaDetectorCompensation{
    "", "Tx compensation power detector pa %s", K::kRealList, "dB",
    -kMaxCompensationDb, kMaxCompensationDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the power-detector compensations of the sub-bands"};
// clang-format on

inline constexpr const ConfigRow& kSubbandChannels = c2k_rx_rows::kSubbandChannels;

inline constexpr const ConfigRow* kRows[] = {&kCouplerLossCalMode,
                                             &kCalType,
                                             &kCouplerLossCalPrf,
                                             &kStartEnd,
                                             &kSectionCount,
                                             &kPaSubbandCompensation,
                                             &kDetectorSubbandCompensation,
                                             &kQuassaPaCompensation,
                                             &kQuassaDetectorCompensation};

}  // namespace c2k_tx_rows
}  // namespace QUORCalibrationLibrary
