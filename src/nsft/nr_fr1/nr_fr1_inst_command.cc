/*
 * Turns one phone list-mode command into the record the instrument runs step by step. Generate
 * counts the sub-actions that need an instrument step, sizes the step array once, then walks the
 * command and gives each step a kind, a width and, for Tx and Rx kinds, an information block
 * filled by FillTx or FillRx. The record points at the step array and each step points at its
 * block, so the storage must not move while the record is in use. TxInfo and RxInfo recover a
 * block's type from the step kind and the trigger mode, so kind and block must be set as a
 * matching pair. Print reads the finished list through those two accessors.
 */
#include "nsft/nr_fr1/nr_fr1_inst_command.h"

#include <algorithm>
#include <cmath>

#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr float kNoDownlinkSync = -100.0f;  // dBm: the step needs no downlink to sync to
// A target power of exactly this value is a request for the route's maximum, not a level in dBm.
// The equality test in FillTx is reliable because 999 has an exact float representation.
constexpr float kMaxPowerRequest = 999.0f;
constexpr float kDummyTxPower = 20.0f;
constexpr uint32_t kBiftDownlinkKhz = 2140000;
// Added to the downlink frequency of Tx steps outside BIFT and of Rx steps flagged as SNR, so a
// 2140000 kHz downlink is sent as 2140600 kHz.
constexpr uint32_t kSnrToneOffsetKhz = 600;
constexpr uint8_t kSlotBurst = 15;
constexpr uint8_t kSlotPlain = 1;
constexpr int8_t kNoCarkit = -1;
constexpr uint8_t kUnusedCarkit = 254;
constexpr size_t kMaxRxHandles = 32;
constexpr int32_t kDetailLevel = 1;
constexpr int32_t kInfoLevel = 2;

uint16_t Ms(double milliseconds) {
    return NrFr1ListMs(milliseconds);
}

