#include "items/base/common_interface.h"

#include <cstring>
#include <exception>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/portable/platform_time.h"
#include "handle/log_time.h"
#include "items/base/call_failures.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

static_assert(sizeof(S_INSTRUMENT_ERROR_STATUS_RECORD) == sizeof(S_ERROR_STATUS_RECORD),
              "the instrument's last error has the layout of an error record");

namespace {

// The failed call in the detail (before the instrument's own text) and in the log, so that
// the operator knows which step of the bench failed.
void NameFailedInstrumentCall(uint32_t handleId, const char* call, int32_t result,
                              CQuorErrorStatus& status) {
    if (call != nullptr && std::strstr(status.GetDetail(), call) == nullptr) {
        const std::string own = status.GetDetail();
        const std::string detail = own.empty() ? std::string(call) : std::string(call) + ": " + own;
        status.SetDetail(detail.c_str());
    }
    LogError(handleId, "%s() failed (%d): %s", call != nullptr ? call : "Instrument call",
             static_cast<int>(result), status.GetStatusText());
}

// The instrument's own error for its last failed call, copied into the status; false when the
// instrument has none to give. This is the instrument rule itself: a refused query is only
// the answer "none".
bool TakeInstrumentLastError(uint32_t handleId, CQuorErrorStatus& status) {
    S_INSTRUMENT_ERROR_STATUS_RECORD lastError{};
    if (!AnsweredCalls().VANTIX_Common_GetLastError_r(static_cast<int>(handleId), &lastError)) {
        return false;
    }
    S_ERROR_STATUS_RECORD record;
    std::memcpy(&record, &lastError, sizeof record);
    status.CopyFromStatusRecord(record);
    return true;
}

}  // namespace

std::function<void(int32_t)> LogLockRefusal(uint32_t handleId) {
    return [handleId](int32_t result) {
        S_INSTRUMENT_ERROR_STATUS_RECORD lastError{};
        if (!AnsweredCalls().VANTIX_Common_GetLastError_r(static_cast<int>(handleId), &lastError)) {
            LogError(handleId,
                     "VANTIX_Instrument_LOCK_r failed (%d): the instrument lock was not taken; "
                     "the instrument gives no reason",
                     static_cast<int>(result));
            return;
        }
        // The record's texts need not end in a zero.
        LogError(handleId,
                 "VANTIX_Instrument_LOCK_r failed (%d): the instrument lock was not taken: %.*s "
                 "(%u) %.*s",
                 static_cast<int>(result), static_cast<int>(sizeof lastError.message),
                 lastError.message, static_cast<unsigned>(lastError.code),
                 static_cast<int>(sizeof lastError.extraMessage), lastError.extraMessage);
    };
}

void CheckInstrumentResultFor(uint32_t handleId, int32_t instrumentResult, CQuorErrorStatus& status,
                              const char* call) {
    if (instrumentResult == 0) {
        return;
    }
    // Named before the calls below can fail in their turn.
    if (call == nullptr) {
        call = platform::FailedInstrumentCall(instrumentResult);
    }
    const int id = static_cast<int>(handleId);
    // A mode that cannot be read is 0: nothing is released.
    if (ReadMultiDutTestMode(handleId) == kMultiDutModeReleaseOnFailure) {
        // The error below is what the caller needs; a failed release adds nothing to it.
        AnsweredCalls().VANTIX_Instrument_UNLOCK_r(id);
    }
    if (!TakeInstrumentLastError(handleId, status)) {
        status.SetError(5011, "Please check log file.");
    }
    NameFailedInstrumentCall(handleId, call, instrumentResult, status);
    throw status;
}

void CheckInstrumentResultWithFallback(uint32_t handleId, int32_t instrumentResult,
                                       const InstrumentFallback& fallback, const char* detail,
                                       CQuorErrorStatus& status, const char* call) {
    if (instrumentResult == 0) {
        return;
    }
    if (call == nullptr) {
        call = platform::FailedInstrumentCall(instrumentResult);
    }
    if (!TakeInstrumentLastError(handleId, status)) {
        status.SetRatItemMode(fallback.rat, fallback.item, MODE_INDEX_NONE);
        status.SetError(fallback.code, detail);
    }
    NameFailedInstrumentCall(handleId, call, instrumentResult, status);
    throw status;
}

uint32_t ReadMultiDutTestMode(uint32_t handleId) {
    unsigned int mode = 0;
    if (!AnsweredCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(handleId), &mode)) {
        return 0;
    }
    return mode;
}

void SaveCalibrationDataFile(IItemHandle& owner) {
    if (TIniFile* file = owner.GetCalibrationResult()) {
        const E_INI_FILE_ERROR_T saved = file->SaveFile();
        if (saved != E_INI_FILE_OK) {
            LogError(owner.GetHandleId(), "The calibration-data file was not saved (%d)",
                     static_cast<int>(saved));
        }
    }
}

bool CheckCalibrationDataWritten(uint32_t handleId, bool written, const char* section) {
    if (!written) {
        LogError(handleId, "Calibration data of [%s] not written to the file",
                 section != nullptr ? section : "");
    }
    return written;
}

