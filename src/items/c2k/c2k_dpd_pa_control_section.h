#pragma once
// The file form of the C2K DPD PA control block of one band class and air interface, section
// "C2K BC%d DPD 1xRTT|EVDO": the same keys serve the INI file of initial values and the
// calibration-data file, so that the file written after a calibration is what the next
// download would read. Values the block keeps in 1/32 units are read times 32 truncated toward
// zero and written divided by 32 (integers truncated, the others with five decimals). The
// calibration also writes the band class's AM and PM gain tables under the same section.

#include <cstdint>
#include <string>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_c2k_dpd_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char* kC2kDpdModeNames[kC2kDpdRfModes] = {"1xRTT", "EVDO"};

std::string C2kDpdSectionName(uint32_t bandClass, uint32_t mode);

// Reads the block. A missing section throws 2000; a missing "Subband max uarfcn", "Temperature
// celsius" or Tx compensation key 2001; a value outside its row, a channel the band class
// lacks or a falling channel list 2002. The other keys fall back to their defaults.
void ReadC2kDpdPaControlSection(uint32_t handleId, TIniFile& file, const std::string& section,
                                uint32_t bandClass, CQuorErrorStatus& status,
                                C2kDpdPaControlBlock* block);
// Writes every key of the block in the order the read takes them.
void WriteC2kDpdPaControlSection(uint32_t handleId, TIniFile& file, const std::string& section,
                                 const C2kDpdPaControlBlock& block);
// Writes "Subband%d AM Gain Num%d" for every sub-band and gain number, then the PM keys.
void WriteC2kDpdGainTables(uint32_t handleId, TIniFile& file, const std::string& section,
                           const C2kDpdResultBlock& result);

}  // namespace QUORCalibrationLibrary
