#pragma once
// Where the optimal initial values of the INI calibration data come from before a crystal
// measurement: the multi-mode AFC part of the multi-RAT items registers its loader once; the
// LTE multi-mode AFC item asks for it through here, so that neither item layer includes the
// other.

#include <cstdint>
#include <functional>
#include <memory>

namespace QUORCalibrationLibrary {

class IItemHandle;

class IMmrfOptimalIniLoader {
  public:
    virtual ~IMmrfOptimalIniLoader() = default;
    // Writes the optimal initial values of the INI calibration data for the band and Tx
    // verify index to the phone; true when they were written.
    virtual bool LoadIniCalData(uint32_t rat, uint32_t generation, uint16_t band,
                                uint16_t txVerifyIndex) = 0;
};

using MmrfOptimalIniLoaderFactory =
    std::function<std::unique_ptr<IMmrfOptimalIniLoader>(IItemHandle* owner, uint32_t handleId)>;

// Replaces the registered factory (an empty one unregisters); the previous one back.
MmrfOptimalIniLoaderFactory RegisterMmrfOptimalIniLoaderFactory(
    MmrfOptimalIniLoaderFactory factory);
// The loader of the registered factory; null when none is registered.
std::unique_ptr<IMmrfOptimalIniLoader> MakeMmrfOptimalIniLoader(IItemHandle* owner,
                                                                uint32_t handleId);

}  // namespace QUORCalibrationLibrary
