/*
 * Runs the GGE V7 TAS test once when a start flag asks for it and the phone can serve it.
 */
#include "handle/flows/gge_tas_flow.h"

#include <memory>

#include "handle/library_handle.h"
#include "handle_view/target_information.h"
#include "nsft/tas/tas_shells.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

int32_t RunGgeTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_GGE_TAS_TEST_TX) && !start.Flag(START_FLAG_GGE_TAS_TEST_RX)) {
        return 0;
    }
    // Reached only when a flag is set, so other runs never query the multi-mode capability; the
    // record starts zeroed.
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetMmrfUeCapability(&mmrf);
    if (!IsCapable(mmrf.items[kMmrfItemSupportMmUtasQueryCfgV7])) {
        return 0;
    }
    // The temporary item lives until Run returns and is deleted even if Run throws.
    return static_cast<int32_t>(
        std::make_unique<CGgeTasV7Class>(&handle, handle.GetHandleId(), true)->Run());
}

}  // namespace QUORCalibrationLibrary