// Must stay in step with the switch in Generate. The count made with this test sizes the step
// array, and the walk skips what it rejects: an action handled there but missing here gets no
// step, and one listed here without a case there leaves an unfilled step at the end.
// RX_CONFIG_UPDATE is left out, though Generate still looks at it when it searches for the next Rx
// step.
bool IsCounted(uint32_t action) {
    switch (action) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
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

// Asked about the phone step just before a TEST_STOP, to choose between the Tx stop and the plain
// stop.
bool IsTxSending(uint32_t action) {
    return action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY ||
           action == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE ||
           action == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX;
}

// The marker 254 needs its own mapping, since a plain cast to int8_t would send -2 instead of the
// -1 that stands for no car kit.
int8_t CarkitOf(uint8_t carkit) {
    return carkit == kUnusedCarkit ? kNoCarkit : static_cast<int8_t>(carkit);
}

const TxTestStepCfg* TxPowerStepOf(const ListModeStepInfo& step) {
    return NrFr1TxPowerStepOf(step);
}

const RxTestStepCfg* RxPowerStepOf(const ListModeStepInfo& step) {
    return NrFr1RxPowerStepOf(step);
}

// The part of a Tx step that depends on the sub-action; FillTx takes the rest from the phone step.
// With dummy set, no power step is looked up.
struct TxFill {
    bool dummy = false;
    float dlSyncPower = 0;
    uint16_t offsetWidthMs = 0;
};

// Fills a Tx step information from a phone step; false when a real step names no power step.
bool FillTx(const NrFr1InstListInputs& in, const ListModeStepInfo& step, const TxFill& fill,
            NrSfftListTxStepInfo* info) {
    const TestcaseHead* testcase = step.testcase;
    if (testcase == nullptr) {
        return false;
    }
    info->band = testcase->bandNo;
    info->duplexMode = testcase->duplexMode;
    info->ulFrequencyKhz = step.fr1Param.ulFrequency;
    info->dlFrequencyKhz =
        in.bift ? kBiftDownlinkKhz
                : static_cast<uint32_t>(step.fr1Param.dlFrequency) + kSnrToneOffsetKhz;
    info->bandwidthMHz = step.bandwidth;
    info->scs = static_cast<uint8_t>(testcase->scs);
    info->dlSyncPowerDbm = fill.dlSyncPower;
    info->offsetWidthMs = fill.offsetWidthMs;
    info->txCarkit = static_cast<int8_t>(step.fr1Param.txCarkit);
    // In BIFT neither receive side gets a car kit, which matches the Rx port switching that
    // Generate turns off for it.
    info->rxmCarkit = in.bift ? kNoCarkit : CarkitOf(step.fr1Param.rxmCarkit);
    info->rxdCarkit = in.bift ? kNoCarkit : CarkitOf(step.fr1Param.rxdCarkit);
    // The largest resource block count for this bandwidth and subcarrier spacing. A dummy is sent
    // with all of them, and a real step's length is capped to it.
    const uint32_t maxRb = CNrUtilityClass::GetMaxRbCount(in.handleId, step.bandwidth,
                                                          static_cast<uint8_t>(testcase->scs));
    if (fill.dummy) {
        info->txPowerDbm = kDummyTxPower;
        info->mcsMode = 1;
        info->rbOffset = 0;
        info->rbLength = static_cast<uint16_t>(maxRb);
        // A dummy goes out on the band of its route, which may differ from the test case's, so the
        // duplex mode copied above is worked out again from that band. Without a routeBand
        // function the test case's band stays. The result is 0 for TDD and 1 otherwise, and the
        // slot configuration below depends on it.
        info->band = in.routeBand ? in.routeBand(step.fr1Param.route) : testcase->bandNo;
        const bool tdd = CNrUtilityClass::IsDuplexTddMode(info->band, in.extraBandInfoSupported,
                                                          in.extraBandDuplexInfo.data(),
                                                          in.extraBandDuplexInfo.size());
        info->duplexMode = tdd ? 0 : 1;
    } else {
        const TxTestStepCfg* power = TxPowerStepOf(step);
        if (power == nullptr) {
            return false;
        }
        // The position is the meaning here: Print labels checks[0] to checks[7] in this same
        // order, so a reordering has to be made in both places. Carrier leakage has a field of its
        // own.
        const bool checks[8] = {power->txPowerCheck, power->evmCheck,     power->aclrCheck,
                                power->semCheck,     power->obwCheck,     power->flatnessCheck,
                                power->gainErrCheck, power->phaseErrCheck};
        for (size_t k = 0; k < 8; ++k) {
            info->checks[k] = checks[k] ? 1 : 0;
        }
        info->carrierLeakageCheck = power->caLeakageCheck ? 1 : 0;
        info->txPowerDbm = power->targetPower;
        // The lookup overwrites the 999 placed in txPowerDbm a line earlier. If there is no lookup
        // function, or it has no maximum for this bandwidth and route, the whole list fails.
        if (power->targetPower == kMaxPowerRequest) {
            // A step sent at 0 dBm in place of the route's maximum would be judged there too.
            if (!in.routeMaxPower ||
                !in.routeMaxPower(step.bandwidth, step.fr1Param.route, &info->txPowerDbm)) {
                return false;
            }
        }
        info->mcsMode = power->mcsMode;
        info->rbOffset = power->rbOffset;
        // A power step may ask for more blocks than the bandwidth holds: with a maximum of 106, a
        // request for 273 is sent as 106 and one for 50 stays 50.
        info->rbLength = static_cast<uint16_t>(std::min<uint32_t>(power->rbLength, maxRb));
    }
    // The customization mark names the test case's band, also for a dummy sent on its route's.
    info->customizationBand =
        in.extraBandInfoSupported && std::find(in.extraBands.begin(), in.extraBands.end(),
                                               testcase->bandNo) != in.extraBands.end()
            ? 1
            : 0;
    // Has to follow both branches above, because a dummy may have changed duplexMode. Burst slots
    // need TDD (0) and burst mode together; an FDD step gets the plain value even in burst mode.
    info->tddSlotConfig = info->duplexMode == 0 && in.burstMode ? kSlotBurst : kSlotPlain;
    return true;
}

// An empty handle list means the instrument is not shared, so the own handle is sent with a count
// of 1. A longer list is cut to its first 32 entries: 40 handles give a count of 32.
void FillHandles(const NrFr1InstListInputs& in, SfftListRxStepInfo* info) {
    if (in.rxHandles.empty()) {
        info->handleCount = 1;
        info->handles[0] = in.handleId;
        return;
    }
    const size_t count = std::min(in.rxHandles.size(), kMaxRxHandles);
    info->handleCount = static_cast<uint32_t>(count);
    std::copy_n(in.rxHandles.begin(), count, info->handles);
}

// Fills an Rx step information; rxPower null takes the power step's downlink power. False
// when the step names no Rx power step.
bool FillRx(const NrFr1InstListInputs& in, const ListModeStepInfo& step, bool isRxSnr,
            const float* rxPower, SfftListRxStepInfo* info) {
    const TestcaseHead* testcase = step.testcase;
    if (testcase == nullptr) {
        return false;
    }
    float power = 0;
    // A level passed by the caller takes the place of the power step lookup, so a step that has a
    // test case but no usable Rx power step can still be filled. The Rx window step relies on
    // this.
    if (rxPower != nullptr) {
        power = *rxPower;
    } else {
        const RxTestStepCfg* cfg = RxPowerStepOf(step);
        if (cfg == nullptr) {
            return false;
        }
        power = cfg->dlPower;
    }
    FillHandles(in, info);
    info->isRxSnr = isRxSnr ? 1 : 0;
    info->band = testcase->bandNo;
    info->duplexMode = testcase->duplexMode;
    info->ulFrequencyKhz = step.fr1Param.ulFrequency;
    // The tone offset applies to SNR steps alone. RSSI and four-tone sensitivity steps pass
    // isRxSnr false and keep the phone's downlink frequency unchanged.
    info->dlFrequencyKhz =
        static_cast<uint32_t>(step.fr1Param.dlFrequency) + (isRxSnr ? kSnrToneOffsetKhz : 0);
    info->bandwidth = step.bandwidth;
    info->scs = static_cast<uint8_t>(testcase->scs);
    info->rxPowerDbm = power;
    info->txCarkit = static_cast<int8_t>(step.fr1Param.txCarkit);
    // Bit 0 of the antenna mask stands for the main path and bit 1 for the diversity path. A path
    // outside the mask is sent as 0xFF, which is -1 in the signed field: mask 2 gives rxmCarkit -1
    // and the real rxdCarkit.
    info->rxmCarkit = (step.fr1Param.antennaMask & 1) != 0
                          ? static_cast<int8_t>(step.fr1Param.rxmCarkit)
                          : static_cast<int8_t>(0xFF);
    info->rxdCarkit = (step.fr1Param.antennaMask & 2) != 0
                          ? static_cast<int8_t>(step.fr1Param.rxdCarkit)
                          : static_cast<int8_t>(0xFF);
    return true;
}

}  // namespace

