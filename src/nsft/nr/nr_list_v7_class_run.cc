// CNrNsftV7ListModeClass: the plan's run on the phone and the instrument (the stage calls of
// nr_list_v7_execution.h, each through the checked calls or the port handle), the
// traditional fallback and the retry.

#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr/nr_list_v7_class.h"
#include "nsft/nr/nr_list_v7_fallback.h"
#include "nsft/nr/nr_list_v7_ports.h"
#include "nsft/nr/nr_list_v7_results.h"
#include "platform/checked_calls.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

// What the port handle takes as the number of Rx steps of a cable-loss offset lookup.
constexpr int8_t kLossOffsetSelector = 14;
constexpr uint8_t kLogOnly = 0;
constexpr uint8_t kLogAndReport = 3;

}  // namespace

// ---- the plan's run ----

void CNrNsftV7ListModeClass::ExecutePlan(NrListPlan& plan) {
    // A rule's refusal inside the run becomes this item's failure; an instrument failure
    // arrives already as this item's status and is passed on with it.
    try {
        RunNrListPlan(plan, *this, m_stageTimes);
    } catch (const CQuorErrorStatus& refused) {
        Fail("ExecutePlan", refused.GetCode(), refused.GetDetail());
    }
}

std::vector<NrListCommandStep> CNrNsftV7ListModeClass::StageSteps(const NrListPlanStage& stage) {
    std::vector<NrListCommandStep> steps;
    steps.reserve(stage.steps.size());
    for (const NrListPlanStep& step : stage.steps) {
        if (step.testUnitIndex >= m_testUnits.size()) {
            throw CQuorErrorStatus(3000, "Plan arrangement error");
        }
        const NrListModeTestUnit& unit = m_testUnits[step.testUnitIndex];
        steps.push_back({&step, &unit, BuildNrListStepDetail(unit, m_testCases, m_routeFacts)});
    }
    return steps;
}

NrListCommandSettings CNrNsftV7ListModeClass::CommandSettings() {
    NrListCommandSettings settings;
    settings.timing = m_timing;
    settings.phyCellId = m_commonConfig.phyCellId;
    settings.mprMode = m_commonConfig.bMprMode;
    settings.closeLoopDisable = m_commonConfig.closeLoopDisable;
    settings.dlSyncPowerDbm = m_commonConfig.dDlSyncPowerdBm;
    settings.switchPort = m_permissions.switchPort;
    settings.ratCapabilityFlag = m_rfCap.GetRatCapabilityFlag();
    settings.txPower = [this](uint16_t route, uint8_t bandwidthMhz, float powerDbm) {
        return m_adjustedTxPowerAgent->TranslateTxPower(route, bandwidthMhz, powerDbm);
    };
    settings.rxPower = [this](const NrNsftRxStepCfg& rx, const NsftNrRxTestStepInfo& step) {
        return NrNsftRxTestStrategy::GetRxTestPower(m_errorStatus, m_handleId, rx, step);
    };
    settings.rbCount = [this](uint8_t bandwidthMhz, uint8_t scs) {
        return scs == 0 ? CNrUtilityClass::Get15KhzRbBandwidth(m_handleId, bandwidthMhz)
                        : CNrUtilityClass::Get30KhzRbBandwidth(m_handleId, bandwidthMhz);
    };
    return settings;
}

void CNrNsftV7ListModeClass::Line(bool error, const std::string& text) {
    // The run's own method lines carry the qualified name like every other line of the item.
    const bool method = text.rfind("CNrNsftV7ListModeClass::", 0) == 0;
    const std::string shown = method ? "QUORCalibrationLibrary::" + text : text;
    if (error) {
        LogError(m_handleId, "%s", shown.c_str());
    } else {
        Log(m_handleId, "%s", shown.c_str());
    }
}

uint32_t CNrNsftV7ListModeClass::NowMs() {
    uint64_t fileTime = 0;
    uint16_t fields[kTimeFieldCount] = {};
    if (!GetLocalFileTime(&fileTime) || !FileTimeToSystemTimeFields(&fileTime, fields)) {
        return 0;
    }
    return ((fields[kTimeFieldHour] * 60u + fields[kTimeFieldMinute]) * 60u +
            fields[kTimeFieldSecond]) *
               1000u +
           fields[kTimeFieldMillisecond];
}

void CNrNsftV7ListModeClass::CheckIfUserTerminate() {
    m_owner->CheckIfUserTerminate();
}

