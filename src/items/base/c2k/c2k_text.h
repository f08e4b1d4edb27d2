#pragma once
// Report and log texts of the C2K items formatted like printf, up to 511 characters.

#include <string>

namespace QUORCalibrationLibrary {

std::string C2kText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace QUORCalibrationLibrary
