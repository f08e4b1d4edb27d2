#include "nsft/legacy/tdscdma/tdscdma_list_mode_nsft_class.h"

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "nsft/legacy/tdscdma/tdscdma_list_plans.h"
#include "nsft/legacy/tdscdma/tdscdma_nsft_rules.h"
#include "nsft/legacy/tdscdma/tdscdma_step_test_support.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CTdscdmaListModeNsftClass";
constexpr const char kReportSection[] = "[TDSCDMA List Mode NSFT]";
constexpr unsigned int kPlanTimeoutMs = 120000;
// The instrument takes the list pre-setting's first eight bytes: the leading zero and the BER
// mode.
constexpr unsigned int kListPreSettingBytes = 8;
// The instrument knows the instruction's length itself.
constexpr unsigned int kInstructionLength = 0;
constexpr int32_t kPresettingFailed = 5009;
constexpr int32_t kConfigListFailed = 5014;
constexpr int32_t kFetchFailed = 5004;
constexpr int32_t kListModeFailed = 4006;
constexpr int32_t kCheckFailed = 4000;

}  // namespace

CTdscdmaListModeNsftClass::CTdscdmaListModeNsftClass(IItemHandle* owner, uint32_t handleId)
    : CTdscdmaNsftClass(owner, handleId) {
    m_startBanner = "-------------- TDSCDMA List Mode NSFT start --------------";
    m_endBanner = "--------------- TDSCDMA List Mode NSFT end ---------------";
    m_displayName = kReportSection;
    m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_reportManager.SetReportSection(kReportSection);
}

CTdscdmaListModeNsftClass::~CTdscdmaListModeNsftClass() = default;

