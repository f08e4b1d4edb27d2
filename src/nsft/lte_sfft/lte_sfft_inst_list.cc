/*
 * Turns the phone steps of one command into the step list the instrument runs beside them, and
 * writes that list to the log or as JSON. Build walks the phone's steps in order and gives those
 * the instrument follows a type, a width and, except for a stop, a Tx or Rx record. The command
 * points into the step array and the steps point to their records, so the list holds only until
 * the next Build or Release. The readers find out from step type and trigger mode which record a
 * step carries before they cast its untyped pointer.
 */
#include "nsft/lte_sfft/lte_sfft_inst_list.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <sstream>

#include "items/base/lte/lte_utility_class.h"
#include "nsft/framework/framework_json.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_sfft/lte_sfft_dut_request.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kInfo = 2;
constexpr int32_t kFailLevel = 5;
// The downlink level, in dBm, given to Tx steps that have no downlink to synchronise to.
constexpr float kNoSyncPower = -100.0f;
// Under BIFT each Tx record carries this downlink frequency, 2140 MHz, whatever band the step is
// on.
constexpr uint32_t kBiftDownlinkKhz = 2140000;
constexpr char kFail[] = "[GenerateInstCommand] Fail to generate instrument command, ";

// Cuts the fraction off and keeps the result in 16 bits: 12.9 gives 12, -3 gives 0 and 70000 gives
// 65535. Where two results are added, each loses its own fraction: 1.6 and 1.6 give 2, while Ms of
// their sum gives 3.
uint16_t Ms(double ms) {
    return static_cast<uint16_t>(std::clamp(std::trunc(ms), 0.0, 65535.0));
}

// The phone step types that take a slot in the instrument's list. The count sizes the step array
// before it is filled, so this list and the switch in BuildSteps have to change together: a type
// handled there but not counted here would use up a slot meant for a later step, and the end of
// the command would be left out.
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

// Port 254 becomes -1, the value also used for an unused antenna; a plain cast would give -2.
int8_t Carkit(uint8_t carkit) {
    return carkit == 254 ? -1 : static_cast<int8_t>(carkit);
}

// What differs between the step types that share FillTx: whether the step is a dummy, its downlink
// level, and how far into the step the measurement begins.
struct TxFill {
    bool dummy;
    float dlSyncPower;
    uint16_t offsetWidthMs;
};