// The downcast is not checked at run time, so the caller must pick this function by the sub-action
// and call it just for steps that hold a Tx test case. The null test works after the cast because
// a null pointer stays null through it. The result points into the test case's own vector and
// lives no longer than that.
const TxTestStepCfg* NrFr1TxPowerStepOf(const ListModeStepInfo& step) {
    const auto* testcase = static_cast<const TxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->txTestStepCfg.size()) {
        return nullptr;
    }
    return &testcase->txTestStepCfg[step.powerStepIndex];
}

// The Rx counterpart, with the same unchecked downcast: the step's test case must really be an Rx
// one.
const RxTestStepCfg* NrFr1RxPowerStepOf(const ListModeStepInfo& step) {
    const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->rxTestStepCfg.size()) {
        return nullptr;
    }
    return &testcase->rxTestStepCfg[step.powerStepIndex];
}

uint16_t NrFr1ListMs(double milliseconds) {
    // Written as a negated comparison so that NaN also gives 0; a plain "<= 0" would let it
    // through to the integer cast. Otherwise 0.9 gives 0, 12.7 gives 12 and 70000 gives 65535.
    if (!(milliseconds > 0)) {
        return 0;
    }
    return static_cast<uint16_t>(std::min(std::trunc(milliseconds), 65535.0));
}

// A frequency change is the one kind whose block depends on the trigger mode: Tx information in
// mode 0, Rx information in mode 1. The accessors cast on this answer, so a new kind that carries
// a block must be added here or in the Rx counterpart.
bool NrFr1InstStepCarriesTx(uint32_t stepType, uint8_t triggerMode) {
    return stepType == kInstListSfftTx || stepType == kInstListTxStart ||
           (stepType == kInstListFreqChange && triggerMode == 0);
}

bool NrFr1InstStepCarriesRx(uint32_t stepType, uint8_t triggerMode) {
    return stepType == kInstListSfftRxRssi || stepType == kInstListSfftRxSens ||
           stepType == kInstListRxSens4Tone || stepType == kInstListTriggerByRx ||
           stepType == kInstListRxOff || (stepType == kInstListFreqChange && triggerMode == 1);
}

