#pragma once
// ICommonInterface: what every calibration item and test holds. Its error status is the
// object the item fills and throws; its info status carries the Start and Success notices;
// its report manager writes the item's result rows. The banners, status codes and display
// name frame a run in the log, the caller's status and the run summary; every concrete item
// sets them in its constructor.
//
// Each class names itself (GetClassName, its own unqualified name) for the instrument's sync
// mark and the run's log, and says how it holds a shared instrument (GetInstrumentLockScope).
//
// Also here: the check every item applies to an instrument command's result, CTargetAccess
// for objects that command the instrument without being items, and the scoped timing and
// trace objects behind the drivers' summary lines and "start"/"end" log pairs.

#include <cstdint>
#include <functional>

#include "foundation/ini/ini_file.h"
#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "portable/platform_time.h"
#include "target/call_failures.h"
#include "target/instrument_results.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

// Neither copyable nor assignable.
class INoCopyInterface {
  public:
    INoCopyInterface() = default;
    INoCopyInterface(const INoCopyInterface&) = delete;
    INoCopyInterface& operator=(const INoCopyInterface&) = delete;

  protected:
    ~INoCopyInterface() = default;
};

// Saves the handle's calibration-data file after an item wrote its results. A file that cannot
// be saved is logged as an error; the item's data is on the phone already.
void SaveCalibrationDataFile(IItemHandle& owner);

// A value the calibration-data file did not take is logged as an error with the section it
// belongs to; the answer is whether it was taken.
bool CheckCalibrationDataWritten(uint32_t handleId, bool written, const char* section);
bool CheckCalibrationDataWritten(uint32_t handleId, E_INI_FILE_ERROR_T result, const char* section);

class ICommonInterface : private INoCopyInterface, public CallFailureBase {
  public:
    ICommonInterface(IItemHandle* owner, uint32_t handleId);
    virtual ~ICommonInterface();

    // Checks the item's results against its limits; throws on failure.
    virtual void StartCheck() = 0;

    // The class's own name, without namespace.
    virtual const char* GetClassName() const = 0;
    virtual InstrumentLockScope GetInstrumentLockScope() const {
        return InstrumentLockScope::kWholeItem;
    }

    void CheckInstrumentResult(int32_t instrumentResult, const char* call = nullptr);
    // The checked sibling calls, failing through this item: by default a phone command with
    // ThrowPhoneCommandFailure on the error status, an instrument call with
    // CheckInstrumentResult. An item whose failures read otherwise overrides them (the recorded
    // form too, when it records).
    CheckedCalls Calls() { return CheckedCalls(*this); }
    // The recording form: a failed phone command is recorded on the error status and its
    // answer returned.
    CheckedCalls RecordingCalls() {
        return CheckedCalls(*this, CheckedCalls::PhoneFailure::kRecorded);
    }
    // The checked calls whose instrument failures fall back as CheckInstrumentResultEx does.
    CheckedCalls Calls(const InstrumentFallback& fallback) { return CheckedCalls(*this, fallback); }
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override;
    void InstrumentCallFailed(const char* call, int32_t result) override;
    void InstrumentCallFailed(const char* call, int32_t result,
                              const InstrumentFallback& fallback) override;
    // Without a last-error record the status gets the given RAT, item, code and detail;
    // the test mode is not read and nothing is released.
    void CheckInstrumentResultEx(int32_t instrumentResult, E_RAT_INDEX_T rat, E_ITEM_INDEX_T item,
                                 int32_t code, const char* detail);
    // StartCheck as the timed step "Check Result", unless bypassChecking is not 0.
    void StartCheckWithTimeSpan(uint32_t bypassChecking);

    CQuorErrorStatus& ErrorStatus() { return m_errorStatus; }
    CQuorInfoStatus& InfoStatus() { return m_infoStatus; }
    ReportManager& Reports() { return m_reportManager; }
    IItemHandle& Owner() const { return *m_owner; }
    uint32_t GetHandleId() const { return m_handleId; }
    const char* GetDisplayName() const { return m_displayName != nullptr ? m_displayName : ""; }

  protected:
    // Raises the info status with the code through the owner handle.
    void RaiseInfo(uint32_t code);
    void LogBanner(const char* banner) const;

    CQuorErrorStatus m_errorStatus;
    CQuorInfoStatus m_infoStatus;
    ReportManager m_reportManager;
    IItemHandle* m_owner;
    uint32_t m_handleId;
    const char* m_startBanner = nullptr;
    const char* m_endBanner = nullptr;
    E_QUORCalibrationLibrary_STATUS_CODE m_startStatusCode{};
    E_QUORCalibrationLibrary_STATUS_CODE m_endStatusCode{};
    const char* m_displayName = nullptr;
};

// Base of every test.
class ITestInterface : public ICommonInterface {
  public:
    using ICommonInterface::ICommonInterface;
    virtual uint32_t Run() { return 0; }
};

// The instrument result check for objects that are not items.
class CTargetAccess {
  public:
    CTargetAccess(IItemHandle* owner, uint32_t handleId) : m_owner(owner), m_handleId(handleId) {}
    void CheckInstrumentResult(int32_t instrumentResult) {
        CheckInstrumentResultFor(m_handleId, instrumentResult, m_status);
    }
    CQuorErrorStatus& Status() { return m_status; }
    IItemHandle* Owner() const { return m_owner; }

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
    CQuorErrorStatus m_status;
};

// A scoped timing record. The item kind writes " Start Time:..." under the display name's
// section when it starts and "    Total: %d ms" when it ends; the step kind writes the label
// and the seconds to the run summary when it ends. Both end also while an exception passes.
class CTimeSpanRecorder {
  public:
    enum class Kind { kItem, kStep };
    CTimeSpanRecorder(IItemHandle& owner, Kind kind, const char* name);
    ~CTimeSpanRecorder();
    CTimeSpanRecorder(const CTimeSpanRecorder&) = delete;
    CTimeSpanRecorder& operator=(const CTimeSpanRecorder&) = delete;

  private:
    IItemHandle& m_owner;
    Kind m_kind;
    const char* m_name;
    uint16_t m_start[kTimeFieldCount] = {};
};

// Logs "%s %s() start" and, when it ends, "%s %s() end" with (display name, method name).
class CStepTrace {
  public:
    CStepTrace(uint32_t handleId, const char* method, const char* displayName);
    ~CStepTrace();
    CStepTrace(const CStepTrace&) = delete;
    CStepTrace& operator=(const CStepTrace&) = delete;

  private:
    uint32_t m_handleId;
    const char* m_method;
    const char* m_displayName;
};

// Runs one timed step: the summary line under `label` and the trace of `method`, written also
// when the step throws; the exception passes on.
void RunTimedStep(ICommonInterface& item, const char* label, const char* method,
                  const std::function<void()>& step);

// The local wall-clock time as the eight calendar fields; all zero when the clock fails.
void ReadLocalTimeFields(uint16_t fields[kTimeFieldCount]);

}  // namespace QUORCalibrationLibrary