bool CheckCalibrationDataWritten(uint32_t handleId, E_INI_FILE_ERROR_T result,
                                 const char* section) {
    return CheckCalibrationDataWritten(handleId, result == E_INI_FILE_OK, section);
}

ICommonInterface::ICommonInterface(IItemHandle* owner, uint32_t handleId)
    : m_reportManager(owner->GetReportOwner(), handleId), m_owner(owner), m_handleId(handleId) {
    m_reportManager.SetReportSection("[COMMON]");
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, false);
    m_reportManager.PrintReportTypeInformation();
}

ICommonInterface::~ICommonInterface() = default;

void ICommonInterface::CheckInstrumentResult(int32_t instrumentResult, const char* call) {
    CheckInstrumentResultFor(m_handleId, instrumentResult, m_errorStatus, call);
}

void ICommonInterface::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    ThrowPhoneCommandFailure(m_handleId, m_errorStatus, command, result);
}

void ICommonInterface::PhoneCommandRecorded(const char* command, QUOR_RESULT result) {
    RecordPhoneCommandFailure(m_handleId, m_errorStatus, command, result);
}

void ICommonInterface::InstrumentCallFailed(const char* call, int32_t result) {
    CheckInstrumentResult(result, call);
}

void ICommonInterface::InstrumentCallFailed(const char* call, int32_t result,
                                            const InstrumentFallback& fallback) {
    CheckInstrumentResultWithFallback(m_handleId, result, fallback, call, m_errorStatus, call);
}

void ICommonInterface::CheckInstrumentResultEx(int32_t instrumentResult, E_RAT_INDEX_T rat,
                                               E_ITEM_INDEX_T item, int32_t code,
                                               const char* detail) {
    CheckInstrumentResultWithFallback(m_handleId, instrumentResult, {rat, item, code}, detail,
                                      m_errorStatus);
}

void ICommonInterface::StartCheckWithTimeSpan(uint32_t bypassChecking) {
    if (bypassChecking != 0) {
        Log(m_handleId, "Skip ICommonInterface::StartCheckWithTimeSpan due to bypassChecking(0x%x)",
            bypassChecking);
        return;
    }
    RunTimedStep(*this, "Check Result",
                 "QUORCalibrationLibrary::ICommonInterface::StartCheckWithTimeSpan",
                 [this] { StartCheck(); });
}

void ICommonInterface::RaiseInfo(uint32_t code) {
    m_infoStatus.SetInfo(code, nullptr);
    m_owner->ReportErrorStatus(m_infoStatus);
}

void ICommonInterface::LogBanner(const char* banner) const {
    if (banner != nullptr) {
        Log(m_handleId, "%s", banner);
    }
}

void ReadLocalTimeFields(uint16_t fields[kTimeFieldCount]) {
    uint64_t now = 0;
    if (!GetLocalFileTime(&now) || !FileTimeToSystemTimeFields(&now, fields)) {
        std::memset(fields, 0, sizeof(uint16_t) * kTimeFieldCount);
    }
}

CTimeSpanRecorder::CTimeSpanRecorder(IItemHandle& owner, Kind kind, const char* name)
    : m_owner(owner), m_kind(kind), m_name(name != nullptr ? name : "") {
    ReadLocalTimeFields(m_start);
    if (m_kind == Kind::kItem) {
        // Fields: year, month, day of week, day, hour, minute, second, millisecond.
        m_owner.ReportLine(m_name, " Start Time:%02d/%02d/%02d %02d:%02d:%02d.%03d ", m_start[1],
                           m_start[3], m_start[0] - 2000, m_start[4], m_start[5], m_start[6],
                           m_start[7]);
    }
}

CTimeSpanRecorder::~CTimeSpanRecorder() {
    uint16_t end[kTimeFieldCount];
    ReadLocalTimeFields(end);
    const uint32_t elapsed = GetElapsedMilliseconds(m_start, end);
    if (m_kind == Kind::kItem) {
        m_owner.ReportLine(m_name, "    Total: %d ms", static_cast<int>(elapsed));
    } else {
        m_owner.SummaryLine("%-30s%.3f", m_name, elapsed / 1000.0);
    }
}

CStepTrace::CStepTrace(uint32_t handleId, const char* method, const char* displayName)
    : m_handleId(handleId),
      m_method(method),
      m_displayName(displayName != nullptr ? displayName : "") {
    Log(m_handleId, "%s %s() start", m_displayName, m_method);
}

CStepTrace::~CStepTrace() {
    Log(m_handleId, "%s %s() end", m_displayName, m_method);
}

void RunTimedStep(ICommonInterface& item, const char* label, const char* method,
                  const std::function<void()>& step) {
    const CTimeSpanRecorder recorder(item.Owner(), CTimeSpanRecorder::Kind::kStep, label);
    const CStepTrace trace(item.GetHandleId(), method, item.GetDisplayName());
    step();
}

}  // namespace QUORCalibrationLibrary
