#include "nsft/nr_fr1/nr_fr1_dut_request.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_list_mode_rows.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kDetailLevel = 1;
constexpr int32_t kInfoLevel = 2;
constexpr int32_t kFailLevel = 5;
constexpr int32_t kDutListFailed = 4006;
constexpr int32_t kToolFlowError = 3000;
constexpr uint32_t kUnitBytes = 8;
constexpr uint32_t kArmTimeoutMs = 3000;
// A four-tone search's one tone sits 600 kHz above the channel; each search dumps 1 ms.
constexpr int32_t kOneToneOffsetKhz = 600;
constexpr uint16_t kFourToneDumpUs = 1000;
constexpr uint16_t kSfftListOpModeTxTrigger = 0;
constexpr uint16_t kSfftListOpModeBift = 3;
constexpr uint32_t kChangeFreqBitmapRx = 4;
constexpr uint32_t kChangeFreqBitmapTx = 1;
constexpr float kMaxPowerRequest = 999.0f;
constexpr int16_t kDummyTxPowerX256 = 5120;  // 20 dBm
constexpr uint8_t kSlotBurst = 15;
constexpr uint8_t kSlotPlain = 1;
constexpr uint8_t kUpdate = 30;           // MCS, TDD slots, RBs and power
constexpr uint8_t kUpdateWithRoute = 31;  // and the route
constexpr uint8_t kNoCarkit = 255;
constexpr double kTimeoutMarginMs = 5000.0;
constexpr uint32_t kWaveformBitmap = 64;
constexpr uint32_t kOpenWindowBitmap = 256;
constexpr uint32_t kRestartBitmap = 1;
constexpr uint8_t kMixRxForced = 3;
constexpr uint32_t kArmNotAnswered = 2147483647u;

uint16_t Ms(double milliseconds) {
    return NrFr1ListMs(milliseconds);
}

// A level in 1/scale units, held within the 16-bit field.
int16_t Scaled(double value, double scale) {
    const double units = std::trunc(value * scale);
    return static_cast<int16_t>(std::clamp(units, -32768.0, 32767.0));
}

uint32_t RbsOf(uint32_t handleId, const ListModeStepInfo& step) {
    const uint16_t scs = step.testcase->scs;
    if (scs != NR_SCS_15KHZ && scs != NR_SCS_30KHZ) {
        return 0;
    }
    return CNrUtilityClass::GetMaxRbCount(handleId, step.bandwidth, static_cast<uint8_t>(scs));
}

SfftRxTriggerParam TriggerOf(const NrFr1InstListInputs& in, const ListModeStepInfo& step,
                             uint32_t stage) {
    SfftRxTriggerParam trigger{};
    trigger.rat = 1;
    trigger.dlPower = Scaled(in.downlinkSyncPower, 32.0);
    trigger.triggerPowerOffset = static_cast<uint16_t>(Scaled(in.rxTriggerPowerOffset, 32.0));
    trigger.triggerAntMask = step.fr1Param.antennaMask;
    trigger.band = step.testcase != nullptr ? step.testcase->bandNo : 0;
    trigger.verifyIndex = static_cast<uint16_t>(step.fr1Param.route);
    trigger.dlFrequencyKhz = static_cast<uint32_t>(step.fr1Param.dlFrequency);
    trigger.bandwidthKhz = static_cast<uint32_t>(step.bandwidth) * 1000u;
    trigger.signalType = in.triggerByRxSignalType;
    trigger.timeoutMs = Ms(in.timing.triggerByRxTimeout);
    trigger.stage = stage;
    return trigger;
}

class RequestWriter {
  public:
    RequestWriter(NrFr1DutRequest* out, size_t count) : m_out(out) {
        m_out->buffer.assign(count * kUnitBytes, 0);
        m_out->count = static_cast<uint16_t>(count);
    }
    template <class Record>
    void Unit(size_t index, uint16_t type, uint16_t timeMs, const Record* record) {
        SfftListUnit unit{};
        unit.type = type;
        unit.value = timeMs;
        unit.paramOffset = static_cast<uint16_t>(m_out->buffer.size());
        if (record != nullptr) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(record);
            m_out->buffer.insert(m_out->buffer.end(), bytes, bytes + sizeof(Record));
        }
        unit.pduOffset = static_cast<uint16_t>(m_out->buffer.size());
        std::memcpy(m_out->buffer.data() + index * kUnitBytes, &unit, sizeof unit);
    }

  private:
    NrFr1DutRequest* m_out;
};

