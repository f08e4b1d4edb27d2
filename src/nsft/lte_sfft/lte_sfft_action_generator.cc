#include "nsft/lte_sfft/lte_sfft_action_generator.h"

#include <algorithm>

#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kError = 5;

uint32_t WholeMs(double ms) {
    return ms > 0 ? static_cast<uint32_t>(std::min(ms, 4.0e9)) : 0u;
}

const TxTestStepCfg* PowerStepOf(const TestStep& step) {
    const auto* tx = static_cast<const TxTestcase*>(step.testcase);
    if (step.testType != TEST_TYPE_PUSCH_TX || tx == nullptr ||
        step.powerStepIndex >= tx->txTestStepCfg.size()) {
        return nullptr;
    }
    return &tx->txTestStepCfg[step.powerStepIndex];
}

}  // namespace

LteNsftSfftActionGenerator::LteNsftSfftActionGenerator(TestFrameworkLogger* logger,
                                                       const LteSfftRunInfo* run)
    : LteNrFr1ActionGenerator(logger), m_run(run) {
    m_bands.InitBandTables();
}

void LteNsftSfftActionGenerator::InitCommandLimitInfo(CommonTestInfo& info,
                                                      TestSettings& settings) {
    m_limits = LteSfftCommandLimitsOf(info, *m_run);
    NsftFeatureRx4ToneSens* fourTone =
        settings.featureManager ? settings.featureManager->Rx4ToneSens() : nullptr;
    m_fourToneSens = fourTone != nullptr && fourTone->IsEnabled();
    m_perToneReport = m_fourToneSens && fourTone->IsToneResultReportSupported();
    m_worstCase = LteSfftWorstCaseStepSizes(LteSfftModeOf(info), m_fourToneSens, m_perToneReport);
    m_lastSensBand = 0;
}

bool LteNsftSfftActionGenerator::GetStepFrequency(uint16_t band, uint32_t* ul, uint32_t* dl) {
    *ul = LteCentreIn100Khz(m_bands.GetUlCenterFreq(band));
    *dl = LteCentreIn100Khz(m_bands.GetDlCenterFreq(band));
    return *ul != 0;
}

int LteNsftSfftActionGenerator::AddSubActions(CommonTestInfo& info, TestSettings& settings,
                                              const TestStep& step, ListModeCommand& command,
                                              const std::vector<uint32_t>& subActions) {
    for (const uint32_t subAction : subActions) {
        if (const int result = AddSubAction(info, settings, step, command, subAction)) {
            return result;
        }
    }
    return 0;
}

int LteNsftSfftActionGenerator::AddSubActionSync(CommonTestInfo& info, TestSettings& settings,
                                                 const TestStep& step, ListModeCommand& command) {
    std::vector<uint32_t> subActions;
    if (!LteSfftSyncSubActions(LteSfftModeOf(info), step.testType, &subActions)) {
        CQuorErrorStatus& status = *settings.nsftErrorStatus;
        status.SetError(3000, ErrorDetailInvalidEnum("E_TEST_TYPE").c_str());
        m_logger->Log(kError, "[AddSubActionSync] %s", status.GetStatusText());
        return 1;
    }
    return AddSubActions(info, settings, step, command, subActions);
}

int LteNsftSfftActionGenerator::AddRxRssiSubAction(const LteNrLatestStep& latest,
                                                   CommonTestInfo& info, TestSettings& settings,
                                                   const TestStep& step, ListModeCommand& command) {
    const TestcaseHead* testcase = step.testcase;
    const bool sameSetup = latest.testType == TEST_TYPE_MIX_RX && testcase != nullptr &&
                           latest.band == testcase->bandNo &&
                           latest.dlFrequency == static_cast<uint32_t>(step.fr1Param.dlFrequency) &&
                           latest.bandwidth == step.bandwidth && latest.scs == testcase->scs &&
                           latest.duplexMode == testcase->duplexMode;
    const bool byRx = info.enableTriggerByRx != 0;
    const bool restartDue = m_rules.IsNeedSequencerRestart(byRx, m_limits, m_current);
    return AddSubActions(info, settings, step, command,
                         LteSfftRssiSubActions(byRx, latest.testType, sameSetup, restartDue));
}

