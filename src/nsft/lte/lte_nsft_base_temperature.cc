#include "nsft/lte/lte_nsft_base_temperature.h"

#include <atomic>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

std::atomic<LteTemperatureSamplerMaker> g_maker{nullptr};

constexpr char kMethod[] = "QUORCalibrationLibrary::CLteNsftClass::LogLteTemperature";

}  // namespace

LteTemperatureSamplerMaker RegisterLteTemperatureSampler(LteTemperatureSamplerMaker maker) {
    return g_maker.exchange(maker);
}

void LogLteTemperature(IItemHandle* handle, uint32_t handleId, CQuorErrorStatus& status) {
    TIniFile* cfg = handle != nullptr ? handle->GetCfg() : nullptr;
    ConfigReader reader(cfg, status, 1002);
    if (!reader.Flag(lte_nsft_rows::kLteTemperatureLog)) {
        return;
    }
    const LteTemperatureSamplerMaker maker = g_maker.load();
    std::unique_ptr<ILteTemperatureSampler> sampler =
        maker != nullptr ? maker(handle, handleId, status) : nullptr;
    if (sampler == nullptr) {
        status.SetError(3000, ErrorDetailNullPointer("CLteTemperatureSensorClass").c_str());
        LogError(handleId, "%s() %s", kMethod, status.GetStatusText());
        throw status;
    }
    sampler->DerivedSampleTemperature();
}

}  // namespace QUORCalibrationLibrary
