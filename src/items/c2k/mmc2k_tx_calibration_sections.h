#pragma once
// The file form of the multi-mode C2K Tx calibration record of one band class and RF mode: the
// section "C2K BC%d TX 1xRTT|EVDO" with the PA control keys (the PA oct levels, the DC2DC levels
// of the PA bias record when the phone keeps one, the phase compensations and coupler losses)
// and the compensation keys (the sub-band channels, the temperatures, the PA gain compensation
// of every PA level and the power-detector compensation of every PA mode, per temperature
// index). The same form serves the INI file of initial values, the calibration-data file and
// the files of the calibration-data import and export.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_mmc2k_tx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char* kMmC2kRfModeNames[kMmC2kRfModeCount] = {"1xRTT", "EVDO"};

std::string MmC2kTxSectionName(uint32_t bandClass, uint32_t rfMode);

// Reads the PA control keys into the record (and the DC2DC levels into `paBias` when it is
// given). A missing key other than Start0/End0/Start1/End1 throws 2001, a value outside its
// row 2002; the first failure ends the read.
void ReadMmC2kPaControlSection(uint32_t handleId, TIniFile& file, uint32_t bandClass,
                               uint32_t rfMode, CQuorErrorStatus& status,
                               MmC2kTxCalibrationData* record, MmC2kPaBiasData* paBias);
// Reads the compensation keys: a missing key throws 2001, a channel of another band class, a
// list not rising or a value outside its row 2002.
void ReadMmC2kTxCompensationSection(uint32_t handleId, TIniFile& file, uint32_t bandClass,
                                    uint32_t rfMode, CQuorErrorStatus& status,
                                    MmC2kTxCalibrationData* record);
// Writes the PA control keys (all eight levels and three PA modes, gains and losses at the
// nearest 1/32 dB with five decimals) and the compensation keys.
void WriteMmC2kPaControlSection(uint32_t handleId, TIniFile& file, uint32_t bandClass,
                                uint32_t rfMode, const MmC2kTxCalibrationData& record,
                                const MmC2kPaBiasData* paBias);
void WriteMmC2kTxCompensationSection(uint32_t handleId, TIniFile& file, uint32_t bandClass,
                                     uint32_t rfMode, const MmC2kTxCalibrationData& record);

// The PA modes of a list of PA mode letters, the first letter of each comma-separated item (at
// most eight): H 0, M 1, L 2, any other 3. The C2K Tx sections of both command sets use them.
std::vector<uint8_t> C2kPaModesOfLetters(const std::string& text);
// The letter of a PA mode: H, M, L, and X for any other.
char C2kPaModeLetter(uint32_t paMode);

// A dB value at the nearest 1/32 dB, halves upward.
double NearestThirtySecondDb(double valueDb);

}  // namespace QUORCalibrationLibrary