bool LteNsftSfftActionGenerator::IsMeetDutCmdSizeLimit(const LteNrCurrentCounts& current,
                                                       const TestStep& step) {
    return m_rules.IsMeetDutCmdSizeLimit(m_limits, current, step, m_worstCase);
}

bool LteNsftSfftActionGenerator::UpdateCurrentLimitInfo(const LteNrLatestStep& latest,
                                                        CommonTestInfo& info,
                                                        TestSettings& settings,
                                                        const TestStep& step, uint32_t subAction) {
    const LteSubActionCost* cost = LteSubActionCostOf(subAction, m_fourToneSens, m_perToneReport);
    if (cost == nullptr) {
        CQuorErrorStatus& status = *settings.nsftErrorStatus;
        status.SetError(3000, ErrorDetailInvalidEnum("E_DUT_LIST_MODE_ACTION").c_str());
        m_logger->Log(kError, "[UpdateCurrentLimitInfo] %s", status.GetStatusText());
        return false;
    }
    if (m_current.currentSequencerStep == 0) {
        m_lastSensBand = 0;  // a new command
    }
    const ListModeTimingInfo& t = info.timingInfo;
    const TxTestStepCfg* power = PowerStepOf(step);
    const double routeSwitch = step.fr1Param.route != latest.route ? t.routeSwitchTime : 0.0;
    const uint16_t band = step.testcase != nullptr ? step.testcase->bandNo : 0;
    double ms = 0;
    switch (cost->time) {
        case LteSubActionTime::kNone:
            break;
        case LteSubActionTime::kSyncTxStart:
            ms = t.txStartTime;
            break;
        case LteSubActionTime::kStepTxStart:
            ms = power ? power->txStartTime : 0.0f;
            break;
        case LteSubActionTime::kStepTxUpdate:
            ms = (power ? double{power->txUpdateTime} : 0.0) + routeSwitch;
            break;
        case LteSubActionTime::kTxFetch:
            ms = t.txFetchTime;
            break;
        case LteSubActionTime::kRssiStart:
            ms = t.rxRssiStartTime;
            break;
        case LteSubActionTime::kRssiUpdate:
            ms = double{t.rxRssiUpdateTime} + routeSwitch;
            break;
        case LteSubActionTime::kResetCounter:
            ms = t.rxRssiResetCounterTime;
            break;
        case LteSubActionTime::kGetReport:
            ms = t.rxRssiGetReportTime;
            break;
        case LteSubActionTime::kSens:
            ms = m_fourToneSens && band == m_lastSensBand ? t.rxSensWithoutFoeTime : t.rxSensTime;
            if (m_fourToneSens) {
                m_lastSensBand = band;
            }
            break;
        case LteSubActionTime::kFreqSwitch:
            ms = t.freqSwitchTime;
            break;
        case LteSubActionTime::kWaveformSwitch:
            ms = t.waveformSwitchTime;
            break;
        case LteSubActionTime::kStop:
            ms = t.stopTime;
            break;
        case LteSubActionTime::kOpenRxWindow:
            ms = t.triggerByRxOpenRxWindowTime;
            break;
        case LteSubActionTime::kRestartSequencer:
            ms = t.triggerByRxRestartSequencerTime;
            break;
    }
    if (subAction == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY) {
        m_current.restartSequencerStep = m_current.currentSequencerStep;
        m_lastSensBand = 0;
    }
    ++m_current.currentSequencerStep;
    if (subAction == DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
        m_current.restartSequencerStep = m_current.currentSequencerStep;
    }
    const uint32_t whole = WholeMs(ms);
    m_current.commandTimeMs += whole;
    m_current.syncTimeMs += whole;
    m_current.requestBytes += cost->requestBytes;
    m_current.confirmBytes += cost->confirmBytes;
    switch (cost->count) {
        case LteSubActionCount::kTx:
            ++m_current.commandTxSteps, ++m_current.syncTxSteps;
            break;
        case LteSubActionCount::kTxInSyncOnly:
            ++m_current.syncTxSteps;
            break;
        case LteSubActionCount::kRssi:
            ++m_current.commandRxSteps[0], ++m_current.syncRxSteps;
            break;
        case LteSubActionCount::kSens:
            ++m_current.commandRxSteps[1], ++m_current.syncRxSteps;
            break;
        case LteSubActionCount::kNone:
            break;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
