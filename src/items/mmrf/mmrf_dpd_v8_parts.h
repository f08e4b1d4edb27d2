#pragma once
// The data parts of the eighth-generation DPD calibration apart from the phone: the initial
// control, PA gain and channel-equaliser records of a bandwidth read from its INI section, and
// the keys its returned records are written under in the calibration-data file. dB values are
// held in 1/32 dB: read as value x 32 cut toward zero, written as value x 0.03125 with five
// decimals. Only the first four blocks of a bandwidth have records.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "items/mmrf/mmrf_dpd_v7_rules.h"
#include "platform/quor_core_mmrf_dpd_v8_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint16_t kDpdV8MostRecordBlocks = 4;

// A bandwidth's records, one per block of each part the bitmap carries.
struct DpdV8BwRecords {
    std::vector<MmrfDpdV8Control> control;
    std::vector<MmrfDpdV8PaGain> paGain;
    std::vector<MmrfDpdV8Lut> lut;
    std::vector<MmrfDpdV8Cheq> cheq;
};

// The initial records of the parts of `bitmap` (bits 1, 2 and 4: the LUT part is never read)
// for a bandwidth of `blkNum` blocks of `band` and `compRoute`, from `section` of `ini`. A value
// outside its field fails through `status` with 2002 and its section, key and value; a list of
// another count than the part needs returns false with `fault` (2002, its count line); a supply
// text outside "0.1V" to "5.2V" throws 3000.
bool ReadDpdV8InitialRecords(TIniFile* ini, CQuorErrorStatus& status, const char* section,
                             uint32_t bitmap, uint16_t band, uint16_t compRoute, uint16_t blkNum,
                             DpdV8BwRecords* out, DpdV7IniFault* fault);

// The calibration-data keys of one returned bandwidth, in the order written: "Calibration Idx",
// then the groups of the parts in `bitmap` from the records given (the first block's values
// for the per-bandwidth keys, every block's for the per-block keys, block 0 first).
std::vector<std::pair<std::string, std::string>> DpdV8ResultKeys(uint16_t compRoute,
                                                                 uint32_t bitmap,
                                                                 const DpdV8BwRecords& records);

}  // namespace QUORCalibrationLibrary
