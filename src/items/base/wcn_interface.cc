/*
 * Runs one connectivity item from start code to end code and sorts its failures. Run reads the
 * bypass keys and the multi-DUT mode, has the item parse its configuration and hands over to
 * RunLockedTest, which takes the instrument, tests, releases it and checks. A failure in there
 * first gives the instrument back and leaves its traces at the handle's ConnectivityOutcome. It is
 * then thrown on to Run, which stores or reports it and returns 1.
 */
#include "items/base/wcn_interface.h"

#include <cstddef>

#include "foundation/log/quor_log.h"
#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDriverName[] = "QUORCalibrationLibrary::IWcnInterface::Run";

// One connectivity RAT: its bypass key, its bypass line (the failed check's code), its flag at
// the handle and the status codes of its failed checks.
struct WcnRat {
    E_RAT_INDEX_T rat;
    const char* bypassKey;
    const char* bypassLine;
    // A pointer to member, so one function can set the flag of whichever RAT the row describes.
    uint8_t ConnectivityOutcome::*checkBypassed;
    uint32_t codes[2];
};
// The row order is also the index order of the bypassEnabled array that Run fills. GPS has a
// single code, repeated to fill its pair.
constexpr WcnRat kWcnRats[] = {
    {RAT_INDEX_WIFI,
     "by_pass_WIFI_NSFT_checking_failed",
     "Bypass WIFI Check failed (error code: %d)",
     &ConnectivityOutcome::wifiCheckBypassed,
     {10153, 10154}},
    {RAT_INDEX_BT,
     "by_pass_BT_NSFT_checking_failed",
     "Bypass BT Check failed (error code: %d)",
     &ConnectivityOutcome::btCheckBypassed,
     {10108, 10109}},
    {RAT_INDEX_GPS,
     "by_pass_GPS_NSFT_checking_failed",
     "Bypass GPS Check failed (error code: %d)",
     &ConnectivityOutcome::gpsCheckBypassed,
     {10195, 10195}},
};
constexpr size_t kWcnRatCount = sizeof kWcnRats / sizeof kWcnRats[0];

// Sets the flag and logs the code, but does not swallow the failure: the callers still throw, so
// Run returns 1 for a bypassed check too.
void MarkCheckBypassed(IItemHandle& owner, const WcnRat& rat, int32_t code) {
    owner.GetConnectivityOutcome().*rat.checkBypassed = 1;
    Log(owner.GetHandleId(), rat.bypassLine, code);
}

}  // namespace

// Gives both status objects the same RAT, item and mode; RunLockedTest later reads the RAT back to
// pick the bypass row. Either banner may be null, in which case Run logs none.
void IWcnInterface::DescribeTest(const TestIdentity& identity) {
    m_errorStatus.SetRatItemMode(identity.rat, ITEM_INDEX_NSFT, identity.mode);
    m_infoStatus.SetRatItemMode(identity.rat, ITEM_INDEX_NSFT, identity.mode);
    m_startBanner = identity.startBanner;
    m_endBanner = identity.endBanner;
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(identity.startCode);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(identity.endCode);
    m_displayName = identity.reportSection;
    m_reportManager.SetReportSection(identity.reportSection);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
}