void CNrNsftV7ListModeClass::PresetInstrument() {
    const int id = static_cast<int>(m_handleId);
    Calls().VANTIX_NR_NSFT_PreSetting_r(id, m_rfCap.GetWaveformVersion());
    const NrSfftListPreSetting listPreSetting{};  // both bytes 0
    Calls().VANTIX_NR_NSFT_ListMode_PreSetting_r(id, &listPreSetting);
}

void CNrNsftV7ListModeClass::StopInstrument() {
    Calls().VANTIX_NR_NSFT_ListMode_Stop_r(static_cast<int>(m_handleId), 0);
}

void CNrNsftV7ListModeClass::FillCommands(const NrListPlanStage& stage, NrTrxNsftV7DutCommand& dut,
                                          NrNsftTrxConfig& instrument) {
    const std::vector<NrListCommandStep> steps = StageSteps(stage);
    const NrListCommandSettings settings = CommandSettings();
    NrListLogLines lines;
    // A fill's refusal is logged under the operation that refused it.
    try {
        Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::FillDutCommand");
        FillNrListDutCommand(settings, stage, steps, dut, lines);
        LogLines(lines);
        lines.clear();
        Log(m_handleId, "%s()",
            "QUORCalibrationLibrary::CNrNsftV7ListModeClass::FillInstrumentCommand");
        FillNrListInstrumentCommand(settings, stage, steps, instrument, lines);
        LogLines(lines);
        lines.clear();
    } catch (const NrListFillRefusal& refused) {
        LogLines(lines);
        Fail(refused.Operation(), refused.GetCode(), refused.GetDetail());
    }
    try {
        PrintNrListInstrumentCommand(instrument, lines);
    } catch (const NrListFillRefusal& refused) {
        LogLines(lines);
        Fail(refused.Operation(), refused.GetCode(), refused.GetDetail());
    }
    LogLines(lines);
}

void CNrNsftV7ListModeClass::SwitchPorts(const NrListPlanStage& stage) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::SetInstrumentPort");
    const std::vector<NrListCommandStep> steps = StageSteps(stage);
    Log(m_handleId, "%s()",
        Qualified(m_permissions.switchPort ? "ConfigMultiplePort" : "SwitchAndConfigPort").c_str());
    if (m_permissions.switchPort && !steps.empty()) {
        // The distinct car kits the instrument switches between inside the sequence.
        const auto print = [this](const char* method, const char* list, const CarkitList& kits) {
            Log(m_handleId, "%s()", Qualified(method).c_str());
            for (uint32_t i = 0; i < kits.enableCarkitCount && i < kCarkitListCapacity; ++i)
                Log(m_handleId, "%s->carkit[%d] = %d ", list, static_cast<int>(i),
                    static_cast<int>(static_cast<int8_t>(kits.carkit[i])));
            Log(m_handleId, "%s->enableCarkitCount = %d ", list,
                static_cast<int>(kits.enableCarkitCount));
        };
        print("CollectTxCarkitList", "txCarkitList", CollectNrListTxCarkits(steps));
        print("CollectRxCarkitList", "rxCarkitList", CollectNrListRxCarkits(steps));
    }
    const std::vector<NrListPortAction> actions =
        PlanNrListStagePorts(steps, stage.bandCount, m_permissions.switchPort, IsCarkitMode());
    CRfPortHandleClass& ports = RfPortHandle();
    for (const NrListPortAction& a : actions) {
        switch (a.call) {
            case NrListPortCall::kSwitchTx:
                ports.SwitchTxPortAndConfigCableLoss(a.band, a.carkit, a.configFlag, 0);
                break;
            case NrListPortCall::kSwitchRx:
                ports.SwitchRxPortAndConfigCableLoss(a.band, a.carkit, a.configFlag, 0, false);
                break;
            case NrListPortCall::kSwitchRxBroadcast:
                ports.SwitchRxPortBroadcast(a.band, a.carkit, a.diversityCarkit);
                break;
            case NrListPortCall::kRxBroadcastLossForCarkits:
                ports.ConfigRxBroadcastCableLossForCarkits(a.band, a.carkit, a.diversityCarkit);
                break;
            case NrListPortCall::kMultiCarkitAvgLoss:
                ports.ConfigMultiCarkitAvgCableLoss(a.band, a.txList, a.rxList, 0);
                break;
            case NrListPortCall::kConfigMultiplePort:
                Calls().VANTIX_NR_NSFT_ConfigMultiplePort_r(static_cast<int>(m_handleId), a.band,
                                                            a.txList);
                break;
            case NrListPortCall::kRxBroadcastLoss:
                ports.ConfigRxBroadcastCableLoss(a.band, a.rxList);
                break;
        }
    }
}

