#include "items/base/calibration_interface.h"

#include <exception>
#include <limits>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDriverName[] =
    "QUORCalibrationLibrary::ICalibrationInterface::RunCalibration";
constexpr uint32_t kInfoStart = 1;
constexpr uint32_t kInfoSuccess = 2;

void AddItemHeader(IItemHandle& owner, const char* displayName) {
    owner.SummaryLine("=========================%-50s Start=========================", displayName);
    owner.SummaryLine("%-30s%-10s", "Item", "Time(s)");
}

}  // namespace

int32_t ReadCfgInteger(IItemHandle& owner, const char* section, const char* key, int32_t fallback) {
    TIniFile* cfg = owner.GetCfg();
    return cfg != nullptr ? cfg->ReadInteger(section, key, fallback) : fallback;
}

int32_t ReadRetryCount(IItemHandle& owner, const char* section, const char* key,
                       CQuorErrorStatus& status) {
    // Any negative count reads as "no retry".
    const ConfigRow row{section,
                        key,
                        ConfigKind::kInteger,
                        "",
                        static_cast<double>(std::numeric_limits<int32_t>::min()),
                        kMaxRetryCount,
                        "0",
                        "the tries of an item after the first"};
    const int32_t count = ConfigReader(owner.GetCfg(), status).Integer(row);
    return count < 0 ? 0 : count;
}

void MarkSyncAndLock(ICommonInterface& item, bool lock, E_ITEM_INDEX_T lockItem,
                     CQuorErrorStatus& status) {
    const int id = static_cast<int>(item.GetHandleId());
    // A sync mark that fails only warns; a lock not taken is the item's 5001.
    AnsweredCalls([&item](int32_t) {
        LogWarning(item.GetHandleId(), "VANTIX_Common_MarkSyncPhase_r failed for Class<%s>",
                   item.GetClassName());
    }).VANTIX_Common_MarkSyncPhase_r(id, kItemSyncPhase, kItemSyncGroup, item.GetClassName());
    if (lock && !AnsweredCalls(LogLockRefusal(item.GetHandleId())).VANTIX_Instrument_LOCK_r(id)) {
        status.SetRatItemMode(RAT_INDEX_GENERAL, lockItem, MODE_INDEX_NONE);
        status.SetError(5001, "VANTIX_Instrument_LOCK_r");
        throw status;
    }
}

void ReleaseInstrument(uint32_t handleId) {
    AnsweredCalls([handleId](int32_t) {
        LogWarning(handleId, "VANTIX_Instrument_UNLOCK_r failed");
    }).VANTIX_Instrument_UNLOCK_r(static_cast<int>(handleId));
}

ICalibrationInterface::ICalibrationInterface(IItemHandle* owner, uint32_t handleId)
    : ICommonInterface(owner, handleId) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
}

void ICalibrationInterface::StartRetry() {
    Log(m_handleId, "%s() No retry.", "QUORCalibrationLibrary::ICalibrationInterface::StartRetry");
}

void ICalibrationInterface::ParseCalibrationConfigWithTimeSpan() {
    RunTimedStep(
        *this, "Parse Config",
        "QUORCalibrationLibrary::ICalibrationInterface::ParseCalibrationConfigWithTimeSpan",
        [this] { ParseCalibrationConfig(); });
}

void ICalibrationInterface::PopulateInitialValuesWithTimeSpan() {
    RunTimedStep(*this, "Read Initial Files",
                 "QUORCalibrationLibrary::ICalibrationInterface::PopulateInitialValuesWithTimeSpan",
                 [this] { PopulateInitialValues(); });
}

void ICalibrationInterface::StartCalibrationWithTimeSpan() {
    RunTimedStep(*this, "Calibration Procedure",
                 "QUORCalibrationLibrary::ICalibrationInterface::StartCalibrationWithTimeSpan",
                 [this] { StartCalibration(); });
}

void ICalibrationInterface::StartRetryWithTimeSpan() {
    RunTimedStep(*this, "Retry Procedure",
                 "QUORCalibrationLibrary::ICalibrationInterface::StartRetryWithTimeSpan",
                 [this] { StartRetry(); });
}

void ICalibrationInterface::WriteCalibrationDataWithTimeSpan() {
    RunTimedStep(*this, "Write NVRam & Output",
                 "QUORCalibrationLibrary::ICalibrationInterface::WriteCalibrationDataWithTimeSpan",
                 [this] {
                     WriteCalibrationData();
                     SaveCalibrationDataFile(*m_owner);
                 });
}

