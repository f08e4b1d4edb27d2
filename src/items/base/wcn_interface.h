#pragma once
// IWcnInterface: the base of the WiFi, Bluetooth and GPS tests and calibrations, and their
// driver. Run reports the start code, parses the configuration, holds the shared instrument
// while the item tests (never in multi-DUT mode 2), checks without it and reports the end
// code. A failure gives 1 and leaves its outcome at the handle for the connectivity run flow:
// the failed flag, the last status code or error, and - when the CFG file allows it for the
// failing RAT - that RAT's check-bypassed flag, which lets the run flow count the failure as
// passed.

#include <cstdint>

#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

class IWcnInterface : public ICommonInterface {
  public:
    IWcnInterface(IItemHandle* owner, uint32_t handleId) : ICommonInterface(owner, handleId) {}

    // 0 when the item passed; 1 when it failed.
    virtual uint32_t Run();
    virtual void StartTest() = 0;
    virtual void ParseTestConfig() = 0;

  protected:
    // What a connectivity test says of itself: its RAT and item mode, banners, start and end
    // codes and report section. The log and report outputs stay off as the base left them; the
    // caller's rows go on.
    struct TestIdentity {
        E_RAT_INDEX_T rat;
        const char* startBanner;
        const char* endBanner;
        uint32_t startCode;
        uint32_t endCode;
        const char* reportSection;
        E_MODE_INDEX_T mode = MODE_INDEX_TRADITIONAL;
    };
    void DescribeTest(const TestIdentity& identity);

  private:
    void RunLockedTest(bool lock, const bool bypassEnabled[]);
};

}  // namespace QUORCalibrationLibrary
