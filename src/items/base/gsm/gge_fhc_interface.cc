#include "items/base/gsm/gge_fhc_interface.h"

namespace QUORCalibrationLibrary {

IGgeFhcInterface::IGgeFhcInterface(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : IGsmCalibrationInterface(owner, handleId, constructVirtualBases) {}

IGgeFhcInterface::~IGgeFhcInterface() = default;

}  // namespace QUORCalibrationLibrary
