#include "nsft/nr_fr1/nr_fr1_dut_request.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/status/quor_status.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kInfoLevel = 2;
constexpr int32_t kFailLevel = 5;
constexpr int32_t kDutListFailed = 4006;
constexpr int32_t kToolFlowError = 3000;
constexpr uint32_t kUnitBytes = 8;
constexpr uint16_t kTriggerTimeMs = 9500;
constexpr uint32_t kArmTimeoutMs = 3000;
constexpr uint32_t kChangeFreqBitmapRx = 4;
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

const RxTestStepCfg* RxPowerStep(const ListModeStepInfo& step) {
    const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->rxTestStepCfg.size()) {
        return nullptr;
    }
    return &testcase->rxTestStepCfg[step.powerStepIndex];
}

}  // namespace

bool BuildNrFr1RxTriggerRequest(const NrFr1InstListInputs& in, const ListModeCommand& command,
                                NrFr1DutRequest* out, std::string* failure) {
    const auto& steps = command.listModeStepInfoVec;
    RequestWriter writer(out, steps.size());
    const ListModeTimingInfo& t = in.timing;
    auto fail = [&](size_t i, const char* reason) {
        if (failure != nullptr) {
            *failure = "[GenerateDutCommand] " + std::string(reason) + " - Index:(" +
                       std::to_string(i) + "), ActionType:(" + std::to_string(steps[i].actionType) +
                       ")";
        }
        return false;
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const ListModeStepInfo& step = steps[i];
        const auto none = static_cast<const uint8_t*>(nullptr);
        switch (step.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX: {
                const SfftRxTriggerParam trigger = TriggerOf(in, step, kSfftRxTriggerStageDone);
                writer.Unit(i, kSfftListTriggerByRx, kTriggerTimeMs, &trigger);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM: {
                uint32_t bitmap = kOpenWindowBitmap;
                uint16_t time = Ms(t.triggerByRxOpenRxWindowTime);
                if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
                    bitmap = kChangeFreqBitmapRx;
                    time = Ms(t.freqSwitchTime);
                } else if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY) {
                    bitmap = kRestartBitmap;
                    time = Ms(t.triggerByRxRestartSequencerTime);
                } else if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM) {
                    bitmap = kWaveformBitmap;
                    time = Ms(t.waveformSwitchTime);
                }
                writer.Unit(i, kNrSfftListDummy, time, &bitmap);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX: {
                if (in.pseudoTRx) {
                    return fail(i, "Pseudo Tx RSSI step not built for the Rx trigger");
                }
                if (step.testcase == nullptr) {
                    return fail(i, "Step without its test case");
                }
                NrSfftRxRssiParam rssi{};
                rssi.opMode = kMixRxForced;
                rssi.measurementCount = in.rssiMeasurementCount;
                rssi.dlFrequencyKhz = static_cast<uint32_t>(step.fr1Param.dlFrequency);
                rssi.spacing = step.testcase->scs;
                rssi.band = step.testcase->bandNo;
                rssi.dlBandwidthRbs = RbsOf(in.handleId, step);
                rssi.rxRoute = static_cast<uint16_t>(step.fr1Param.route);
                writer.Unit(i, kNrSfftListRxRssi, Ms(t.rxRssiStartTime), &rssi);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX: {
                if (in.fourToneInForce) {
                    return fail(i, "Four-tone sensitivity step not built for the Rx trigger");
                }
                const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
                if (testcase == nullptr || RxPowerStep(step) == nullptr) {
                    return fail(i, "Step without its Rx power step");
                }
                const uint32_t rbs = RbsOf(in.handleId, step);
                NrSfftRxSensitivityParam sens{};
                sens.band = testcase->bandNo;
                sens.dlFrequencyKhz = static_cast<uint32_t>(step.fr1Param.dlFrequency);
                sens.rxRoute = static_cast<uint16_t>(step.fr1Param.route);
                sens.rxAntMask = step.fr1Param.antennaMask;
                sens.txPower = Scaled(testcase->desenseSenPower, 256.0);
                sens.debugMessages = in.sensitivityDump ? 1 : 0;
                sens.bandwidthRbs = rbs;
                sens.spacing = testcase->scs;
                sens.txRbStart = testcase->desenseRbOffset;
                sens.txRbLength =
                    static_cast<uint16_t>(std::min<uint32_t>(testcase->desenseRbLength, rbs));
                sens.txMcsMode = testcase->desenseMcsMode;
                sens.amprBypassed = in.ampr ? 0 : 1;
                sens.closeLoopDisabled = in.closeLoop ? 0 : 1;
                sens.dlPower = Scaled(testcase->sensPower, 32.0);
                writer.Unit(i, kNrSfftListRxSensitivity, Ms(t.rxSensTime), &sens);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
                writer.Unit(i, kNrSfftListStop, Ms(t.stopTime), none);
                break;
            default:
                return fail(i, "Invalid action type");
        }
    }
    return true;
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

uint32_t QueryNrFr1RxTriggerReport(uint32_t handleId, TestFrameworkLogger& logger,
                                   const ListModeCommand& command, float openRxWindowMs,
                                   NrFr1ConfirmResult* result, CQuorErrorStatus* status) {
    *result = NrFr1ConfirmResult{};
    if (command.listModeStepInfoVec.empty()) {
        status->SetError(kToolFlowError, "Plan arrangement error");
        return 1;
    }
    const std::vector<uint16_t> types = NrFr1ConfirmTypesOf(command);
    std::vector<uint8_t> confirm(kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    const char* call = "QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r";
    logger.Log(kInfoLevel, "Execute Dut Command -- FunctionCall:(%s)", call);
    // A refusal is the run's 4006, so the answer is judged here.
    const QUOR_RESULT answer = ReturnedCalls().QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r(
        static_cast<int>(handleId), kArmTimeoutMs, types.data(),
        static_cast<unsigned int>(types.size()), &reserved, confirm.data(),
        static_cast<unsigned int>(confirm.size()));
    if (answer != 0) {
        logger.Log(kFailLevel,
                   "Execute Dut Command -- Failed -- FunctionCall:(%s), QuorResult:(%d)", call,
                   static_cast<int>(answer));
        status->SetError(kDutListFailed, "");
        return 1;
    }
    logger.Log(kInfoLevel, "Execute Dut Command -- Done -- FunctionCall:(%s)", call);
    *result = CheckNrFr1RxTriggerConfirm(command, confirm.data(), confirm.size(), openRxWindowMs);
    if (result->code != 0) {
        logger.Log(kFailLevel, "[SaveDutResult] Confirm result failed -- Index:(%zu)",
                   result->failedIndex);
        status->SetError(result->code, result->detail.c_str());
        return 1;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
