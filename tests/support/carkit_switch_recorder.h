#pragma once
// The Rx switches a caller's car-kit handler is asked for, as "carkit/antenna/port" (Tx
// entries, antenna 0, left out), for the tests that check which car kit's port an item opens.

#include <cstdint>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

inline std::vector<std::string> g_rxSwitches;

inline int32_t QUORCAL_CALL KeepRxSwitch(void*, S_CalibrationLibraryCarkitCallBackParam_T* entry) {
    if (entry->antType != 0) {
        g_rxSwitches.push_back(std::to_string(entry->carkit) + "/" +
                               std::to_string(entry->antType) + "/" +
                               std::to_string(entry->instrumentPort));
    }
    return 0;
}

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
