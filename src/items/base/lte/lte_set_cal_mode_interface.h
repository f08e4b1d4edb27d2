#pragma once
// ILteSetCalModeInterface: switches the phone's LTE calibration mode (the multi-mode RF tool
// usage of the LTE RATs): 1 on, 0 off, 2 ETM.

#include <cstdint>

#include "foundation/log/quor_log.h"

#include "items/base/mmrf_set_cal_mode_interface.h"

namespace QUORCalibrationLibrary {

class ILteSetCalModeInterface : public IMmrfSetCalModeInterface {
  public:
    ILteSetCalModeInterface(IItemHandle* owner, uint32_t /*handleId*/,
                            bool /*constructVirtualBases*/ = true)
        : IMmrfSetCalModeInterface(owner) {}

    int SetCalMode(uint16_t mode) {
        SetMmrfLteToolUsage(mode);
        return 0;
    }
    int SetCalModeOn() { return SetCalMode(1); }
    int SetCalModeOff() { return SetCalMode(0); }
    int SetCalModeEtm() { return SetCalMode(2); }
};

// A flag that, once a sweep has switched calibration mode on, switches it off on every way
// out; a failure of that clean-up is logged under the sweep's name, the sweep's own failure
// being what counts.
class LteCalModeGuard {
  public:
    LteCalModeGuard(uint32_t handleId, ILteSetCalModeInterface& mode, const char* sweep)
        : m_handleId(handleId), m_mode(mode), m_sweep(sweep) {}
    ~LteCalModeGuard() {
        if (!m_armed) {
            return;
        }
        try {
            m_mode.SetCalModeOff();
        } catch (...) {
            LogError(m_handleId, "%s calibration mode off failed", m_sweep);
        }
    }
    LteCalModeGuard(const LteCalModeGuard&) = delete;
    LteCalModeGuard& operator=(const LteCalModeGuard&) = delete;
    void Arm() { m_armed = true; }
    // Switches off on the normal way out, where a failure fails the sweep.
    void Release() {
        m_armed = false;
        m_mode.SetCalModeOff();
    }

  private:
    uint32_t m_handleId;
    ILteSetCalModeInterface& m_mode;
    const char* m_sweep;
    bool m_armed = false;
};

}  // namespace QUORCalibrationLibrary
