#pragma once
// The name of the computer the library runs on, for the log header.

#include <string>

namespace QUORCalibrationLibrary {

// 0 with the computer's name (at most 149 characters) in out; -1 with "Unknow" when the name
// cannot be read or is longer.
int GetComputerNameString(std::string& out);

}  // namespace QUORCalibrationLibrary
