#pragma once
// CC2kListModeNsftClass: the legacy C2K step test run as list plans. Every enabled test case
// is one step of a plan; the phone runs its plan on its own (power-up, Tx levels, frame
// counts, RSSI at each level) while the instrument runs the matching plan beside it (forward
// link, Tx measurements per step), and the results of all steps are gathered afterwards and
// judged by the step test's checks. A second pair of plans counts frames on the diversity
// receiver when the run asks for it.

#include <cstdint>
#include <memory>
#include <vector>

#include "items/base/list_mode_nsft_interface.h"
#include "nsft/legacy/c2k/c2k_nsft_class.h"
#include "platform/instrument_c2k_list_records.h"
#include "platform/quor_core_c2k_list_records.h"

namespace QUORCalibrationLibrary {

class ConfigReader;

// "List Mode Max/Min Peak Power" and "List Mode Max/Min Expected Power" of the list tests'
// common section: peak maximum, peak minimum, expected maximum, expected minimum. A missing
// second number reads 0.
struct C2kListPowerWindows {
    double peakMaxDbm = 0.0;
    double peakMinDbm = 0.0;
    double expectedMaxDbm = 0.0;
    double expectedMinDbm = 0.0;
    // Whether the expected pair named its minimum.
    bool expectedMinGiven = false;
};
C2kListPowerWindows ReadC2kListPowerWindows(ConfigReader& reader);
// Logs what the instrument measured of each step of a fetched plan result.
void LogC2kListTesterResult(uint32_t handleId, const C2kListTesterResult& result,
                            const C2kNsftCommonConfig& common);
// Step k of a fetched plan result into a test result: the Tx measurements, and the Tx power
// levels when the test measures them.
void CopyC2kListTesterStep(const C2kListTesterResult& result, uint32_t k,
                           const C2kNsftCommonConfig& common, C2kNsftTestResult& step);

class CC2kListModeNsftClass : public CC2kNsftClass, public IListModeNsftInterface {
  public:
    static constexpr uint32_t kMainPlan = 0;
    static constexpr uint32_t kDiversityPlan = 1;

    CC2kListModeNsftClass(IItemHandle* owner, uint32_t handleId);
    ~CC2kListModeNsftClass() override;

    const char* GetClassName() const override { return "CC2kListModeNsftClass"; }
    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override;

    uint32_t GetLogHandle() override { return m_handleId; }
    void TesterPreSetting() override;
    void InitiateTesterTestPlan(uint32_t planIndex) override;
    void InitiateDutTestPlan(uint32_t planIndex) override;
    void FetchTestResult(uint32_t planIndex) override;
    bool CheckTestResult(uint32_t planIndex) override;
    uint32_t GetNumberOfTestPlans() override;
    void ConstructDutTestPlan() override;
    void ConstructTesterTestPlan() override;
    void TranslateDutListModeResult() override;
    void TranslateTesterListModeResult() override;

    // The phone's wait for a plan's frame counts (20 ms a frame of its steps and RSSI levels).
    uint32_t PlanDurationMs(uint32_t planIndex) const;

  private:
    struct StepSet {
        C2kNsftTestResult step[kC2kNsftCaseCount];
    };

    void ParseListModeConfig();
    // The enabled test cases in their order: the steps of every plan.
    std::vector<uint32_t> Steps() const;
    uint32_t StepFrames(bool firstStep, uint32_t frames, uint32_t txLevels) const;
    void RunDutPlan(uint32_t planIndex, const C2kListDutPlan& plan);

    double m_peakMaxDbm = 0.0;
    double m_peakMinDbm = 0.0;
    double m_expectedMaxDbm = 0.0;
    double m_expectedMinDbm = 0.0;
    std::vector<std::unique_ptr<C2kListDutPlan>> m_dutPlans;
    std::vector<uint32_t> m_planDurationMs;
    std::vector<std::unique_ptr<C2kListTesterPlan>> m_testerPlans;
    std::vector<std::unique_ptr<C2kListTesterResult>> m_testerResults;
    std::vector<std::unique_ptr<StepSet>> m_stepSets;
    std::unique_ptr<StepSet> m_current;
};

}  // namespace QUORCalibrationLibrary
