/*
 * Drives a transceiver power test through steps that derived classes fill in, each timed on its
 * own inside the time of the whole item. Steps signal failure by throwing, and Run turns what they
 * throw into a report and a return value.
 */
#include "items/base/transceiver_power_test_interface.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDriverName[] = "QUORCalibrationLibrary::ITransceiverPowerTestInterface::Run";
constexpr uint32_t kInfoStart = 1;
constexpr uint32_t kInfoSuccess = 2;

}  // namespace

uint32_t ITransceiverPowerTestInterface::StartTestWithTimeSpan() {
    RunTimedStep(*this, "Transceiver Power Scanning Procedure",
                 "QUORCalibrationLibrary::ITransceiverPowerTestInterface::StartTestWithTimeSpan",
                 [this] { StartTest(); });
    return 0;
}

void ITransceiverPowerTestInterface::StartWriteResultWithTimeSpan() {
    RunTimedStep(
        *this, "Write NVRam & Output",
        "QUORCalibrationLibrary::ITransceiverPowerTestInterface::StartWriteResultWithTimeSpan",
        [this] {
            WriteTestResult();
            // Comes second, so a throw from WriteTestResult leaves the calibration-data file
            // unsaved.
            SaveCalibrationDataFile(*m_owner);
        });
}

uint32_t ITransceiverPowerTestInterface::Run() {
    IItemHandle& owner = *m_owner;
    // Declared outside the try, so it lives until Run returns and also spans the failure handlers.
    const CTimeSpanRecorder itemTime(owner, CTimeSpanRecorder::Kind::kItem, GetDisplayName());
    try {
        RaiseInfo(kInfoStart);
        Log(m_handleId, "%s() %s", kDriverName, m_infoStatus.GetStatusText());
        LogBanner(m_startBanner);
        ParseTransceiverPowerTestConfig();
        try {
            // The returned value is not looked at: an override that wants to fail the run has to
            // throw.
            StartTestWithTimeSpan();
            StartCheckWithTimeSpan(0);
        } catch (const CQuorErrorStatus& status) {
            // Kept in the item before it goes on to the outer handlers, so the item's own status
            // matches the one reported.
            m_errorStatus = status;
            throw m_errorStatus;
        } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
            // The callers receive the item's error status as the step left it.
            throw m_errorStatus;
        }
        StartWriteResultWithTimeSpan();
        RaiseInfo(kInfoSuccess);
        Log(m_handleId, "%s() %s", kDriverName, m_infoStatus.GetStatusText());
        LogBanner(m_endBanner);
        return 0;
    } catch (const CQuorErrorStatus& status) {
        owner.ReportErrorStatus(status);
        owner.AddErrorStatusReport(status);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        // Reached by codes thrown outside the scan and check, such as from parsing or writing;
        // those two steps' codes become m_errorStatus first.
        owner.ReportStatusCode(code);
    } catch (...) {
        LogFatal(m_handleId, "Not handled exceptions!");
    }
    return 1;
}

}  // namespace QUORCalibrationLibrary
