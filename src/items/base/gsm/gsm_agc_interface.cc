#include "items/base/gsm/gsm_agc_interface.h"

namespace QUORCalibrationLibrary {

IGsmAgcInterface::IGsmAgcInterface(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : IGsmCalibrationInterface(owner, handleId, constructVirtualBases) {}

IGsmAgcInterface::~IGsmAgcInterface() = default;

}  // namespace QUORCalibrationLibrary