bool IsTxRouteStep(uint32_t action) {
    return action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           action == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX ||
           action == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}

// The request's records in sub-action order; each writer answers false with the reason.
// Judges a call that ran a command: a refusal is the run's 4006 without detail; an answer's
// confirm is checked. 0, or 1 with the status filled.
uint32_t JudgeConfirm(TestFrameworkLogger& logger, const char* call, QUOR_RESULT answer,
                      const ListModeCommand& command, const std::vector<uint8_t>& confirm,
                      float openRxWindowMs, NrFr1SensitivityForm form, NrFr1ConfirmResult* result,
                      CQuorErrorStatus* status) {
    if (answer != 0) {
        logger.Log(kFailLevel,
                   "Execute Dut Command -- Failed -- FunctionCall:(%s), QuorResult:(%d)", call,
                   static_cast<int>(answer));
        status->SetError(kDutListFailed, "");
        return 1;
    }
    logger.Log(kInfoLevel, "Execute Dut Command -- Done -- FunctionCall:(%s)", call);
    logger.Log(kInfoLevel, "Save Dut Result");
    *result = CheckNrFr1Confirm(command, confirm.data(), confirm.size(), openRxWindowMs, form);
    for (const std::string& line : result->lines) {
        logger.Log(kDetailLevel, "%s", line.c_str());
    }
    if (result->code != 0) {
        logger.Log(kFailLevel, "[SaveDutResult] Confirm result failed -- Index:(%zu)",
                   result->failedIndex);
        status->SetError(result->code, result->detail.c_str());
        return 1;
    }
    return 0;
}

class RecordWriter {
  public:
    RecordWriter(const NrFr1InstListInputs& in, const ListModeCommand& command)
        : m_in(in), m_steps(command.listModeStepInfoVec) {}

    // The sub-action's time in the unit (ms, before truncation).
    double TimeOf(size_t i) {
        const ListModeStepInfo& step = m_steps[i];
        const ListModeTimingInfo& t = m_in.timing;
        // Only a Tx sub-action names a Tx case.
        const TxTestStepCfg* power =
            IsTxRouteStep(step.actionType) ? NrFr1TxPowerStepOf(step) : nullptr;
        switch (step.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
            case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
                return power != nullptr ? power->txStartTime : 0.0;
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
                return (power != nullptr ? power->txUpdateTime : 0.0) +
                       (step.fr1Param.route != m_lastTxRoute ? t.routeSwitchTime : 0.0);
            case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
            case DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER:
            case DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT:
                return 0.0;  // LTE's sub-actions: NR's sequencer has none
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
                return m_in.pseudoTRx ? t.rxRssiWithPseudoTRxTime
                                      : LteNrFixedSubActionTime(t, step.actionType);
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
                // A four-tone search on the band just searched needs no new frequency estimate.
                if (m_in.fourToneInForce && SameSensBand(step)) {
                    return t.rxSensWithoutFoeTime;
                }
                return LteNrFixedSubActionTime(t, step.actionType);
            default:
                return LteNrFixedSubActionTime(t, step.actionType);
        }
    }