void CNrNsftV7ListModeClass::Initiate(const NrNsftTrxConfig& instrument) {
    Calls().VANTIX_NR_NSFT_ListMode_Initiate_r(static_cast<int>(m_handleId), &instrument);
}

QUOR_RESULT CNrNsftV7ListModeClass::StartDut(const NrTrxNsftV7DutCommand& dut, uint32_t timeoutMs,
                                             NrTrxNsftV7DutResult& result) {
    // The stage judges the answer: a failed sequence still waits for the instrument's fetch.
    return ReturnedCalls().QUOR_NRf_Start_TrxNsftV7_r(static_cast<int>(m_handleId), &dut, timeoutMs,
                                                      &result);
}

std::string CNrNsftV7ListModeClass::DutErrorText(QUOR_RESULT result) {
    const char* text = ReturnedCalls().QUOR_GetErrorString(result);
    return text != nullptr ? text : "";
}

void CNrNsftV7ListModeClass::Fetch(const NrNsftTrxConfig& instrument,
                                   NrListModeInstResult& result) {
    Calls().VANTIX_NR_NSFT_ListMode_FetchResult_r(static_cast<int>(m_handleId), &instrument,
                                                  &result);
}

bool CNrNsftV7ListModeClass::IsCarkitMode() {
    return Calls().VANTIX_Common_IsCarkitMode_r(static_cast<int>(m_handleId)) > 0;
}

void CNrNsftV7ListModeClass::AddTxOffsets(const NrListPlanStage& stage,
                                          NrListModeInstResult& result) {
    NrListLogLines lines;
    AddNrListTxCableLossOffsets(
        StageSteps(stage), result,
        [this](uint16_t band, uint32_t frequency, int8_t carkit) {
            return RfPortHandle().GetTxCableLossOffsetByCarkitIdx(band, frequency, carkit,
                                                                  kLossOffsetSelector);
        },
        lines);
    LogLines(lines);
}

void CNrNsftV7ListModeClass::SaveInstResult(const NrListPlanStage& stage, uint32_t stageIndex,
                                            const NrListModeInstResult& result) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::SaveInstResult");
    SaveNrListInstResult(StageSteps(stage), stageIndex, result);
}

void CNrNsftV7ListModeClass::SaveDutResult(const NrListPlanStage& stage, uint32_t stageIndex,
                                           const NrTrxNsftV7DutResult& result) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::SaveDutResult");
    SaveNrListDutResult(StageSteps(stage), stageIndex, result,
                        [this](uint16_t route, uint8_t portType) {
                            return m_carkitMappingAgent.GetCarkit(route, portType);
                        });
}

void CNrNsftV7ListModeClass::AddRxOffsets(const NrListPlanStage& stage) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrNsftV7ListModeClass::AddRxPowerCableLossOffset");
    NrListLogLines lines;
    AddNrListRxCableLossOffsets(
        StageSteps(stage),
        [this](uint16_t band, uint32_t frequency, int8_t carkit) {
            return RfPortHandle().GetRxCableLossOffsetByCarkitIdx(band, frequency, carkit,
                                                                  kLossOffsetSelector);
        },
        lines);
    LogLines(lines);
}

// ---- traditional fallback ----

void CNrNsftV7ListModeClass::StartTradNsftTest() {
    static constexpr char kName[] = "StartTradNsftTest";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    NrNsftTestCaseList list;
    NrListLogLines lines;
    try {
        Log(m_handleId, "%s()",
            "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CollectTRxRouteTestCase");
        CollectTRxRouteTestCase(m_testCases, m_tradRxRouteSets, m_tradTxRouteSets, list, lines);
        // Each collector's lines follow its own headline.
        LogLines(lines);
        lines.clear();
        Log(m_handleId, "%s()",
            "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CollectRxOnlyBandTestCase");
        CollectRxOnlyBandTestCase(
            m_testCases, [this](uint16_t band) { return m_rfCap.IsRxOnlyBand(band); }, list, lines);
    } catch (const CQuorErrorStatus& refused) {
        LogLines(lines);
        Fail("CollectTRxRouteTestCase", refused.GetCode(), refused.GetDetail());
    }
    LogLines(lines);
    if (list.empty()) {
        Log(m_handleId, "%s(): no tx/ rx need to run on traitional mode. Skip Traditional phase.",
            Qualified(kName).c_str());
        return;
    }
    RunTradNsft(list);
    lines.clear();
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CopyTRxReport");
    try {
        CopyTRxReport(m_testCases, list, lines);
    } catch (const CQuorErrorStatus& refused) {
        LogLines(lines);
        Fail("CopyTRxReport", refused.GetCode(), refused.GetDetail());
    }
    LogLines(lines);
}

