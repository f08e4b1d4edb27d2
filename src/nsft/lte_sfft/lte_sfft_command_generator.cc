/*
 * Runs the phone and instrument sides of LTE list-mode tests, one action at a time, for commands
 * picked by index from the plan. The phone's confirm is checked and stored by SaveDutResult,
 * directly after a normal start or later through GetListModeReport when reception triggers the
 * list. The instrument is configured from a list kept in m_instList, which FetchResult needs again
 * to match results to steps, so configuration must come before fetching. Both sides write into the
 * step reports behind m_reports. A failure ends the action with a nonzero return, and details
 * travel in settings.nsftErrorStatus.
 */
#include "nsft/lte_sfft/lte_sfft_command_generator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_action_generator.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_sfft/lte_sfft_dut_request.h"
#include "nsft/lte_sfft/lte_sfft_request_json.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"
#include "portable/platform_time.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kDetail = 1;
constexpr int32_t kInfo = 2;
constexpr int32_t kFailLevel = 5;
// kToolFlow goes with faults found on this side, such as a bad index, an empty command or a
// missing pointer, while kListModeFailed goes with a phone call that was refused or a confirm that
// was rejected.
constexpr int32_t kToolFlow = 3000;
constexpr int32_t kListModeFailed = 4006;
// A cable-loss configuration or offset query that failed.
constexpr int32_t kCableLossFailed = 5012;
constexpr const char* kPlanError = "Plan arrangement error";
constexpr uint32_t kRxTriggerStartTimeoutMs = 3000;
constexpr uint32_t kReportQueryTimeoutMs = 3000;
constexpr uint32_t kArmPauseMs = 100;
// A step that carries this value in either receive car kit field is read by SaveDutResult as
// having one receive path, which changes how SaveRxRssi assigns the readings.
constexpr uint8_t kSinglePathCarkit = 254;
// This is both the length of the array in SharedHandles and the capacity told to the instrument
// call, so the two cannot drift apart.
constexpr size_t kMaxHandles = 32;
// This framework's lists run without the phone's synchronisation.
constexpr unsigned char kSyncFree = 1;

// SetPortAndLoss uses this to decide which steps contribute a transmit car kit. A config update
// counts here although SaveDutResult treats the same action as a control step without a
// measurement.
bool IsTx(uint32_t a) {
    return a == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX || a == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY ||
           a == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX ||
           a == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}
// SEN_RX and GET_RX_RESULT are not in this set, so such steps add no car kit of their own in
// SetPortAndLoss. If no step in the command adds one, the first step's receive car kits are
// considered instead.
bool IsRx(uint32_t a) {
    return a == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX || a == DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX ||
           a == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
}
const char* ActionName(uint32_t a) {
    return NameOf(Vocabulary::kDutListModeAction, a);
}

// std::unique drops only neighbouring duplicates, so the sort has to come first: 7, 3, 7 becomes
// 3, 7. SetPortAndLoss also relies on the order, because it switches the port to element 0, the
// lowest number.
void SortedUnique(std::vector<uint8_t>* v) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
}

// Copies the bytes out instead of casting the pointer, since a record may start at an offset that
// does not suit its type's alignment. There is no range check here: the caller must have made sure
// that the whole record lies inside the buffer, and the record type must be plain data.
template <class Record>
Record Read(const std::vector<uint8_t>& buffer, size_t at) {
    Record r{};
    std::memcpy(&r, buffer.data() + at, sizeof r);
    return r;
}

// The four-tone answer: the SNRs and sensitivities (44 bytes read of 60), or with the per-tone
// reports also the tones' frequency errors and the paths' RSSI (80 read of 96).
constexpr uint16_t kFourToneBytes = 60;
constexpr uint16_t kFourToneWithReportsBytes = 96;

// The confirm record of each measuring sub-action, bytes.
uint16_t ConfirmBytesOf(uint32_t a, const LteSfftSensForm& form) {
    // Zero means that the action has a unit but no record: GetListModeReport then counts the unit
    // alone and SaveDutResult skips its range check. The sizes must cover what the savers copy,
    // because this is the length that SaveDutResult checks before it hands them a bare pointer.
    // One sensitivity action has three possible layouts, so the form must be the one in force for
    // the run.
    switch (a) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
            return sizeof(SfftTxConfirm);
        case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH:
            return sizeof(SfftTxFetchConfirm);
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            return sizeof(SfftRxRssiConfirm);
        case DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT:
            return sizeof(SfftRxResultConfirm);
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
            if (form.fourTone) {
                return form.toneReports ? kFourToneWithReportsBytes : kFourToneBytes;
            }
            return sizeof(SfftRxSensitivityConfirm);
        case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
            return sizeof(SfftRxTriggerConfirm);
        default:
            return 0;
    }
}
// A command without sub-actions is a fault of the plan.
bool EmptyCommand(TestFrameworkLogger& logger, CQuorErrorStatus& status,
                  const ListModeCommand& command, const char* tag) {
    // True tells the caller to stop, with the status already set and logged. Passing this test is
    // also what allows SetPortAndLoss to read steps[0].
    if (!command.listModeStepInfoVec.empty()) {
        return false;
    }
    status.SetError(kToolFlow, kPlanError);
    logger.Log(kFailLevel, "[%s] %s", tag, status.GetStatusText());
    return true;
}

// A saver whose step names no test case has no report to fill.
bool MissingReport(TestFrameworkLogger& logger, TestSettings& settings, const char* tag) {
    // The result is false in every case, so a saver can set the status, log and leave in a single
    // return statement.
    settings.nsftErrorStatus->SetError(kToolFlow, ErrorDetailNullPointer("stepReport").c_str());
    logger.Log(kFailLevel, "[%s] %s", tag, settings.nsftErrorStatus->GetStatusText());
    return false;
}
}  // namespace

// The run pointer is kept, not the data behind it. The run information must outlive this object
// and must not be null when SetPortAndLoss or ConfigListMode reads it.
LteNsftSfftCommandGenerator::LteNsftSfftCommandGenerator(uint32_t handleId,
                                                         TestFrameworkLogger* logger,
                                                         LteNrStepReports* reports,
                                                         const LteSfftRunInfo* run)
    : LteNrFr1CommandGenerator(handleId, logger, reports), m_run(run) {}

// ---- phone actions ----