uint32_t ICalibrationInterface::RunCalibration(bool useInstrument) {
    IItemHandle& owner = *m_owner;
    Log(m_handleId, "ICalibrationInterface::RunCalibration: start run Class<%s>", GetClassName());
    AddItemHeader(owner, GetDisplayName());
    bool needLock = false;
    const CTimeSpanRecorder itemTime(owner, CTimeSpanRecorder::Kind::kItem, GetDisplayName());
    try {
        needLock = owner.CheckInstrumentStateForItem(GetInstrumentLockScope());
        m_resultCode = 0;
        int32_t retryCount =
            ReadRetryCount(owner, kShareLibrarySettings, "Calibration Retry Count", m_errorStatus);
        if (ReadCfgInteger(owner, "Instrument Address Setting", "Special Setting", 0) != 0 &&
            retryCount == 0) {
            retryCount = 2;
        }
        Log(m_handleId, "Total(ICalibrationInterface) try count[%d]", retryCount + 1);
        const uint32_t bypassChecking = static_cast<uint32_t>(
            ReadCfgInteger(owner, kShareLibrarySettings, kBypassAllChecksKey, 0));

        RaiseInfo(kInfoStart);
        Log(m_handleId, "%s() %s", kDriverName, m_infoStatus.GetStatusText());
        LogBanner(m_startBanner);

        bool success = true;
        for (int32_t attempt = 0; attempt <= retryCount; ++attempt) {
            success = true;
            try {
                ParseCalibrationConfigWithTimeSpan();
                Log(m_handleId,
                    "ICalibrationInterface::RunCalibration: Write NVRAM intial value start");
                PopulateInitialValuesWithTimeSpan();
                Log(m_handleId,
                    "ICalibrationInterface::RunCalibration: Write NVRAM intial value end");
                if (useInstrument) {
                    MarkSyncAndLock(*this, needLock, ITEM_INDEX_TOOL_INITIAL, m_errorStatus);
                }
                StartCalibrationWithTimeSpan();
                StartRetryWithTimeSpan();
                StartCheckWithTimeSpan(bypassChecking);
                if (useInstrument && needLock) {
                    ReleaseInstrument(m_handleId);
                }
                m_resultCode = 0;
                break;
            } catch (const CQuorErrorStatus& status) {
                m_errorStatus = status;
                success = false;
                if (useInstrument && needLock) {
                    ReleaseInstrument(m_handleId);
                }
                if (retryCount != 0) {
                    LogError(m_handleId, "Total retry count[%d], Retry index[%d]", retryCount + 1,
                             attempt);
                }
            } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
                success = false;
                if (useInstrument && needLock) {
                    ReleaseInstrument(m_handleId);
                }
                if (retryCount != 0) {
                    LogError(m_handleId,
                             "Got error code:[%d], Total retry count[%d], Retry index[%d]",
                             static_cast<int>(code), retryCount + 1, attempt);
                }
                m_resultCode = code;
            }
        }
        if (m_resultCode != 0) {
            throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(m_resultCode);
        }
        if (!success) {
            throw m_errorStatus;
        }

        Log(m_handleId,
            "ICalibrationInterface::RunCalibration: Write NVRAM calibration data start");
        WriteCalibrationDataWithTimeSpan();
        Log(m_handleId, "ICalibrationInterface::RunCalibration: Write NVRAM calibration data end");
        PostCalibration();

        RaiseInfo(kInfoSuccess);
        Log(m_handleId, "%s() %s", kDriverName, m_infoStatus.GetStatusText());
        LogBanner(m_endBanner);
        owner.SummaryLine("=========================%-50s End=========================",
                          GetDisplayName());
        return 0;
    } catch (const CQuorErrorStatus& status) {
        owner.ReportErrorStatus(status);
        owner.AddErrorStatusReport(status);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        m_resultCode = code;
        owner.ReportStatusCode(code);
        owner.AddStatusCodeErrorReport(code);
    } catch (const std::exception& exception) {
        owner.ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        owner.AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        LogFatal(m_handleId, "ICalibrationInterface::RunCalibration() %s", exception.what());
        if (useInstrument && needLock) {
            ReleaseInstrument(m_handleId);
        }
    } catch (...) {
        owner.ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        owner.AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        LogFatal(m_handleId, "ICalibrationInterface::RunCalibration() Not handled exceptions!");
        if (useInstrument && needLock) {
            ReleaseInstrument(m_handleId);
        }
    }
    return 1;
}

uint32_t ICalibrationInterface::RunCheck() {
    static const char* const kName = "QUORCalibrationLibrary::ICalibrationInterface::RunCheck";
    try {
        RaiseInfo(kInfoStart);
        Log(m_handleId, "%s() %s", kName, m_infoStatus.GetStatusText());
        LogBanner(m_startBanner);
        ParseCalibrationConfig();
        RaiseInfo(kInfoSuccess);
        Log(m_handleId, "%s() %s", kName, m_infoStatus.GetStatusText());
        LogBanner(m_endBanner);
        return 0;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        m_owner->ReportStatusCode(code);
    } catch (...) {
        LogFatal(m_handleId, "Not handled exceptions!");
    }
    return 1;
}

}  // namespace QUORCalibrationLibrary
