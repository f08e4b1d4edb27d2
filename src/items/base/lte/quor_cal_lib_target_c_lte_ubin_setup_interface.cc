#include "items/base/lte/quor_cal_lib_target_c_lte_ubin_setup_interface.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {

IQUORCalLibTargetCLteUbinSetupInterface::IQUORCalLibTargetCLteUbinSetupInterface(IItemHandle* owner,
                                                                                 uint32_t handleId)
    : m_handleId(handleId) {
    if (owner != nullptr) {
        m_capability = owner->GetLteUeCapability()->capability;
    }
}

bool IQUORCalLibTargetCLteUbinSetupInterface::IsUbinCapable() const {
    return IsCapable(m_capability.calibrationItems[kLteItemUbinModeSetup]);
}

void IQUORCalLibTargetCLteUbinSetupInterface::DoLteUbinInit() {
    Log(m_handleId, "IQUORCalLibTargetCLteUbinSetupInterface::DoLteUbinInit() UBIN init.");
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id, "Init LTE UBIN mode failed");
    }).QUOR_ERf_UbinModeSetup_r(static_cast<int>(id), 5000, 1);
}

void IQUORCalLibTargetCLteUbinSetupInterface::DoLteUbinDeInit() {
    Log(m_handleId, "IQUORCalLibTargetCLteUbinSetupInterface::DoLteUbinDeInit() UBIN deinit.");
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id, "Deinit LTE UBIN mode failed");
    }).QUOR_ERf_UbinModeSetup_r(static_cast<int>(id), 5000, 0);
}

CQUORCalLibTargetCLteUbinSetupHelper::CQUORCalLibTargetCLteUbinSetupHelper(IItemHandle* owner,
                                                                           uint32_t handleId)
    : IQUORCalLibTargetCLteUbinSetupInterface(owner, handleId) {
    if (IsUbinCapable()) {
        DoLteUbinInit();
        m_entered = true;
    }
}

CQUORCalLibTargetCLteUbinSetupHelper::~CQUORCalLibTargetCLteUbinSetupHelper() {
    if (m_entered) {
        DoLteUbinDeInit();
    }
}

CQUORCalLibTargetCLteUbinSwitchModeHelper::CQUORCalLibTargetCLteUbinSwitchModeHelper(
    IItemHandle* owner, uint32_t handleId)
    : IQUORCalLibTargetCLteUbinSetupInterface(owner, handleId) {
    if (IsUbinCapable()) {
        Log(m_handleId,
            "CQUORCalLibTargetCLteUbinSwitchModeHelper::CQUORCalLibTargetCLteUbinSwitchModeHelper()"
            " UBIN deinit.");
        DoLteUbinDeInit();
        m_entered = true;
    }
}

CQUORCalLibTargetCLteUbinSwitchModeHelper::~CQUORCalLibTargetCLteUbinSwitchModeHelper() {
    if (m_entered) {
        Log(m_handleId,
            "CQUORCalLibTargetCLteUbinSwitchModeHelper::CQUORCalLibTargetCLteUbinSwitchModeHelper()"
            " UBIN init.");
        DoLteUbinInit();
    }
}

}  // namespace QUORCalibrationLibrary
