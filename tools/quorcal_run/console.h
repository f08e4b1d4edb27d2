#pragma once
// Line output shared by the DUT threads: each line is written whole and flushed at once.

#include <cstdio>
#include <string>

namespace QUORCalibrationLibrary {
namespace host {

void PrintLine(std::FILE* stream, const std::string& line);

}  // namespace host
}  // namespace QUORCalibrationLibrary
