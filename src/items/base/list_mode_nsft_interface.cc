#include "items/base/list_mode_nsft_interface.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

void IListModeNsftInterface::StartListModeTest() {
    Log(GetLogHandle(), "IListModeNsftInterface::StartListModeTest()");
    TesterPreSetting();
    TranslateListModeTestPlan();
    ExcuteTestPlan();
    TranslateListModeResult();
}

bool IListModeNsftInterface::StartListModeCheck() {
    Log(GetLogHandle(), "IListModeNsftInterface::StartListModeCheck()");
    bool result = true;
    for (uint32_t plan = 0; plan < GetNumberOfTestPlans(); ++plan) {
        // Judged first, so that a failed plan does not hide the report of a later one.
        result = CheckTestResult(plan) && result;
    }
    return result;
}

void IListModeNsftInterface::ExcuteTestPlan() {
    Log(GetLogHandle(), "IListModeNsftInterface::ExcuteTestPlan()");
    for (uint32_t plan = 0; plan < GetNumberOfTestPlans(); ++plan) {
        InitiateTesterTestPlan(plan);
        InitiateDutTestPlan(plan);
        FetchTestResult(plan);
    }
}

void IListModeNsftInterface::TranslateListModeTestPlan() {
    Log(GetLogHandle(), "IListModeNsftInterface::TranslateListModeTestPlan()");
    ConstructDutTestPlan();
    ConstructTesterTestPlan();
}

void IListModeNsftInterface::TranslateListModeResult() {
    Log(GetLogHandle(), "IListModeNsftInterface::TranslateListModeResult()");
    TranslateDutListModeResult();
    TranslateTesterListModeResult();
}

}  // namespace QUORCalibrationLibrary
