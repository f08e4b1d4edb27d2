#include "items/base/c2k/c2k_c0c1_share.h"

#include <mutex>
#include <utility>

namespace QUORCalibrationLibrary {

namespace {

std::mutex g_factoryMutex;

// Built on first use, so that a factory registered while the library loads is kept whatever
// the order in which the files' statics start.
C2kC0C1TargetFactory& Factory() {
    static C2kC0C1TargetFactory factory;
    return factory;
}

}  // namespace

C2kC0C1TargetFactory RegisterC2kC0C1TargetFactory(C2kC0C1TargetFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    std::swap(Factory(), factory);
    return factory;
}

std::unique_ptr<IC2kC0C1Target> MakeC2kC0C1Target(IItemHandle* owner, uint32_t handleId) {
    C2kC0C1TargetFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = Factory();
    }
    return factory ? factory(owner, handleId) : nullptr;
}

}  // namespace QUORCalibrationLibrary