int LteNsftSfftCommandGenerator::ExecuteDutAction(CommonTestInfo& info, TestSettings& settings,
                                                  TxTestcases& /*tx*/, RxTestcases& /*rx*/,
                                                  ListModeCommands& commands,
                                                  const TestAction& action) {
    // An index past the end is refused here before anything is sent to the phone.
    // ExecuteInstAction handles the same case differently, by falling back to an empty command.
    const uint32_t index = action.listModeStepInfoIndex;
    int r = 0;
    if (index >= commands.size()) {
        settings.nsftErrorStatus->SetError(kToolFlow,
                                           ErrorDetailIndexOutOfRange("listModeCommands").c_str());
        m_logger->Log(kFailLevel, "[ExecuteDutAction] %s",
                      settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
    const ListModeCommand& command = commands[index];
    // A start action has two flows. Without the receive trigger, StartListModeTx gets the confirm
    // and saves it in the same call. With the trigger, StartListModeRx only starts the list, and a
    // separate report action has to collect the results afterwards.
    if (action.actionType == DUT_ACTION_TYPE_LIST_MODE_CMD) {
        m_logger->Log(kInfo, "[DUT  - Start List Mode - Command Index: %u]", index);
        PrintListModeCommandSummary(info, settings, commands, action);
        if (info.enableTriggerByRx == 1) {
            r = StartListModeRx(info, settings, command);
            // The pause follows the start call whether it succeeded or not, and r keeps the
            // outcome for the check below.
            PauseMilliseconds(kArmPauseMs);
        } else {
            r = StartListModeTx(info, settings, command);
        }
    } else if (action.actionType == DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD) {
        m_logger->Log(kInfo, "[DUT  -  Get List Mode DUT Report- - Command Index: %u]", index);
        r = GetListModeReport(info, settings, command);
    } else {
        settings.nsftErrorStatus->SetError(kToolFlow,
                                           ErrorDetailInvalidEnum("E_DUT_ACTION").c_str());
        m_logger->Log(kFailLevel, "[ExecuteDutAction] %s",
                      settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
    // The called method has already put its reason into the status, so this adds only the command
    // index and action type to the log and leaves the status alone.
    if (r != 0) {
        m_logger->Log(kFailLevel,
                      "[Command Index %d] Dut action failed, action type:(%d), fail:(%d)",
                      static_cast<int>(index), static_cast<int>(action.actionType), r);
    }
    return r;
}

// Checks the size, builds the request, makes one call that hands back the confirm, and passes that
// confirm to SaveDutResult. The steps must stay the same throughout, because the confirm is
// matched to them purely by position.
int LteNsftSfftCommandGenerator::StartListModeTx(CommonTestInfo& info, TestSettings& settings,
                                                 const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (EmptyCommand(*m_logger, status, command, "ExecuteDutActionStartListMode")) {
        return 1;
    }
    m_logger->Log(kInfo, "Generate Dut Command");
    // The four-tone form affects both the request size and the timeout, so it is read once and
    // given to both calculations.
    const bool fourTone = LteSfftSensFormOf(settings).fourTone;
    const uint32_t requestBytes = LteSfftRequestBytes(command, fourTone);
    const uint32_t timeout = LteSfftCommandTimeoutMs(info, command, fourTone);
    // A size of zero is treated as a request that could not be laid out, and a size above the
    // shared buffer length is refused before any building starts. A request of exactly
    // kSfftListBufferBytes still passes.
    if (requestBytes == 0 || requestBytes > kSfftListBufferBytes) {
        m_logger->Log(kFailLevel, "Generate Dut Command -- Collect Buffer Size Failed");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    SfftListHeader header{};
    header.opMode = info.enableBift ? 3 : 0;
    header.count = static_cast<uint16_t>(command.listModeStepInfoVec.size());
    std::vector<uint8_t> request;
    if (!BuildLteSfftRequest(*m_logger, info, settings, command, &request)) {
        m_logger->Log(kFailLevel, "Generate Dut Command -- Failed");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    // The buffer has the full list size whatever the number of steps, and it starts as zeros, so
    // bytes the phone leaves unwritten cannot hold leftovers from elsewhere.
    std::vector<uint8_t> confirm(kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    const char* name = "QUOR_ERf_SfftListModeStart_V8_r";
    m_logger->Log(kInfo, "Execute Dut Command -- FunctionCall:(QUOR_ERf_SfftListModeStart_V8_r)");
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_SfftListModeStart_V8_r(
        static_cast<int>(m_handleId), timeout, &header, request.data(),
        static_cast<unsigned int>(request.size()), &reserved, confirm.data(),
        static_cast<unsigned int>(confirm.size()));
    // On a refused call the confirm is not looked at, so no step report is touched, and the
    // command is not recorded through LogCommand either.
    if (result != 0) {
        m_logger->Log(kFailLevel,
                      "Execute Dut Command -- Failed -- "
                      "FunctionCall:(QUOR_ERf_SfftListModeStart_V8_r), QuorResult:(%d)",
                      static_cast<int>(result));
        status.SetError(kListModeFailed, nullptr);
        return 1;
    }
    m_logger->Log(kInfo,
                  "Execute Dut Command -- Done -- FunctionCall:(QUOR_ERf_SfftListModeStart_V8_r)");
    LogCommand(name, LteSfftTxHeaderJson(header),
               LteSfftRequestJson(request.data(), request.size(), header.count));
    m_logger->Log(kInfo, "Save Dut Result");
    // SaveDutResult sets the status itself, so its return value is passed on without setting a new
    // error over the more precise one.
    const int saved = SaveDutResult(info, settings, command, confirm);
    if (saved != 0) {
        m_logger->Log(kFailLevel, "Save Dut Result -- Failed");
    }
    return saved;
}

// Starts a list that waits for a downlink trigger. The header describes the signal to wait for and
// is derived from the step at index 2, while the request body is built from all the steps as in
// StartListModeTx. Success means that the start was accepted: no measurement is stored until
// GetListModeReport runs.
int LteNsftSfftCommandGenerator::StartListModeRx(CommonTestInfo& info, TestSettings& settings,
                                                 const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const std::vector<ListModeStepInfo>& steps = command.listModeStepInfoVec;
    if (EmptyCommand(*m_logger, status, command, "ExecuteDutActionStartListMode")) {
        return 1;
    }
    m_logger->Log(kInfo, "Generate Dut Command");
    const uint32_t requestBytes =
        LteSfftRequestBytes(command, LteSfftSensFormOf(settings).fourTone);
    if (requestBytes == 0 || requestBytes > kSfftListBufferBytes) {
        m_logger->Log(kFailLevel, "Generate Dut Command -- Collect Buffer Size Failed");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    // This has to precede the read of steps[2] below. A trigger list with three steps would have
    // that element, but it is still refused as an incomplete plan.
    if (steps.size() < 4) {
        m_logger->Log(kFailLevel, "Generate Dut Command -- Number of steps is less than expected");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    const ListModeStepInfo& first = steps[2];
    // The trigger takes its antenna mask, band, route, frequency and bandwidth from this step, so
    // it has to be a receiving one. An RSSI or a sensitivity step is accepted, and any other
    // action is reported as a plan error.
    if (first.actionType != DUT_LIST_MODE_ACTION_TYPE_RSSI_RX &&
        first.actionType != DUT_LIST_MODE_ACTION_TYPE_SEN_RX) {
        m_logger->Log(kFailLevel,
                      "Generate Dut Command -- Step type at index 2 is unexpected. "
                      "Shoule be RSSI or SEN");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    SfftRxTriggerHeader header{};
    header.trigger.rat = 0;
    // Powers are sent in steps of 1/32, and the cast drops the rest towards zero: -60.0 becomes
    // -1920, and -60.3 gives -1929.6, which is sent as -1929.
    header.trigger.dlPower = static_cast<int16_t>(info.downlinkSyncPower * 32.0);
    header.trigger.triggerPowerOffset = static_cast<uint16_t>(info.rxTriggerPowerOffset * 32.0);
    header.trigger.triggerAntMask = first.fr1Param.antennaMask;
    // A step without a test case sends band 0 instead of following a null pointer. The same value
    // is used for the error text if the phone reports an uncalibrated band.
    header.trigger.band = first.testcase != nullptr ? first.testcase->bandNo : 0;
    header.trigger.verifyIndex = static_cast<uint16_t>(first.fr1Param.route);
    // The step holds the frequency in units of 100 kHz, so 18425 becomes 1842500 kHz. The cast
    // comes before the multiplication to keep the product in 32 unsigned bits.
    header.trigger.dlFrequencyKhz = static_cast<uint32_t>(first.fr1Param.dlFrequency) * 100;
    // The bandwidth comes in MHz and is sent in kHz, so 10 MHz becomes 10000. Multiplying before
    // the cast keeps fractional bandwidths, which a cast to whole MHz would lose.
    header.trigger.bandwidthKhz =
        static_cast<uint32_t>(LteBandwidthMhzExact(first.bandwidth) * 1000.0);
    header.trigger.signalType = info.triggerByRxSignalType;
    header.trigger.timeoutMs = static_cast<uint32_t>(info.timingInfo.triggerByRxTimeout);
    header.opMode = kSfftListOpModeRxTrigger;
    header.count = static_cast<uint16_t>(steps.size());
    std::vector<uint8_t> request;
    if (!BuildLteSfftRequest(*m_logger, info, settings, command, &request)) {
        m_logger->Log(kFailLevel, "Generate Dut Command -- Failed");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    // Starting from zeros gives returnCode a defined value on the failure path, where it is read
    // even though the call may not have filled it.
    SfftRxTriggerStartConfirm confirm{};
    const char* name = "QUOR_ERf_RxTriggerSfftListModeStart_r";
    m_logger->Log(kInfo,
                  "Execute Dut Command -- FunctionCall:(QUOR_ERf_RxTriggerSfftListModeStart_r)");
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_RxTriggerSfftListModeStart_r(
        static_cast<int>(m_handleId), kRxTriggerStartTimeoutMs, &header, request.data(),
        static_cast<unsigned int>(request.size()), &confirm);
    if (result != 0) {
        m_logger->Log(kInfo, "Return code(%u)", confirm.returnCode);
        m_logger->Log(kFailLevel,
                      "Execute Dut Command -- Failed -- "
                      "FunctionCall:(QUOR_ERf_RxTriggerSfftListModeStart_r), QuorResult:(%d)",
                      static_cast<int>(result));
        // This return code is singled out so that the status can name the band. For other codes
        // the status carries no detail, and the code itself appears only in the log line above.
        if (confirm.returnCode == kSfftRxTriggerBandNotCalibrated) {
            status.SetError(
                kListModeFailed,
                ErrorDetailBandNotCalibrated(std::to_string(header.trigger.band).c_str()).c_str());
        } else {
            status.SetError(kListModeFailed, nullptr);
        }
        return 1;
    }
    m_logger->Log(
        kInfo,
        "Execute Dut Command -- Done -- FunctionCall:(QUOR_ERf_RxTriggerSfftListModeStart_r)");
    LogCommand(name, LteSfftRxTriggerHeaderJson(header),
               LteSfftRequestJson(request.data(), request.size(), header.count));
    // There is no confirm to save at this point. The list's results are fetched by the later
    // report action for the same command.
    return 0;
}

// Second half of a receive-triggered run: waits for the list to finish, asks the phone for its
// confirm and saves it with the same SaveDutResult that the direct start uses. It must be given
// the command that was started, since the confirm types and the reading of the answer both follow
// its steps.
int LteNsftSfftCommandGenerator::GetListModeReport(CommonTestInfo& info, TestSettings& settings,
                                                   const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (EmptyCommand(*m_logger, status, command, "ExecuteDutActionGetListModeReport")) {
        return 1;
    }
    m_logger->Log(kInfo, "Query Rx result from DUT");
    const LteSfftSensForm form = LteSfftSensFormOf(settings);
    // The wait is the command timeout less 5000 ms, plus the configured delay. A timeout of 12000
    // and a delay of 200 give 7000 + 200 = 7200 ms before the query is sent.
    const uint32_t commandMs = LteSfftCommandTimeoutMs(info, command, form.fourTone) - 5000;
    const double delay = info.timingInfo.queryDutDelayTime;
    m_logger->Log(kInfo, "%s() Sleep (%u+%.0f) ms to wait for command done.",
                  "QUORCalibrationLibrary::LteNsftSfftCommandGenerator::"
                  "ExecuteDutActionGetListModeReport",
                  commandMs, delay);
    // Held at the longest wait rather than wrapping past it.
    const uint64_t waitMs = uint64_t{commandMs} + static_cast<uint32_t>(delay > 0 ? delay : 0);
    // The sum is formed in 64 bits so that it can exceed the 32-bit range and then be cut to it. A
    // negative delay counts as zero, and a fraction of a millisecond is dropped.
    PauseMilliseconds(static_cast<uint32_t>(std::min<uint64_t>(waitMs, 4294967295u)));
    // The units and records the phone answers with; a confirm the buffer cannot hold is none.
    uint32_t confirmBytes = 0;
    // A control step adds its unit alone, and a measuring step adds its unit and its record. The
    // total is used only as a plausibility check, as the buffer passed to the phone always has the
    // full list size.
    for (const ListModeStepInfo& step : command.listModeStepInfoVec) {
        confirmBytes +=
            static_cast<uint32_t>(sizeof(SfftListUnit)) + ConfirmBytesOf(step.actionType, form);
    }
    // An oversized total is folded into zero so that both cases share the failure below. For that
    // reason the logged cnfBufferSize is 0 even when the real sum was too large.
    if (confirmBytes > kSfftListBufferBytes) {
        confirmBytes = 0;
    }
    if (confirmBytes == 0) {
        m_logger->Log(kFailLevel,
                      "Generate Dut Command -- Collect Buffer Size Failed, cnfBufferSize = %d",
                      static_cast<int>(confirmBytes));
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    // The query does not repeat the request. It passes a list of types derived from the command,
    // and the four-tone flag has to match the form used in the size sum above and in
    // SaveDutResult.
    const std::vector<uint16_t> types = LteSfftConfirmTypes(command, form.fourTone);
    std::vector<uint8_t> confirm(kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    m_logger->Log(kInfo,
                  "Execute Dut Command -- FunctionCall:(QUOR_ERf_SfftListModeReportQuery_V9_r)");
    QUOR_RESULT result = 0;
    try {
        // A call that throws is told apart from one that refuses.
        result = ReturnedCalls().QUOR_ERf_SfftListModeReportQuery_V9_r(
            static_cast<int>(m_handleId), kReportQueryTimeoutMs, types.data(),
            static_cast<unsigned int>(types.size()), &reserved, confirm.data(),
            static_cast<unsigned int>(confirm.size()));
    } catch (...) {
        m_logger->Log(kFailLevel,
                      "Execute Dut Command -- Failed -- "
                      "FunctionCall:(QUOR_ERf_SfftListModeReportQuery_V9_r), Unknown exception!");
        // The status gets this method's context instead of the phone's failure code, because no
        // result value came back that could be judged.
        status.SetError(kToolFlow, "ExecuteDutActionGetListModeReport");
        return 1;
    }
    if (result != 0) {
        m_logger->Log(kFailLevel,
                      "Execute Dut Command -- Failed -- "
                      "FunctionCall:(QUOR_ERf_SfftListModeReportQuery_V9_r), QuorResult:(%d)",
                      static_cast<int>(result));
        status.SetError(kListModeFailed, nullptr);
        return 1;
    }
    m_logger->Log(
        kInfo,
        "Execute Dut Command -- Done -- FunctionCall:(QUOR_ERf_SfftListModeReportQuery_V9_r)");
    m_logger->Log(kInfo, "Save Dut Result");
    // From here on the flow equals that of StartListModeTx: same confirm layout, same checks and
    // same reports.
    const int saved = SaveDutResult(info, settings, command, confirm);
    if (saved != 0) {
        m_logger->Log(kFailLevel, "Save Dut Result -- Failed");
    }
    return saved;
}

// ---- the phone's confirm ----

int LteNsftSfftCommandGenerator::SaveDutResult(CommonTestInfo& info, TestSettings& settings,
                                               const ListModeCommand& command,
                                               const std::vector<uint8_t>& confirm) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const std::vector<ListModeStepInfo>& steps = command.listModeStepInfoVec;
    // The confirm begins with one unit per step, in step order, and the records lie behind them at
    // offsets named by the units. This is therefore also the lowest offset that a record may have.
    const size_t unitsEnd = steps.size() * sizeof(SfftListUnit);
    if (unitsEnd > confirm.size()) {
        status.SetError(kListModeFailed, nullptr);
        return 1;
    }
    // The form is read again from the settings, so they must not change between the phone call and
    // this point. Otherwise the record lengths would no longer fit the data that was received.
    const LteSfftSensForm form = LteSfftSensFormOf(settings);
    std::vector<SfftListUnit> units(steps.size());
    std::vector<uint16_t> results(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        // All the units are read before any step is judged, because the calibration check needs
        // the complete set of results.
        units[i] = Read<SfftListUnit>(confirm, i * sizeof(SfftListUnit));
        results[i] = units[i].value;
    }
    // This runs ahead of the step loop, so when it reports a problem no step is judged and nothing
    // from this confirm is stored.
    if (IsAllBandsCalibrated(*m_logger, results, steps, status) != 0) {
        return 1;
    }
    // Used where the unit or record of a step is rejected, to put that step's description into the
    // status. The Save methods set their own status, so their failures return 1 directly and do
    // not go through here, which would overwrite it.
    auto failStep = [&](size_t i) {
        status.SetError(kListModeFailed, lte_nr::GetStepInfoText(settings, steps[i]).c_str());
        return 1;
    };
    // The first failing step ends the loop. Reports filled by earlier steps stay as they are, so
    // after a failure the reports can be partly complete.
    for (size_t i = 0; i < steps.size(); ++i) {
        const ListModeStepInfo& step = steps[i];
        const SfftListUnit& unit = units[i];
        m_logger->Log(kDetail,
                      "     [Cnf PDU Unit] Index: %u,  Result: %u,  ParamMemOffset: %u,  "
                      "PduMemOffset: %u",
                      unit.type, unit.value, unit.paramOffset, unit.pduOffset);
        // The form goes in because a sensitivity record differs in length between the normal and
        // the four-tone measurement. A control step yields 0, and its offset is not checked since
        // its record is not read.
        const uint16_t bytes = ConfirmBytesOf(step.actionType, form);
        // A record must lie after the units and inside the buffer: a bad offset from the
        // phone must not read past the confirm.
        if (bytes != 0 &&
            (unit.paramOffset < unitsEnd || size_t{unit.paramOffset} + bytes > confirm.size())) {
            m_logger->Log(kFailLevel,
                          "[SaveDutResult] Confirm record out of range -- Index:(%d),  "
                          "Action:(%s),  ParamMemOffset:(%u)",
                          static_cast<int>(i), ActionName(step.actionType), unit.paramOffset);
            return failStep(i);
        }
        // The savers get this bare pointer without a length. They depend on the range check above
        // having covered the number of bytes they copy.
        const uint8_t* record = confirm.data() + unit.paramOffset;
        switch (step.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX: {
                const auto r = Read<SfftTxConfirm>(confirm, unit.paramOffset);
                // Two results have to agree: the unit says that the step ran, and the record says
                // that its parameters were accepted. No value is stored for these steps; transmit
                // readings come from a TX_FETCH step or from the instrument.
                if (unit.value != kSfftListResultMeasured || r.parameterResult != 1) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Confirm result failed -- Index:(%d),  "
                                  "Action:(%s),  ExpectCnfResult:(1),  ExpectCnfParam:(1),  "
                                  "CnfResult:(%u),  CnfParam:(%u)",
                                  static_cast<int>(i), ActionName(step.actionType), unit.value,
                                  r.parameterResult);
                    return failStep(i);
                }
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH:
                if (unit.value != kSfftListResultMeasured) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Confirm result failed -- Index:(%d),  "
                                  "Action:(%s),  ExpectCnfResult:(1),  CnfResult:(%u)",
                                  static_cast<int>(i), ActionName(step.actionType), unit.value);
                    return failStep(i);
                }
                if (!SaveTxFetch(info, settings, i, record, step)) {
                    return 1;
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX: {
                const auto r = Read<SfftRxRssiConfirm>(confirm, unit.paramOffset);
                // An RSSI step has a third condition, the L1 status, which must be 0. The readings
                // themselves are not in this record: they arrive with a GET_RX_RESULT step.
                if (unit.value != kSfftListResultMeasured || r.parameterResult != 1 ||
                    r.l1Status != 0) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Confirm result failed -- Index:(%d),  "
                                  "Action:(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX),  "
                                  "ExpectCnfResult:(1),  ExpectParamResult:(1),  "
                                  "ExpectL1Status:(0),  CnfResult:(%u),  ParamResult:(%u),  "
                                  "L1Status:(%u)",
                                  static_cast<int>(i), unit.value, r.parameterResult,
                                  unsigned{r.l1Status});
                    return failStep(i);
                }
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT: {
                if (unit.value != kSfftListResultMeasured) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Confirm result failed -- Index:(%d),  "
                                  "Action:(DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT),  "
                                  "ExpectCnfResult:(1),  CnfResult:(%u)",
                                  static_cast<int>(i), unit.value);
                    return failStep(i);
                }
                // The owner of a result lies two steps earlier, so a result at index 0 or 1 has
                // none. Without this check the unsigned subtraction below would wrap to a huge
                // index.
                if (i < 2) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Fail to confirm result Rx result, rx test "
                                  "step index will be out of range -  Index:(%d), "
                                  "RxTestStepIndex:(%d)",
                                  static_cast<int>(i), static_cast<int>(i) - 2);
                    status.SetError(kToolFlow,
                                    ErrorDetailIndexOutOfRange("listModeStepInfoVec").c_str());
                    return 1;
                }
                // The readings are booked to the step that set up the reception, not to the one
                // that fetched them. A result at index 4, for example, belongs to the step at
                // index 2.
                const ListModeStepInfo& owner = steps[i - 2];
                // One path is assumed when either receive car kit carries the marker value, or
                // when the owner is a config update whose mask does not select both antennas. A
                // mask of 3 means both, while 1 or 2 means one. The antenna mask alone does not
                // decide it for other kinds of owner.
                const bool single =
                    owner.fr1Param.rxmCarkit == kSinglePathCarkit ||
                    owner.fr1Param.rxdCarkit == kSinglePathCarkit ||
                    (owner.actionType == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE &&
                     owner.fr1Param.antennaMask != 3);
                if (!SaveRxRssi(info, settings, i, record, owner, single)) {
                    return 1;
                }
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
                if (unit.value != kSfftListResultMeasured) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Confirm result failed -- Index:(%d),  "
                                  "Action:(DUT_LIST_MODE_ACTION_TYPE_SEN_RX),  "
                                  "ExpectCnfResult:(1),  CnfResult:(%u)",
                                  static_cast<int>(i), unit.value);
                    return failStep(i);
                }
                // Both savers read the same action's record but with different layouts. The form
                // was also used for the length check above, so the layout chosen here is the one
                // whose size was verified.
                if (!(form.fourTone
                          ? SaveRxSensFourTone(settings, i, record, step, form.toneReports)
                          : SaveRxSens(info, settings, i, record, step))) {
                    return 1;
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX: {
                const auto r = Read<SfftRxTriggerConfirm>(confirm, unit.paramOffset);
                m_logger->Log(kDetail, "          [Trigger By Rx] stage: %u ", r.stage);
                m_logger->Log(kDetail, "          [Trigger By Rx] result: %u ", r.result);
                m_logger->Log(kDetail, "          [Trigger By Rx] rssi_report_num: %u ",
                              unsigned{r.fetchTimeMs});
                m_logger->Log(kDetail, "          [Trigger By Rx] stop_cnf_time: %u ",
                              unsigned{r.stopTimeMs});
                if (unit.value != kSfftListResultMeasured) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Confirm result failed -- Index:(%d),  "
                                  "Action:(%s),  ExpectCnfResult:(1),  CnfResult:(%u)",
                                  static_cast<int>(i), ActionName(step.actionType), unit.value);
                    return failStep(i);
                }
                // A measured unit shows only that the trigger step was answered. The record must
                // also say that the last stage was reached and that the trigger really fired.
                if (r.stage != kSfftRxTriggerStageDone ||
                    r.result != kSfftRxTriggerResultTriggered) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Rx trigger failed -- Index:(%d),  "
                                  "Action:(%s),  ExpectStage:(%u),  Stage:(%u),  "
                                  "ExpectTriggerResult:(%u),  TriggerResult:(%u)",
                                  static_cast<int>(i), ActionName(step.actionType),
                                  kSfftRxTriggerStageDone, r.stage, kSfftRxTriggerResultTriggered,
                                  r.result);
                    return failStep(i);
                }
                // The two times together must fit into the configured window. With a window of 6,
                // times of 3 and 4 fail because 7 is larger, while 3 and 3 pass because equality
                // is allowed. The sum is made in double, so it cannot overflow an integer type.
                if (static_cast<double>(r.fetchTimeMs) + r.stopTimeMs >
                    info.timingInfo.triggerByRxOpenRxWindowTime) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Rx trigger failed -- Index:(%d),  "
                                  "Action:(%s), fetch and stop time is longer than expected",
                                  static_cast<int>(i), ActionName(step.actionType));
                    status.SetError(kListModeFailed, "fetch and stop time is longer than expected");
                    return 1;
                }
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM:
            case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
            case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
            case DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER:
                // Control steps measure nothing, so they have a different expected result from the
                // measuring steps: a "measured" answer is a failure here.
                if (unit.value != kSfftListResultControl) {
                    m_logger->Log(kFailLevel,
                                  "[SaveDutResult] Confirm result failed -- Index:(%d),  "
                                  "Action:(%s),  ExpectCnfResult:(0),  CnfResult:(%u)",
                                  static_cast<int>(i), ActionName(step.actionType), unit.value);
                    return failStep(i);
                }
                break;
            default:
                // An action that is not listed above fails the whole save. A new action therefore
                // needs a case here and, if it brings a record, a size in ConfirmBytesOf.
                m_logger->Log(kFailLevel,
                              "[SaveDutResult] Invalid action type - Index:(%d), "
                              "ActionType:(%d), Testcase:(%u), Route:(%u), PowerStepIndex:(%u)",
                              static_cast<int>(i), static_cast<int>(step.actionType),
                              unsigned{step.testCaseNo}, step.fr1Param.route,
                              unsigned{step.powerStepIndex});
                status.SetError(kToolFlow,
                                ErrorDetailInvalidEnum("E_DUT_LIST_MODE_ACTION").c_str());
                return 1;
        }
    }
    return 0;
}

