#include "caldata/cal_data_call_failure.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

void CalDataCallFailure::PhoneCommandRecorded(const char* command, QUOR_RESULT result) {
    std::string detail = ErrorDetailCommand(command, static_cast<int>(result)) + m_detailSuffix;
    if (!m_failureLine.empty()) {
        LogError(m_handleId, "%s", m_failureLine.c_str());
    } else if (m_cnfStatus != nullptr) {
        // The phone's text need not end inside its field.
        const std::string text(*m_cnfStatus, strnlen(*m_cnfStatus, sizeof *m_cnfStatus));
        LogError(m_handleId, "%s failed! quorResult = %d : %s, cnf status: %s", command,
                 static_cast<int>(result), TargetErrorText(result), text.c_str());
        detail += text;
    } else {
        LogError(m_handleId, "%s failed! quorResult = %d : %s", command, static_cast<int>(result),
                 TargetErrorText(result));
    }
    m_status.SetError(m_code, detail.c_str());
}

void CalDataCallFailure::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    PhoneCommandRecorded(command, result);
    throw m_status;
}

}  // namespace QUORCalibrationLibrary
