// The LTE multi-mode AFC item preloads its band's Tx data through the multi-mode AFC item; the
// library hands it the loader when it is loaded, before any export can run.

#include "items/multirat/mm_afc_optimal_ini_loader.h"

namespace QUORCalibrationLibrary {
namespace {

[[maybe_unused]] const bool g_mmAfcLoaderRegistered = RegisterMmAfcOptimalIniLoader();

}  // namespace
}  // namespace QUORCalibrationLibrary
