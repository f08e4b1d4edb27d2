#pragma once
// The entry of the WCDMA and TD-SCDMA tests: the common test driver, with a last handler for
// what it lets out: a status code is reported, anything else is a fatal log line; both end in
// the result 1.

#include <cstdint>

#include "items/base/nsft_interface.h"

namespace QUORCalibrationLibrary {

uint32_t RunLegacyNsftEntry(INsftInterface& test);

}  // namespace QUORCalibrationLibrary