// The storage is a deque because appending to it leaves earlier elements where they are. Steps
// already hold pointers to those elements, and a vector could move them when it grows.
NrSfftListTxStepInfo* NrFr1InstList::NewTx() {
    m_txInfos.emplace_back();
    return &m_txInfos.back();
}

SfftListRxStepInfo* NrFr1InstList::NewRx() {
    m_rxInfos.emplace_back();
    return &m_rxInfos.back();
}

// Ends the life of every pointer handed out before: the record, its steps and their blocks.
// Record() then shows an empty list without a step pointer.
void NrFr1InstList::Release() {
    m_record = SfftListCmd{};
    m_actionCount = 0;
    m_steps.clear();
    m_txInfos.clear();
    m_rxInfos.clear();
}

// The step holds an untyped pointer, so the kind is tested before the cast. An index past the list
// or a step of another kind gives null, which lets Print ask for both types at each index.
const NrSfftListTxStepInfo* NrFr1InstList::TxInfo(size_t k) const {
    if (k >= m_steps.size() || !NrFr1InstStepCarriesTx(m_steps[k].stepType, m_record.triggerMode)) {
        return nullptr;
    }
    return static_cast<const NrSfftListTxStepInfo*>(m_steps[k].stepInfo);
}

const SfftListRxStepInfo* NrFr1InstList::RxInfo(size_t k) const {
    if (k >= m_steps.size() || !NrFr1InstStepCarriesRx(m_steps[k].stepType, m_record.triggerMode)) {
        return nullptr;
    }
    return static_cast<const SfftListRxStepInfo*>(m_steps[k].stepInfo);
}

// In Generate just TX_CONFIG_UPDATE gets this kind. The synchronising and no-sync Tx steps become
// Tx starts and are not counted.
uint32_t NrFr1InstList::TxMeasureCount() const {
    return static_cast<uint32_t>(std::count_if(m_steps.begin(), m_steps.end(), [](const auto& s) {
        return s.stepType == kInstListSfftTx;
    }));
}

