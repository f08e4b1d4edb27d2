#pragma once
// The text forms the data units' calibration-data file sections share: numbers lists read
// with a zero default, and keys written whole or failing the dump.

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"

namespace QUORCalibrationLibrary {
namespace data_file {

// "0" and ",0" up to `count` numbers.
std::string Zeros(size_t count);
// The first `count` numbers of a key (missing ones 0; a missing key all 0).
std::vector<double> Numbers(TIniFile* ini, const std::string& section, const std::string& key,
                            size_t count);
// A key the file does not take fails the dump with 3000 naming `method`: an export without it
// would import as zeros.
void WriteKey(TIniFile* ini, const std::string& section, const std::string& key,
              const std::string& text, const std::string& method);
// The values with five decimals, joined by ",".
void WriteScaled(TIniFile* ini, const std::string& section, const std::string& key,
                 const std::vector<double>& values, const std::string& method);

}  // namespace data_file
}  // namespace QUORCalibrationLibrary
