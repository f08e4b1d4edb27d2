#include "items/base/common_interface.h"

#include <cstring>
#include <exception>
#include <string>

#include "foundation/log/quor_log.h"
#include "handle_view/log_time.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/call_failures.h"
#include "target/instrument_results.h"

namespace QUORCalibrationLibrary {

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
