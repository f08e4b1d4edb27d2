#include "handle/target_information.h"

#include <atomic>

namespace QUORCalibrationLibrary {

namespace {
std::atomic<TargetInformationFactory> g_factory{nullptr};
}  // namespace

TargetInformationFactory SetTargetInformationFactory(TargetInformationFactory factory) {
    return g_factory.exchange(factory, std::memory_order_acq_rel);
}

TargetInformationFactory GetTargetInformationFactory() {
    return g_factory.load(std::memory_order_acquire);
}

}  // namespace QUORCalibrationLibrary
