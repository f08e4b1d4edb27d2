#pragma once
// The host program's calibration-data mode: the phone at handle 0 outside a run, through the
// library's calibration-data exports. "list" prints the items the phone has; "read" reads the
// items from the phone and exports them to the file; "write" imports the items from the file
// and writes them to the phone. Every error status the library reports is printed.

#include "library_exports.h"
#include "run_options.h"

namespace QUORCalibrationLibrary {
namespace host {

// 0 when every step passed; 1 when the phone cannot serve calibration data or an item failed;
// kExitSetupFailed when the handle cannot be set up.
int RunCalDataMode(const LibraryExports& exports, const RunOptions& options);

}  // namespace host
}  // namespace QUORCalibrationLibrary