// Fills one Tx record in two parts: the fields common to all steps, then either the dummy's fixed
// values or those of the configured power step. A step that is no dummy and has no power step
// keeps the initial power, RB values and checks.
void FillTx(TestFrameworkLogger& logger, const CommonTestInfo& info, TestSettings& settings,
            const ListModeStepInfo& step, const TxFill& fill, const LteSfftInstListContext& ctx,
            SfftListTxStepInfo* out) {
    *out = SfftListTxStepInfo{};
    const TestcaseHead* testcase = step.testcase;
    uint16_t band = testcase != nullptr ? testcase->bandNo : 0;
    // The customization mark names the test case's band, also for a dummy sent on its route's.
    out->customizationBand =
        ctx.extraBandInfoSupported && std::find(ctx.extraBands.begin(), ctx.extraBands.end(),
                                                band) != ctx.extraBands.end()
            ? 1
            : 0;
    out->duplexMode = testcase != nullptr ? testcase->duplexMode : 0;
    // Frequencies come in units of 100 kHz: 19500 gives 1950000 kHz, which is 1950 MHz.
    out->ulFrequencyKhz = step.fr1Param.ulFrequency * 100;
    // The 6 is added before scaling, so the downlink lies 600 kHz above the configured one: 21400
    // gives 2140600 kHz. FillRx applies the same shift to its isRxSnr steps.
    out->dlFrequencyKhz = info.enableBift
                              ? kBiftDownlinkKhz
                              : (static_cast<uint32_t>(step.fr1Param.dlFrequency) + 6) * 100;
    out->bandwidth = step.bandwidth;
    out->dlSyncPowerDbm = fill.dlSyncPower;
    out->offsetWidthMs = fill.offsetWidthMs;
    out->txCarkit = static_cast<int8_t>(step.fr1Param.txCarkit);
    // BIFT leaves both receive ports at -1. The transmit port above is cast directly, without the
    // 254 rule.
    out->rxmCarkit = info.enableBift ? -1 : Carkit(step.fr1Param.rxmCarkit);
    out->rxdCarkit = info.enableBift ? -1 : Carkit(step.fr1Param.rxdCarkit);
    if (fill.dummy) {
        // A dummy takes no values from a test case's power step, so power and RB length are fixed.
        out->txPowerDbm = 20.0f;
        out->rbLength = 25;
        // The band comes from the route's test path and may differ from the test case's, so the
        // duplex mode set above is worked out again to match it.
        band = lte_nr::GetTestPathBand(settings, static_cast<uint16_t>(step.fr1Param.route), 0);
        out->duplexMode =
            CLteUtilityClass(0, nullptr)
                    .GetDuplexModeFromBand(band, ctx.extraBandInfoSupported != 0, ctx.extraBandInfo)
                ? 1
                : 0;
    } else if (const TxTestStepCfg* cfg = TxPowerStepOf(step)) {
        // The order is that of the record's check array. Print's labels and Json's key names
        // follow the same order, so a new check has to go to the same place in all three.
        const bool checks[8] = {cfg->txPowerCheck, cfg->evmCheck,     cfg->aclrCheck,
                                cfg->semCheck,     cfg->obwCheck,     cfg->flatnessCheck,
                                cfg->gainErrCheck, cfg->phaseErrCheck};
        for (int c = 0; c < 8; ++c) {
            out->checks[c] = checks[c] ? 1 : 0;
        }
        out->txPowerDbm = LteSfftSentTxPower(logger, settings, step, *cfg);
        out->mcsMode = cfg->mcsMode;
        out->rbOffset = cfg->rbOffset;
        // Limited to what the bandwidth can carry: a configured length of 100 on a bandwidth with
        // at most 50 RBs is sent as 50. The offset is passed on as configured.
        out->rbLength = std::min<uint16_t>(cfg->rbLength, LteMaxRbOf(step.bandwidth));
    }
    // Written last because the dummy branch may have replaced the test case's band.
    out->band = band;
}

// Fills one Rx record. The caller supplies the level, because a trigger step takes the downlink
// sync power and the others their test step's power.
void FillRx(const ListModeStepInfo& step, bool isRxSnr, float rxPower,
            const LteSfftInstListContext& ctx, SfftListRxStepInfo* out) {
    *out = SfftListRxStepInfo{};
    const TestcaseHead* testcase = step.testcase;
    out->isRxSnr = isRxSnr ? 1 : 0;
    out->band = testcase != nullptr ? testcase->bandNo : 0;
    out->duplexMode = testcase != nullptr ? testcase->duplexMode : 0;
    out->ulFrequencyKhz = step.fr1Param.ulFrequency * 100;
    // With isRxSnr set the frequency moves up by 600 kHz: 21400 gives 2140600 kHz, and 2140000 kHz
    // without it.
    out->dlFrequencyKhz =
        static_cast<uint32_t>(step.fr1Param.dlFrequency) * 100 + (isRxSnr ? 600 : 0);
    out->bandwidth = step.bandwidth;
    out->rxPowerDbm = rxPower;
    out->txCarkit = static_cast<int8_t>(step.fr1Param.txCarkit);
    // Bit 0 of the mask keeps the rxm port and bit 1 the rxd port: a mask of 1 sends rxdCarkit as
    // -1, a mask of 3 sends both ports.
    out->rxmCarkit =
        (step.fr1Param.antennaMask & 1) ? static_cast<int8_t>(step.fr1Param.rxmCarkit) : -1;
    out->rxdCarkit =
        (step.fr1Param.antennaMask & 2) ? static_cast<int8_t>(step.fr1Param.rxdCarkit) : -1;
    // At most the 32 handles the record holds.
    const size_t count = std::min<size_t>(ctx.handles.size(), 32);
    out->handleCount = static_cast<uint32_t>(count);
    std::copy_n(ctx.handles.begin(), count, out->handles);
}

// Gives 0 dBm when the step has no test case or its index lies past the test case's steps. The
// cast needs an Rx test case, so call it for Rx steps, or for the change steps of a run triggered
// by Rx.
float RxStepPower(const ListModeStepInfo& step) {
    const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->rxTestStepCfg.size()) {
        return 0.0f;
    }
    return testcase->rxTestStepCfg[step.powerStepIndex].dlPower;
}
}  // namespace

