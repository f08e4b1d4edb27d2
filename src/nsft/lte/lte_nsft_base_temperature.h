#pragma once
// The LTE temperature log of the LTE NSFT tests. The sampling belongs to the LTE temperature
// sensor item, which registers a maker of its sampler here; the tests only ask for a sample
// around their measurements when [tweaks] "LTE Temperature Log" is 1.

#include <cstdint>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

// Reads the phone's LTE RF temperature once and logs it; a failure throws the item's status.
class ILteTemperatureSampler {
  public:
    virtual ~ILteTemperatureSampler() = default;
    virtual void DerivedSampleTemperature() = 0;
};

using LteTemperatureSamplerMaker = std::unique_ptr<ILteTemperatureSampler> (*)(
    IItemHandle* handle, uint32_t handleId, CQuorErrorStatus& status);

// Installs the maker (null removes it); returns the previous one.
LteTemperatureSamplerMaker RegisterLteTemperatureSampler(LteTemperatureSamplerMaker maker);

namespace lte_nsft_rows {
// Only 1 samples; any other number leaves the log off.
inline constexpr ConfigRow kLteTemperatureLog{
    "tweaks", "LTE Temperature Log",           ConfigKind::kFlag, "", 0, 1,
    "0",      "the LTE temperature log switch"};
}  // namespace lte_nsft_rows

// Samples the LTE temperature once when the switch is on. With the switch on and no sampler
// registered, the status gets 3000 and is thrown: a log that was asked for is never skipped
// silently.
void LogLteTemperature(IItemHandle* handle, uint32_t handleId, CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