    bool Write(size_t i, RequestWriter& writer, std::string* reason) {
        const ListModeStepInfo& step = m_steps[i];
        const uint16_t time = Ms(TimeOf(i));
        bool ok = true;
        switch (step.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
                ok = Put<NrSfftPuschParam>(writer, i, kNrSfftListTx, time,
                                           [&](auto* r) { return Pusch(i, r, reason); });
                break;
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
                ok = Put<NrSfftTrxUpdateParam>(writer, i, kNrSfftListTrxUpdate, time,
                                               [&](auto* r) { return Update(step, r, reason); });
                break;
            case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH: {
                const TxTestStepCfg* power = NrFr1TxPowerStepOf(step);
                SfftTxFetchParam fetch{};
                fetch.biftBitmap = power != nullptr ? NrFr1BiftBitmapOf(*power) : 0;
                ok = power != nullptr || Refuse(reason, "Step without its Tx power step");
                writer.Unit(i, kNrSfftListTxFetch, time, &fetch);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX: {
                const SfftRxTriggerParam trigger = TriggerOf(m_in, step, kSfftRxTriggerStageDone);
                writer.Unit(i, kSfftListTriggerByRx, time, &trigger);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM: {
                uint32_t bitmap = kOpenWindowBitmap;
                if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
                    bitmap = m_in.triggerByRx ? kChangeFreqBitmapRx : kChangeFreqBitmapTx;
                } else if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY) {
                    bitmap = kRestartBitmap;
                    m_lastSensBand = 0;  // a restarted sequencer estimates afresh
                } else if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM) {
                    bitmap = kWaveformBitmap;
                }
                writer.Unit(i, kNrSfftListDummy, time, &bitmap);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
                ok = Put<NrSfftRxRssiParam>(writer, i, kNrSfftListRxRssi, time,
                                            [&](auto* r) { return Rssi(step, r, reason); });
                break;
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
                if (m_in.fourToneInForce) {
                    ok = Put<NrSfftRxSens4ToneParam>(
                        writer, i, kNrSfftListRxSensitivity4Tone, time,
                        [&](auto* r) { return FourTone(step, r, reason); });
                    m_lastSensBand = step.testcase != nullptr ? step.testcase->bandNo : 0;
                    break;
                }
                ok = Put<NrSfftRxSensitivityParam>(
                    writer, i, kNrSfftListRxSensitivity, time,
                    [&](auto* r) { return Sensitivity(step, r, reason); });
                break;
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
                writer.Unit(i, kNrSfftListStop, time, static_cast<const uint8_t*>(nullptr));
                break;
            default:
                return Refuse(reason, "Invalid action type");
        }
        if (IsTxRouteStep(step.actionType)) {
            m_lastTxRoute = step.fr1Param.route;
        }
        return ok;
    }

  private:
    // Writes the unit with the record `fill` builds; what `fill` answers.
    template <class Record, class Fill>
    static bool Put(RequestWriter& writer, size_t i, uint16_t type, uint16_t time, Fill fill) {
        Record record{};
        const bool ok = fill(&record);
        writer.Unit(i, type, time, &record);
        return ok;
    }
    static bool Refuse(std::string* reason, const char* text) {
        *reason = text;
        return false;
    }

    bool Tdd(uint16_t band) const {
        return CNrUtilityClass::IsDuplexTddMode(band, m_in.extraBandInfoSupported,
                                                m_in.extraBandDuplexInfo.data(),
                                                m_in.extraBandDuplexInfo.size());
    }
    uint8_t SlotConfig(bool tdd) const { return tdd && m_in.burstMode ? kSlotBurst : kSlotPlain; }
    bool Bypassed(uint8_t carkit) const {
        const auto& list = m_in.bypassedCarkits;
        return std::find(list.begin(), list.end(), carkit) != list.end();
    }

    // The Tx power a step sends (1/256 dBm): its target, or the route's maximum for "max"
    // (a step without one fails rather than going out at 0 dBm and being judged there).
    bool SentPower(const ListModeStepInfo& step, const TxTestStepCfg& power, int16_t* x256,
                   std::string* reason) const {
        float dbm = power.targetPower;
        if (dbm == kMaxPowerRequest &&
            (!m_in.routeMaxPower ||
             !m_in.routeMaxPower(step.bandwidth, step.fr1Param.route, &dbm))) {
            return Refuse(reason, "Tx route without its maximum power");
        }
        *x256 = Scaled(dbm, 256.0);
        return true;
    }

