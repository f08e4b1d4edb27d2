#pragma once
// IListModeNsftInterface: the second base of the list-mode non-signalling tests. Such a test
// builds one instrument plan and one phone plan per list, runs them plan by plan (instrument
// side first), converts the results and judges every plan. The stages log their names and let
// every exception pass to the test and its driver.

#include <cstdint>

namespace QUORCalibrationLibrary {

class IListModeNsftInterface {
  public:
    virtual uint32_t GetLogHandle() = 0;
    virtual void TesterPreSetting() = 0;
    virtual void InitiateTesterTestPlan(uint32_t planIndex) = 0;
    virtual void InitiateDutTestPlan(uint32_t planIndex) = 0;
    virtual void FetchTestResult(uint32_t planIndex) = 0;
    virtual bool CheckTestResult(uint32_t planIndex) = 0;
    // Asked again before every plan.
    virtual uint32_t GetNumberOfTestPlans() = 0;
    virtual void ConstructDutTestPlan() = 0;
    virtual void ConstructTesterTestPlan() = 0;
    virtual void TranslateDutListModeResult() = 0;
    virtual void TranslateTesterListModeResult() = 0;

    // Instrument presetting, plan construction, execution and result conversion.
    void StartListModeTest();
    // Judges every plan, also after a failed one; true when all passed.
    bool StartListModeCheck();
    void ExcuteTestPlan();
    void TranslateListModeTestPlan();
    void TranslateListModeResult();

  protected:
    ~IListModeNsftInterface() = default;
};

}  // namespace QUORCalibrationLibrary
