// The multi-mode AFC item writes its band's Tx data through the calibration-data layer's V9 or
// V9r handler; the library hands it the factory when it is loaded, before any export can run.

#include "caldata/cal_data_handler_generation.h"

namespace QUORCalibrationLibrary {
namespace {

[[maybe_unused]] const bool g_calDataHandlerRegistered = RegisterMmAfcCalDataHandler();

}  // namespace
}  // namespace QUORCalibrationLibrary
