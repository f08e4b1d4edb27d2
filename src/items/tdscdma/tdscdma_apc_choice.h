#pragma once
// Which TD-SCDMA Tx power item a phone takes, for the run flows: NVRAM version 2 (the
// capability's "Nvram_ver_Access_Con" shifted right by 2) the V3 item; transceiver chip id 1
// the open-loop item; any other transceiver the closed-loop item. The fast-hopping flow hands
// an item of the same choice to the FHC item.

#include <cstdint>
#include <memory>

#include "handle/target_information.h"
#include "items/tdscdma/tdscdma_apc_class.h"

namespace QUORCalibrationLibrary {

enum class TdscdmaApcKind { kOpenLoop, kClosedLoop, kNvramVersion2 };

TdscdmaApcKind ChooseTdscdmaApcKind(const S_TDSCDMA_UE_CAPABILITY& capability);

// The item of that choice for the handle's phone (its TD-SCDMA capability as the handle holds
// it).
std::unique_ptr<CTdscdmaApcClass> MakeTdscdmaApcItem(IItemHandle* owner, uint32_t handleId);

}  // namespace QUORCalibrationLibrary
