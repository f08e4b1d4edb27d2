#include "handle/flows/wcdma_tas_flow.h"

#include <memory>

#include "handle/library_handle.h"
#include "nsft/legacy/wcdma/wcdma_tas_v7_class.h"

namespace QUORCalibrationLibrary {

int32_t RunWcdmaTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_WCDMA_TAS_TEST_TX) && !start.Flag(START_FLAG_WCDMA_TAS_TEST_RX)) {
        return 0;
    }
    return static_cast<int32_t>(
        std::make_unique<CWcdmaTasV7Class>(&handle, handle.GetHandleId())->Run());
}

}  // namespace QUORCalibrationLibrary
