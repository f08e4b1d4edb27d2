#include "lab/lte_lab/mmrf_dpd_path_delay_search_v2_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

class CMmrfDpdPathDelaySearchV2Class::CommandFailure final : public CallFailureBase {
  public:
    explicit CommandFailure(CMmrfDpdPathDelaySearchV2Class& item) : m_item(item) {}
    void Use(int32_t code, bool logLine) {
        m_code = code;
        m_logLine = logLine;
    }
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        PhoneCommandRecorded(command, result);
        throw m_item.m_errorStatus;
    }
    void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override {
        const uint32_t id = m_item.GetHandleId();
        if (m_logLine) {
            LogError(id, "%s (%d) %s", command, static_cast<int>(result), TargetErrorText(result));
        }
        const std::string detail = ErrorDetailCommandErrorString(command, static_cast<int>(result),
                                                                 TargetErrorText(result));
        m_item.m_errorStatus.SetError(m_code, detail.c_str());
    }
    // The searches make no instrument call; should one come, the item's own rule holds.
    void InstrumentCallFailed(const char* call, int32_t result) override {
        m_item.InstrumentCallFailed(call, result);
    }
    void InstrumentCallFailed(const char* call, int32_t result,
                              const InstrumentFallback& fallback) override {
        m_item.InstrumentCallFailed(call, result, fallback);
    }

  private:
    CMmrfDpdPathDelaySearchV2Class& m_item;
    int32_t m_code = 4001;
    bool m_logLine = true;
};

CMmrfDpdPathDelaySearchV2Class::CMmrfDpdPathDelaySearchV2Class(IItemHandle* owner,
                                                               uint32_t handleId)
    : ICalibrationInterface(owner, handleId), m_commandFailure(new CommandFailure(*this)) {}

CMmrfDpdPathDelaySearchV2Class::~CMmrfDpdPathDelaySearchV2Class() {
    delete m_commandFailure;
}

CheckedCalls CMmrfDpdPathDelaySearchV2Class::CommandCalls(int32_t code, bool logLine) {
    m_commandFailure->Use(code, logLine);
    return CheckedCalls(*m_commandFailure);
}

void CMmrfDpdPathDelaySearchV2Class::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    throw m_errorStatus;
}

void CMmrfDpdPathDelaySearchV2Class::LogStep(const char* className, const char* operation) const {
    Log(GetHandleId(), "%s::%s()", className, operation);
}

}  // namespace QUORCalibrationLibrary