// Empties the command together with the arrays it points into, so no pointer to freed steps is
// left in it. With m_built false, TxInfo, RxInfo, Print and Json give nothing.
void LteSfftInstList::Release() {
    m_built = false;
    m_command = SfftListCmd{};
    m_steps.clear();
    m_txInfos.clear();
    m_rxInfos.clear();
    m_txSources.clear();
}

// One result for each Tx start or update step, dummies included. A frequency change also owns a Tx
// record under the Tx trigger, but it is not measured and not counted.
uint32_t LteSfftInstList::TxResultCount() const {
    return static_cast<uint32_t>(m_txSources.size());
}

// Starts from an empty list. When BuildSteps returns false, the steps made so far stay hidden
// because m_built is still false, and the next call clears them.
bool LteSfftInstList::Build(TestFrameworkLogger& logger, const CommonTestInfo& info,
                            TestSettings& settings, const ListModeCommand& command,
                            const LteSfftInstListContext& ctx) {
    Release();
    try {
        return BuildSteps(logger, info, settings, command, ctx);
    } catch (const std::bad_alloc&) {
        logger.Log(kFailLevel, "%sallocate too much memory", kFail);
        Release();
        return false;
    } catch (...) {
        // Another failure (a band no table knows) keeps its own code; the list is not kept.
        logger.Log(kFailLevel, "%sallocate too much memory", kFail);
        Release();
        throw;
    }
}

