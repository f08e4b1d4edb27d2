#include "items/base/gsm/gsm_wide_temperature_tables.h"

#include <memory>

namespace QUORCalibrationLibrary {

GsmWideTemperatureTables& GsmWideTemperatureTables::Of(IItemHandle& handle) {
    static constexpr const char kName[] = "GsmWideTemperatureTables";
    TargetHelperStore& store = handle.GetTargetHelpers();
    if (auto* kept = store.Find<GsmWideTemperatureTables>(kName)) {
        return *kept;
    }
    return store.Keep(kName, std::make_unique<GsmWideTemperatureTables>());
}

}  // namespace QUORCalibrationLibrary
