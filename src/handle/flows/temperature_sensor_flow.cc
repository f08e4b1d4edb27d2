#include "handle/flows/temperature_sensor_flow.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "handle/library_handle.h"
#include "items/multirat/mmrf_temperature_sensor_class.h"
#include "items/multirat/multirat_temperature_sensor_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kMmrfItemQueryTempInfo = 10;  // support_query_temp_info

int32_t RunMmrfSensor(QUORCalibrationLibrary_HANDLE& handle) {
    const auto item = std::make_unique<CMmrfTemperatureSensorClass>(&handle, handle.GetHandleId());
    return static_cast<int32_t>(item->RunCalibration());
}

int32_t RunMultiRatSensor(QUORCalibrationLibrary_HANDLE& handle) {
    const auto item =
        std::make_unique<CMultiRatTemperatureSensorClass>(&handle, handle.GetHandleId());
    return static_cast<int32_t>(item->RunCalibration(false));
}

const TemperatureSensorRow kRows[] = {
    {"CMmrfTemperatureSensorClass", RAT_INDEX_GENERAL, kNoItemFlag,
     [](const TemperatureSensorChoiceFacts& f) { return f.rfChipTemperatures; }, &RunMmrfSensor,
     InstrumentLockScope::kPerCommand},
    {"CMultiRatTemperatureSensorClass", RAT_INDEX_GENERAL, kNoItemFlag, nullptr, &RunMultiRatSensor,
     InstrumentLockScope::kWholeItem},
};

}  // namespace

ItemRows<TemperatureSensorRow> TemperatureSensorRows() {
    return RowsOf(kRows);
}

int32_t RunTemperatureSensorCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!handle.AnyTadcItemEnabled()) {
        return 0;
    }
    S_MMRF_UE_CAPABILITY capability{};
    handle.GetMmrfUeCapability(&capability);
    TemperatureSensorChoiceFacts facts;
    facts.rfChipTemperatures = (capability.items[kMmrfItemQueryTempInfo] & 1u) != 0;
    Log(handle.GetHandleId(),
        "QUORCalibrationLibrary_HANDLE::RunTemperatureSensorCalibration(): support_query_temp_info "
        "%d",
        facts.rfChipTemperatures ? 1 : 0);
    return RunChosenItem(TemperatureSensorRows(), handle.GetStartConfig(), facts, handle);
}

}  // namespace QUORCalibrationLibrary
