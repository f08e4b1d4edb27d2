#pragma once
// CTdscdmaListModeNsftClass: the TD-SCDMA non-signalling test run as list plans. The present
// test cases are paired in index order; each pair (the last case alone when their number is
// odd) is one plan that the phone runs on its own from one request while the instrument runs
// the matching instruction beside it. Afterwards the phone's confirms give each case its RSCP
// differences and its own BER, the instrument's blocks its Tx measurements, and the step
// test's evaluations judge every case.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/list_mode_nsft_interface.h"
#include "nsft/legacy/tdscdma/tdscdma_nsft_class.h"
#include "platform/instrument_tdscdma_list_records.h"
#include "platform/quor_core_tdscdma_list_records.h"

namespace QUORCalibrationLibrary {

class CTdscdmaListModeNsftClass : public CTdscdmaNsftClass, public IListModeNsftInterface {
  public:
    CTdscdmaListModeNsftClass(IItemHandle* owner, uint32_t handleId);
    ~CTdscdmaListModeNsftClass() override;

    const char* GetClassName() const override { return "CTdscdmaListModeNsftClass"; }
    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override;

    uint32_t GetLogHandle() override { return INsftInterface::GetHandleId(); }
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

    const std::vector<TdscdmaListDutPlan>& DutPlans() const { return m_dutPlans; }
    const std::vector<TdscdmaListTesterPlan>& TesterPlans() const { return m_testerPlans; }
    const std::vector<TdscdmaListTesterResult>& TesterResults() const { return m_testerResults; }
    // Case k's three RSCP differences (dB) and its result record as the evaluations read it.
    const double* CaseRscpDifferences(uint32_t k) const { return m_caseRscpDiff[k]; }
    const TdscdmaNsftResult& CaseResult(uint32_t k) const { return m_caseResult[k]; }

  private:
    [[noreturn]] void Fail(int32_t code, const char* detail, const char* method);
    // The k-th present case of each plan: (case index, plan, frequency).
    struct Slot {
        uint32_t caseIndex;
        uint32_t plan;
        uint32_t frequency;
    };
    std::vector<Slot> Slots() const;

    std::vector<TdscdmaListDutPlan> m_dutPlans;
    std::vector<TdscdmaListConfirm> m_dutConfirms;
    std::vector<TdscdmaListTesterPlan> m_testerPlans;
    std::vector<TdscdmaListTesterResult> m_testerResults;
    double m_caseRscpDiff[kTdscdmaNsftCaseCount][kTdscdmaListRscpLevels] = {};
    // The phone's BER (%) of each case, kept apart so the tester's copy cannot replace it.
    double m_casePhoneBerPct[kTdscdmaNsftCaseCount] = {};
    TdscdmaNsftResult m_caseResult[kTdscdmaNsftCaseCount] = {};
};

}  // namespace QUORCalibrationLibrary
