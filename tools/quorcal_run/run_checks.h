#pragma once
// The checks the host program makes before a run writes anything: output paths that would
// land on an input or on each other, paths that are not valid UTF-8, instrument types the
// instrument library does not know, folders that cannot be created; and the warnings for item
// flags whose items the library does not build yet.

#include <string>
#include <vector>

#include "run_options.h"

namespace QUORCalibrationLibrary {
namespace host {

// Every output file of the run, per DUT: log, calibration result and its two reports.
struct OutputFile {
    std::string what;  // "--log of DUT2"
    std::string path;
};
std::vector<OutputFile> OutputFilesOf(const RunOptions& options);

// The first reason the run must not start, or empty. Looks at paths only; creates nothing.
std::string CheckRunPaths(const RunOptions& options);

// Looks up every device type given in the instrument library of the folder (the folder named
// by QUORCAL_SIBLING_DIR, else `libraryDir`); the first unknown type, or empty. A library that
// cannot be loaded leaves the types to the run, with a warning in `warning`.
std::string CheckDeviceTypes(const RunOptions& options, const std::string& libraryDir,
                             std::string* warning);

// Creates the result folder and the folders of every output file; the first failure with its
// reason, or empty.
std::string CreateOutputFolders(const RunOptions& options);

// One warning per item flag set to non-zero whose item the library does not build yet.
std::vector<std::string> UnbuiltItemWarnings(const RunOptions& options);

}  // namespace host
}  // namespace QUORCalibrationLibrary
