#pragma once
// The file form of the multi-mode C2K Rx calibration record of one band class and path: two
// sections "C2K BC%d RX[ DIV| SECOND] High Power|Low Power", each with the sub-band channels,
// the temperatures and the 64 loss lists "Temperature %d RX loss mode%d" of its power mode.
// The same form serves the INI file of initial values, the calibration-data file and the
// files of the calibration-data import and export.

#include <cstdint>
#include <string>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_mmc2k_rx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char* kMmC2kRxPathNames[kMmC2kRxPathCount] = {"Main", "Diversity", "Second"};

std::string MmC2kRxSectionName(uint32_t bandClass, uint32_t path, uint32_t powerMode);

// Reads both sections of (band class, path) into the record. A missing key throws 2000, a
// channel of another band class, a list not rising, or a low power list unlike the high power
// one 2002, a value outside its row 2002; the first failure ends the read.
void ReadMmC2kRxSections(uint32_t handleId, TIniFile& file, uint32_t bandClass, uint32_t path,
                         CQuorErrorStatus& status, MmC2kRxCalibrationData* record);
// Writes both sections of (band class, path); losses with five decimals.
void WriteMmC2kRxSections(uint32_t handleId, TIniFile& file, uint32_t bandClass, uint32_t path,
                          const MmC2kRxCalibrationData& record);

}  // namespace QUORCalibrationLibrary