// Stores what the phone measured about its own transmission. The values go into the Bift fields of
// the report, apart from the instrument readings that FetchResult stores for transmit steps, and
// no cable loss is applied to them.
bool LteNsftSfftCommandGenerator::SaveTxFetch(CommonTestInfo& /*info*/, TestSettings& settings,
                                              size_t index, const uint8_t* record,
                                              const ListModeStepInfo& step) {
    PrintListModeStepInfo(*m_logger, settings, step, "[SaveDutResultTxFetch]");
    SfftTxFetchConfirm r{};
    std::memcpy(&r, record, sizeof r);
    m_logger->Log(kDetail,
                  "          [Tx Ftch] BiftCnfValidBitmap: %u,  TxPower(0): %d,  Evm(1): %d,  "
                  "AclrLowerEutra(8): %d,  AclrUpperEutra(8): %d",
                  r.validBitmap, r.txPower, r.evm, r.aclrLowerEutra, r.aclrUpperEutra);
    const TxTestStepCfg* cfg = TxPowerStepOf(step);
    // Builds the set of valid bits that the step's checks call for: 1 for power, 2 for EVM and 8
    // for ACLR. Power and ACLR together expect 9, and all three expect 11. A step without a
    // configuration expects 0.
    const uint32_t expected = cfg == nullptr
                                  ? 0
                                  : (cfg->txPowerCheck ? 1u : 0u) | (cfg->evmCheck ? 2u : 0u) |
                                        (cfg->aclrCheck ? 8u : 0u);
    // The match is exact in both directions. A missing measurement fails, and so does one that the
    // step did not ask for. The report is requested only afterwards, so a mismatch does not create
    // one.
    if (r.validBitmap != expected) {
        m_logger->Log(kFailLevel,
                      "[SaveDutResultTxFetch] Confirm result failed -- Index:(%d),  "
                      "ExpectedCnfValidBitmap:(%u), CnfValidBitmap:(%u)",
                      static_cast<int>(index), expected, r.validBitmap);
        settings.nsftErrorStatus->SetError(kListModeFailed, nullptr);
        return false;
    }
    TxStepReport* report = m_reports->GetOrCreateTxStepReport(step, m_logger);
    if (report == nullptr) {
        return MissingReport(*m_logger, settings, "SaveDutResultTxFetch");
    }
    // Undoes the phone's fixed-point scales: 736 / 32 gives a power of 23.0, and 250 / 100 gives
    // an EVM of 2.5. Both ACLR sides use the same 1/32 step as the power.
    report->txPowerBift = r.txPower / 32.0;
    report->evmBift = r.evm / 100.0;
    report->aclrBiftLower = r.aclrLowerEutra / 32.0;
    report->aclrBiftUpper = r.aclrUpperEutra / 32.0;
    return true;
}

