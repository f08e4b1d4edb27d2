/*
 * Turns one test step into sub-actions and keeps the running totals that decide when a list-mode
 * command is full. InitCommandLimitInfo comes first: it fills m_limits and the tone flags that the
 * later methods read. AddSubActionSync and AddRxRssiSubAction choose the sub-actions and their
 * order, handing each to AddSubAction. UpdateCurrentLimitInfo prices a sub-action through
 * NrFr1SubActionCostOf and adds the result to m_current, which in turn feeds the sequencer restart
 * decision. Methods returning int use 0 for success, while those returning bool use true.
 */
#include "nsft/nr_fr1/nr_fr1_action_generator.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "foundation/bands/band_tables.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr_fr1/nr_fr1_list_mode_printers.h"
#include "target/nsft_feature_manager.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kFailLevel = 5;
constexpr int32_t kToolFlowError = 3000;

// Drops the fraction, so 2.9 becomes 2. Zero, negative, NaN and anything from 4.0e9 up become 0,
// which keeps the cast inside the uint32_t range.
uint32_t WholeMs(double ms) {
    return ms > 0 && ms < 4.0e9 ? static_cast<uint32_t>(ms) : 0;
}

}  // namespace

// Works only from its arguments and changes no state, so the caller must supply the previous step
// and the same-band verdict. Each case fills time, request bytes and confirm bytes through set,
// then raises the flag that tells the caller which step counters to advance.
NrFr1SubActionCost NrFr1SubActionCostOf(uint32_t subAction, const CommonTestInfo& info,
                                        const TestStep& step, const LteNrLatestStep& latest,
                                        bool fourTone, bool toneReports, bool sameSensBand) {
    const ListModeTimingInfo& t = info.timingInfo;
    const TxTestStepCfg* power = NrFr1PowerStepOf(step);
    // A step without a power entry gets zero start and update times instead of a null dereference.
    const double powerStart = power != nullptr ? power->txStartTime : 0.0;
    const double powerUpdate = power != nullptr ? power->txUpdateTime : 0.0;
    // Route switching costs time only when the route differs from the latest step's, and only the
    // Tx update row below charges it.
    const double route = step.fr1Param.route != latest.route ? t.routeSwitchTime : 0.0;
    NrFr1SubActionCost cost;
    cost.known = true;
    auto set = [&](double ms, uint32_t request, uint32_t confirm) {
        cost.timeMs = ms, cost.requestBytes = request, cost.confirmBytes = confirm;
    };
    switch (subAction) {
        // The dummy transmission takes its start time from the common timing table, whereas the
        // real Tx rows use the step's own power entry.
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
            set(t.txStartTime, 104, 24), cost.tx = true;
            break;
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
            set(powerStart, 104, 24), cost.tx = true;
            break;
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
            set(powerUpdate + route, 28, 8), cost.tx = true;
            break;
        case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH:
            set(t.txFetchTime, 12, 28);
            break;
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            set(info.enableRxPseudoTRx != 0 ? t.rxRssiWithPseudoTRxTime : t.rxRssiStartTime, 88,
                184);
            cost.rssi = true;
            break;
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
            // Only the four-tone form gets the shorter time on a repeated band, and its confirm
            // grows from 68 to 104 bytes when tone results are reported. The single-tone form
            // ignores both flags.
            if (fourTone) {
                set(sameSensBand ? t.rxSensWithoutFoeTime : t.rxSensTime, 72,
                    toneReports ? 104 : 68);
            } else {
                set(t.rxSensTime, 52, 28);
            }
            cost.sens = true;
            break;
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            set(t.freqSwitchTime, 12, 8);
            break;
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM:
            set(t.waveformSwitchTime, 12, 8);
            break;
        case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
            set(t.stopTime, 8, 8);
            break;
        // The trigger itself is charged no time; the wait is priced on the open-window dummy that
        // AddSubActionSync places right after it.
        case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
            set(0, 44, 20);
            break;
        case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
            set(t.triggerByRxOpenRxWindowTime, 12, 8);
            break;
        case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
            set(t.triggerByRxRestartSequencerTime, 12, 8);
            break;
        // Time and bytes stay zero here, so the caller must test known before using the cost.
        default:
            cost.known = false;
            break;
    }
    return cost;
}