void IWcnInterface::RunLockedTest(bool lock, const bool bypassEnabled[]) {
    IItemHandle& owner = *m_owner;
    const uint32_t ownerId = owner.GetHandleId();
    ConnectivityOutcome& outcome = owner.GetConnectivityOutcome();
    try {
        // Inside the try, so that a failure while locking takes the same way out as a failing
        // test.
        MarkSyncAndLock(*this, lock, ITEM_INDEX_TOOL_INITIAL, m_errorStatus);
        StartTest();
        if (lock) {
            // A shared instrument left held would stall the other phones: a refused release
            // fails the run, and the way out tries it once more.
            const int32_t released =
                ReturnedCalls().VANTIX_Instrument_UNLOCK_r(static_cast<int>(m_handleId));
            CheckInstrumentResult(released, "VANTIX_Instrument_UNLOCK_r");
        }
        StartCheck();
    } catch (const CQuorErrorStatus& status) {
        if (lock) {
            ReleaseInstrument(m_handleId);
        }
        // The bypass follows the item's own RAT, whatever RAT the error names.
        const E_RAT_INDEX_T itemRat = m_errorStatus.GetRat();
        // This overwrites the RAT held by m_errorStatus, which is why itemRat is read before it.
        m_errorStatus = status;
        // Only code 4000 can be bypassed here; a status with code 3000, for example, fails the run
        // without a bypass flag.
        if (status.GetCode() == 4000) {
            for (size_t i = 0; i < kWcnRatCount; ++i) {
                if (kWcnRats[i].rat == itemRat && bypassEnabled[i]) {
                    MarkCheckBypassed(owner, kWcnRats[i], status.GetCode());
                }
            }
        }
        LogError(ownerId, "%s(): Got error code:[%d]", kDriverName, status.GetCode());
        outcome.failed = 1;
        throw m_errorStatus;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        if (lock) {
            ReleaseInstrument(m_handleId);
        }
        for (size_t i = 0; i < kWcnRatCount; ++i) {
            const WcnRat& rat = kWcnRats[i];
            // Here the code itself names the RAT: 10109 marks Bluetooth if its bypass is enabled.
            // No code belongs to two rows, so the search can stop at the first match.
            if (bypassEnabled[i] && (code == rat.codes[0] || code == rat.codes[1])) {
                MarkCheckBypassed(owner, rat, static_cast<int32_t>(code));
                break;
            }
        }
        LogError(ownerId, "%s(): Got error code:[%d]", kDriverName, static_cast<int>(code));
        outcome.lastStatusCode = code;
        outcome.failed = 1;
        // Rethrown as the plain code, so that Run reports it with ReportStatusCode instead of
        // storing an error status.
        throw;
    } catch (...) {
        if (lock) {
            ReleaseInstrument(m_handleId);
        }
        // Turns an unknown exception into a status with code 3000, which Run then stores at the
        // handle like other status errors.
        m_errorStatus.SetError(3000, kDriverName);
        LogError(ownerId, "%s() %s.", kDriverName, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

uint32_t IWcnInterface::Run() {
    IItemHandle& owner = *m_owner;
    const uint32_t ownerId = owner.GetHandleId();
    const CTimeSpanRecorder itemTime(owner, CTimeSpanRecorder::Kind::kItem, GetDisplayName());
    try {
        bool bypassEnabled[kWcnRatCount];
        for (size_t i = 0; i < kWcnRatCount; ++i) {
            // Only the value 1 enables a bypass.
            bypassEnabled[i] =
                ReadCfgInteger(owner, kShareLibrarySettings, kWcnRats[i].bypassKey, 0) == 1;
        }
        // In the release-on-failure mode the flag is false, and RunLockedTest then neither
        // releases the instrument after the test nor on its failure paths.
        const bool lock = ReadMultiDutTestMode(m_handleId) != kMultiDutModeReleaseOnFailure;
        owner.ReportStatusCode(m_startStatusCode);
        if (m_startBanner != nullptr) {
            Log(ownerId, "%s", m_startBanner);
        }
        // Parsed before the lock is taken, so a configuration error leaves no instrument to give
        // back.
        ParseTestConfig();
        RunLockedTest(lock, bypassEnabled);
        owner.ReportStatusCode(m_endStatusCode);
        if (m_endBanner != nullptr) {
            Log(ownerId, "%s", m_endBanner);
        }
        return 0;
    } catch (const CQuorErrorStatus& status) {
        // The connectivity run flow reports it.
        owner.GetConnectivityOutcome().errorStatus = status;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        owner.ReportStatusCode(code);
    } catch (...) {
        // RunLockedTest lets no unknown exception through, so what arrives here comes from the
        // other steps of Run.
        LogFatal(ownerId, "WCN Not handled exceptions!");
    }
    return 1;
}

}  // namespace QUORCalibrationLibrary
