// The handle asks the target layer for what the phone says about itself; the library hands it
// the target layer's factory when it is loaded, before any export can run.

#include "handle_view/target_information.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace {

[[maybe_unused]] const bool g_targetLayerRegistered =
    RegisterTargetInformationFactory(&BuildQuorTargetInformation);

}  // namespace
}  // namespace QUORCalibrationLibrary