// Averages the readings of each path, assigns them to main and diversity, adds the cable loss and
// stores those that the report's antenna mask selects. The step passed in is the owner found by
// SaveDutResult, while index is that of the fetching step and serves the log.
bool LteNsftSfftCommandGenerator::SaveRxRssi(CommonTestInfo& /*info*/, TestSettings& settings,
                                             size_t index, const uint8_t* record,
                                             const ListModeStepInfo& step, bool singlePath) {
    PrintListModeStepInfo(*m_logger, settings, step, "[SaveDutResultRxRssi]");
    SfftRxResultConfirm r{};
    std::memcpy(&r, record, sizeof r);
    // Besides meaning that there is nothing to report, a count of zero would make the averages
    // below divide by zero.
    if (r.count == 0) {
        m_logger->Log(kFailLevel,
                      "[SaveDutResultRxRssi] Confirm result failed -- Index:(%d),  "
                      "MeasureReportCount:(0)",
                      static_cast<int>(index));
        settings.nsftErrorStatus->SetError(kListModeFailed, nullptr);
        return false;
    }
    RxStepReport* report = m_reports->GetOrCreateRxStepReport(step, false, m_logger);
    if (report == nullptr) {
        return MissingReport(*m_logger, settings, "SaveDutResultRxRssi");
    }
    // At most ten readings per path are used, whatever count the phone states. A count of 12
    // averages the first ten and also divides by ten.
    const int n = std::min<int>(r.count, 10);
    double average[2] = {0, 0};
    for (int path = 0; path < 2; ++path) {
        for (int s = 0; s < n; ++s) {
            // Readings are in steps of 1/128, so -10240 stands for -80.0. The mean is taken over
            // the converted values.
            average[path] += r.rssi[path][s] / 128.0;
        }
        average[path] /= n;
    }
    double main = average[0], diversity = average[1];
    // With one path the readings arrive in the first slot, whichever antenna they belong to. For a
    // mask of 2, an average of -80 in slot 0 becomes the diversity value and main becomes 0. If
    // bit 1 is set the value goes to main, and diversity is 0 even when bit 2 is set too.
    if (singlePath) {
        const bool wantsMain = (report->resultAntennaMask & 1) != 0;
        main = wantsMain ? average[0] : 0.0;
        diversity = wantsMain ? 0.0 : average[0];
    }
    // The report's own mask decides what is stored, not the step's. Main is stored before
    // diversity is handled, so a failed loss query for diversity leaves the main value in place.
    if (report->resultAntennaMask & 1) {
        if (!AddOffset(settings, step, 1, &main)) {
            return false;
        }
        report->prxRssi = main;
    }
    if (report->resultAntennaMask & 2) {
        if (!AddOffset(settings, step, 2, &diversity)) {
            return false;
        }
        report->drxRssi = diversity;
    }
    return true;
}

