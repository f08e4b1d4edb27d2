#pragma once
// The optimal-INI loader of the LTE multi-mode AFC item: the multi-mode AFC item's preload of
// a band's initial Tx calibration data. A failed preload throws the multi-mode AFC item's
// status, so that no tone runs without the data.

#include "items/base/mmrf_optimal_ini_loader.h"

namespace QUORCalibrationLibrary {

// Registers the loader factory; true once registered. The library registers it when loaded.
bool RegisterMmAfcOptimalIniLoader();

}  // namespace QUORCalibrationLibrary
