#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_interface.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kUbinTimeoutMs = 5000;
}

IQUORCalLibTargetCWcdmaUbinSetupInterface::IQUORCalLibTargetCWcdmaUbinSetupInterface(
    IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IWcdmaCapabilityInterface(owner, constructVirtualBases), m_ubinHandleId(handleId) {}

IQUORCalLibTargetCWcdmaUbinSetupInterface::~IQUORCalLibTargetCWcdmaUbinSetupInterface() = default;

bool IQUORCalLibTargetCWcdmaUbinSetupInterface::IsUbinSwitchSupported() const {
    return IsCapable(CalibrationItem(kWcdmaCalItemUbinModeSwitchSupport));
}

void IQUORCalLibTargetCWcdmaUbinSetupInterface::DoWcdmaUbinInit() {
    Log(m_ubinHandleId, "IQUORCalLibTargetCWcdmaUbinSetupInterface::DoWcdmaUbinInit() UBIN init.");
    if (platform::QUOR_3Grf_UbinModeSetup_r(static_cast<int>(m_ubinHandleId), kUbinTimeoutMs, 1) !=
        0) {
        LogFatal(m_ubinHandleId, "Init WCDMA UBIN mode failed");
    }
}

void IQUORCalLibTargetCWcdmaUbinSetupInterface::DoWcdmaUbinDeInit() {
    Log(m_ubinHandleId,
        "IQUORCalLibTargetCWcdmaUbinSetupInterface::DoWcdmaUbinDeInit() UBIN deinit.");
    if (platform::QUOR_3Grf_UbinModeSetup_r(static_cast<int>(m_ubinHandleId), kUbinTimeoutMs, 0) !=
        0) {
        LogFatal(m_ubinHandleId, "Deinit WCDMA UBIN mode failed");
    }
}

}  // namespace QUORCalibrationLibrary
