/*
 * Gives the interface's virtual destructor its one definition, outside the header.
 */
#include "target/mmrf_interface.h"

namespace QUORCalibrationLibrary {

IMmrfInterface::~IMmrfInterface() = default;

}  // namespace QUORCalibrationLibrary