// Saves the sensitivity and SNR of the normal, non-four-tone search. The record is judged before a
// report is requested, so a failed measurement does not create one.
bool LteNsftSfftCommandGenerator::SaveRxSens(CommonTestInfo& /*info*/, TestSettings& settings,
                                             size_t index, const uint8_t* record,
                                             const ListModeStepInfo& step) {
    PrintListModeStepInfo(*m_logger, settings, step, "[SaveDutResultRxSens]");
    SfftRxSensitivityConfirm r{};
    std::memcpy(&r, record, sizeof r);
    m_logger->Log(kDetail,
                  "          [RX Sens] Status: %u,  AntMask: %u,  Snr:( %d, %d),  Sen:( %d, %d)",
                  static_cast<unsigned>(static_cast<uint8_t>(r.status)), unsigned{r.antMask},
                  r.snr[0], r.snr[1], r.sensitivity[0], r.sensitivity[1]);
    if (SensStatusFails(settings, index, r.status)) {
        return false;
    }
    RxStepReport* report = m_reports->GetOrCreateRxStepReport(step, true, m_logger);
    if (report == nullptr) {
        return MissingReport(*m_logger, settings, "SaveDutResultRxSens");
    }
    // Ties together what differs between the two paths, namely the mask bit, the port kind for the
    // loss and the targets in the report, so that one loop serves both. Entry k must match element
    // k of the record's arrays: 0 is main and 1 is diversity.
    struct Path {
        uint8_t bit;
        uint32_t port;
        double *sensitivity, *snr;
    };
    const Path paths[] = {{1, 1, &report->prxSensitivity, &report->prxSnr},
                          {2, 2, &report->drxSensitivity, &report->drxSnr}};
    for (int k = 0; k < 2; ++k) {
        if ((report->resultAntennaMask & paths[k].bit) == 0) {
            continue;
        }
        double sensitivity = r.sensitivity[k] / 32.0;
        double snr = r.snr[k] / 32.0;
        // Both values take the offset before either is stored, so a failed query leaves this
        // path's pair untouched. A main pair stored in the previous round stays in the report.
        if (!AddOffset(settings, step, paths[k].port, &sensitivity) ||
            !AddOffset(settings, step, paths[k].port, &snr)) {
            return false;
        }
        *paths[k].sensitivity = sensitivity;
        *paths[k].snr = snr;
    }
    return true;
}

// Shared by both sensitivity savers. True means that the measurement failed and that the status is
// already set, so the saver only has to return false.
bool LteNsftSfftCommandGenerator::SensStatusFails(TestSettings& settings, size_t index,
                                                  int8_t status) {
    if (status == 0) {
        return false;
    }
    // Any status but "measured" fails: a phone that could not measure must not pass.
    m_logger->Log(kFailLevel,
                  "[SaveDutResultRxSens] Confirm result failed -- Index:(%d),  "
                  "ExpectStatus:(0),  Status:(%d)",
                  static_cast<int>(index), status);
    // Status 1 gets a second log line that marks it as fatal. The outcome is the same as for other
    // nonzero statuses.
    if (status == 1) {
        m_logger->Log(kFailLevel,
                      "[SaveDutResultRxSens] Confirm result is fatal error  -- Index:(%d),  "
                      "ExpectStatus:(0),  Status:(1)",
                      static_cast<int>(index));
    }
    settings.nsftErrorStatus->SetError(kListModeFailed, nullptr);
    return true;
}

