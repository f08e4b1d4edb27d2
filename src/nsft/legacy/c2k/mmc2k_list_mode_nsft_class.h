#pragma once
// CMMC2kListModeNsftClass: the multi-mode C2K step test run as list plans. The cases served by
// one instrument Tx port form one plan (a plan is cut where the band class changes, so every
// step is measured through its own band's ports); the phone runs each plan with one command
// and reports its frame counts and RSSI, the instrument measures the uplink of every step
// beside it. Diversity plans, one per main plan, follow all main plans when the run asks for
// the diversity receiver. The results are gathered in plan order and judged by the step
// test's checks.

#include <cstdint>
#include <memory>
#include <vector>

#include "items/base/list_mode_nsft_interface.h"
#include "nsft/legacy/c2k/mmc2k_nsft_class.h"
#include "platform/instrument_c2k_list_records.h"
#include "platform/quor_core_c2k_list_records.h"

namespace QUORCalibrationLibrary {

class CMMC2kListModeNsftClass : public CMMC2kNsftClass, public IListModeNsftInterface {
  public:
    static constexpr uint8_t kMainPath = 0;
    static constexpr uint8_t kDiversityPath = 1;

    CMMC2kListModeNsftClass(IItemHandle* owner, uint32_t handleId);
    ~CMMC2kListModeNsftClass() override;

    const char* GetClassName() const override { return "CMMC2kListModeNsftClass"; }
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

    // Of DUT plan `planIndex`: its path (0 main, 1 diversity), how long the phone runs it (ms),
    // and its case indexes in step order.
    uint8_t PlanPath(uint32_t planIndex) const { return m_dutPlans.at(planIndex).path; }
    uint32_t PlanDurationMs(uint32_t planIndex) const {
        return m_dutPlans.at(planIndex).durationMs;
    }
    const std::vector<uint32_t>& PlanCases(uint32_t planIndex) const {
        return m_dutPlans.at(planIndex).cases;
    }
    uint32_t PlanFirstResult(uint32_t planIndex) const {
        return m_dutPlans.at(planIndex).firstResult;
    }

  private:
    struct DutPlan {
        uint8_t path = kMainPath;
        uint32_t durationMs = 0;
        uint32_t firstResult = 0;  // the list result of its first step
        std::vector<uint32_t> cases;
        std::unique_ptr<MmC2kListPlan> plan;
    };
    struct TesterPlan {
        uint8_t path = kMainPath;
        std::unique_ptr<C2kListTesterPlan> plan;
    };

    // The cases of the main plans in group order, each plan at most 50 steps and one band.
    std::vector<std::vector<uint32_t>> PlanCaseLists() const;
    void AppendDutPlan(uint8_t path, const std::vector<uint32_t>& cases, uint32_t firstResult);
    void AppendTesterPlan(uint8_t path, const std::vector<uint32_t>& cases);
    void RunDutPlan(uint32_t planIndex);
    void StoreReport(const DutPlan& plan, const MmC2kListReport& report);

    double m_peakMaxDbm = 0.0;
    double m_peakMinDbm = 0.0;
    double m_expectedMaxDbm = 0.0;
    double m_expectedMinDbm = 0.0;
    std::vector<DutPlan> m_dutPlans;
    std::vector<TesterPlan> m_testerPlans;
    std::vector<std::unique_ptr<C2kListTesterResult>> m_testerResults;
    std::unique_ptr<MmC2kListReport> m_report;
    C2kNsftTestResult m_listResults[kC2kNsftCaseCount] = {};
    uint32_t m_listResultCount = 0;
};

}  // namespace QUORCalibrationLibrary
