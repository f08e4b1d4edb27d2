#pragma once
// CGgeListModeNsftClass: the GSM (GMSK) and EDGE (EPSK) non-signalling test run as list plans.
// The configured test cases are grouped by their instrument port pair; each group becomes one
// or more plans that the phone and the instrument run on their own: the phone reports each
// case's Rx levels and bit errors, the instrument measures each case's PCLs. The figures are
// judged with the limits and block checks of the step tests it owns. With two-port
// calibration a diversity pass runs the groups of the diversity ports and reads the diversity
// levels of the same cases.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "items/base/gsm/gsm_nsft_interface.h"
#include "items/base/list_mode_nsft_interface.h"
#include "nsft/legacy/gsm/edge_nsft_class.h"
#include "nsft/legacy/gsm/gge_list_plan.h"
#include "nsft/legacy/gsm/gsm_nsft_class.h"

namespace QUORCalibrationLibrary {

class CGgeListModeNsftClass : public IGsmNsftInterface, public IListModeNsftInterface {
  public:
    CGgeListModeNsftClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CGgeListModeNsftClass() override;

    const char* GetClassName() const override { return "CGgeListModeNsftClass"; }
    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override;

    uint32_t GetLogHandle() override { return ICommonInterface::m_handleId; }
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

    // What the run built: the plans (main plans first) and the cases each holds.
    uint32_t MainPlanCount() const { return m_mainPlanCount; }
    const GgeListPlanShape& PlanShape(uint32_t planIndex) const {
        return m_plans.at(planIndex).shape;
    }
    const GsmListDutPlan& DutPlan(uint32_t planIndex) const { return *m_plans.at(planIndex).dut; }
    const GgeListCase& Case(uint32_t index) const { return m_cases.at(index); }
    const GgeListPortGroups& MainGroups() const { return m_mainGroups; }
    const GgeListPortGroups& DiversityGroups() const { return m_diversityGroups; }

  private:
    struct Plan {
        GgeListPlanShape shape;
        bool diversity = false;
        std::unique_ptr<GsmListDutPlan> dut;
        std::unique_ptr<GgeListTesterPlan> tester;
        std::unique_ptr<GsmListConfirm> confirm;  // once the phone ran it
        std::unique_ptr<GgeListTesterResult> result;
        std::vector<GgeListCaseResult> cases;  // by case index, once translated
    };

    void ParseListModeCommonConfig();
    void ParseListModeTestCaseConfig();
    void ReadCase(ConfigReader& reader, const char* section, uint32_t index, bool ber,
                  int32_t defaultRepeat);
    void GroupCases();
    void BuildDutTestPlans(const GgeListPortGroups& groups, uint8_t modulation, bool diversity);
    bool GmskOn() const;
    bool EpskOn() const;
    bool BerOn() const;
    bool TwoPortCal() const;
    bool DiversityJudged(uint8_t band);
    // The phone's wait for a plan: the estimate, never below 2 s.
    unsigned int PhoneTimeoutMs() const;
    // Runs the plan on the phone in the given form; a failed command or a confirm that does
    // not name the plan's entries fails with 4006 under `method`.
    void RunPhonePlan(Plan& plan, bool v5, uint8_t rxPath, const char* method);
    void StartListModeTest_2port();
    bool CheckCaseTxResult(uint32_t planIndex, uint32_t index);
    // How a modulation's steps are logged and reported; EPSK judges only the enabled PCLs.
    struct StepStyle {
        const char* section;
        const char* textName;
        const char* rat;
        const char* modulation;
        bool epskEnables;
        const char* checkLine;  // each step's log line: band, ARFCN, PCL
    };
    using StepCheck = std::function<bool(int band, int arfcn, int pcl, const uint8_t* step)>;
    bool CheckCaseSteps(uint32_t planIndex, uint32_t index, const StepStyle& style,
                        ReportManager& reports, const StepCheck& check);
    bool CheckGmskCaseResult(uint32_t planIndex, uint32_t index);
    bool CheckEpskCaseResult(uint32_t planIndex, uint32_t index);
    bool CheckCaseRxResult(uint32_t planIndex, uint32_t index);
    void SetCaseProperties(ReportManager& reports, const char* rat, const char* modulation,
                           uint32_t index);
    [[noreturn]] void FailAs(int32_t code, const char* detail, const char* method);

    std::unique_ptr<CGsmNsftClass> m_gsm;
    std::unique_ptr<CEdgeNsftClass> m_edge;
    GgeListCommon m_common;
    bool m_rxdCheck = true;
    bool m_v5 = false;
    bool m_diversityPass = false;
    bool m_rxLevelEntries = false;  // the plans of this try hold Rx-level entries
    std::vector<GgeListCase> m_cases;
    std::vector<bool> m_present;
    int32_t m_defaultRepeat = 0;
    int64_t m_estimatedMs = 0;
    GgeListPortGroups m_mainGroups;
    GgeListPortGroups m_diversityGroups;
    std::vector<Plan> m_plans;
    uint32_t m_mainPlanCount = 0;
};

}  // namespace QUORCalibrationLibrary
