#pragma once
// The start record of one DUT, filled from the options and the DUT's own paths.

#include <cstdint>
#include <string>

#include "QUORCalibrationLibraryStart.h"
#include "run_options.h"

namespace QUORCalibrationLibrary {
namespace host {

// The wide paths of one DUT's start record; an empty text gives a null path.
struct DutPathTexts {
    std::wstring cfg;
    std::wstring ini;
    std::wstring log;
    std::wstring result;
    std::wstring resultDir;
    std::wstring golden;
};

// Item flags, device types and the reset byte from the options, the DUT index, and paths that
// point into `paths`, which must outlive every use of the record. The two database paths stay
// null; every byte the options do not set is 0.
S_START_CONFIG MakeStartConfig(const RunOptions& options, uint32_t dutIndex,
                               const DutPathTexts& paths);

}  // namespace host
}  // namespace QUORCalibrationLibrary