    bool Pusch(size_t i, NrSfftPuschParam* p, std::string* reason) const {
        const ListModeStepInfo& step = m_steps[i];
        if (step.testcase == nullptr) {
            return Refuse(reason, "Step without its test case");
        }
        const uint32_t rbs = RbsOf(m_in.handleId, step);
        const bool dummy = step.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
        p->opMode = step.actionType == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX
                        ? kNrSfftPuschForced
                        : kNrSfftPuschSynchronised;
        p->ulFrequencyKhz = static_cast<uint32_t>(step.fr1Param.ulFrequency);
        p->cellId = p->opMode == kNrSfftPuschForced ? 1 : 0;
        p->ulBandwidthRbs = rbs;
        p->spacing = step.testcase->scs;
        p->closeLoopDisabled = m_in.closeLoop ? 0 : 1;
        p->amprBypassed = m_in.ampr ? 0 : 1;
        p->txRoute = static_cast<uint16_t>(step.fr1Param.route);
        if (dummy) {
            // Synchronises on the Rx step it precedes: the one two places later.
            if (i + 2 >= m_steps.size()) {
                return Refuse(reason,
                              "Fail to generate dummy Tx command, next rx step index "
                              "will be out of range");
            }
            const ListModeStepInfo& rx = m_steps[i + 2];
            p->band = m_in.routeBand ? m_in.routeBand(step.fr1Param.route) : 0;
            if (p->band == 0) {
                *reason = "Get Tx test path band info failed(" +
                          std::to_string(step.fr1Param.route) + ")";
                return false;
            }
            p->vrbLength = static_cast<uint16_t>(rbs);
            p->mcsMode = 1;
            p->txPower = kDummyTxPowerX256;
            p->syncRoute = static_cast<uint16_t>(rx.fr1Param.route);
            p->syncBand = rx.testcase != nullptr ? rx.testcase->bandNo : 0;
            p->syncFrequencyKhz = static_cast<uint32_t>(rx.fr1Param.dlFrequency);
            p->syncRxMask = rx.fr1Param.antennaMask;
            p->tddSlotConfig = SlotConfig(Tdd(p->band));
            return true;
        }
        const TxTestStepCfg* power = NrFr1TxPowerStepOf(step);
        if (power == nullptr) {
            return Refuse(reason, "Step without its Tx power step");
        }
        p->band = step.testcase->bandNo;
        p->tddSlotConfig = SlotConfig(step.testcase->duplexMode == 0);
        p->vrbStart = static_cast<uint16_t>(power->rbOffset);
        p->vrbLength = static_cast<uint16_t>(std::min<uint32_t>(power->rbLength, rbs));
        p->mcsMode = power->mcsMode;
        if (!SentPower(step, *power, &p->txPower, reason)) {
            return false;
        }
        if (p->opMode == kNrSfftPuschForced) {
            return true;
        }
        uint16_t syncRoute = 0;
        uint8_t rxm = kNoCarkit, rxd = kNoCarkit;
        if (!m_in.rxSyncRoute || !m_in.rxSyncRoute(step.fr1Param.route, &syncRoute, &rxm, &rxd)) {
            return Refuse(reason, "Get Rx sync route failed");
        }
        p->syncRoute = syncRoute;
        p->syncBand = m_in.rxRouteBand ? m_in.rxRouteBand(syncRoute) : 0;
        if (p->syncBand == 0) {
            *reason = "Get Rx test path band info failed(" + std::to_string(syncRoute) + ")";
            return false;
        }
        p->syncFrequencyKhz = static_cast<uint32_t>(step.fr1Param.dlFrequency);
        p->syncRxMask = static_cast<uint8_t>((rxm != kNoCarkit && !Bypassed(rxm) ? 1 : 0) |
                                             (rxd != kNoCarkit && !Bypassed(rxd) ? 2 : 0));
        if (p->syncRxMask == 0) {
            return Refuse(reason, "Both carkits of Rx sync route are bypassed");
        }
        return true;
    }

    bool Update(const ListModeStepInfo& step, NrSfftTrxUpdateParam* p, std::string* reason) const {
        const TxTestStepCfg* power = NrFr1TxPowerStepOf(step);
        if (power == nullptr) {
            return Refuse(reason, "Step without its Tx power step");
        }
        const uint32_t rbs = RbsOf(m_in.handleId, step);
        p->opMode = 0;
        p->changeBitmap = step.fr1Param.route != m_lastTxRoute ? kUpdateWithRoute : kUpdate;
        p->tddSlotConfig = SlotConfig(step.testcase->duplexMode == 0);
        p->vrbStart = static_cast<uint16_t>(power->rbOffset);
        p->vrbLength = static_cast<uint16_t>(std::min<uint32_t>(power->rbLength, rbs));
        p->txRoute = static_cast<uint16_t>(step.fr1Param.route);
        p->mcsMode = power->mcsMode;
        return SentPower(step, *power, &p->txPower, reason);
    }