void CTdscdmaListModeNsftClass::Fail(int32_t code, const char* detail, const char* method) {
    m_errorStatus.SetError(code, detail);
    LogError(GetLogHandle(), "%s::%s() %s", kClass, method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CTdscdmaListModeNsftClass::ParseNsftConfig() {
    Log(GetLogHandle(), "CTdscdmaListModeNsftClass::ParseNsftConfig()");
    ITdscdmaNsftInterface::ParseNsftConfig();
    // The plans measure the BER on their own; the step test's BER stage does not run here.
    m_config.berTest = false;
}

void CTdscdmaListModeNsftClass::StartTest() {
    Log(GetLogHandle(), "CTdscdmaListModeNsftClass::StartTest()");
    StartListModeTest();
}

void CTdscdmaListModeNsftClass::StartCheck() {
    Log(GetLogHandle(), "CTdscdmaListModeNsftClass::StartCheck()");
    if (!StartListModeCheck()) {
        m_errorStatus.SetError(kCheckFailed, "");
        throw m_errorStatus;
    }
}

uint32_t CTdscdmaListModeNsftClass::GetNumberOfTestPlans() {
    const uint32_t count = static_cast<uint32_t>(m_dutPlans.size());
    Log(GetLogHandle(), "CTdscdmaListModeNsftClass::GetNumberOfTestPlans() %d",
        static_cast<int>(count));
    return count;
}

std::vector<CTdscdmaListModeNsftClass::Slot> CTdscdmaListModeNsftClass::Slots() const {
    std::vector<Slot> slots;
    const std::vector<std::vector<uint32_t>> plans = TdscdmaListPlanCases(m_config);
    for (uint32_t p = 0; p < plans.size(); ++p) {
        for (uint32_t s = 0; s < plans[p].size(); ++s) {
            slots.push_back({plans[p][s], p, s});
        }
    }
    return slots;
}

void CTdscdmaListModeNsftClass::TesterPreSetting() {
    const uint32_t id = GetLogHandle();
    Log(id, "CTdscdmaListModeNsftClass::TesterPreSetting()");
    try {
        SelectBerSource();
        const TdscdmaNsftPreSetting record =
            TdscdmaPreSetting(static_cast<uint8_t>(GetBerSource()), GetNsftBandMask());
        Calls().VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r(static_cast<int>(id), &record,
                                                           kListPreSettingBytes);
        // Every case is measured through the first supported band's car kits.
        const uint8_t band = GetFirstSupportedNvBand(id, GetNsftBandMask());
        SwitchAndConfigTxPort(band);
        SwitchAndConfigRxPort(band);
    } catch (...) {
        Fail(kPresettingFailed, "VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r", "TesterPreSetting");
    }
}

void CTdscdmaListModeNsftClass::ConstructDutTestPlan() {
    Log(GetLogHandle(), "CTdscdmaListModeNsftClass::ConstructDutTestPlan()");
    m_dutPlans.clear();
    m_dutConfirms.clear();
    for (const std::vector<uint32_t>& cases : TdscdmaListPlanCases(m_config)) {
        m_dutPlans.push_back(TdscdmaListDutRequest(m_config, cases));
    }
    // A case whose plan the phone never confirms has no BER of its own.
    for (double& ber : m_casePhoneBerPct) {
        ber = kTdscdmaUnmeasuredBerPct;
    }
}

void CTdscdmaListModeNsftClass::ConstructTesterTestPlan() {
    Log(GetLogHandle(), "CTdscdmaListModeNsftClass::ConstructTesterTestPlan()");
    m_testerPlans.clear();
    m_testerResults.clear();
    for (const std::vector<uint32_t>& cases : TdscdmaListPlanCases(m_config)) {
        m_testerPlans.push_back(TdscdmaListTesterInstruction(m_config, cases));
        TdscdmaListTesterResult result{};
        result.frequencyCount = static_cast<uint16_t>(cases.size());
        m_testerResults.push_back(result);
    }
}

void CTdscdmaListModeNsftClass::InitiateTesterTestPlan(uint32_t planIndex) {
    const uint32_t id = GetLogHandle();
    Log(id, "CTdscdmaListModeNsftClass::InitiateTesterTestPlan() %d", static_cast<int>(planIndex));
    if (planIndex >= m_testerPlans.size()) {
        return;
    }
    try {
        Calls().VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(
            static_cast<int>(id), &m_testerPlans[planIndex], kInstructionLength);
    } catch (...) {
        Fail(kConfigListFailed, "VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r",
             "InitiateTesterTestPlan");
    }
}

void CTdscdmaListModeNsftClass::InitiateDutTestPlan(uint32_t planIndex) {
    const uint32_t id = GetLogHandle();
    Log(id, "CTdscdmaListModeNsftClass::InitiateDutTestPlan() index:%d",
        static_cast<int>(planIndex));
    if (planIndex >= m_dutPlans.size()) {
        return;
    }
    TdscdmaListConfirm confirm{};
    // Handed back: a refused plan is 4006 without a command detail.
    const QUOR_RESULT result = ReturnedCalls().ZEB_LIST_MODE_start_r(
        static_cast<int>(id), kPlanTimeoutMs, &m_dutPlans[planIndex], &confirm);
    if (result != 0) {
        LogError(id, "%s::InitiateDutTestPlan() ZEB_LIST_MODE_start_r (%d)", kClass,
                 static_cast<int>(result));
        m_errorStatus.SetError(kListModeFailed, "");
        throw m_errorStatus;
    }
    m_dutConfirms.push_back(confirm);
}

void CTdscdmaListModeNsftClass::FetchTestResult(uint32_t planIndex) {
    const uint32_t id = GetLogHandle();
    Log(id, "CTdscdmaListModeNsftClass::FetchTestResult() index:%d", static_cast<int>(planIndex));
    if (planIndex >= m_testerResults.size()) {
        return;
    }
    try {
        Calls().VANTIX_TDSCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(
            static_cast<int>(id), &m_testerResults[planIndex], sizeof(TdscdmaListTesterResult));
    } catch (...) {
        Fail(kFetchFailed, "VANTIX_TDSCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r",
             "FetchTestResult");
    }
}

void CTdscdmaListModeNsftClass::TranslateDutListModeResult() {
    const uint32_t id = GetLogHandle();
    Log(id, "CTdscdmaListModeNsftClass::TranslateDutListModeResult()");
    for (const Slot& slot : Slots()) {
        if (slot.plan >= m_dutConfirms.size()) {
            continue;
        }
        const TdscdmaListConfirm& confirm = m_dutConfirms[slot.plan];
        const uint32_t k = slot.caseIndex;
        const double levels[kTdscdmaListRscpLevels] = {
            m_config.rscpTest1Level[k], m_config.rscpTest2Level[k], m_config.rscpTest3Level[k]};
        for (uint32_t j = 0; j < kTdscdmaListRscpLevels; ++j) {
            const double rscp = confirm.rscpDbm[slot.frequency][j];
            m_caseRscpDiff[k][j] = rscp - levels[j];
            Log(id,
                "RSCP TEST%d, ZEB_NSFT_GetRszcp_r, rscp = %.2f , Cell Power=%.2f, RSCP Diff = %.2f",
                static_cast<int>(k + 1), rscp, levels[j], m_caseRscpDiff[k][j]);
        }
        m_casePhoneBerPct[k] = TdscdmaListPhoneBerPct(confirm, slot.frequency);
        m_caseResult[k].phoneBerPct = m_casePhoneBerPct[k];
    }
}

void CTdscdmaListModeNsftClass::TranslateTesterListModeResult() {
    Log(GetLogHandle(), "CTdscdmaListModeNsftClass::TranslateTesterListModeResult()");
    for (const Slot& slot : Slots()) {
        const uint32_t k = slot.caseIndex;
        if (slot.plan < m_testerResults.size()) {
            m_caseResult[k] = m_testerResults[slot.plan].frequency[slot.frequency];
        }
        // The instrument's block has no BER of the phone's at that place: the phone's own
        // count goes back over it, in the percent its limit is given in.
        m_caseResult[k].phoneBerPct = m_casePhoneBerPct[k];
    }
}

bool CTdscdmaListModeNsftClass::CheckTestResult(uint32_t planIndex) {
    const uint32_t id = GetLogHandle();
    Log(id, "CTdscdmaListModeNsftClass::CheckTestResult() index:%d", static_cast<int>(planIndex));
    // Every case is judged once, with the first plan: the cases' verdicts do not depend on
    // the plan asked about, and a second pass would only repeat their rows.
    if (planIndex != 0) {
        return true;
    }
    const bool switches[7] = {m_checks.tcp, m_checks.tobw, m_checks.tsem, m_checks.tacl,
                              m_checks.twq, m_checks.oop,  m_checks.clp};
    const bool rxSwitches[2] = {true, true};
    for (uint32_t k = 0; k < kTdscdmaNsftCaseCount; ++k) {
        if (!m_config.caseEnabled[k]) {
            continue;
        }
        m_owner->AddReportLine(kReportSection, "[Test Case " + std::to_string(k + 1) + "]");
        m_owner->AddReportLine(kReportSection, TdscdmaCaseLine(m_config, k));
        std::memcpy(m_measurement, &m_caseResult[k], sizeof m_measurement);
        const TdscdmaNsftMeasurement measured = ReadTdscdmaNsftMeasurement(m_measurement);
        CheckTxResult(id, k, &m_config, &measured, switches, &m_results);
        CheckRxResult(id, k, &m_config, &measured, m_caseRscpDiff[k], rxSwitches, &m_results);
    }
    bool passed = true;
    for (uint32_t k = 0; k < kTdscdmaNsftCaseCount; ++k) {
        if (!m_config.caseEnabled[k]) {
            continue;
        }
        Log(id, "CTdscdmaListModeNsftClass::CheckTestResult() test_case_idx:%d",
            static_cast<int>(k));
        if (ItemFlag(START_FLAG_TDSCDMA_NSFT_TPC) && !m_results.txPass[k]) {
            Log(id,
                "CTdscdmaListModeNsftClass::CheckTestResult() test_case_idx:%d TPC check failed",
                static_cast<int>(k));
            passed = false;
        }
        if (ItemFlag(START_FLAG_TDSCDMA_NSFT_BER) && !m_results.rxPass[k]) {
            Log(id,
                "CTdscdmaListModeNsftClass::CheckTestResult() test_case_idx:%d BER check failed",
                static_cast<int>(k));
            passed = false;
        }
    }
    return passed;
}

}  // namespace QUORCalibrationLibrary
