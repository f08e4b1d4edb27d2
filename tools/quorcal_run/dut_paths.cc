/*
 * Derives output names by plain string work on the last path component, and finds the program's
 * folder through the /proc/self/exe link. PerDutPath and ReportPathsFor both rest on
 * ExtensionStart, so they agree on what counts as an extension.
 */
#include "dut_paths.h"

#include <filesystem>
#include <system_error>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

// Where the extension of the last path component starts; npos when it has none. A leading dot
// ("dir/.log") names a file, not an extension.
std::size_t ExtensionStart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot before nameStart belongs to a folder and one at nameStart leads the name. In
    // "out.d/cal" the dot is at 3 and the name starts at 6, so there is no extension.
    if (dot == std::string::npos || dot <= nameStart) {
        return std::string::npos;
    }
    return dot;
}

std::string WithoutExtension(const std::string& path) {
    const std::size_t dot = ExtensionStart(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

}  // namespace

std::string PerDutPath(const std::string& path, unsigned int dutIndex, unsigned int dutCount) {
    if (dutCount <= 1) {
        return path;
    }
    const std::string suffix = "_DUT" + std::to_string(dutIndex);
    const std::size_t dot = ExtensionStart(path);
    if (dot == std::string::npos) {
        return path + suffix;
    }
    return path.substr(0, dot) + suffix + path.substr(dot);
}

ReportPaths ReportPathsFor(const std::string& resultPath) {
    const std::string base = WithoutExtension(resultPath);
    return ReportPaths{base + ".csv", base + "_Velmarion.csv"};
}

std::string ProgramDirectory() {
    std::error_code error;
    // The error_code form reports a link that cannot be read through error instead of throwing.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::string();
    }
    return self.parent_path().string();
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