// Four-tone counterpart of SaveRxSens. Its SNRs are indexed by tone first and path second, whereas
// sensitivity and RSSI have one value per path. With toneReports it also stores RSSI and the
// frequency errors, and without it those report fields are left alone.
bool LteNsftSfftCommandGenerator::SaveRxSensFourTone(TestSettings& settings, size_t index,
                                                     const uint8_t* record,
                                                     const ListModeStepInfo& step,
                                                     bool toneReports) {
    PrintListModeStepInfo(*m_logger, settings, step, "[SaveDutResultRxSens]");
    // Only the record's first 44 bytes come without the per-tone reports.
    SfftRxSens4ToneConfirm r{};
    // The two lengths are the ones that ConfirmBytesOf returned for the same form, so the copy
    // stays within the range that SaveDutResult checked.
    std::memcpy(&r, record, toneReports ? kFourToneWithReportsBytes : kFourToneBytes);
    // The shorter answer can be longer than its meaningful part, so bytes copied into these fields
    // would be taken for readings. Clearing them keeps such data out.
    if (!toneReports) {
        std::memset(r.frequencyErrorHz, 0, sizeof r.frequencyErrorHz);
        std::memset(r.rssi, 0, sizeof r.rssi);
    }
    if (toneReports) {
        // The SNRs and frequency errors are listed path by path, four tones of the first path and
        // then four of the second, which is why the first index runs fastest in the arguments.
        m_logger->Log(kDetail,
                      "          [RX Sens 4 Tone] Status: %u,  AntMask: %u,  "
                      "SnrRxM:(%d,%d,%d,%d),  SnrRxD:(%d,%d,%d,%d),  FoeRxM:(%d,%d,%d,%d),  "
                      "FoeRxD:(%d,%d,%d,%d),  Sen:( %d, %d),  Rssi:( %d, %d)",
                      static_cast<unsigned>(static_cast<uint8_t>(r.status)), unsigned{r.antMask},
                      r.snr[0][0], r.snr[1][0], r.snr[2][0], r.snr[3][0], r.snr[0][1], r.snr[1][1],
                      r.snr[2][1], r.snr[3][1], r.frequencyErrorHz[0][0], r.frequencyErrorHz[1][0],
                      r.frequencyErrorHz[2][0], r.frequencyErrorHz[3][0], r.frequencyErrorHz[0][1],
                      r.frequencyErrorHz[1][1], r.frequencyErrorHz[2][1], r.frequencyErrorHz[3][1],
                      r.sensitivity[0], r.sensitivity[1], r.rssi[0], r.rssi[1]);
    } else {
        m_logger->Log(kDetail,
                      "          [RX Sens 4 Tone] Status: %u,  AntMask: %u,  "
                      "SnrRxM:(%d,%d,%d,%d),  SnrRxD:(%d,%d,%d,%d),  Sen:( %d, %d)",
                      static_cast<unsigned>(static_cast<uint8_t>(r.status)), unsigned{r.antMask},
                      r.snr[0][0], r.snr[1][0], r.snr[2][0], r.snr[3][0], r.snr[0][1], r.snr[1][1],
                      r.snr[2][1], r.snr[3][1], r.sensitivity[0], r.sensitivity[1]);
    }
    if (SensStatusFails(settings, index, r.status)) {
        return false;
    }
    RxStepReport* report = m_reports->GetOrCreateRxStepReport(step, true, m_logger);
    if (report == nullptr) {
        return MissingReport(*m_logger, settings, "SaveDutResultRxSens");
    }
    struct Path {
        uint8_t bit;
        double *sensitivity, *snr, *rssi;
    };
    const Path paths[] = {{1, &report->prxSensitivity, &report->prxSnr, &report->prxRssi},
                          {2, &report->drxSensitivity, &report->drxSnr, &report->drxRssi}};
    // Path k uses port kind k + 1, so main asks for kind 1 and diversity for kind 2, the same
    // kinds that SaveRxSens keeps in its table.
    for (uint32_t k = 0; k < 2; ++k) {
        if ((report->resultAntennaMask & paths[k].bit) == 0) {
            continue;
        }
        double sensitivity = r.sensitivity[k] / 32.0;
        // The search's SNR is the first tone's.
        double snr = r.snr[0][k] / 32.0;
        if (!AddOffset(settings, step, k + 1, &sensitivity) ||
            !AddOffset(settings, step, k + 1, &snr)) {
            return false;
        }
        *paths[k].sensitivity = sensitivity;
        *paths[k].snr = snr;
        // By now sensitivity and SNR are stored. A failed loss query for the RSSI further down
        // therefore still fails the step, but leaves those two in the report.
        if (!toneReports) {
            continue;
        }
        double rssi = r.rssi[k] / 32.0;
        if (!AddOffset(settings, step, k + 1, &rssi)) {
            return false;
        }
        *paths[k].rssi = rssi;
        // The tones' frequency errors are the phone's own, whatever the cables.
        for (size_t tone = 0; tone < 4; ++tone) {
            // Tones and paths are interleaved in the flat array, with two entries per tone: tone 2
            // on the diversity path (k = 1) lands at 2 * 2 + 1 = 5.
            report->toneFrequencyError[2 * tone + k] = r.frequencyErrorHz[tone][k];
        }
    }
    return true;
}

// Adds the cable loss for one port to a reading, in place. Port kind 0 is used for the transmit
// readings in FetchResult, and 1 and 2 for the main and diversity receive paths. On false the
// status is set, and the caller must not store the value.
bool LteNsftSfftCommandGenerator::AddOffset(TestSettings& settings, const ListModeStepInfo& step,
                                            uint32_t portKind, double* value) {
    // The state before the call is remembered because only a change from finite to non-finite
    // shows a failed loss query. A reading that was already infinite or NaN returns true and is
    // passed on as it came.
    const bool measured = std::isfinite(*value);
    AddCableLossOffset(*m_logger, step, portKind, settings.rfPortHandle.get(), value);
    if (!measured || std::isfinite(*value)) {
        return true;
    }
    // The instrument answers no loss when its query fails; a reading left without its loss
    // must fail here, also where no row would check it (the SNR, an unreported path).
    const char* name = "GetCableLossOffset";
    // The failure is reported as an instrument outcome with a made-up result of 1. Should that be
    // judged as no failure, the status is still set here, so false never goes back without an
    // error.
    if (InstrumentOutcome(settings, 1, name, kCableLossFailed, "Execute Inst Command") == 0) {
        settings.nsftErrorStatus->SetError(kCableLossFailed, name);
    }
    return false;
}

// ---- instrument actions ----

int LteNsftSfftCommandGenerator::ExecuteInstAction(CommonTestInfo& info, TestSettings& settings,
                                                   TxTestcases& /*tx*/, RxTestcases& /*rx*/,
                                                   ListModeCommands& commands,
                                                   const TestAction& action) {
    const uint32_t index = action.listModeStepInfoIndex;
    // An index past the end selects this empty command. Actions that need steps then fail in
    // EmptyCommand, while PreSetting and StartListMode, which use none, can still run. It is
    // static so that the reference stays valid without building a new command each time.
    static const ListModeCommand kNone;
    const ListModeCommand& command = index < commands.size() ? commands[index] : kNone;
    int r = 0;
    switch (action.actionType) {
        case INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS:
            m_logger->Log(kInfo, "[INST - Set Port & Loss - Command Index: %u]", index);
            r = SetPortAndLoss(info, settings, command);
            break;
        case INST_ACTION_TYPE_LIST_MODE_PRESETTING:
            m_logger->Log(kInfo, "[INST - Pre Setting - Command Index: %u]", index);
            r = PreSetting(settings);
            break;
        case INST_ACTION_TYPE_LIST_MODE_CONFIG:
            m_logger->Log(kInfo, "[INST - Config List Mode - Command Index: %u]", index);
            r = ConfigListMode(info, settings, command);
            break;
        case INST_ACTION_TYPE_LIST_MODE_START:
            m_logger->Log(kInfo, "[INST - Start List Mode - Command Index: %u]", index);
            r = StartListMode(info, settings);
            break;
        case INST_ACTION_TYPE_LIST_MODE_FETCH:
            m_logger->Log(kInfo, "[INST - Fetch Tx Result - Command Index: %u]", index);
            r = FetchResult(info, settings, command);
            break;
        default:
            settings.nsftErrorStatus->SetError(kToolFlow,
                                               ErrorDetailInvalidEnum("E_INST_ACTION").c_str());
            m_logger->Log(kFailLevel, "[ExecuteInstAction] %s",
                          settings.nsftErrorStatus->GetStatusText());
            return 1;
    }
    if (r != 0) {
        m_logger->Log(kFailLevel, "[Command Index %d] Instrument action failed, action type:(%d)",
                      static_cast<int>(index), static_cast<int>(action.actionType));
    }
    return r;
}

// No action is accepted here: being called at all means that the plan is wrong, so the method sets
// the status and returns 1 without touching any hardware.
int LteNsftSfftCommandGenerator::ExecuteSwitchAction(CommonTestInfo& /*info*/,
                                                     TestSettings& settings, TxTestcases&,
                                                     RxTestcases&, ListModeCommands&,
                                                     const TestAction&) {
    settings.nsftErrorStatus->SetError(kToolFlow,
                                       "Unkonwn switch action, LTE should not have switch action");
    m_logger->Log(kFailLevel, "[ExecuteSwitchAction] %s",
                  settings.nsftErrorStatus->GetStatusText());
    return 1;
}

