#pragma once
// Route rules of the LTE NSFT delegator that need no bench: the log text of a test-path
// attribute request.

#include <cstdint>
#include <map>
#include <string>

namespace QUORCalibrationLibrary {

// Test-path attribute kinds the delegator asks the route agent for.
enum LteNsftPathAttribute : int32_t {
    kLtePathBand = 0,
    kLtePathFe = 2,
    kLtePathSx = 3,
    kLtePathRfRoute = 4,
    kLtePathLayoutGroup = 5,
    kLtePathStartKhz = 8,
    kLtePathEndKhz = 9,
    kLtePathIsDefault = 10,
};

// "FE:(1) SX:(0) is default path:(1) ": the FE, SX, RF route, layout group and default-path
// entries in ascending kind order, each with a trailing blank; other kinds add nothing.
std::string FormatTestPathAttributes(const std::map<int32_t, uint16_t*>& request);
std::string FormatTestPathAttributes(const std::map<int32_t, uint32_t*>& request);

}  // namespace QUORCalibrationLibrary
