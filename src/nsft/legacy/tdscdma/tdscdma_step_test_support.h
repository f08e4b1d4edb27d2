#pragma once
// What the TD-SCDMA step test and final test do alike: the instrument's name for their log
// lines, the case header, and the check that turns the cases' pass flags into the result.

#include <cstdint>
#include <string>

#include "items/base/tdscdma/tdscdma_nsft_interface.h"

namespace QUORCalibrationLibrary {

// The instrument's type name; a name the instrument library cannot give fails the item.
std::string TdscdmaInstrumentName(ITdscdmaNsftInterface& item);

// The case's header: its number in brackets, its UARFCN and its cable loss.
std::string TdscdmaCaseLine(const TdscdmaNsftConfig& config, uint32_t k);

// The first present case whose Tx (when `txItem`) or Rx (when `rxItem`) did not pass throws
// 4000 on the item's error status.
void CheckTdscdmaCases(ITdscdmaNsftInterface& item, const TdscdmaNsftConfig& config,
                       const TdscdmaNsftCaseResults& results, bool txItem, bool rxItem);

}  // namespace QUORCalibrationLibrary
