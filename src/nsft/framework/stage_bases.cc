#include "nsft/framework/stage_bases.h"

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "items/base/common_interface.h"
#include "platform/checked_calls.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInvalidEnumCode = 3000;

// Restores the report mode on every way out of a result check.
class ReportModeScope {
  public:
    ReportModeScope(uint32_t& mode, uint32_t during) : m_mode(mode), m_saved(mode) {
        m_mode = during;
    }
    ~ReportModeScope() { m_mode = m_saved; }
    ReportModeScope(const ReportModeScope&) = delete;
    ReportModeScope& operator=(const ReportModeScope&) = delete;

  private:
    uint32_t& m_mode;
    uint32_t m_saved;
};

}  // namespace

uint32_t CheckInstrumentCommandResult(uint32_t handleId, int result, CQuorErrorStatus* status) {
    if (result == 0) {
        return 0;
    }
    CQuorErrorStatus scratch;
    try {
        CheckInstrumentResultFor(handleId, result, status != nullptr ? *status : scratch);
    } catch (const CQuorErrorStatus&) {
        // The status is filled; the caller reports the failure by its own code.
    }
    return 1;
}

void CommandGenerator::LogCommand(const char* functionName, const std::string& localBuffer,
                                  const std::string& peerBuffer) const {
    if (m_commandLog != nullptr) {
        m_commandLog(m_commandLogContext, functionName, localBuffer.c_str(), peerBuffer.c_str());
    }
}

bool CommandGenerator::MarkActionPhase(TestSettings& settings) const {
    const int result = ReturnedCalls().VANTIX_Common_SetSyncPhase_r(
        static_cast<int>(m_handleId), kFrameworkSyncGroup, kActionSyncPhase, 0);
    return CheckInstrumentCommandResult(m_handleId, result, settings.nsftErrorStatus.get()) == 0;
}

int CommandGenerator::ExecuteSharedInstAction(CommonTestInfo& info, TestSettings& settings,
                                              TxTestcases& tx, RxTestcases& rx,
                                              ListModeCommands& commands, const TestAction& action,
                                              bool* groupFailed) {
    const int id = static_cast<int>(m_handleId);
    int own = 0;
    if (AnsweredCalls().VANTIX_Common_BeginSharedCommand_r(id, kSharedCommandGroup)) {
        try {
            own = ExecuteInstAction(info, settings, tx, rx, commands, action);
        } catch (...) {
            AnsweredCalls().VANTIX_Common_SharedCommandFailed_r(id);
            // Closes this DUT's frame: left open, its next shared command would join the
            // wrong round and the other DUTs would wait in it for a performer that never came.
            AnsweredCalls().VANTIX_Common_EndSharedCommand_r(id, kSharedCommandGroup);
            throw;
        }
        // The report's own answer decides nothing: the group's outcome comes from End.
        if (own == 0) {
            (void)AnsweredCalls().VANTIX_Common_SharedCommandDone_r(id);
        } else {
            (void)AnsweredCalls().VANTIX_Common_SharedCommandFailed_r(id);
        }
    }
    if (!AnsweredCalls().VANTIX_Common_EndSharedCommand_r(id, kSharedCommandGroup)) {
        // Mends a group failure reported under an earlier status, or none: say why from the
        // instrument's last error when this DUT's own part set nothing.
        if (own == 0) {
            CheckInstrumentCommandResult(m_handleId, 1, settings.nsftErrorStatus.get());
        }
        *groupFailed = true;
        return 1;
    }
    // The group's command went through: that is this DUT's outcome too.
    return 0;
}