bool NrFr1InstList::Generate(const NrFr1InstListInputs& in, const ListModeCommand& command,
                             std::string* failure, TestFrameworkLogger* logger) {
    // Drops the previous list first, so nothing of it is left even when this build fails. After a
    // failure the record already has its full stepCount, but the steps from the failing one on are
    // incomplete, so use the list only after true.
    Release();
    const std::vector<ListModeStepInfo>& dut = command.listModeStepInfoVec;
    const size_t n = dut.size();
    m_actionCount = n;
    const size_t stepCount = static_cast<size_t>(std::count_if(
        dut.begin(), dut.end(), [](const auto& s) { return IsCounted(s.actionType); }));
    if (logger != nullptr) {
        logger->Log(kInfoLevel, "Action Count = %d, Inst Step Count = %d, ", static_cast<int>(n),
                    static_cast<int>(stepCount));
    }
    m_record.isBift = in.bift ? 1 : 0;
    m_record.isEnableOtfc = in.otfc ? 1 : 0;
    m_record.isSwitchTxPort = in.switchPortInOneSeq ? 1 : 0;
    m_record.isSwitchRxmPort = in.bift ? 0 : m_record.isSwitchTxPort;
    m_record.isSwitchRxdPort = m_record.isSwitchRxmPort;
    m_record.triggerMode = in.triggerByRx ? 1 : 0;
    // The array gets its final size before its address goes into the record, and must not be
    // resized afterwards. Its zeroed entries also serve as the steps the walk leaves unfilled.
    m_steps.assign(stepCount, SfftListStepCmd{});
    m_record.stepCount = static_cast<uint32_t>(stepCount);
    m_record.stepCmd = m_steps.empty() ? nullptr : m_steps.data();

    const ListModeTimingInfo& t = in.timing;
    const uint16_t otfcOffset = in.otfc ? t.otfcTxStepTimeOffset : 0;
    // Needs exactly four tones. With any other count the sensitivity steps stay ordinary SNR
    // steps, even with the feature in force.
    const bool fourTone = in.fourToneInForce && in.fourToneCount == 4;
    auto fail = [failure](const char* reason) {
        if (failure != nullptr) {
            *failure =
                std::string("[GenerateInstCommand] Fail to generate instrument command, ") + reason;
        }
        return false;
    };
    const char* kNoPowerStep = "step without its power step or Tx route maximum";

    // The route of the last real Tx step, which decides whether a Tx update pays the route switch
    // time. A dummy synchronisation does not change it.
    uint32_t lastTxRoute = 0;
    uint32_t lastSensBand = 0;
    // Index of the instrument step, separate from the phone's i. It moves on at the bottom of the
    // loop, so a continue inside the switch leaves the slot to the next counted sub-action.
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        const ListModeStepInfo& step = dut[i];
        const uint32_t action = step.actionType;
        if (!IsCounted(action)) {
            continue;  // the trigger itself and the phone's own steps
        }
        SfftListStepCmd& out = m_steps[k];
        const TxTestStepCfg* power = nullptr;
        switch (action) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX: {
                power = TxPowerStepOf(step);
                if (power == nullptr) {
                    return fail(kNoPowerStep);
                }
                out.stepType = kInstListTxStart;
                out.stepWidthMs = Ms(power->txStartTime);
                NrSfftListTxStepInfo* info = NewTx();
                // The measurement offset is cut to whole milliseconds before the OTFC offset is
                // added: 3.7 ms and 5 ms give 8.
                const TxFill fill{false, in.sfftTxDownlinkSyncPower,
                                  static_cast<uint16_t>(Ms(power->txMeasOffset) + otfcOffset)};
                if (!FillTx(in, step, fill, info)) {
                    return fail(kNoPowerStep);
                }
                out.stepInfo = info;
                lastTxRoute = step.fr1Param.route;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY: {
                out.stepType = kInstListTxStart;
                out.stepWidthMs = Ms(t.txStartTime);
                NrSfftListTxStepInfo* info = NewTx();
                if (!FillTx(in, step, TxFill{true, in.sfftTxDownlinkSyncPower, otfcOffset}, info)) {
                    return fail(kNoPowerStep);
                }
                out.stepInfo = info;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE: {
                power = TxPowerStepOf(step);
                if (power == nullptr) {
                    return fail(kNoPowerStep);
                }
                // The switch time lengthens the step and also delays the measurement. With update
                // 10, fetch 4, measurement offset 3 and switch time 2 on a new route, BIFT gives
                // width 16 and offset 15, while the other mode gives width 12 and offset 5 plus
                // the OTFC offset. BIFT adds its two times before truncating, so 2.6 and 2.6 count
                // as 5, not 4.
                const uint16_t r = step.fr1Param.route != lastTxRoute ? Ms(t.routeSwitchTime) : 0;
                uint16_t offset = 0;
                if (in.bift) {
                    out.stepWidthMs = static_cast<uint16_t>(
                        Ms(static_cast<double>(power->txUpdateTime) + t.txFetchTime) + r);
                    offset = static_cast<uint16_t>(
                        Ms(static_cast<double>(power->txUpdateTime) + power->txMeasOffset) + r);
                } else {
                    out.stepWidthMs = static_cast<uint16_t>(Ms(power->txUpdateTime) + r);
                    offset = static_cast<uint16_t>(r + Ms(power->txMeasOffset) + otfcOffset);
                }
                out.stepType = kInstListSfftTx;
                NrSfftListTxStepInfo* info = NewTx();
                if (!FillTx(in, step, TxFill{false, kNoDownlinkSync, offset}, info)) {
                    return fail(kNoPowerStep);
                }
                out.stepInfo = info;
                lastTxRoute = step.fr1Param.route;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX: {
                power = TxPowerStepOf(step);
                if (power == nullptr) {
                    return fail(kNoPowerStep);
                }
                out.stepType = kInstListTxStart;
                out.stepWidthMs = Ms(static_cast<double>(power->txStartTime) + t.txFetchTime);
                NrSfftListTxStepInfo* info = NewTx();
                // The offset is the start time itself, so the fetch time added to the width is
                // what remains of the step after it.
                if (!FillTx(in, step, TxFill{false, kNoDownlinkSync, Ms(power->txStartTime)},
                            info)) {
                    return fail(kNoPowerStep);
                }
                out.stepInfo = info;
                lastTxRoute = step.fr1Param.route;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX: {
                out.stepType = kInstListSfftRxRssi;
                out.stepWidthMs = Ms(in.pseudoTRx ? t.rxRssiWithPseudoTRxTime : t.rxRssiStartTime);
                SfftListRxStepInfo* info = NewRx();
                if (!FillRx(in, step, false, nullptr, info)) {
                    return fail(kNoPowerStep);
                }
                out.stepInfo = info;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX: {
                const uint32_t band = step.testcase != nullptr ? step.testcase->bandNo : 0;
                // With the four-tone feature in force, a sensitivity step on the same band as the
                // previous one takes the shorter time without FOE. Bands 78, 78, 41 give full,
                // short, full. The starting value 0 makes the first step on a non-zero band a full
                // one.
                out.stepWidthMs =
                    Ms(in.fourToneInForce && band == lastSensBand ? t.rxSensWithoutFoeTime
                                                                  : t.rxSensTime);
                out.stepType = fourTone ? kInstListRxSens4Tone : kInstListSfftRxSens;
                SfftListRxStepInfo* info = NewRx();
                if (!FillRx(in, step, !fourTone, nullptr, info)) {
                    return fail(kNoPowerStep);
                }
                out.stepInfo = info;
                lastSensBand = band;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM: {
                if (!in.triggerByRx) {
                    if (action != DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
                        // Counted, yet the Tx-triggered list has no step for it: the list
                        // keeps a zero step in its place at the end.
                        continue;
                    }
                    if (i + 1 >= n) {
                        return fail("change frequency with no next Tx sync step");
                    }
                    out.stepType = kInstListFreqChange;
                    out.stepWidthMs = Ms(t.freqSwitchTime);
                    NrSfftListTxStepInfo* info = NewTx();
                    // The block describes the phone step that follows, so the instrument moves to
                    // the settings of the coming Tx. Its offset is 0, as nothing is measured
                    // during the change.
                    const ListModeStepInfo& next = dut[i + 1];
                    bool filled = true;
                    if (next.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX) {
                        filled =
                            FillTx(in, next, TxFill{false, in.sfftTxDownlinkSyncPower, 0}, info);
                    } else if (next.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY) {
                        filled =
                            FillTx(in, next, TxFill{true, in.sfftTxDownlinkSyncPower, 0}, info);
                    } else if (next.actionType == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX) {
                        filled = FillTx(in, next, TxFill{false, kNoDownlinkSync, 0}, info);
                    }
                    if (!filled) {
                        return fail(kNoPowerStep);
                    }
                    out.stepInfo = info;
                    break;
                }
                // Looks ahead over any number of other steps for the next Rx one, which decides
                // the kind of this step. RX_CONFIG_UPDATE ends the search too and counts as RSSI,
                // although it gets no instrument step itself.
                size_t j = i + 1;
                for (; j < n; ++j) {
                    if (logger != nullptr) {
                        logger->Log(kInfoLevel,
                                    "Change freq or restart sequenser, next Rx idx = %d",
                                    static_cast<int>(j));
                    }
                    const uint32_t next = dut[j].actionType;
                    if (next == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
                        next == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE ||
                        next == DUT_LIST_MODE_ACTION_TYPE_SEN_RX) {
                        break;
                    }
                }
                if (j >= n) {
                    return fail("no next rx step");
                }
                const bool sens = dut[j].actionType == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
                out.stepType = !sens ? kInstListSfftRxRssi
                                     : (fourTone ? kInstListRxSens4Tone : kInstListSfftRxSens);
                if (action == DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
                    out.stepWidthMs = Ms(t.freqSwitchTime);
                } else if (action == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY) {
                    out.stepWidthMs = Ms(t.triggerByRxRestartSequencerTime);
                    // Forgets the band, so the first sensitivity step after a restart gets the
                    // full time even on an unchanged band.
                    lastSensBand = 0;
                } else {
                    out.stepWidthMs = Ms(t.waveformSwitchTime);
                }
                SfftListRxStepInfo* info = NewRx();
                // The changing step itself names the band and levels the instrument moves to.
                if (!FillRx(in, step, sens && !fourTone, nullptr, info)) {
                    return fail(kNoPowerStep);
                }
                out.stepInfo = info;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP: {
                // Also guards the look at dut[i - 1] below. That is the phone step directly
                // before, whether or not it was counted. A stop carries no block, so its stepInfo
                // stays null.
                if (i == 0) {
                    return fail("invalid stop at first step");
                }
                out.stepType = IsTxSending(dut[i - 1].actionType) ? kInstListTxStop : kInstListStop;
                out.stepWidthMs = Ms(t.stopTime);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY: {
                out.stepType = kInstListTriggerByRx;
                out.stepWidthMs = Ms(t.triggerByRxOpenRxWindowTime);
                SfftListRxStepInfo* info = NewRx();
                // The window opens at the run's synchronisation level, passed in so that no Rx
                // power step is needed. Signal type 2 marks the step as SNR and so shifts its
                // downlink by 600 kHz.
                const float level = in.downlinkSyncPower;
                if (!FillRx(in, step, in.triggerByRxSignalType == 2, &level, info)) {
                    return fail(kNoPowerStep);
                }
                out.stepInfo = info;
                break;
            }
            default:
                continue;
        }
        ++k;
    }
    return true;
}

void NrFr1InstList::Print(TestFrameworkLogger& logger) const {
    const SfftListCmd& c = m_record;
    logger.Log(kInfoLevel,
               "[Inst Cmd] Bift: %d,  EnableOtfc: %d,  SwitchTxPort: %d,  SwitchRxmPort: %d,  "
               "SwitchRxdPort: %d, triggerMode:%d, StepCount: %d",
               c.isBift, c.isEnableOtfc, c.isSwitchTxPort, c.isSwitchRxmPort, c.isSwitchRxdPort,
               c.triggerMode, static_cast<int>(c.stepCount));
    for (size_t k = 0; k < m_steps.size(); ++k) {
        const SfftListStepCmd& step = m_steps[k];
        logger.Log(kDetailLevel, "     [Step Cmd] Index: %u,  StepType: %u,  StepWidthMs: %u",
                   static_cast<unsigned>(k), step.stepType, unsigned{step.stepWidthMs});
        // For a given trigger mode a kind carries a Tx block, an Rx block or none, so at most one
        // of the two groups of lines follows a step line. The casts to unsigned and double match
        // the arguments to the %u and %f of the formats.
        if (const NrSfftListTxStepInfo* t = TxInfo(k)) {
            logger.Log(kDetailLevel,
                       "          [Tx Step] TxPowerCheck: %d,  EvmCheck: %d,  AclrCheck: %d,  "
                       "SemCheck: %d,  ObwCheck: %d,  FlatnessCheck: %d,  GainErrorCheck: %d,  "
                       "PhaseErrorCheck: %d,  CaLeakageCheck: %d",
                       t->checks[0], t->checks[1], t->checks[2], t->checks[3], t->checks[4],
                       t->checks[5], t->checks[6], t->checks[7], t->carrierLeakageCheck);
            logger.Log(kDetailLevel,
                       "          [Tx Step] Band: %u,  DuplexMode: %u,  UlFreq: %u,  DlFreq: %u,  "
                       "Bandwidth: %u,  SCS: %u,  DlSyncPower: %f,  OffsetWidthMs: %u",
                       unsigned{t->band}, unsigned{t->duplexMode}, t->ulFrequencyKhz,
                       t->dlFrequencyKhz, unsigned{t->bandwidthMHz}, unsigned{t->scs},
                       static_cast<double>(t->dlSyncPowerDbm), unsigned{t->offsetWidthMs});
            logger.Log(kDetailLevel,
                       "          [Tx Step] TxPower: %f,  MCS: %u,  RbOffset: %d,  RbLength: %u,  "
                       "TxCarkit: %d,  RxmCarkit: %d,  RxdCarkit: %d",
                       static_cast<double>(t->txPowerDbm), unsigned{t->mcsMode}, t->rbOffset,
                       unsigned{t->rbLength}, t->txCarkit, t->rxmCarkit, t->rxdCarkit);
        }
        const SfftListRxStepInfo* r = RxInfo(k);
        // The four-tone search prints its step line only.
        if (r != nullptr && step.stepType != kInstListRxSens4Tone) {
            logger.Log(kDetailLevel,
                       "          [Rx Step] IsRxSnr: %d,  Band: %u,  DuplexMode: %u,  UlFreq: %u,  "
                       "DlFreq: %u,  Bandwidth: %u,  SCS: %u",
                       r->isRxSnr, unsigned{r->band}, unsigned{r->duplexMode}, r->ulFrequencyKhz,
                       r->dlFrequencyKhz, unsigned{r->bandwidth}, unsigned{r->scs});
            logger.Log(kDetailLevel,
                       "          [Rx Step] RxPower: %f,  TxCarkit: %d,  RxmCarkit: %d,  "
                       "RxdCarkit: %d",
                       static_cast<double>(r->rxPowerDbm), r->txCarkit, r->rxmCarkit, r->rxdCarkit);
        }
    }
}

}  // namespace QUORCalibrationLibrary