// Supplies this object's logger and handle and the test's status to the common judgement of
// instrument results. Callers treat 0 as success, and each passes its own code so that the status
// tells which call failed.
int LteNsftSfftCommandGenerator::InstrumentOutcome(TestSettings& settings, int result,
                                                   const char* name, int32_t code,
                                                   const char* failedPrefix) {
    return ListInstrumentOutcome(*m_logger, m_handleId, result, name, code, failedPrefix,
                                 *settings.nsftErrorStatus);
}

int LteNsftSfftCommandGenerator::PreSetting(TestSettings& settings) {
    const LteNsftListPreSetting record = LteListPreSettingOf(settings);
    const char* name = "VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r";
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", name);
    const int result = ReturnedCalls().VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r(
        static_cast<int>(m_handleId), &record);
    if (InstrumentOutcome(settings, result, name, 5009, "Execute Inst Command") != 0) {
        return 1;
    }
    // As with the other calls, the command is recorded only after it has succeeded.
    LogCommand(name, LteListPreSettingJson(record), "\"NONE\"");
    return 0;
}

// Gathers the car kits used by the command, switches the instrument ports to the first of each
// kind, and then configures the cable loss for the whole set. The list itself is not touched, so
// this can run before ConfigListMode.
int LteNsftSfftCommandGenerator::SetPortAndLoss(CommonTestInfo& info, TestSettings& settings,
                                                const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const std::vector<ListModeStepInfo>& steps = command.listModeStepInfoVec;
    if (EmptyCommand(*m_logger, status, command, "ExecuteInstActionSetPortAndLoss")) {
        return 1;
    }
    std::vector<uint8_t> tx, rxm, rxd;
    for (const ListModeStepInfo& step : steps) {
        if (IsTx(step.actionType)) {
            tx.push_back(step.fr1Param.txCarkit);
        } else if (IsRx(step.actionType)) {
            // The antenna mask selects the receive car kits: bit 1 adds main and bit 2 adds
            // diversity. A step with mask 3 adds both, and one with mask 0 adds neither.
            if (step.fr1Param.antennaMask & 1) {
                rxm.push_back(step.fr1Param.rxmCarkit);
            }
            if (step.fr1Param.antennaMask & 2) {
                rxd.push_back(step.fr1Param.rxdCarkit);
            }
        }
    }
    SortedUnique(&tx);
    SortedUnique(&rxm);
    SortedUnique(&rxd);
    if (info.enableBift) {
        m_logger->Log(kInfo,
                      "[CollectTrxCarkit] BIFT do not need to open instrument downlink port");
        rxm.clear();
        // A command without receive car kits still gets a downlink from the first step, unless the
        // car kit is on the bypass list. With main 4 bypassed and diversity 5 not, only 5 is
        // opened. The branch is not reached for BIFT, whose empty lists are intended.
        rxd.clear();
    } else if (rxm.empty() && rxd.empty()) {
        const std::vector<uint8_t>& bypassed = info.bypassedCarkits;
        auto kept = [&](uint8_t c) {
            return std::find(bypassed.begin(), bypassed.end(), c) == bypassed.end();
        };
        if (kept(steps[0].fr1Param.rxmCarkit)) {
            rxm.push_back(steps[0].fr1Param.rxmCarkit);
        }
        if (kept(steps[0].fr1Param.rxdCarkit)) {
            rxd.push_back(steps[0].fr1Param.rxdCarkit);
        }
    }
    // Loss is configured once per car kit, not per path, so the two lists are merged without
    // duplicates: main 1, 2 and diversity 2, 3 give 1, 2, 3. The separate lists are still needed
    // for switching.
    std::vector<uint8_t> rxAll = rxm;
    rxAll.insert(rxAll.end(), rxd.begin(), rxd.end());
    SortedUnique(&rxAll);
    if (tx.size() > kCarkitListCapacity || rxAll.size() > kCarkitListCapacity) {
        // The instrument's lists hold 16 car kits; more would overflow them.
        status.SetError(kToolFlow, kPlanError);
        m_logger->Log(kFailLevel, "[ExecuteInstActionSetPortAndLoss] %s", status.GetStatusText());
        return 1;
    }
    m_logger->Log(kInfo, "txCarkitVec.size() =%d, rxmCarkitVec.size()=%d, rxdCarkitVec.size()=%d",
                  static_cast<int>(tx.size()), static_cast<int>(rxm.size()),
                  static_cast<int>(rxd.size()));
    m_logger->Log(kInfo, "Switch Port");
    const uint16_t band = steps[0].testcase != nullptr ? steps[0].testcase->bandNo : 0;
    CRfPortHandleClass* port = settings.rfPortHandle.get();
    if (port == nullptr) {
        status.SetError(kToolFlow, ErrorDetailNullPointer("rfPortHandle").c_str());
        return 1;
    }
    // Selects the switching calls for several phones on one instrument. The same flag makes
    // SharedHandles ask the instrument for the handles involved.
    const bool multiDut = info.perCommandLock != 0;
    try {
        // Having no transmit car kit is acceptable only for a receive-triggered list. In a normal
        // list the phone has to transmit, so it is a plan error.
        if (tx.empty()) {
            m_logger->Log(kInfo, "No Tx Carkit");
            if (info.enableTriggerByRx != 1) {
                m_logger->Log(kFailLevel, "Tx Carkit is not found");
                status.SetError(kToolFlow, kPlanError);
                return 1;
            }
        } else {
            // The lists are sorted, so the port goes to the lowest car kit number. The others take
            // part only in the loss configuration further down.
            port->SwitchTxPort(band, static_cast<int8_t>(tx[0]));
        }
        // One broadcast call serves both receive paths, provided that the test asks for it, the
        // instrument supports it and both paths have a car kit. Otherwise each path is switched on
        // its own below.
        if (info.enableRxPortBroadcast && m_run->instSettings.broadcastSupported && !rxm.empty() &&
            !rxd.empty()) {
            if (multiDut) {
                port->SwitchRxPortBroadcastForMultiDutsContext(band, static_cast<int8_t>(rxm[0]),
                                                               static_cast<int8_t>(rxd[0]));
            } else {
                port->SwitchRxPortBroadcast(band, static_cast<int8_t>(rxm[0]),
                                            static_cast<int8_t>(rxd[0]));
            }
        } else {
            if (!rxd.empty()) {
                if (multiDut) {
                    // In the calls for several phones, -1 takes the place of the path that is not
                    // being switched. The single-phone calls use the last argument instead, true
                    // for diversity and false for main.
                    port->SwitchRxPortBroadcastForMultiDutsContext(band, -1,
                                                                   static_cast<int8_t>(rxd[0]));
                } else {
                    port->SwitchRxPort(band, static_cast<int8_t>(rxd[0]), true);
                }
            }
            if (!rxm.empty()) {
                if (multiDut) {
                    port->SwitchRxPortBroadcastForMultiDutsContext(band,
                                                                   static_cast<int8_t>(rxm[0]), -1);
                } else {
                    port->SwitchRxPort(band, static_cast<int8_t>(rxm[0]), false);
                }
            }
        }
    } catch (const CQuorErrorStatus& thrown) {
        // A failed switch is this action's failure, reported like any other.
        status = thrown;
        m_logger->Log(kFailLevel, "Execute Inst Command -- Failed -- FunctionCall:(SwitchPort)");
        return 1;
    }
    m_logger->Log(kInfo, "Set Cable Loss");
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(ConfigMultiCarkitAvgCableLoss)");
    try {
        std::vector<uint32_t> handles{m_handleId};
        // Other handles are included only when the list is receive-triggered and several phones
        // share the instrument. In all other cases the loss is set for this object's handle alone.
        const bool listed = info.enableTriggerByRx == 1 && multiDut;
        if (listed && !SharedHandles(info, settings, &handles)) {
            return 1;
        }
        ConfigCarkitLossPerHandle(*port, RAT_INDEX_LTE, handles, listed, band, tx, rxAll, &status);
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(
            kFailLevel,
            "Execute Inst Command -- Failed -- FunctionCall:(ConfigMultiCarkitAvgCableLoss)");
        return 1;
    }
    return 0;
}