// Rebuilds the limits from defaults, so nothing carries over from an earlier run. The arrangement
// flags, list limits, phone limits and step times are then laid on top.
void NrFr1ActionGenerator::InitCommandLimitInfo(CommonTestInfo& info, TestSettings& settings) {
    const NrFr1Arrangement arrangement = NrFr1ArrangementOf(info, m_nr->instSettings);
    const bool bift = info.enableBift != 0;
    m_limits = LteNrCommandLimits();
    m_limits.rxBroadcast = arrangement.isBroadcast ? 1 : 0;
    m_limits.portCheck = arrangement.isNeedSamePort ? 1 : 0;
    m_limits.waveformCheck = arrangement.isNeedSameWaveform ? 1 : 0;
    NsftFeatureRx4ToneSens* tones =
        settings.featureManager ? settings.featureManager->Rx4ToneSens() : nullptr;
    // Four-tone pricing needs the feature present and enabled with a tone count other than 1, and
    // is never used in BIFT.
    m_multiToneSens = !bift && tones != nullptr && tones->IsEnabled() && tones->GetToneCount() != 1;
    m_toneReports = tones != nullptr && tones->IsToneResultReportSupported();
    if (bift && info.enableBiftTestWithInstrument == 0) {
        SetNoInstrumentListLimits(&m_limits);
    } else {
        SetInstrumentListLimits(m_nr->instSettings, &m_limits);
    }
    m_limits.maxDutSyncTxSteps = m_nr->maxDutTxStepCountInOneSync;
    m_limits.maxDutSyncRxSteps = m_nr->maxDutRxStepCountInOneSync;
    m_limits.maxDutSyncTimeMs = m_nr->maxDutTotalTimeInOneSync;
    m_limits.maxDutRequestBytes = m_limits.maxDutConfirmBytes = kListModePeerBufferBytes;
    const ListModeTimingInfo& t = info.timingInfo;
    // Only the BIFT opening in AddSubActionSync adds a TX_FETCH, so its time counts only there.
    const double fetch = bift ? t.txFetchTime : 0.0;
    // The parts are summed as double and truncated once: 1.6 + 0.6 + 0 + 0.5 gives 2, where
    // truncating each part first would give 1.
    m_limits.txStepTimeMs = WholeMs(double{t.txStartTime} + t.stopTime + fetch + t.routeSwitchTime);
    m_limits.txStepOverheadMs = WholeMs(double{t.stopTime} + fetch + t.routeSwitchTime);
    m_limits.rssiStepTimeMs = WholeMs(
        double{info.enableRxPseudoTRx != 0 ? t.rxRssiWithPseudoTRxTime : t.rxRssiStartTime} +
        t.stopTime);
    // With trigger by Rx no stop time is added to a sensitivity step.
    m_limits.sensStepTimeMs =
        WholeMs(double{t.rxSensTime} + (info.enableTriggerByRx != 0 ? 0.0 : t.stopTime));
    m_limits.sensSameBandStepTimeMs = WholeMs(t.rxSensWithoutFoeTime);
    // Zero means no four-tone sensitivity has run yet, so the first one on a real band is charged
    // the full time.
    m_lastSensBand = 0;
}

// Uses the middle of the band in each direction, cut to a whole number before scaling by 1000:
// limits of 2500 and 2575 give 2537, then 2537000. Both outputs are written even when the result
// is false, which means at least one of them is zero.
bool NrFr1ActionGenerator::GetStepFrequency(uint16_t band, uint32_t* ul, uint32_t* dl) {
    CNrUtilityClass table;
    const S_NR_BAND_FREQUENCY_INFO_T up = table.GetBandFrequencyInfo(band, false);
    const S_NR_BAND_FREQUENCY_INFO_T down = table.GetBandFrequencyInfo(band, true);
    *ul = static_cast<uint32_t>((up.low + up.high) / 2.0) * 1000u;
    *dl = static_cast<uint32_t>((down.low + down.high) / 2.0) * 1000u;
    return *ul != 0 && *dl != 0;
}

