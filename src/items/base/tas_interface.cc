#include "items/base/tas_interface.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kInfoStart = 1;
constexpr uint32_t kInfoSuccess = 2;

}  // namespace

uint32_t ITasInterface::Run() {
    IItemHandle& owner = *m_owner;
    const CTimeSpanRecorder itemTime(owner, CTimeSpanRecorder::Kind::kItem, GetDisplayName());
    try {
        RaiseInfo(kInfoStart);
        LogBanner(m_startBanner);
        ParseTasConfig();
        StartTest();
        StartCheck();
        RaiseInfo(kInfoSuccess);
        LogBanner(m_endBanner);
        return 0;
    } catch (const CQuorErrorStatus& status) {
        owner.ReportErrorStatus(status);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        owner.ReportStatusCode(code);
    } catch (...) {
        m_errorStatus.SetError(999, "QUORCalibrationLibrary::ITasInterface::Run");
        LogFatal(m_handleId, "%s", m_errorStatus.GetStatusText());
    }
    return 1;
}

}  // namespace QUORCalibrationLibrary
