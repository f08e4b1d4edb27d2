#include "nsft/lte_sfft/lte_sfft_inst_list.h"

#include <algorithm>
#include <cmath>

#include "items/base/lte/lte_utility_class.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_sfft/lte_sfft_dut_request.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kInfo = 2;
constexpr int32_t kFailLevel = 5;
constexpr float kNoSyncPower = -100.0f;
constexpr uint32_t kBiftDownlinkKhz = 2140000;

uint16_t Ms(double ms) {
    return static_cast<uint16_t>(std::clamp(std::trunc(ms), 0.0, 65535.0));
}

bool Counted(uint32_t type) {
    switch (type) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
        case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
        case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM:
            return true;
        default:
            return false;
    }
}

int8_t Carkit(uint8_t carkit) {
    return carkit == 254 ? -1 : static_cast<int8_t>(carkit);
}

struct TxFill {
    bool dummy;
    float dlSyncPower;
    uint16_t offsetWidthMs;
};

void FillTx(TestFrameworkLogger& logger, const CommonTestInfo& info, TestSettings& settings,
            const ListModeStepInfo& step, const TxFill& fill, const LteSfftInstListContext& ctx,
            SfftListTxStepInfo* out) {
    *out = SfftListTxStepInfo{};
    const TestcaseHead* testcase = step.testcase;
    uint16_t band = testcase != nullptr ? testcase->bandNo : 0;
    out->duplexMode = testcase != nullptr ? testcase->duplexMode : 0;
    out->ulFrequencyKhz = step.fr1Param.ulFrequency * 100;
    out->dlFrequencyKhz = info.enableBift
                              ? kBiftDownlinkKhz
                              : (static_cast<uint32_t>(step.fr1Param.dlFrequency) + 6) * 100;
    out->bandwidth = step.bandwidth;
    out->dlSyncPowerDbm = fill.dlSyncPower;
    out->offsetWidthMs = fill.offsetWidthMs;
    out->txCarkit = static_cast<int8_t>(step.fr1Param.txCarkit);
    out->rxmCarkit = info.enableBift ? -1 : Carkit(step.fr1Param.rxmCarkit);
    out->rxdCarkit = info.enableBift ? -1 : Carkit(step.fr1Param.rxdCarkit);
    if (fill.dummy) {
        out->txPowerDbm = 20.0f;
        out->rbLength = 25;
        band = lte_nr::GetTestPathBand(settings, static_cast<uint16_t>(step.fr1Param.route), 0);
        out->duplexMode = CLteUtilityClass(0, nullptr).GetDuplexModeFromBand(band) ? 1 : 0;
    } else if (const TxTestStepCfg* cfg = TxPowerStepOf(step)) {
        const bool checks[8] = {cfg->txPowerCheck, cfg->evmCheck,     cfg->aclrCheck,
                                cfg->semCheck,     cfg->obwCheck,     cfg->flatnessCheck,
                                cfg->gainErrCheck, cfg->phaseErrCheck};
        for (int c = 0; c < 8; ++c) {
            out->checks[c] = checks[c] ? 1 : 0;
        }
        out->txPowerDbm = LteSfftSentTxPower(logger, settings, step, *cfg);
        out->mcsMode = cfg->mcsMode;
        out->rbOffset = cfg->rbOffset;
        out->rbLength = std::min<uint16_t>(cfg->rbLength, LteMaxRbOf(step.bandwidth));
    }
    out->band = band;
    out->customizationBand =
        ctx.extraBandInfoSupported && std::find(ctx.extraBands.begin(), ctx.extraBands.end(),
                                                band) != ctx.extraBands.end()
            ? 1
            : 0;
}

void FillRx(const ListModeStepInfo& step, bool isRxSnr, float rxPower,
            const LteSfftInstListContext& ctx, SfftListRxStepInfo* out) {
    *out = SfftListRxStepInfo{};
    const TestcaseHead* testcase = step.testcase;
    out->isRxSnr = isRxSnr ? 1 : 0;
    out->band = testcase != nullptr ? testcase->bandNo : 0;
    out->duplexMode = testcase != nullptr ? testcase->duplexMode : 0;
    out->ulFrequencyKhz = step.fr1Param.ulFrequency * 100;
    out->dlFrequencyKhz =
        static_cast<uint32_t>(step.fr1Param.dlFrequency) * 100 + (isRxSnr ? 600 : 0);
    out->bandwidth = step.bandwidth;
    out->rxPowerDbm = rxPower;
    out->txCarkit = static_cast<int8_t>(step.fr1Param.txCarkit);
    out->rxmCarkit =
        (step.fr1Param.antennaMask & 1) ? static_cast<int8_t>(step.fr1Param.rxmCarkit) : -1;
    out->rxdCarkit =
        (step.fr1Param.antennaMask & 2) ? static_cast<int8_t>(step.fr1Param.rxdCarkit) : -1;
    // At most the 32 handles the record holds.
    const size_t count = std::min<size_t>(ctx.handles.size(), 32);
    out->handleCount = static_cast<uint32_t>(count);
    std::copy_n(ctx.handles.begin(), count, out->handles);
}

