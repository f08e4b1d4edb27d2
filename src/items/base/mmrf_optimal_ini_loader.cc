#include "items/base/mmrf_optimal_ini_loader.h"

#include <mutex>
#include <utility>

namespace QUORCalibrationLibrary {

namespace {

std::mutex g_loaderMutex;

// Built on first use, so that a factory registered while the library loads is kept whatever
// the order in which the files' statics start.
MmrfOptimalIniLoaderFactory& Factory() {
    static MmrfOptimalIniLoaderFactory factory;
    return factory;
}

}  // namespace

MmrfOptimalIniLoaderFactory RegisterMmrfOptimalIniLoaderFactory(
    MmrfOptimalIniLoaderFactory factory) {
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    std::swap(Factory(), factory);
    return factory;
}

std::unique_ptr<IMmrfOptimalIniLoader> MakeMmrfOptimalIniLoader(IItemHandle* owner,
                                                                uint32_t handleId) {
    MmrfOptimalIniLoaderFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        factory = Factory();
    }
    return factory ? factory(owner, handleId) : nullptr;
}

}  // namespace QUORCalibrationLibrary