    bool Rssi(const ListModeStepInfo& step, NrSfftRxRssiParam* rssi, std::string* reason) const {
        if (step.testcase == nullptr) {
            return Refuse(reason, "Step without its test case");
        }
        rssi->opMode = kMixRxForced;
        rssi->measurementCount = m_in.rssiMeasurementCount;
        rssi->dlFrequencyKhz = static_cast<uint32_t>(step.fr1Param.dlFrequency);
        rssi->spacing = step.testcase->scs;
        rssi->band = step.testcase->bandNo;
        rssi->dlBandwidthRbs = RbsOf(m_in.handleId, step);
        rssi->rxRoute = static_cast<uint16_t>(step.fr1Param.route);
        const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
        const auto pseudo = m_in.pseudoTRxRoutes.find(rssi->rxRoute);
        if (!m_in.pseudoTRx || pseudo == m_in.pseudoTRxRoutes.end() ||
            !CNrUtilityClass::IsDuplexFddMode(testcase->bandNo, m_in.extraBandInfoSupported,
                                              m_in.extraBandDuplexInfo.data(),
                                              m_in.extraBandDuplexInfo.size())) {
            return true;
        }
        // An FDD route with a pseudo-Tx partner listens while that route sends the case's
        // uplink allocation.
        rssi->tddSlotConfig = 1;
        rssi->txEnabled = 1;
        rssi->txPower = Scaled(testcase->desenseRssiPower, 256.0);
        rssi->vrbStart = testcase->desenseRbOffset;
        rssi->vrbLength = static_cast<uint16_t>(
            std::min<uint32_t>(testcase->desenseRbLength, rssi->dlBandwidthRbs));
        rssi->mcsMode = testcase->desenseMcsMode;
        rssi->txRoute = pseudo->second;
        return true;
    }

    // The fields the one-tone and four-tone records share; false without the Rx power step.
    template <class Record>
    bool SearchOf(const ListModeStepInfo& step, Record* sens, std::string* reason) const {
        const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
        if (testcase == nullptr || NrFr1RxPowerStepOf(step) == nullptr) {
            return Refuse(reason, "Step without its Rx power step");
        }
        const uint32_t rbs = RbsOf(m_in.handleId, step);
        sens->band = testcase->bandNo;
        sens->dlFrequencyKhz = static_cast<uint32_t>(step.fr1Param.dlFrequency);
        sens->rxRoute = static_cast<uint16_t>(step.fr1Param.route);
        sens->rxAntMask = step.fr1Param.antennaMask;
        sens->txPower = Scaled(testcase->desenseSenPower, 256.0);
        sens->bandwidthRbs = rbs;
        sens->spacing = testcase->scs;
        sens->txRbStart = testcase->desenseRbOffset;
        sens->txRbLength =
            static_cast<uint16_t>(std::min<uint32_t>(testcase->desenseRbLength, rbs));
        sens->txMcsMode = testcase->desenseMcsMode;
        sens->closeLoopDisabled = m_in.closeLoop ? 0 : 1;
        sens->dlPower = Scaled(testcase->sensPower, 32.0);
        return true;
    }

    bool Sensitivity(const ListModeStepInfo& step, NrSfftRxSensitivityParam* sens,
                     std::string* reason) const {
        sens->debugMessages = m_in.sensitivityDump ? 1 : 0;
        sens->amprBypassed = m_in.ampr ? 0 : 1;
        return SearchOf(step, sens, reason);
    }

    bool SameSensBand(const ListModeStepInfo& step) const {
        return step.testcase != nullptr && m_lastSensBand != 0 &&
               step.testcase->bandNo == m_lastSensBand;
    }

