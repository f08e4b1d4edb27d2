/*
 * Maps a phone's TD-SCDMA capability to one of three kinds of Tx power item and builds the
 * matching class. The choice is a function of its own, so it can be made without creating an item.
 */
#include "items/tdscdma/tdscdma_apc_choice.h"

#include "items/base/tdscdma/tdscdma_capability_interface.h"
#include "items/tdscdma/tdscdma_apc_dorvan_class.h"
#include "items/tdscdma/tdscdma_apc_v3_class.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr uint16_t kOpenLoopTransceiver = 1;
constexpr uint32_t kNvramVersion2 = 2;
}  // namespace

// The NVRAM version is tested first, so it wins over the transceiver: with version 2, chip id 1
// still gives the V3 item. The shift drops the two low bits, so field values 8 to 11 count as
// version 2, while 7 gives 1 and 12 gives 3.
TdscdmaApcKind ChooseTdscdmaApcKind(const S_TDSCDMA_UE_CAPABILITY& capability) {
    if ((capability.calibrationItems[kTdscdmaCalItemNvramVerAccessCon] >> 2) == kNvramVersion2) {
        return TdscdmaApcKind::kNvramVersion2;
    }
    return capability.rfChipId == kOpenLoopTransceiver ? TdscdmaApcKind::kOpenLoop
                                                       : TdscdmaApcKind::kClosedLoop;
}

std::unique_ptr<CTdscdmaApcClass> MakeTdscdmaApcItem(IItemHandle* owner, uint32_t handleId) {
    S_TDSCDMA_UE_CAPABILITY capability{};
    owner->GetTdscdmaUeCapability(&capability);
    switch (ChooseTdscdmaApcKind(capability)) {
        case TdscdmaApcKind::kNvramVersion2:
            return std::make_unique<CTdscdmaApcV3Class>(owner, handleId, true);
        case TdscdmaApcKind::kOpenLoop:
            return std::make_unique<CTdscdmaApcClass>(owner, handleId, true);
        case TdscdmaApcKind::kClosedLoop:
            // Leaves the switch for the closed-loop item below, so every path returns an item.
            break;
    }
    return std::make_unique<CTdscdmaApcDorvanClass>(owner, handleId, true);
}

}  // namespace QUORCalibrationLibrary