bool LteSfftInstList::BuildSteps(TestFrameworkLogger& logger, const CommonTestInfo& info,
                                 TestSettings& settings, const ListModeCommand& command,
                                 const LteSfftInstListContext& ctx) {
    const std::vector<ListModeStepInfo>& dut = command.listModeStepInfoVec;
    const ListModeTimingInfo& t = info.timingInfo;
    const size_t count = static_cast<size_t>(std::count_if(
        dut.begin(), dut.end(), [](const ListModeStepInfo& s) { return Counted(s.actionType); }));
    logger.Log(kInfo, "Action Count = %d, Inst Step Count = %d, ", static_cast<int>(dut.size()),
               static_cast<int>(count));
    // Sized once before the loop: the loop holds references into this array and the command gets
    // its address, so it must not grow afterwards. Slots that are never filled keep their initial,
    // empty value.
    m_steps.assign(count, SfftListStepCmd{});
    const bool rxTrigger = info.enableTriggerByRx == 1;
    // Zero without OTFC, so the offset sums below need no separate case. It delays the measurement
    // inside a step and does not lengthen the step.
    const uint16_t otfc = ctx.otfcSupported ? t.otfcTxStepTimeOffset : 0;
    const float syncPower = static_cast<float>(info.sfftTxDownlinkSyncPower);
    // Decides the step type and the isRxSnr mark. The shorter search time further down looks at
    // the feature alone and not at the tone count.
    const bool fourTone = ctx.fourToneInForce && ctx.toneCount == 4;
    // What the instrument was last set to, used to tell whether a step needs switching time. Band
    // 0 is no LTE band, so the first search on a real band takes the full time.
    uint32_t lastTxRoute = 0, lastRxRoute = 0, lastSensBand = 0;
    // i counts phone steps and k instrument steps. k moves on only when a step was produced, so it
    // can fall behind i.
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
                // The offset is cut to whole milliseconds before the OTFC delay is added: 2.7 ms
                // with a delay of 3 gives 5.
                const uint16_t offset =
                    static_cast<uint16_t>(Ms(cfg != nullptr ? cfg->txMeasOffset : 0.0f) + otfc);
                FillTx(logger, info, settings, step, {false, syncPower, offset}, ctx, tx);
                out.stepInfo = tx;
                lastTxRoute = route;
                // Keeps the phone step behind each Tx result, in list order, so the n-th result
                // can be traced back to the step that caused it.
                m_txSources.push_back(i);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY: {
                out.stepType = kInstListTxStart;
                out.stepWidthMs = Ms(t.txStartTime);
                SfftListTxStepInfo* tx = NewTx();
                FillTx(logger, info, settings, step, {true, syncPower, otfc}, ctx, tx);
                out.stepInfo = tx;
                // lastTxRoute is not changed here, so a later update is compared with the last
                // real Tx step and not with the dummy.
                m_txSources.push_back(i);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE: {
                // A new route adds its switching time to both width and offset, so the measurement
                // keeps its distance from the moment the route is ready. With an update time of
                // 5.5, a measuring offset of 2, a switch of 3 and no OTFC, the width is 5 + 3 = 8
                // and the offset 3 + 2 = 5.
                const uint16_t r = route != lastTxRoute ? Ms(t.routeSwitchTime) : 0;
                const float update = cfg != nullptr ? cfg->txUpdateTime : 0.0f;
                const uint16_t meas = Ms(cfg != nullptr ? cfg->txMeasOffset : 0.0f);
                out.stepType = kInstListSfftTx;
                uint16_t offset = 0;
                if (info.enableBift) {
                    // BIFT also needs time for the fetch inside the step, and takes no OTFC delay.
                    // An update of 5.5, a fetch of 4.5, a measuring offset of 2 and a switch of 3
                    // give a width of 10 + 3 = 13 and an offset of 5 + 2 + 3 = 10.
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
                // The measurement begins when the whole start time is over and has the fetch time
                // left: a start of 10 and a fetch of 5 give a width of 15 and an offset of 10.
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
                // Both kinds last for a counter reset, the start or update, and the reading of the
                // report. The three are added before the fraction is cut, so 1.5 + 10 + 1.5 gives
                // 13.
                out.stepType = kInstListSfftRxRssi;
                const float middle = update ? t.rxRssiUpdateTime : t.rxRssiStartTime;
                out.stepWidthMs = Ms(t.rxRssiResetCounterTime + middle + t.rxRssiGetReportTime);
                // Only an update pays for a route change; a start step takes its configured time
                // on any route. With a switch of 3 the 13 ms above become 16.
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
                const uint32_t band = step.testcase != nullptr ? step.testcase->bandNo : 0;
                // A search on the band of the one before skips the frequency-error correction.
                out.stepWidthMs =
                    Ms(ctx.fourToneInForce && band == lastSensBand ? t.rxSensWithoutFoeTime
                                                                   : t.rxSensTime);
                // The type follows the tone count as well, so a search with the feature in force
                // but another number of tones keeps the ordinary sensitivity type.
                out.stepType = fourTone ? kInstListRxSens4Tone : kInstListSfftRxSens;
                SfftListRxStepInfo* rx = NewRx();
                // A four-tone search is sent without the isRxSnr mark and so without the 600 kHz
                // shift.
                FillRx(step, !fourTone, RxStepPower(step), ctx, rx);
                out.stepInfo = rx;
                lastSensBand = band;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM: {
                // Under the Tx trigger, only a frequency change becomes an instrument step. The
                // other two leave their slot to the next phone step.
                if (!rxTrigger && step.actionType != DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
                    produced = false;
                    break;
                }
                if (!rxTrigger) {
                    // The record describes the step after the change, so a change at the end of
                    // the command has nothing to move to and the build fails.
                    if (i + 1 >= dut.size()) {
                        logger.Log(kFailLevel, "%schange frequency with no next Tx sync step",
                                   kFail);
                        return false;
                    }
                    const uint32_t next = dut[i + 1].actionType;
                    out.stepType = kInstListFreqChange;
                    out.stepWidthMs = Ms(t.freqSwitchTime);
                    SfftListTxStepInfo* tx = NewTx();
                    // Filled from the coming Tx start, so the instrument already stands on its
                    // band and level when that step begins. The offset is 0 because nothing is
                    // measured here, and no entry goes into m_txSources. Before any other step
                    // type the record stays as NewTx gave it.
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
                // Looks ahead past steps that do not receive, such as another change, until it
                // meets an Rx step. Without one the instrument's step type cannot be chosen and
                // the build fails.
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
                    logger.Log(kFailLevel, "%sno next rx step", kFail);
                    return false;
                }
                // The step found decides the type alone; the width comes from the kind of change
                // and the record from the changing step.
                const bool sens = dut[found].actionType == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
                out.stepType = !sens ? kInstListSfftRxRssi
                                     : (fourTone ? kInstListRxSens4Tone : kInstListSfftRxSens);
                if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
                    out.stepWidthMs = Ms(t.freqSwitchTime);
                } else if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY) {
                    out.stepWidthMs = Ms(t.triggerByRxRestartSequencerTime);
                    lastSensBand = 0;  // the restarted sequencer corrects the next search again
                } else {
                    out.stepWidthMs = Ms(t.waveformSwitchTime);
                }
                SfftListRxStepInfo* rx = NewRx();
                // The changing step itself names the band and level the instrument moves to.
                FillRx(step, sens && !fourTone, RxStepPower(step), ctx, rx);
                out.stepInfo = rx;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP: {
                // The type of a stop depends on the step before it, so a command cannot begin with
                // one; the check also keeps the index below from going under 0.
                if (i == 0) {
                    logger.Log(kFailLevel, "%sinvalid stop at first step", kFail);
                    return false;
                }
                const uint32_t previous = dut[i - 1].actionType;
                // Looks at the phone's previous step, not the instrument's. A stop right after a
                // synchronised Tx start, its dummy or an update ends a Tx run; after anything
                // else, a NO_SYNC_TX included, it is the plain stop. Neither kind has a record.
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
                // The level is the downlink sync power, not that of a test step, because this is
                // the signal the phone waits for. Signal type 2 sets isRxSnr, and with it the 600
                // kHz shift.
                FillRx(step, info.triggerByRxSignalType == 2,
                       static_cast<float>(info.downlinkSyncPower), ctx, rx);
                out.stepInfo = rx;
                break;
            }
            default:
                // Step types that Counted leaves out end here and use no slot.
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
    // Taken after the last step is written. m_built is set last, so the readers never see a list
    // that is half made.
    m_command.stepCmd = m_steps.data();
    m_built = true;
    return true;
}

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

namespace {
// Has to agree with what BuildSteps stores: the record pointer has no type, and a wrong answer
// would read an Rx record as a Tx one. A frequency change carries a Tx record in trigger mode 0.
bool CarriesTx(uint32_t type, uint8_t triggerMode) {
    return type == kInstListSfftTx || type == kInstListTxStart ||
           (type == kInstListFreqChange && triggerMode == 0);
}
bool CarriesRx(uint32_t type, uint8_t triggerMode) {
    return type == kInstListSfftRxRssi || type == kInstListSfftRxSens ||
           type == kInstListRxSens4Tone || type == kInstListTriggerByRx || type == kInstListRxOff ||
           (type == kInstListFreqChange && triggerMode == 1);
}

// The numbers are the instrument's step type values. One without a case, for example 7, gives the
// last text, which Json writes next to the number.
const char* InstStepName(uint32_t type) {
    switch (type) {
        case 3:
            return "E_INST_LIST_MODE_STEP_TYPE_SFFT_TX";
        case 4:
            return "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_RSSI";
        case 5:
            return "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_SENS";
        case 6:
            return "E_INST_LIST_MODE_STEP_TYPE_FREQ_CHANGE";
        case 8:
            return "E_INST_LIST_MODE_STEP_TYPE_TX_START";
        case 9:
            return "E_INST_LIST_MODE_STEP_TYPE_TX_STOP";
        case 10:
            return "E_INST_LIST_MODE_STEP_TYPE_STOP";
        case 11:
            return "E_INST_LIST_MODE_STEP_TYPE_SFFT_TRIGGER_BY_RX";
        case 12:
            return "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_OFF";
        case 13:
            return "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_SENS_4_TONE";
        default:
            return "UNKOWN";
    }
}
}  // namespace

// Null for a list not built, an index past the end, or a step with an Rx record or none. TxInfo
// and RxInfo never both answer for one step, so a caller can ask both and use the one that is not
// null.
const SfftListTxStepInfo* LteSfftInstList::TxInfo(size_t k) const {
    if (!m_built || k >= m_steps.size() || !CarriesTx(m_steps[k].stepType, m_command.triggerMode)) {
        return nullptr;
    }
    return static_cast<const SfftListTxStepInfo*>(m_steps[k].stepInfo);
}

const SfftListRxStepInfo* LteSfftInstList::RxInfo(size_t k) const {
    if (!m_built || k >= m_steps.size() || !CarriesRx(m_steps[k].stepType, m_command.triggerMode)) {
        return nullptr;
    }
    return static_cast<const SfftListRxStepInfo*>(m_steps[k].stepInfo);
}

// The command line goes out at the information level and the step lines at level 1. The
// customization mark and the phone handles are not printed here; Json has them.
void LteSfftInstList::Print(TestFrameworkLogger& logger) const {
    if (!m_built) {
        return;
    }
    const SfftListCmd& c = m_command;
    logger.Log(kInfo,
               "[Inst Cmd] Bift: %d,  EnableOtfc: %d,  SwitchTxPort: %d,  SwitchRxmPort: %d,  "
               "SwitchRxdPort: %d, triggerMode:%d, StepCount: %d",
               c.isBift, c.isEnableOtfc, c.isSwitchTxPort, c.isSwitchRxmPort, c.isSwitchRxdPort,
               c.triggerMode, static_cast<int>(c.stepCount));
    for (size_t k = 0; k < m_steps.size(); ++k) {
        const SfftListStepCmd& step = m_steps[k];
        logger.Log(1, "     [Step Cmd] Index: %u,  StepType: %u,  StepWidthMs: %u",
                   static_cast<unsigned>(k), step.stepType, unsigned{step.stepWidthMs});
        if (const SfftListTxStepInfo* t = TxInfo(k)) {
            logger.Log(1,
                       "          [Tx Step] TxPowerCheck: %d,  EvmCheck: %d,  AclrCheck: %d,  "
                       "SemCheck: %d,  ObwCheck: %d,  FlatnessCheck: %d,  GainErrorCheck: %d,  "
                       "PhaseErrorCheck: %d",
                       t->checks[0], t->checks[1], t->checks[2], t->checks[3], t->checks[4],
                       t->checks[5], t->checks[6], t->checks[7]);
            logger.Log(1,
                       "          [Tx Step] Band: %u,  DuplexMode: %u,  UlFreq: %u,  DlFreq: %u,  "
                       "Bandwidth: %u,  DlSyncPower: %f,  OffsetWidthMs: %u",
                       unsigned{t->band}, unsigned{t->duplexMode}, t->ulFrequencyKhz,
                       t->dlFrequencyKhz, unsigned{t->bandwidth},
                       static_cast<double>(t->dlSyncPowerDbm), unsigned{t->offsetWidthMs});
            logger.Log(1,
                       "          [Tx Step] TxPower: %f,  MCS: %u,  RbOffset: %d,  RbLength: %u,  "
                       "TxCarkit: %d,  RxmCarkit: %d,  RxdCarkit: %d",
                       static_cast<double>(t->txPowerDbm), unsigned{t->mcsMode}, t->rbOffset,
                       unsigned{t->rbLength}, t->txCarkit, t->rxmCarkit, t->rxdCarkit);
        }
        const SfftListRxStepInfo* r = RxInfo(k);
        // The four-tone search prints its step line only.
        if (r != nullptr && step.stepType != kInstListRxSens4Tone) {
            logger.Log(1,
                       "          [Rx Step] IsRxSnr: %d,  Band: %u,  DuplexMode: %u,  UlFreq: %u,  "
                       "DlFreq: %u,  Bandwidth: %u",
                       r->isRxSnr, unsigned{r->band}, unsigned{r->duplexMode}, r->ulFrequencyKhz,
                       r->dlFrequencyKhz, unsigned{r->bandwidth});
            logger.Log(1,
                       "          [Rx Step] RxPower: %f,  TxCarkit: %d,  RxmCarkit: %d,  "
                       "RxdCarkit: %d",
                       static_cast<double>(r->rxPowerDbm), r->txCarkit, r->rxmCarkit, r->rxdCarkit);
        }
    }
}

// Gives an empty string, not an empty object, when no list is built.
std::string LteSfftInstList::Json() const {
    using framework_json::JsonObject;
    std::ostringstream out;
    if (!m_built) {
        return out.str();
    }
    const SfftListCmd& c = m_command;
    {
        // The JSON objects write their closing brackets when they go out of scope, in reverse
        // order of creation. The inner block therefore has to end before the text is read from the
        // stream, or the closings would be absent from it.
        JsonObject all(out, -1);
        all.Key("S_VANTIX_SFFT_LIST_CMD");
        JsonObject cmd(out, -1);
        cmd.Number("isBift", c.isBift ? 1 : 0);
        cmd.Number("isEnableOtfc", c.isEnableOtfc ? 1 : 0);
        cmd.Number("isSwitchTxPort", c.isSwitchTxPort ? 1 : 0);
        cmd.Number("isSwitchRxmPort", c.isSwitchRxmPort ? 1 : 0);
        cmd.Number("isSwitchRxdPort", c.isSwitchRxdPort ? 1 : 0);
        cmd.Number("triggerMode", c.triggerMode);
        cmd.Number("stepCount", c.stepCount);
        cmd.Key("stepCmd") << '[';
        for (size_t k = 0; k < m_steps.size(); ++k) {
            const SfftListStepCmd& step = m_steps[k];
            // The comma goes out before the element opens, so none is left after the last one.
            out << (k == 0 ? "" : ",");
            JsonObject element(out, -1);
            // Each array element is an object with a single key that holds the step's index, for
            // example a key ending in [3] for the fourth step.
            element.Key(("S_VANTIX_SFFT_LIST_STEP_CMD [" + std::to_string(k) + "]").c_str());
            JsonObject o(out, -1);
            o.Key("stepType") << '"' << InstStepName(step.stepType) << " (" << step.stepType
                              << ")\"";
            o.Number("stepWidthMs", step.stepWidthMs);
            o.Key("stepInfoPtr");
            const SfftListTxStepInfo* t = TxInfo(k);
            const SfftListRxStepInfo* r = RxInfo(k);
            if (t != nullptr) {
                JsonObject i(out, static_cast<int>(sizeof(SfftListTxStepInfo)));
                static const char* const kChecks[] = {
                    "isTxPowerCheck", "isEvmCheck",      "isAclrCheck",    "isSemCheck",
                    "isObwCheck",     "isFlatnessCheck", "isGainErrCheck", "isPhaseErrCheck"};
                for (size_t f = 0; f < 8; ++f) {
                    i.Number(kChecks[f], t->checks[f] ? 1 : 0);
                }
                i.Number("isCustomizationBand", t->customizationBand ? 1 : 0);
                i.Number("band", t->band);
                i.Number("duplexMode", t->duplexMode);
                i.Number("ulFrequencyKhz", t->ulFrequencyKhz);
                i.Number("dlFrequencyKhz", t->dlFrequencyKhz);
                i.Number("bandwidth", t->bandwidth);
                i.Number("txPower", t->txPowerDbm);
                i.Number("mcsMode", t->mcsMode);
                i.Number("rbOffset", t->rbOffset);
                i.Number("rbLength", t->rbLength);
                i.Number("dlSyncPower", t->dlSyncPowerDbm);
                i.Number("offsetWidthMs", t->offsetWidthMs);
                i.Number("txCarkit", t->txCarkit);
                i.Number("rxmCarkit", t->rxmCarkit);
                i.Number("rxdCarkit", t->rxdCarkit);
            } else if (r != nullptr) {
                JsonObject i(out, static_cast<int>(sizeof(SfftListRxStepInfo)));
                i.Number("isRxSnr", r->isRxSnr ? 1 : 0);
                i.Number("band", r->band);
                i.Number("duplexMode", r->duplexMode);
                i.Number("ulFrequencyKhz", r->ulFrequencyKhz);
                i.Number("dlFrequencyKhz", r->dlFrequencyKhz);
                i.Number("bandwidth", r->bandwidth);
                i.Number("rxPower", r->rxPowerDbm);
                i.Number("txCarkit", r->txCarkit);
                i.Number("rxmCarkit", r->rxmCarkit);
                i.Number("rxdCarkit", r->rxdCarkit);
                i.Number("quorHandleCount", r->handleCount);
                std::ostream& handles = i.Key("quorHandles") << '[';
                // Limited again to the 32 places of the record's array, so the loop stays inside
                // it whatever the count says.
                const uint32_t count = std::min<uint32_t>(r->handleCount, 32);
                for (uint32_t h = 0; h < count; ++h) {
                    handles << (h == 0 ? "" : ",") << static_cast<int32_t>(r->handles[h]);
                }
                handles << ']';
            } else {
                // A step without a record, such as a stop, still needs a value because its key is
                // already written. It gets the text NULL in quotes, not a JSON null.
                out << "\"NULL\"";
            }
        }
        out << ']';
    }
    return out.str();
}

}  // namespace QUORCalibrationLibrary