    bool FourTone(const ListModeStepInfo& step, NrSfftRxSens4ToneParam* sens,
                  std::string* reason) const {
        if (!SearchOf(step, sens, reason)) {
            return false;
        }
        sens->txEnabled = 1;
        sens->mprAmprDisabled = m_in.ampr ? 0 : 1;
        sens->doFoeCorrection = SameSensBand(step) ? 0 : 1;
        sens->dumpLengthUs = kFourToneDumpUs;
        if (m_in.fourToneCount != 4) {
            sens->toneCount = 1;
            sens->toneOffsetKhz[0] = kOneToneOffsetKhz;
            return true;
        }
        std::vector<int> offsets;
        if (!m_in.toneOffsets ||
            !m_in.toneOffsets(static_cast<int>(step.bandwidth) * 1000, &offsets) ||
            offsets.size() < 4) {
            return Refuse(reason, "No tone offsets for the bandwidth");
        }
        sens->toneCount = 4;
        std::copy_n(offsets.begin(), 4, sens->toneOffsetKhz);
        return true;
    }

    const NrFr1InstListInputs& m_in;
    const std::vector<ListModeStepInfo>& m_steps;
    uint32_t m_lastTxRoute = 0;
    uint16_t m_lastSensBand = 0;
};

}  // namespace

uint32_t NrFr1BiftBitmapOf(const TxTestStepCfg& power) {
    return (power.txPowerCheck ? 1u : 0u) | (power.evmCheck ? 2u : 0u) |
           (power.aclrCheck ? 8u : 0u);
}

bool BuildNrFr1ListRequest(const NrFr1InstListInputs& in, const ListModeCommand& command,
                           NrFr1DutRequest* out, std::string* failure) {
    const auto& steps = command.listModeStepInfoVec;
    RequestWriter writer(out, steps.size());
    RecordWriter records(in, command);
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string reason;
        if (!records.Write(i, writer, &reason)) {
            if (failure != nullptr) {
                *failure = "[GenerateDutCommand] " + reason + " - Index:(" + std::to_string(i) +
                           "), ActionType:(" + std::to_string(steps[i].actionType) + ")";
            }
            return false;
        }
    }
    return true;
}

uint32_t NrFr1CommandTimeoutMs(const NrFr1InstListInputs& in, const ListModeCommand& command) {
    // The time the phone needs: the units' times, an update without its route switch and the
    // trigger without its wait, plus 5 s.
    RecordWriter times(in, command);
    double sum = 0.0;
    for (size_t i = 0; i < command.listModeStepInfoVec.size(); ++i) {
        const ListModeStepInfo& step = command.listModeStepInfoVec[i];
        if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE) {
            const TxTestStepCfg* power = NrFr1TxPowerStepOf(step);
            sum += power != nullptr ? power->txUpdateTime : 0.0f;
        } else if (step.actionType != DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX) {
            sum += static_cast<float>(times.TimeOf(i));
        }
    }
    // The time-out is a 32-bit count of ms: a sum past it waits the longest the field holds
    // instead of converting out of range.
    const double total = std::trunc(sum + kTimeoutMarginMs);
    return total < 4294967295.0 ? static_cast<uint32_t>(total) : 4294967295u;
}

bool NrFr1RxTriggerHeaderOf(const NrFr1InstListInputs& in, const ListModeCommand& command,
                            NrSfftRxTriggerHeader* header) {
    *header = NrSfftRxTriggerHeader{};
    const auto& steps = command.listModeStepInfoVec;
    if (steps.size() < 4 || (steps[2].actionType != DUT_LIST_MODE_ACTION_TYPE_RSSI_RX &&
                             steps[2].actionType != DUT_LIST_MODE_ACTION_TYPE_SEN_RX)) {
        return false;
    }
    header->header.trigger = TriggerOf(in, steps[2], 0);
    header->header.opMode = kSfftListOpModeRxTrigger;
    header->header.count = static_cast<uint16_t>(steps.size());
    return true;
}

