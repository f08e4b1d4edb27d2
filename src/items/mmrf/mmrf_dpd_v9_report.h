#pragma once
// The report rows ("[DPD Calibration Data]") of a returned bandwidth when the results are also
// exported as rows: the PA gain result (part 6) and the 30-case channel equaliser (part 8).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpd_v9_parts.h"

namespace QUORCalibrationLibrary {

struct DpdV9ReportRow {
    std::string name;  // blanks replaced by underscores
    std::string line;  // "<name>, <value>"
};

// `prefix` is "LTE BAND1 CID3 BW20000" or "NR n78 ..."; the rows of the parts of `present`
// (bits 6 and 8) from the bandwidth's records `firstBlock` onward, `blkNum` blocks up to four:
// the cal done, six PA gains and 16 Tx compensations of six PA levels per block for part 6;
// the cal done and the 30 cases' data for part 8.
std::vector<DpdV9ReportRow> DpdV9ReportRows(const std::string& prefix, uint32_t present,
                                            const DpdV9PartLists& lists, size_t firstBlock,
                                            uint16_t blkNum);

}  // namespace QUORCalibrationLibrary
