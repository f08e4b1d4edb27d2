/*
 * Sends the two UBIN mode commands and answers whether the phone can switch at all. The commands
 * do not check that themselves and leave m_active alone: the derived helpers ask first and
 * remember what they did.
 */
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_interface.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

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
    // A local copy lets the failure handler capture the id by value instead of the object.
    const uint32_t id = m_ubinHandleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id, "Init WCDMA UBIN mode failed");
    }).QUOR_3Grf_UbinModeSetup_r(static_cast<int>(id), kUbinTimeoutMs, 1);
}

// The same command as in DoWcdmaUbinInit; only the last argument differs, 0 for off and 1 for on.
void IQUORCalLibTargetCWcdmaUbinSetupInterface::DoWcdmaUbinDeInit() {
    Log(m_ubinHandleId,
        "IQUORCalLibTargetCWcdmaUbinSetupInterface::DoWcdmaUbinDeInit() UBIN deinit.");
    const uint32_t id = m_ubinHandleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id, "Deinit WCDMA UBIN mode failed");
    }).QUOR_3Grf_UbinModeSetup_r(static_cast<int>(id), kUbinTimeoutMs, 0);
}

}  // namespace QUORCalibrationLibrary
