#include "handle/flows/crystal_support.h"

#include "handle/flows/flow_capability.h"
#include "handle/flows/gge_item_choice.h"
#include "handle/library_handle.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

CrystalSupport CrystalSupportOf(QUORCalibrationLibrary_HANDLE& handle) {
    S_GGE_UE_CAPABILITY gge{};
    handle.GetGgeUeCapability(&gge);
    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapabilityOf(handle);
    CrystalSupport support;
    support.gsmCload = GgeFlowCapabilityOf(gge).remove32k;
    support.lteCload = IsCapable(mmrf.items[kMmrfItemSupport32kLess]);
    const uint32_t afcNvram = mmrf.items[kMmrfItemSupportMmrfAfcNvram];
    support.mmrfSetGet = IsCapable(afcNvram);
    support.afcVersion = static_cast<int>(CapabilityValue(afcNvram) & 0xFF);
    return support;
}

}  // namespace QUORCalibrationLibrary