// Fills in the handles that an instrument command applies to. Without the per-command lock that is
// this object's own handle, and otherwise the instrument is asked. The list is cleared first, so
// it is empty after a failed query.
bool LteNsftSfftCommandGenerator::SharedHandles(CommonTestInfo& info, TestSettings& settings,
                                                std::vector<uint32_t>* handles) {
    handles->clear();
    if (info.perCommandLock == 0) {
        handles->push_back(m_handleId);
        return true;
    }
    unsigned int listed[kMaxHandles] = {};
    unsigned int count = 0;
    const char* name = "VANTIX_Common_GetMultiDutsContext_r";
    const int result = ReturnedCalls().VANTIX_Common_GetMultiDutsContext_r(
        static_cast<int>(m_handleId), listed, kMaxHandles, &count);
    if (InstrumentOutcome(settings, result, name, 5011, "Execute Inst Command") != 0) {
        return false;
    }
    // The record holds 32 handles: a larger count is cut there.
    handles->assign(listed, listed + std::min<unsigned int>(count, kMaxHandles));
    return true;
}

// Builds the instrument's list from the command and sends it. The list stays in m_instList, as
// FetchResult needs both the list and its mapping back to the steps. Fetching must therefore use
// the same command, with no other configuration in between.
int LteNsftSfftCommandGenerator::ConfigListMode(CommonTestInfo& info, TestSettings& settings,
                                                const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (EmptyCommand(*m_logger, status, command, "ExecuteInstActionConfigListMode")) {
        return 1;
    }
    m_logger->Log(kInfo, "Generate Inst Command");
    LteSfftInstListContext context;
    context.otfcSupported = settings.enableOtfc;
    context.extraBandInfoSupported = m_run->extraBandInfoSupported;
    context.extraBands = m_run->extraBands;
    context.extraBandInfo = m_run->extraBandInfo;
    // Both the feature manager and the four-tone feature may be absent, in which case the tone
    // count is 0. Whether four tones are in force comes from the sensitivity form, the same source
    // that the phone side uses, so both sides follow one decision.
    NsftFeatureRx4ToneSens* tones =
        settings.featureManager ? settings.featureManager->Rx4ToneSens() : nullptr;
    context.fourToneInForce = LteSfftSensFormOf(settings).fourTone;
    context.toneCount = tones != nullptr ? tones->GetToneCount() : 0;
    if (!SharedHandles(info, settings, &context.handles)) {
        return 1;
    }
    if (!m_instList.Build(*m_logger, info, settings, command, context)) {
        // Results of an earlier fetch are dropped, so that they cannot remain beside a list that
        // was not built.
        m_instResults.clear();
        m_logger->Log(kFailLevel, "Generate Inst Command Failed -- Failed");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    const SfftListCmd* list = m_instList.Command();
    m_instList.Print(*m_logger);
    const char* name = "VANTIX_LTE_SFFT_List_Config_r";
    m_logger->Log(kInfo, "Generate Inst Command -- FunctionCall:(%s)", name);
    const int result =
        ReturnedCalls().VANTIX_LTE_SFFT_List_Config_r(static_cast<int>(m_handleId), list);
    if (InstrumentOutcome(settings, result, name, 5014, "Config Inst Command") != 0) {
        return 1;
    }
    m_logger->Log(kInfo, "Config Inst Command -- Done -- FunctionCall:(%s)", name);
    LogCommand(name, m_instList.Json(), "\"NONE\"");
    return 0;
}

int LteNsftSfftCommandGenerator::StartListMode(CommonTestInfo& info, TestSettings& settings) {
    const char* name = "VANTIX_LTE_SFFT_List_Start_r";
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", name);
    // The call takes plain 0 or 1 flags, and only the exact value 1 of the setting counts as a
    // receive trigger, as it does in ExecuteDutAction. The list configured before is not passed
    // again.
    const unsigned char triggerByRx = info.enableTriggerByRx == 1 ? 1 : 0;
    const unsigned char bift = info.enableBift ? 1 : 0;
    const int result = ReturnedCalls().VANTIX_LTE_SFFT_List_Start_r(static_cast<int>(m_handleId),
                                                                    triggerByRx, bift);
    if (InstrumentOutcome(settings, result, name, 5003, "Execute Inst Command") != 0) {
        return 1;
    }
    m_logger->Log(kInfo, "Execute Inst Command -- Done -- FunctionCall:(%s)", name);
    LogCommand(name,
               "{\"enableTriggerByRx\":" + std::to_string(triggerByRx) +
                   ",\"isBift\":" + std::to_string(bift) + "}",
               "\"NONE\"");
    return 0;
}

// Reads the instrument's transmit results for the configured list, adds the cable loss to the
// power and fills the reports. Receive steps have no part in this, since their values come from
// the phone.
int LteNsftSfftCommandGenerator::FetchResult(CommonTestInfo& /*info*/, TestSettings& settings,
                                             const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (EmptyCommand(*m_logger, status, command, "ExecuteInstActionFetchResult")) {
        return 1;
    }
    m_logger->Log(kInfo, "Generate Inst Result");
    const SfftListCmd* list = m_instList.Command();
    // There is no list until ConfigListMode has built one, so a fetch that comes too early ends
    // here as a plan error.
    if (list == nullptr) {
        m_logger->Log(kFailLevel,
                      "[GenerateInstResult] Fail to generate instrument result, mInstCommand is "
                      "NULL");
        m_logger->Log(kFailLevel, "Generate Inst Result -- Failed");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    // Each fetch starts with fresh default entries, one per expected result, so values from an
    // earlier fetch do not survive.
    m_instResults.assign(m_instList.TxResultCount(), LteSfftListTxResult{});
    // The result record points into m_instResults, so the vector must not be resized until the
    // values have been read.
    LteSfftListResult result{static_cast<uint32_t>(m_instResults.size()), m_instResults.data()};
    const char* name = "VANTIX_LTE_SFFT_List_FetchListMode_r";
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", name);
    const int answer = ReturnedCalls().VANTIX_LTE_SFFT_List_FetchListMode_r(
        static_cast<int>(m_handleId), list, &result);
    if (InstrumentOutcome(settings, answer, name, 5004, "Execute Inst Command") != 0) {
        return 1;
    }
    m_logger->Log(kInfo, "Execute Inst Command -- Done -- FunctionCall:(%s)", name);
    LogCommand(name,
               "{\"S_VANTIX_LTE_SFFT_LIST_RESULT\":{\"stepCount\":" +
                   std::to_string(result.stepCount) + "}}",
               "\"NONE\"");
    m_logger->Log(kInfo, "Save Inst Result");
    const std::vector<ListModeStepInfo>& steps = command.listModeStepInfoVec;
    const std::vector<size_t>& sources = m_instList.TxResultSources();
    // Entry k of the sources is the step index that result k belongs to. With sources 1, 4 the
    // second result is booked to steps[4]. The smaller of the two counts is used, so neither array
    // is read past its end if the instrument changes stepCount.
    const size_t count = std::min<size_t>(sources.size(), result.stepCount);
    for (size_t k = 0; k < count; ++k) {
        const ListModeStepInfo& step = steps[sources[k]];
        if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY) {
            continue;  // the dummy's result is skipped
        }
        PrintListModeStepInfo(*m_logger, settings, step, "[SaveInstResultTxStep]");
        const LteSfftListTxResult& r = m_instResults[k];
        double power = r.powerDbm;
        // Only the power gets the transmit cable loss. It is handed to FillTxStepReport as a
        // separate argument, while r keeps the uncorrected reading. A failure here leaves the
        // reports of earlier results filled.
        if (!AddOffset(settings, step, 0, &power)) {
            m_logger->Log(kFailLevel, "Save Inst Result -- Failed");
            return 1;
        }
        TxStepReport* report = m_reports->GetOrCreateTxStepReport(step, m_logger);
        if (report == nullptr) {
            status.SetError(kToolFlow, "stepReport");
            m_logger->Log(kFailLevel, "[SaveInstResultTxStep] %s", status.GetStatusText());
            m_logger->Log(kFailLevel, "Save Inst Result -- Failed");
            return 1;
        }
        FillTxStepReport(r, power, report);
    }
    return 0;
}

// Stops the list on the instrument only. It takes no command and leaves m_instList as it is, and
// the phone is not told.
int LteNsftSfftCommandGenerator::StopInstrumentListMode(TestSettings& settings) {
    const char* name = "VANTIX_LTE_NSFT_ListMode_Stop_r";
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", name);
    const int result =
        ReturnedCalls().VANTIX_LTE_NSFT_ListMode_Stop_r(static_cast<int>(m_handleId), kSyncFree);
    if (InstrumentOutcome(settings, result, name, 5015, "Execute Inst Command") != 0) {
        return 1;
    }
    // The logged flag is fixed text and has to be changed together with kSyncFree, or the record
    // will no longer show what was sent.
    LogCommand(name, "{\"isSyncFree\":1}", "\"NONE\"");
    return 0;
}

}  // namespace QUORCalibrationLibrary
