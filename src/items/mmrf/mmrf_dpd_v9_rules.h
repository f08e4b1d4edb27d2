#pragma once
// Rules of the ninth-generation DPD calibration apart from the phone: which records of the
// phone's calibration-data information table a transfer uses, the bitmaps an ElvaR phone
// must announce, the start command's option word and the names of a bandwidth's sections.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kDpdV9CalDataInfoEntries = 10;
inline constexpr uint32_t kDpdV9CalDataMask = 0x800;
inline constexpr uint32_t kDpdV9TuningDataMask = 0x400;

// The table entry a transfer uses: the factory set (0) and get (1) of the calibration, and for
// the calibration-data operator the set (to the phone) or get (from it) of the calibration data
// (mask 0x800: 8, 9), the tuning data (0x400: 6, 7) or else the parameter data (2, 3).
uint32_t DpdV9OperatorEntry(uint32_t operationMask, bool toPhone);

// On an ElvaR phone (capability parameter 7 or 4 in its low 16 bits) entries 0 to 3 and 6 to 9
// must hold one of their allowed bitmaps. Empty when they do, or on another phone; otherwise
// the text of the first entry that does not, ending " Current value: <bitmap in decimal>".
// `bitmaps` holds the ten entries' part bitmaps.
std::string DpdV9ElvaRBitmapFault(uint32_t capabilityParameter, const uint32_t (&bitmaps)[10]);

// The start command's option word: the "Performance check switch" value with bit 3 the init
// mode, bit 1 the shared LTE/NR CHEQ data (only under the init mode), bit 9 the speedy CHEQ
// calibration and bit 10 the CHEQ sub-band reduction.
uint16_t DpdV9StartOptions(uint16_t performanceCheck, bool initMode, bool cheqShare,
                           bool speedyCheq, bool cheqSubbandReduction);

// Whether a bandwidth's section is the tuning-data one: in a tuning-data transfer, or while
// populating initial values outside any operator transfer on a phone whose capability byte
// 408 has bit 0.
bool DpdV9UsesTuningSection(bool tuningDataMode, bool calDataMode, bool populating,
                            uint8_t capabilityByte408);

// Whether a written section gets "Calibration Idx": in a tuning-data transfer, or on a phone
// whose capability byte 408 has bit 0 clear.
bool DpdV9WritesCalibrationIdx(bool tuningDataMode, uint8_t capabilityByte408);

// The pattern version the phone asks for: bits 2 to 16 of its multi-mode RF capability
// item support_query_dpd_download_pattern_ver.
uint16_t DpdV9PatternVersion(uint32_t capabilityWord308);

// "LTE BAND%d CID%d BW%d DPD" or "NR n%d ...", with " Tuning Data" after it for the tuning data.
std::string DpdV9SectionName(bool lte, uint16_t band, uint16_t compRoute, uint32_t bwKhz,
                             bool tuning);

}  // namespace QUORCalibrationLibrary
