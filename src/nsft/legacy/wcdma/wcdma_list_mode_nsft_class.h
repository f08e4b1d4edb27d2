#pragma once
// CWcdmaListModeNsftClass: the WCDMA Release 99 step test run as lists. The frequencies of the
// test cases are packed into plans (never across port groups, at most the instrument's maximum
// per plan); the phone runs each plan as one list request while the tester runs the matching
// instruction, and afterwards the phone's confirms and the tester's result areas become the
// step test's per-case result records, judged by the step test's checks. After the list the
// diversity pass (two-port runs whose instrument cannot broadcast) and the PRACH test run as
// in step mode; their values survive the list's results.
//
// The list generations differ only in that diversity measurement (and in when the phone's
// calibration information is read): one template over the step test of the generation, with
// a row naming each.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "items/base/list_mode_nsft_interface.h"
#include "nsft/legacy/wcdma/wcdma_nsft_cal_info_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_elna_class.h"
#include "platform/instrument_port_records.h"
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

// The receive ports the instrument library named for one plan frequency.
struct WcdmaListRxPorts {
    std::optional<uint8_t> main;
    std::optional<uint8_t> diversity;
};
// The broadcast's port record of a plan: the number of distinct ports, the main port (the
// last frequency's that has one; 0 when none), then the other ports in ascending order, eight
// entries at most.
RfPortList WcdmaListRxPortRecord(const std::vector<WcdmaListRxPorts>& frequencies);

// What sets a list generation apart in name: its class name, its banners, its report section
// and the headline of the configuration parse it keeps (V5 and V7 keep V3's).
struct WcdmaListModeGeneration {
    const char* className;
    const char* startBanner;
    const char* endBanner;
    const char* section;
    const char* parseHeadline;
};

// The list test on the step test it derives from: `StepBase` is the Release 99 step test or
// one of its generations, whose diversity measurement the pass after the list uses.
template <typename StepBase>
class CWcdmaListModeNsftOn : public StepBase, public IListModeNsftInterface {
  public:
    template <typename... Args>
    explicit CWcdmaListModeNsftOn(const WcdmaListModeGeneration& generation, Args&&... stepArgs)
        : StepBase(std::forward<Args>(stepArgs)...), m_listGeneration(generation) {
        SetListIdentity();
    }
    ~CWcdmaListModeNsftOn() override;

    const char* GetClassName() const override { return m_listGeneration.className; }
    void ParseNsftConfig() override;
    void ParseCommonConfig() override;
    void StartTest() override;
    void StartCheck() override;
    // The diversity pass runs at the list's cell powers, whatever the generation.
    double GetLnaModeDlPower(uint32_t bandIndex, uint32_t lnaMode) const override {
        return this->CWcdmaNsftClass::GetLnaModeDlPower(bandIndex, lnaMode);
    }

    virtual uint32_t GetMaxFrequencyNumberPerPlan() const;
    virtual bool SetILPCConfigForTestResult(uint32_t planIndex);
    virtual double GetDlPowerFromLnaMode(uint32_t bandIndex, uint32_t lnaMode);
    virtual double GetRssiResolution() const;
    // The phone's list confirm carries the diversity RSSI only when its capability says so; a
    // two-port run whose instrument cannot broadcast measures it in the pass after the list.
    bool IsDiversityRssiMeasured() const override;

    uint32_t GetLogHandle() override { return this->m_handleId; }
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

  protected:
    // What the list takes from its step test: names of a dependent base, declared once here.
    using StepBase::ApplyListModeTestResults;
    using StepBase::CalibrationItem;
    using StepBase::Calls;
    using StepBase::CheckInstrumentResult;
    using StepBase::FillPreSetting;
    using StepBase::GetBandByUarfcn;
    using StepBase::GetCarkit;
    using StepBase::IsRxdTwoPortEnabled;
    using StepBase::IsRxPortBroadcastSupported;
    using StepBase::kSpecificSettingsSize;
    using StepBase::m_bitPattern;
    using StepBase::m_bypassIlpc;
    using StepBase::m_cases;
    using StepBase::m_cellSearchDbm;
    using StepBase::m_displayName;
    using StepBase::m_endBanner;
    using StepBase::m_errorStatus;
    using StepBase::m_handleId;
    using StepBase::m_ilpc;
    using StepBase::m_infoStatus;
    using StepBase::m_limits;
    using StepBase::m_lnaPowerDbm;
    using StepBase::m_loopbackType;
    using StepBase::m_ovsf;
    using StepBase::m_owner;
    using StepBase::m_portGroups;
    using StepBase::m_psc;
    using StepBase::m_reportManager;
    using StepBase::m_rmcType;
    using StepBase::m_scCode;
    using StepBase::m_startBanner;
    using StepBase::m_tfci;
    using StepBase::ReadSpecificSettings;
    using StepBase::RfPortHandle;
    using StepBase::StartPrachTest;
    using StepBase::StartRxTestFuction;
    using StepBase::SwitchAndConfigRxPort;
    using StepBase::SwitchAndConfigTxPort;

