#pragma once
// CWcdmaListModeNsftClass: the WCDMA Release 99 step test run as lists. The frequencies of the
// test cases are packed into plans (never across port groups, at most the instrument's maximum
// per plan); the phone runs each plan as one list request while the tester runs the matching
// instruction, and afterwards the phone's confirms and the tester's result areas become the
// step test's per-case result records, judged by the step test's checks. After the list the
// diversity pass (two-port runs whose instrument cannot broadcast) and the PRACH test run as
// in step mode; their values survive the list's results.

#include <cstdint>
#include <memory>
#include <vector>

#include "items/base/list_mode_nsft_interface.h"
#include "nsft/legacy/wcdma/wcdma_nsft_class.h"
#include "platform/instrument_wcdma_list_records.h"
#include "platform/quor_core_wcdma_list_records.h"

namespace QUORCalibrationLibrary {

// The instrument's specific settings the list takes: the DPCCH and DPDCH powers, the sequence
// settings, the two tester-side doubles, the CTFC and the maximum number of frequencies per plan.
struct WcdmaListSpecificSettings {
    uint8_t ctfc[4] = {};
    uint8_t dpcchPower = 0;
    uint8_t dpdchPower = 0;
    uint8_t sequence[kWcdmaListSequenceBytes] = {};
    double testerValue[2] = {};
    uint16_t maxFrequencies = 0;
};
// The list's settings out of the instrument's 80-byte specific-settings record.
WcdmaListSpecificSettings ReadWcdmaListSpecificSettings(const unsigned char* record);
// The sequence settings as every plan carries them: byte 20 10 when 0, the word at 24 2 when
// 0, the words at 22 and 26 cleared.
void NormalizeWcdmaListSequence(uint8_t* sequence);

// The phone's readings of one frequency in a result record: RSSI divided by `rssiUnitsPerDb`
// (the diversity values only when `withDiversity`), the counts read unsigned and the BER in
// percent (100 without any bit counted, so that it fails).
void TranslateWcdmaListDutFrequency(const WcdmaListDutConfirm& confirm, size_t j,
                                    double rssiUnitsPerDb, bool withDiversity,
                                    WcdmaNsftResultRecord* record);
// What the tester measured of frequency j in a result record; the segment blocks pass when
// their status is 0, with at most 200 steps.
void TranslateWcdmaListTesterFrequency(const WcdmaListResultArea& area, size_t j,
                                       WcdmaNsftResultRecord* record);

class CWcdmaListModeNsftClass : public CWcdmaNsftClass, public IListModeNsftInterface {
  public:
    CWcdmaListModeNsftClass(IItemHandle* owner, uint32_t handleId,
                            bool constructVirtualBases = true);
    ~CWcdmaListModeNsftClass() override;

    const char* GetClassName() const override { return "CWcdmaListModeNsftClass"; }
    void ParseNsftConfig() override;
    void ParseCommonConfig() override;
    void StartTest() override;
    void StartCheck() override;

    virtual uint32_t GetMaxFrequencyNumberPerPlan() const;
    virtual bool SetILPCConfigForTestResult(uint32_t planIndex);
    virtual double GetDlPowerFromLnaMode(uint32_t bandIndex, uint32_t lnaMode);
    virtual double GetRssiResolution() const;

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

    // What the tests read.
    struct DutPlan {
        WcdmaListDutRequest request;
        WcdmaListDutConfirm confirm;
    };
    const std::vector<std::unique_ptr<DutPlan>>& DutPlans() const { return m_dutPlans; }
    const std::vector<std::unique_ptr<WcdmaListTesterPlan>>& TesterPlans() const {
        return m_testerPlans;
    }
    // The time-out the phone's run of a plan is given.
    static unsigned int DutPlanTimeoutMs(uint32_t frequencies) { return 5000 + 2000 * frequencies; }

  private:
    struct TesterResult {
        uint32_t frequencyCount;
        uint8_t zero[4];
        WcdmaListResultArea area;
    };
    struct DutResult {
        WcdmaNsftResultRecord record[kWcdmaNsftCases];
    };

    [[noreturn]] void FailAs(int32_t code, const std::string& detail, const char* method);
    // Runs a step; a status passes unchanged, anything else becomes 3000 under its name.
    void Guarded(const char* method, const std::function<void()>& step);
    void GetConfigFromSpecificSetting();
    // The cases of every port group in plan order, cut into plans of at most the maximum.
    std::vector<std::vector<uint32_t>> PlanCases() const;
    void InitDutTestPlanHeader(WcdmaListDutRequest* request) const;
    void FillDutTestCaseParam(uint32_t testCase, WcdmaListDutRequest* request);
    void InitTesterTestPlanHeader(WcdmaListTesterPlan* plan) const;
    void FillTesterTestCaseParam(uint32_t testCase, WcdmaListTesterPlan* plan);

    WcdmaListSpecificSettings m_specific;
    std::vector<std::unique_ptr<DutPlan>> m_dutPlans;
    std::vector<std::unique_ptr<WcdmaListTesterPlan>> m_testerPlans;
    std::vector<std::unique_ptr<TesterResult>> m_testerResults;
    std::vector<std::unique_ptr<DutResult>> m_dutResults;
};

}  // namespace QUORCalibrationLibrary