int CommandGenerator::ExecuteAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                    RxTestcases& rx, ListModeCommands& commands,
                                    const TestAction& action) {
    if (!MarkActionPhase(settings)) {
        m_logger->Log(5, "[ExecuteAction] %s", settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
    int r = 0;
    switch (action.actionTarget) {
        case ACTION_TARGET_DUT:
            r = ExecuteDutAction(info, settings, tx, rx, commands, action);
            break;
        case ACTION_TARGET_INST:
            if (info.perCommandLock == 0) {
                r = ExecuteInstAction(info, settings, tx, rx, commands, action);
                break;
            }
            {
                bool groupFailed = false;
                r = ExecuteSharedInstAction(info, settings, tx, rx, commands, action, &groupFailed);
                if (groupFailed) {
                    return 1;  // at once: no second mark, no failure log
                }
            }
            break;
        case ACTION_TARGET_SWITCH:
            r = ExecuteSwitchAction(info, settings, tx, rx, commands, action);
            break;
        default:
            settings.nsftErrorStatus->SetError(
                kInvalidEnumCode,
                ErrorDetailInvalidEnum(DetailTextOf(Vocabulary::kActionTarget)).c_str());
            m_logger->Log(5, "[ExecuteAction] %s", settings.nsftErrorStatus->GetStatusText());
            // The DUTs sharing the instrument wait for this DUT's second mark.
            MarkActionPhase(settings);
            return 1;
    }
    const bool marked = MarkActionPhase(settings);
    if (r == 0 && !marked) {
        r = 1;
    }
    if (r != 0) {
        m_logger->Log(5, "Fail on action:");
        m_logger->Log(5, "%s", JsonText(action).c_str());
        return r;
    }
    return 0;
}

bool DeliversResults(const CommonTestInfo& info, const TestAction& action) {
    if (info.enableBift != 0 && info.enableBiftTestWithInstrument == 0) {
        return action.actionTarget == ACTION_TARGET_DUT &&
               action.actionType == DUT_ACTION_TYPE_LIST_MODE_CMD;
    }
    if (info.enableTriggerByRx == 1) {
        return action.actionTarget == ACTION_TARGET_DUT &&
               action.actionType == DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD;
    }
    return action.actionTarget == ACTION_TARGET_INST &&
           action.actionType == INST_ACTION_TYPE_LIST_MODE_FETCH;
}

int ReportGenerator::CheckPass(CommonTestInfo& info, TestSettings& settings,
                               const ListModeCommand& command, bool rx,
                               FailedStepList& failedSteps) {
    const std::vector<ListModeStepInfo>& entries = command.listModeStepInfoVec;
    for (size_t k = 0; k < entries.size(); ++k) {
        const ListModeStepInfo& entry = entries[k];
        if (!(rx ? IsRxReportAction(entry.actionType) : IsTxReportAction(entry.actionType))) {
            continue;
        }
        const void* report = rx ? GetRxStepReport(entry) : GetTxStepReport(entry);
        if (report == nullptr) {
            settings.nsftErrorStatus->SetError(kInvalidEnumCode,
                                               ErrorDetailNullPointer("stepReport").c_str());
            m_logger->Log(5, "[CheckActionResult] %s", settings.nsftErrorStatus->GetStatusText());
            m_logger->Log(5,
                          rx ? "[CheckActionResult] Rx step report not found - Index:(%u), "
                               "Action:(%s)"
                             : "[CheckActionResult] Tx step report not found - Index:(%u), "
                               "Action:(%s)",
                          static_cast<unsigned>(k),
                          NameOf(Vocabulary::kDutListModeAction, entry.actionType));
            return 1;
        }
        // A failing step is reported through the list, not through the result.
        if (rx) {
            CheckAndPrintReportRxStep(info, settings, entry.testcase, report, failedSteps);
        } else {
            CheckAndPrintReportTxStep(info, settings, entry.testcase, report, failedSteps);
        }
    }
    return 0;
}

int ReportGenerator::CheckActionResult(CommonTestInfo& info, TestSettings& settings,
                                       ListModeCommands& commands, const TestAction& action,
                                       FailedStepList& failedSteps) {
    ReportModeScope scope(m_reportMode, 1);
    if (!DeliversResults(info, action)) {
        return 0;
    }
    if (action.listModeStepInfoIndex >= commands.size()) {
        settings.nsftErrorStatus->SetError(
            kInvalidEnumCode, ErrorDetailIndexOutOfRange("listModeStepInfoIndex").c_str());
        m_logger->Log(5, "[CheckActionResult] %s", settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
    const ListModeCommand& command = commands[action.listModeStepInfoIndex];
    if (CheckPass(info, settings, command, true, failedSteps) != 0) {
        return 1;
    }
    return CheckPass(info, settings, command, false, failedSteps);
}

bool AddCableLossOffset(TestFrameworkLogger& logger, const ListModeStepInfo& step,
                        uint32_t portKind, CRfPortHandleClass* port, double* value) {
    if (step.testcase == nullptr || port == nullptr || value == nullptr) {
        return false;
    }
    const char* name = portKind == 0 ? "Tx" : portKind == 1 ? "Rxm" : "Rxd";
    const uint8_t carkit = portKind == 0   ? step.fr1Param.txCarkit
                           : portKind == 1 ? step.fr1Param.rxmCarkit
                                           : step.fr1Param.rxdCarkit;
    uint32_t frequency = portKind == 0 ? step.fr1Param.ulFrequency
                                       : static_cast<uint32_t>(step.fr1Param.dlFrequency);
    if (step.rat == static_cast<int32_t>(kStepRatNrFr1)) {
        frequency /= 100;
    }
    const int8_t index = static_cast<int8_t>(carkit);
    const uint16_t band = step.testcase->bandNo;
    const double offset =
        portKind == 0 ? port->GetTxCableLossOffsetByCarkitIdx(band, frequency, index, index)
                      : port->GetRxCableLossOffsetByCarkitIdx(band, frequency, index, index);
    const double before = *value;
    if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_SEN_RX) {
        *value = before - offset;
        logger.Log(2, "[AddCableLossOffset] [%s] OriResult - Offset = %.3f - %.3f = %.3f", name,
                   before, offset, *value);
    } else {
        *value = before + offset;
        logger.Log(2, "[AddCableLossOffset] [%s] OriResult + Offset = %.3f + %.3f = %.3f", name,
                   before, offset, *value);
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