int NrFr1ActionGenerator::AddSubActionSync(CommonTestInfo& info, TestSettings& settings,
                                           const TestStep& step, ListModeCommand& command) {
    // Adds in list order and stops at the first failure, returning its code. Sub-actions added
    // before the failure are not taken back here.
    auto addAll = [&](std::initializer_list<uint32_t> subActions) {
        for (const uint32_t subAction : subActions) {
            if (const int result = AddSubAction(info, settings, step, command, subAction)) {
                return result;
            }
        }
        return 0;
    };
    const bool mixRx = step.testType == TEST_TYPE_MIX_RX;
    const bool sensRx = step.testType == TEST_TYPE_SENS_RX;
    // Any type other than MIX_RX maps to SEN_RX here, so the value may be used only after checking
    // mixRx or sensRx.
    const uint32_t rxAction =
        mixRx ? DUT_LIST_MODE_ACTION_TYPE_RSSI_RX : DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
    // Trigger by Rx is tested before BIFT and therefore wins if both are enabled.
    if (info.enableTriggerByRx != 0) {
        if (const int result = addAll({DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX,
                                       DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY})) {
            return result;
        }
        return mixRx || sensRx ? addAll({rxAction}) : 0;
    }
    if (info.enableBift != 0) {
        if (step.testType == TEST_TYPE_PUSCH_TX) {
            return addAll(
                {DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, DUT_LIST_MODE_ACTION_TYPE_TX_FETCH});
        }
        CQuorErrorStatus& status = *settings.nsftErrorStatus;
        status.SetError(kToolFlowError, ErrorDetailInvalidEnum("E_TEST_TYPE").c_str());
        m_logger->Log(kFailLevel, "[AddSubActionSync] %s", status.GetStatusText());
        return 1;
    }
    if (step.testType == TEST_TYPE_PUSCH_TX) {
        return addAll({DUT_LIST_MODE_ACTION_TYPE_SYNC_TX});
    }
    // When Tx is the trigger, an Rx step has no transmission of its own to synchronise on, so a
    // dummy one is sent and stopped before reception starts.
    if (mixRx || sensRx) {
        return addAll({DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
                       rxAction});
    }
    return 0;
}