float RxStepPower(const ListModeStepInfo& step) {
    const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->rxTestStepCfg.size()) {
        return 0.0f;
    }
    return testcase->rxTestStepCfg[step.powerStepIndex].dlPower;
}
}  // namespace

void LteSfftInstList::Release() {
    m_built = false;
    m_command = SfftListCmd{};
    m_steps.clear();
    m_txInfos.clear();
    m_rxInfos.clear();
    m_txSources.clear();
}

uint32_t LteSfftInstList::TxResultCount() const {
    return static_cast<uint32_t>(m_txSources.size());
}

bool LteSfftInstList::Build(TestFrameworkLogger& logger, const CommonTestInfo& info,
                            TestSettings& settings, const ListModeCommand& command,
                            const LteSfftInstListContext& ctx) {
    Release();
    const std::vector<ListModeStepInfo>& dut = command.listModeStepInfoVec;
    const ListModeTimingInfo& t = info.timingInfo;
    const size_t count = static_cast<size_t>(std::count_if(
        dut.begin(), dut.end(), [](const ListModeStepInfo& s) { return Counted(s.actionType); }));
    logger.Log(kInfo, "Action Count = %d, Inst Step Count = %d, ", static_cast<int>(dut.size()),
               static_cast<int>(count));
    m_steps.assign(count, SfftListStepCmd{});
    const bool rxTrigger = info.enableTriggerByRx == 1;
    const uint16_t otfc = ctx.otfcSupported ? t.otfcTxStepTimeOffset : 0;
    const float syncPower = static_cast<float>(info.sfftTxDownlinkSyncPower);
    uint32_t lastTxRoute = 0, lastRxRoute = 0;
    size_t k = 0;
    for (size_t i = 0; i < dut.size() && k < count; ++i) {
        const ListModeStepInfo& step = dut[i];
        SfftListStepCmd& out = m_steps[k];
        const TxTestStepCfg* cfg = TxPowerStepOf(step);
        const uint32_t route = step.fr1Param.route;
        bool produced = true;
        switch (step.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX: {
                out.stepType = kInstListTxStart;
                out.stepWidthMs = Ms(cfg != nullptr ? cfg->txStartTime : 0.0f);
                SfftListTxStepInfo* tx = NewTx();
                const uint16_t offset =
                    static_cast<uint16_t>(Ms(cfg != nullptr ? cfg->txMeasOffset : 0.0f) + otfc);
                FillTx(logger, info, settings, step, {false, syncPower, offset}, ctx, tx);
                out.stepInfo = tx;
                lastTxRoute = route;
                m_txSources.push_back(i);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY: {
                out.stepType = kInstListTxStart;
                out.stepWidthMs = Ms(t.txStartTime);
                SfftListTxStepInfo* tx = NewTx();
                FillTx(logger, info, settings, step, {true, syncPower, otfc}, ctx, tx);
                out.stepInfo = tx;
                m_txSources.push_back(i);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE: {
                const uint16_t r = route != lastTxRoute ? Ms(t.routeSwitchTime) : 0;
                const float update = cfg != nullptr ? cfg->txUpdateTime : 0.0f;
                const uint16_t meas = Ms(cfg != nullptr ? cfg->txMeasOffset : 0.0f);
                out.stepType = kInstListSfftTx;
                uint16_t offset = 0;
                if (info.enableBift) {
                    out.stepWidthMs = static_cast<uint16_t>(Ms(update + t.txFetchTime) + r);
                    offset = static_cast<uint16_t>(Ms(update) + meas + r);
                } else {
                    out.stepWidthMs = static_cast<uint16_t>(Ms(update) + r);
                    offset = static_cast<uint16_t>(r + meas + otfc);
                }
                SfftListTxStepInfo* tx = NewTx();
                FillTx(logger, info, settings, step, {false, kNoSyncPower, offset}, ctx, tx);
                out.stepInfo = tx;
                lastTxRoute = route;
                m_txSources.push_back(i);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX: {
                const float start = cfg != nullptr ? cfg->txStartTime : 0.0f;
                out.stepType = kInstListTxStart;
                out.stepWidthMs = Ms(start + t.txFetchTime);
                SfftListTxStepInfo* tx = NewTx();
                FillTx(logger, info, settings, step, {false, kNoSyncPower, Ms(start)}, ctx, tx);
                out.stepInfo = tx;
                lastTxRoute = route;
                m_txSources.push_back(i);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE: {
                const bool update = step.actionType == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
                out.stepType = kInstListSfftRxRssi;
                const float middle = update ? t.rxRssiUpdateTime : t.rxRssiStartTime;
                out.stepWidthMs = Ms(t.rxRssiResetCounterTime + middle + t.rxRssiGetReportTime);
                if (update && route != lastRxRoute) {
                    out.stepWidthMs =
                        static_cast<uint16_t>(out.stepWidthMs + Ms(t.routeSwitchTime));
                }
                SfftListRxStepInfo* rx = NewRx();
                FillRx(step, false, RxStepPower(step), ctx, rx);
                out.stepInfo = rx;
                lastRxRoute = route;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX: {
                out.stepType = kInstListSfftRxSens;
                out.stepWidthMs = Ms(t.rxSensTime);
                SfftListRxStepInfo* rx = NewRx();
                FillRx(step, true, RxStepPower(step), ctx, rx);
                out.stepInfo = rx;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM: {
                if (!rxTrigger && step.actionType != DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
                    produced = false;
                    break;
                }
                if (!rxTrigger) {
                    if (i + 1 >= dut.size()) {
                        logger.Log(kFailLevel,
                                   "[GenerateInstCommand] No step after the "
                                   "frequency change - Index:(%d)",
                                   static_cast<int>(i));
                        return false;
                    }
                    const uint32_t next = dut[i + 1].actionType;
                    out.stepType = kInstListFreqChange;
                    out.stepWidthMs = Ms(t.freqSwitchTime);
                    SfftListTxStepInfo* tx = NewTx();
                    if (next == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
                        next == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY ||
                        next == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX) {
                        const bool dummy = next == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
                        const float power =
                            next == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX ? kNoSyncPower : syncPower;
                        FillTx(logger, info, settings, dut[i + 1], {dummy, power, 0}, ctx, tx);
                    }
                    out.stepInfo = tx;
                    break;
                }
                size_t found = dut.size();
                for (size_t j = i + 1; j < dut.size(); ++j) {
                    logger.Log(kInfo, "Change freq or restart sequenser, next Rx idx = %d",
                               static_cast<int>(j));
                    const uint32_t a = dut[j].actionType;
                    if (a == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
                        a == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE ||
                        a == DUT_LIST_MODE_ACTION_TYPE_SEN_RX) {
                        found = j;
                        break;
                    }
                }
                if (found == dut.size()) {
                    logger.Log(kFailLevel, "[GenerateInstCommand] No Rx step after index %d",
                               static_cast<int>(i));
                    return false;
                }
                const bool sens = dut[found].actionType == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
                out.stepType = sens ? kInstListSfftRxSens : kInstListSfftRxRssi;
                out.stepWidthMs =
                    step.actionType == DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ ? Ms(t.freqSwitchTime)
                    : step.actionType == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY
                        ? Ms(t.triggerByRxRestartSequencerTime)
                        : Ms(t.waveformSwitchTime);
                SfftListRxStepInfo* rx = NewRx();
                FillRx(step, sens, RxStepPower(step), ctx, rx);
                out.stepInfo = rx;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP: {
                if (i == 0) {
                    logger.Log(kFailLevel, "[GenerateInstCommand] A stop opens the command");
                    return false;
                }
                const uint32_t previous = dut[i - 1].actionType;
                out.stepType = (previous == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
                                previous == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY ||
                                previous == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE)
                                   ? kInstListTxStop
                                   : kInstListStop;
                out.stepWidthMs = Ms(t.stopTime);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY: {
                out.stepType = kInstListTriggerByRx;
                out.stepWidthMs = Ms(t.triggerByRxOpenRxWindowTime);
                SfftListRxStepInfo* rx = NewRx();
                FillRx(step, info.triggerByRxSignalType == 2,
                       static_cast<float>(info.downlinkSyncPower), ctx, rx);
                out.stepInfo = rx;
                break;
            }
            default:
                produced = false;
        }
        if (produced) {
            ++k;
        }
    }
    // A restart or waveform change under the Tx trigger is counted but makes no step: the list
    // ends with that many empty (zero-width wait) steps, as the instrument expects.
    m_command.isBift = info.enableBift;
    m_command.isEnableOtfc = ctx.otfcSupported;
    m_command.triggerMode = rxTrigger ? 1 : 0;
    m_command.stepCount = static_cast<uint32_t>(m_steps.size());
    m_command.stepCmd = m_steps.data();
    m_built = true;
    return true;
}

}  // namespace QUORCalibrationLibrary