void CNrNsftV7ListModeClass::RunTradNsft(NrNsftTestCaseList& list) {
    if (list.empty()) {
        return;
    }
    const NrTradNsftFlowFlags current = m_tradNsft->GetRunFlags();
    NrTradNsftFlowFlags flags;
    flags.isDivideFlow = false;
    flags.isMergeRxmRxdBer = true;
    flags.isRxBroadcastFlow = current.isRxBroadcastFlow;
    flags.isUpateRx = current.isUpateRx;
    flags.isPseudoTRx = false;
    flags.isSyncFreeRx = false;
    const uint32_t start = NowMs();
    const int32_t result = m_tradNsft->StartTest(flags, list);
    const uint32_t spent = NrListElapsedMs(start, NowMs());
    Log(m_handleId, "[Time] Traditional NSFT: %d ms", static_cast<int>(spent));
    m_tradNsftTimeMs += spent;
    if (result != 0) {
        // A traditional test that answers a failure without throwing must not read as tested.
        Fail("RunTradNsft", result, "CNrTradNsftV7Class::StartTest");
    }
}

// ---- retry ----

void CNrNsftV7ListModeClass::StartRetry() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::StartRetry");
    Log(m_handleId, "Check result and retry by traditional NSFT when fail, retry count = %d",
        static_cast<int>(m_commonConfig.retryByPowerStepCount));
    if (m_commonConfig.retryByPowerStepCount < 1) {
        return;
    }
    CheckAndRetry();
}

bool CNrNsftV7ListModeClass::CheckForRetry(NrNsftTestCaseList& list, const char* rxTitle,
                                           const char* txTitle) {
    bool failed = false;
    if (RxEnabled()) {
        Log(m_handleId, "%s", rxTitle);
        failed = m_delegator.StartRxCheck(list, m_rxCriteria, m_rxBandwidths) != 0;
    }
    if (TxEnabled()) {
        Log(m_handleId, "%s", txTitle);
        failed = (m_delegator.StartTxCheck(list, m_txCriteria, m_txBandwidths) != 0) || failed;
    }
    return failed;
}

void CNrNsftV7ListModeClass::CheckAndRetry() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CheckAndRetry");
    m_delegator.SetLogType(kLogOnly);
    if (!CheckForRetry(m_testCases,
                       "=== Start RX Check For Retry ===", "=== Start TX Check For Retry ===")) {
        m_delegator.SetLogType(kLogAndReport);
        Log(m_handleId, "Good ! No failed steps, no need to retry any");
        return;
    }
    bool retried = false;
    // The count is a configured u32: the loop is bounded by it.
    for (uint32_t retryNo = 1; retryNo <= m_commonConfig.retryByPowerStepCount; ++retryNo) {
        Log(m_handleId,
            "====== Check And Retry Start : retryNo(%d) ======", static_cast<int>(retryNo));
        m_owner->CheckIfUserTerminate();
        std::vector<NrNsftFailedTestCase> failed;
        m_delegator.CollectFailSteps(m_testCases, failed);
        if (failed.empty()) {
            Log(m_handleId, "Good ! No failed steps, retry stop");
            break;
        }
        NrNsftTestCaseList retry;
        m_delegator.CreateRetryTestCaseList(failed, m_testCases, retry);
        RunTradNsft(retry);
        char rxTitle[64];
        char txTitle[64];
        std::snprintf(rxTitle, sizeof rxTitle,
                      "=== Start RX Check After Retry: retryNo(%d) ===", static_cast<int>(retryNo));
        std::snprintf(txTitle, sizeof txTitle,
                      "=== Start TX Check After Retry: retryNo(%d) ===", static_cast<int>(retryNo));
        CheckForRetry(retry, rxTitle, txTitle);
        m_delegator.ReplacePassStepResult(failed, m_testCases, retry, retryNo);
        retried = true;
    }
    if (retried) {
        std::vector<NrNsftFailedTestCase> failed;
        m_delegator.CollectFailSteps(m_testCases, failed);
        Log(m_handleId, "%s",
            failed.empty() ? "Good ! Already no failed steps after retry"
                           : "Sorry ! Failed steps stil exist after retry");
    }
    m_delegator.SetLogType(kLogAndReport);
}

}  // namespace QUORCalibrationLibrary
