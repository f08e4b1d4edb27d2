#include "foundation/ports/rf_port_owner.h"

#include <atomic>

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kHandleCount = 32;

std::atomic<RfPortOwnerResolver> g_resolver{nullptr};

}  // namespace

RfPortOwnerResolver SetRfPortOwnerResolver(RfPortOwnerResolver resolver) {
    return g_resolver.exchange(resolver, std::memory_order_acq_rel);
}

IRfPortOwner* ResolveRfPortOwner(uint32_t handleId) {
    if (handleId >= kHandleCount) {
        return nullptr;
    }
    RfPortOwnerResolver resolver = g_resolver.load(std::memory_order_acquire);
    return resolver != nullptr ? resolver(handleId) : nullptr;
}

}  // namespace QUORCalibrationLibrary
