#include "target/mmrf_feature_interfaces.h"

namespace QUORCalibrationLibrary {

IMmrfDpdInterface::IMmrfDpdInterface(IItemHandle* handle) {
    CopyMmrfCapability(handle);
}
IMmrfDpdInterface::~IMmrfDpdInterface() = default;

IMmrfCim3Interface::IMmrfCim3Interface(IItemHandle* handle) {
    CopyMmrfCapability(handle);
}
IMmrfCim3Interface::~IMmrfCim3Interface() = default;

IMmrfEtInterface::IMmrfEtInterface(IItemHandle* handle) {
    CopyMmrfCapability(handle);
}
IMmrfEtInterface::~IMmrfEtInterface() = default;

}  // namespace QUORCalibrationLibrary