uint32_t ArmNrFr1RxTriggerList(uint32_t handleId, TestFrameworkLogger& logger,
                               const NrSfftRxTriggerHeader& header, const NrFr1DutRequest& request,
                               CQuorErrorStatus* status) {
    SfftRxTriggerStartConfirm confirm{};
    confirm.status = kArmNotAnswered;
    const char* call = "QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r";
    logger.Log(kInfoLevel, "Execute Dut Command -- FunctionCall:(%s)", call);
    // The refusal's return code says why, so the answer is judged here.
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r(
        static_cast<int>(handleId), kArmTimeoutMs, &header, request.buffer.data(),
        static_cast<unsigned int>(request.buffer.size()), &confirm);
    if (result == 0) {
        logger.Log(kInfoLevel, "Execute Dut Command -- Done -- FunctionCall:(%s)", call);
        return 0;
    }
    logger.Log(kInfoLevel, "Return code(%u)", confirm.returnCode);
    logger.Log(kFailLevel, "Execute Dut Command -- Failed -- FunctionCall:(%s), QuorResult:(%d)",
               call, static_cast<int>(result));
    if (confirm.returnCode == kSfftRxTriggerBandNotCalibrated) {
        const std::string detail = "Band " + std::to_string(header.header.trigger.band) +
                                   " is not calibrated before testing";
        status->SetError(kDutListFailed, detail.c_str());
    } else {
        status->SetError(kDutListFailed, "");
    }
    return 1;
}

uint32_t RunNrFr1TxList(uint32_t handleId, TestFrameworkLogger& logger,
                        const NrFr1InstListInputs& in, const ListModeCommand& command,
                        const NrFr1DutRequest& request, NrFr1ConfirmResult* result,
                        CQuorErrorStatus* status) {
    *result = NrFr1ConfirmResult{};
    SfftListHeader header{};
    header.opMode = in.bift ? kSfftListOpModeBift : kSfftListOpModeTxTrigger;
    header.count = request.count;
    std::vector<uint8_t> confirm(kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    const char* call = "QUOR_NRf_Sfft_List_Mode_Start_V8_r";
    logger.Log(kInfoLevel, "Execute Dut Command -- FunctionCall:(%s)", call);
    // A refusal is the run's 4006, so the answer is judged here.
    const QUOR_RESULT answer = ReturnedCalls().QUOR_NRf_Sfft_List_Mode_Start_V8_r(
        static_cast<int>(handleId), NrFr1CommandTimeoutMs(in, command), &header,
        request.buffer.data(), static_cast<unsigned int>(request.buffer.size()), &reserved,
        confirm.data(), static_cast<unsigned int>(confirm.size()));
    return JudgeConfirm(logger, call, answer, command, confirm,
                        static_cast<float>(in.timing.triggerByRxOpenRxWindowTime),
                        NrFr1SensitivityFormOf(in), result, status);
}

NrFr1SensitivityForm NrFr1SensitivityFormOf(const NrFr1InstListInputs& in) {
    return {in.fourToneInForce, in.fourToneInForce && in.toneReports};
}

uint32_t QueryNrFr1RxTriggerReport(uint32_t handleId, TestFrameworkLogger& logger,
                                   const ListModeCommand& command, float openRxWindowMs,
                                   NrFr1SensitivityForm form, NrFr1ConfirmResult* result,
                                   CQuorErrorStatus* status) {
    *result = NrFr1ConfirmResult{};
    if (command.listModeStepInfoVec.empty()) {
        status->SetError(kToolFlowError, "Plan arrangement error");
        return 1;
    }
    const std::vector<uint16_t> types = LteNrConfirmTypesOf(command, kStepRatNrFr1, form.fourTone);
    std::vector<uint8_t> confirm(kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    const char* call = "QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r";
    logger.Log(kInfoLevel, "Execute Dut Command -- FunctionCall:(%s)", call);
    // A refusal is the run's 4006, so the answer is judged here.
    const QUOR_RESULT answer = ReturnedCalls().QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r(
        static_cast<int>(handleId), kArmTimeoutMs, types.data(),
        static_cast<unsigned int>(types.size()), &reserved, confirm.data(),
        static_cast<unsigned int>(confirm.size()));
    return JudgeConfirm(logger, call, answer, command, confirm, openRxWindowMs, form, result,
                        status);
}

}  // namespace QUORCalibrationLibrary