// In trigger-by-Tx mode a stop is needed only when the previous step was not RSSI; consecutive
// RSSI steps follow each other directly. In trigger-by-Rx mode a band change or a due sequencer
// restart goes in first.
int NrFr1ActionGenerator::AddRxRssiSubAction(const LteNrLatestStep& latest, CommonTestInfo& info,
                                             TestSettings& settings, const TestStep& step,
                                             ListModeCommand& command) {
    auto add = [&](uint32_t subAction) {
        return AddSubAction(info, settings, step, command, subAction);
    };
    const bool latestRssi = latest.testType == TEST_TYPE_MIX_RX;
    int result = 0;
    if (info.enableTriggerByRx == 0) {
        if (!latestRssi) {
            result = add(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
        }
        return result != 0 ? result : add(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX);
    }
    const uint16_t band = step.testcase != nullptr ? step.testcase->bandNo : 0;
    // A band change takes precedence over the restart check because CHANGE_FREQ also moves the
    // restart mark in UpdateCurrentLimitInfo, so adding both would be redundant.
    if (latest.band != band) {
        result = add(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ);
    } else if (m_rules.IsNeedSequencerRestart(true, m_limits, m_current)) {
        if (latestRssi) {
            result = add(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
        }
        if (result == 0) {
            result = add(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY);
        }
    }
    return result != 0 ? result : add(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX);
}

// Judges the counts passed in, not m_current, and assumes the largest size a step of its type can
// add.
bool NrFr1ActionGenerator::IsMeetDutCmdSizeLimit(const LteNrCurrentCounts& current,
                                                 const TestStep& step) {
    return m_rules.IsMeetDutCmdSizeLimit(m_limits, current, step, kNrFr1WorstCaseStepSizes);
}

// Both rejections come before any counter moves, so a false return leaves the totals in m_current
// as they were.
bool NrFr1ActionGenerator::UpdateCurrentLimitInfo(const LteNrLatestStep& latest,
                                                  CommonTestInfo& info, TestSettings& settings,
                                                  const TestStep& step, uint32_t subAction) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    // BIFT measures the phone's own Tx without a downlink: an Rx step that joins a BIFT
    // synchronisation would report on nothing, so it fails as one that would open it does.
    if (info.enableBift != 0 && (subAction == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
                                 subAction == DUT_LIST_MODE_ACTION_TYPE_SEN_RX)) {
        status.SetError(kToolFlowError, ErrorDetailInvalidEnum("E_TEST_TYPE").c_str());
        m_logger->Log(kFailLevel, "[UpdateCurrentLimitInfo] %s", status.GetStatusText());
        return false;
    }
    if (m_current.currentSequencerStep == 0) {
        m_lastSensBand = 0;  // a new command starts its totals afresh
    }
    const uint16_t band = step.testcase != nullptr ? step.testcase->bandNo : 0;
    // Must run before m_lastSensBand is updated below. For two four-tone steps in a row on band
    // 78, the first sees 0 and costs rxSensTime, the second sees 78 and costs
    // rxSensWithoutFoeTime.
    const NrFr1SubActionCost cost = NrFr1SubActionCostOf(
        subAction, info, step, latest, m_multiToneSens, m_toneReports, band == m_lastSensBand);
    if (!cost.known) {
        status.SetError(kToolFlowError, ErrorDetailInvalidEnum("E_DUT_LIST_MODE_ACTION").c_str());
        m_logger->Log(kFailLevel, "[UpdateCurrentLimitInfo] %s", status.GetStatusText());
        return false;
    }
    // The mark is taken before the step count rises, so it holds the index of this very
    // sub-action: with 5 already counted it becomes 5, and the count then goes to 6.
    if (subAction == DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ ||
        subAction == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY) {
        m_current.restartSequencerStep = m_current.currentSequencerStep;
    }
    // After a restart the next four-tone step pays the full time again, even on the same band.
    if (subAction == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY) {
        m_lastSensBand = 0;
    }
    if (subAction == DUT_LIST_MODE_ACTION_TYPE_SEN_RX && m_multiToneSens) {
        m_lastSensBand = band;
    }
    // Truncation happens per sub-action, so two of 2.9 ms add 4 to the totals, not 5.
    const uint32_t ms = WholeMs(cost.timeMs);
    ++m_current.currentSequencerStep;
    m_current.commandTimeMs += ms;
    m_current.syncTimeMs += ms;
    m_current.requestBytes += cost.requestBytes;
    m_current.confirmBytes += cost.confirmBytes;
    if (cost.tx) {
        ++m_current.commandTxSteps;
        ++m_current.syncTxSteps;
    }
    // A fetch uses a Tx slot of the synchronisation but not of the command: NO_SYNC_TX followed by
    // TX_FETCH adds 1 to commandTxSteps and 2 to syncTxSteps.
    if (subAction == DUT_LIST_MODE_ACTION_TYPE_TX_FETCH) {
        ++m_current.syncTxSteps;
    }
    // The command counts RSSI in slot 0 and sensitivity in slot 1, while the synchronisation keeps
    // one shared Rx count.
    if (cost.rssi || cost.sens) {
        ++m_current.commandRxSteps[cost.rssi ? 0 : 1];
        ++m_current.syncRxSteps;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
