#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_setup_interface.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kUbinTimeoutMs = 5000;

bool SetUbin(uint32_t handleId, unsigned short mode) {
    return AnsweredCalls().ZEB_UBIN_MODE_SETUP_r(static_cast<int>(handleId), kUbinTimeoutMs, &mode);
}
}  // namespace

IQUORCalLibTargetCTdscdmaUbinSetupInterface::IQUORCalLibTargetCTdscdmaUbinSetupInterface(
    IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : ITdscdmaCapabilityInterface(owner, constructVirtualBases), m_ubinHandleId(handleId) {}

IQUORCalLibTargetCTdscdmaUbinSetupInterface::~IQUORCalLibTargetCTdscdmaUbinSetupInterface() =
    default;

bool IQUORCalLibTargetCTdscdmaUbinSetupInterface::IsUbinSupported() const {
    return (TdscdmaCalibrationItem(kTdscdmaCalItemUbinInfo) & 1u) != 0;
}

void IQUORCalLibTargetCTdscdmaUbinSetupInterface::DoTdscdmaUbinInit() {
    Log(m_ubinHandleId,
        "IQUORCalLibTargetCTdscdmaUbinSetupInterface::DoTdscdmaUbinInit() UBIN init.");
    if (!SetUbin(m_ubinHandleId, 1)) {
        LogFatal(m_ubinHandleId, "Init TDSCDMA UBIN mode failed");
    }
}

void IQUORCalLibTargetCTdscdmaUbinSetupInterface::DoTdscdmaUbinDeInit() {
    Log(m_ubinHandleId,
        "IQUORCalLibTargetCTdscdmaUbinSetupInterface::DoTdscdmaUbinDeInit() UBIN deinit.");
    if (!SetUbin(m_ubinHandleId, 0)) {
        LogFatal(m_ubinHandleId, "Deinit TDSCDMA UBIN mode failed");
    }
}

}  // namespace QUORCalibrationLibrary