  private:
    struct TesterResult {
        uint32_t frequencyCount;
        uint8_t zero[4];
        WcdmaListResultArea area;
    };
    struct DutResult {
        WcdmaNsftResultRecord record[kWcdmaNsftCases];
    };

    void SetListIdentity();
    // Calibration item 9 with its two low bits cleared reads 4.
    bool ConfirmCarriesDiversityRssi() const;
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
    // The receive ports of every frequency of the plan in one broadcast, with their losses.
    void SwitchBroadcastRxPorts(const WcdmaListTesterPlan& plan);

    const WcdmaListModeGeneration& m_listGeneration;
    std::string m_listStart, m_listEnd;
    WcdmaListSpecificSettings m_specific;
    std::vector<std::unique_ptr<DutPlan>> m_dutPlans;
    std::vector<std::unique_ptr<WcdmaListTesterPlan>> m_testerPlans;
    std::vector<std::unique_ptr<TesterResult>> m_testerResults;
    std::vector<std::unique_ptr<DutResult>> m_dutResults;
};

extern template class CWcdmaListModeNsftOn<CWcdmaNsftClass>;
extern template class CWcdmaListModeNsftOn<CWcdmaNsftV2Class>;
extern template class CWcdmaListModeNsftOn<CWcdmaNsftCalInfoClass>;

extern const WcdmaListModeGeneration kWcdmaListModeR99;
extern const WcdmaListModeGeneration kWcdmaListModeV2;
extern const WcdmaListModeGeneration kWcdmaListModeV3;
extern const WcdmaListModeGeneration kWcdmaListModeV5;
extern const WcdmaListModeGeneration kWcdmaListModeV7;
// The cal-info rows of the list generations: the step rows under the list classes' names; V7
// asks for every case's band, supported or not.
extern const WcdmaNsftCalInfoGeneration kWcdmaListModeV3CalInfo;
extern const WcdmaNsftCalInfoGeneration kWcdmaListModeV5CalInfo;
extern const WcdmaNsftCalInfoGeneration kWcdmaListModeV7CalInfo;

class CWcdmaListModeNsftClass : public CWcdmaListModeNsftOn<CWcdmaNsftClass> {
  public:
    CWcdmaListModeNsftClass(IItemHandle* owner, uint32_t handleId,
                            bool constructVirtualBases = true)
        : CWcdmaListModeNsftOn(kWcdmaListModeR99, owner, handleId, constructVirtualBases) {}
};

// The E-LNA measurement with the Release 99 diversity gain of the LNA mode on both paths.
class CWcdmaListModeNsftV2Class : public CWcdmaListModeNsftOn<CWcdmaNsftV2Class> {
  public:
    CWcdmaListModeNsftV2Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true)
        : CWcdmaListModeNsftOn(kWcdmaListModeV2, owner, handleId, constructVirtualBases) {}
    double GetElnaGain(uint32_t bandIndex, uint32_t lnaMode, uint32_t) const override {
        return GetListModeElnaGain(bandIndex, lnaMode, 0);
    }
    virtual double GetListModeElnaGain(uint32_t bandIndex, uint32_t lnaMode, uint32_t) const {
        return GetLnaModeRxdGain(bandIndex, lnaMode);
    }
};

// The generations that read the phone's calibration information: once per run, before the
// tester plans are built.
class CWcdmaListModeNsftCalInfoClass : public CWcdmaListModeNsftOn<CWcdmaNsftCalInfoClass> {
  public:
    CWcdmaListModeNsftCalInfoClass(IItemHandle* owner, uint32_t handleId,
                                   const WcdmaListModeGeneration& list,
                                   const WcdmaNsftCalInfoGeneration& calInfo,
                                   bool constructVirtualBases = true)
        : CWcdmaListModeNsftOn(list, owner, handleId, calInfo, constructVirtualBases) {}
    void ConstructTesterTestPlan() override;
};

class CWcdmaListModeNsftV3Class : public CWcdmaListModeNsftCalInfoClass {
  public:
    CWcdmaListModeNsftV3Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true)
        : CWcdmaListModeNsftCalInfoClass(owner, handleId, kWcdmaListModeV3, kWcdmaListModeV3CalInfo,
                                         constructVirtualBases) {}
};
class CWcdmaListModeNsftV5Class : public CWcdmaListModeNsftCalInfoClass {
  public:
    CWcdmaListModeNsftV5Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true)
        : CWcdmaListModeNsftCalInfoClass(owner, handleId, kWcdmaListModeV5, kWcdmaListModeV5CalInfo,
                                         constructVirtualBases) {}
};
class CWcdmaListModeNsftV7Class : public CWcdmaListModeNsftCalInfoClass {
  public:
    CWcdmaListModeNsftV7Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true)
        : CWcdmaListModeNsftCalInfoClass(owner, handleId, kWcdmaListModeV7, kWcdmaListModeV7CalInfo,
                                         constructVirtualBases) {}
};

}  // namespace QUORCalibrationLibrary
