#include "items/base/nsft_interface.h"

#include <exception>
#include <string>

#include "foundation/common/number_parsing.h"
#include "foundation/log/quor_log.h"
#include "items/base/calibration_interface.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDriverName[] = "QUORCalibrationLibrary::INsftInterface::Run";
constexpr uint32_t kInfoStart = 1;
constexpr uint32_t kInfoSuccess = 2;
constexpr uint32_t kRetryFailed = 30;
constexpr unsigned int kNsftBarrier = 1;
constexpr int kMaxBypassCarkits = 14;
constexpr uint8_t kSpecificRouteSingleRxCarkit = 254;

struct BypassCode {
    uint32_t code;
    int32_t bit;
};
constexpr BypassCode kBypassCodes[] = {
    {1733, kNsftBypassGsm},     {1754, kNsftBypassGsm},   {965, kNsftBypassTdscdma},
    {3078, kNsftBypassTdscdma}, {4101, kNsftBypassC2k},   {4136, kNsftBypassC2k},
    {389, kNsftBypassWcdma},    {3013, kNsftBypassWcdma}, {2823, kNsftBypassLte},
    {7102, kNsftBypassNr},
};

int32_t ReadBypassMask(IItemHandle& owner) {
    TIniFile* cfg = owner.GetCfg();
    const std::string text =
        cfg != nullptr
            ? cfg->ReadString(kShareLibrarySettings, "by_pass_all_NSFT_checking_failed", "0x0")
            : "0x0";
    int32_t mask = 0;
    // Text that is no number gives 0; only the low six bits are used.
    static_cast<void>(StrToLong(&mask, text.c_str(), nullptr, 16));
    return mask;
}

}  // namespace

int32_t NsftBypassBitOfStatusCode(uint32_t statusCode) {
    for (const BypassCode& entry : kBypassCodes) {
        if (entry.code == statusCode) {
            return entry.bit;
        }
    }
    return 0;
}

int32_t NsftBypassBitOfRat(E_RAT_INDEX_T rat) {
    switch (rat) {
        case RAT_INDEX_GSM:
            return kNsftBypassGsm;
        case RAT_INDEX_TDSCDMA:
            return kNsftBypassTdscdma;
        case RAT_INDEX_C2K:
            return kNsftBypassC2k;
        case RAT_INDEX_WCDMA:
            return kNsftBypassWcdma;
        case RAT_INDEX_LTE:
            return kNsftBypassLte;
        case RAT_INDEX_NR:
            return kNsftBypassNr;
        default:
            return 0;
    }
}

void INsftInterface::StartRetry() {
    Log(m_handleId, "%s() No retry.", "QUORCalibrationLibrary::INsftInterface::StartRetry");
}

void INsftInterface::ParseNsftConfigWithTimeSpan() {
    RunTimedStep(*this, "Parse test Config",
                 "QUORCalibrationLibrary::INsftInterface::ParseNsftConfigWithTimeSpan",
                 [this] { ParseNsftConfig(); });
}

uint32_t INsftInterface::StartTestWithTimeSpan() {
    RunTimedStep(*this, "NSFT Procedure",
                 "QUORCalibrationLibrary::INsftInterface::StartTestWithTimeSpan",
                 [this] { StartTest(); });
    return 0;
}

uint32_t INsftInterface::StartRetryWithTimeSpan() {
    return RunGuardedTimedStep(
        "Retry Procedure", "QUORCalibrationLibrary::INsftInterface::StartRetryWithTimeSpan",
        "INsftInterface::StartRetryWithTimeSpan", &INsftInterface::StartRetry);
}

uint32_t INsftInterface::RunGuardedTimedStep(const char* label, const char* method,
                                             const char* detail, void (INsftInterface::*step)()) {
    try {
        RunTimedStep(*this, label, method, [this, step] { (this->*step)(); });
        return 0;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        return code;
    } catch (const CQuorErrorStatus& status) {
        m_errorStatus = status;
    } catch (...) {
        m_errorStatus.SetError(3000, detail);
        LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    }
    return kRetryFailed;
}

void INsftInterface::BypassCheckByErrorCode(int32_t statusCode, uint32_t* result, int32_t mask) {
    const int32_t bit = NsftBypassBitOfStatusCode(static_cast<uint32_t>(statusCode));
    if (bit != 0 && (mask & bit) != 0) {
        Log(m_handleId, "Bypass Check failed (bypassNsftCheckMask: %d, error code: %d)", mask,
            statusCode);
        return;
    }
    *result = static_cast<uint32_t>(statusCode);
}

void INsftInterface::BypassCheckByErrorStatus(CQuorErrorStatus* status, bool* bypassed,
                                              int32_t mask) {
    *bypassed = false;
    const int32_t bit = NsftBypassBitOfRat(status->GetRat());
    if (status->GetCode() == 4000 && bit != 0 && (mask & bit) != 0) {
        Log(m_handleId, "Bypass Check failed (bypassNsftCheckMask: %d, ratIndex: %d)", mask,
            static_cast<int>(status->GetRat()));
        *bypassed = true;
    }
}

void INsftInterface::ParseBypassSetting(std::vector<uint8_t>* carkits) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::INsftInterface::ParseBypassSetting");
    carkits->clear();
    TIniFile* cfg = m_owner->GetCfg();
    const std::string text =
        cfg != nullptr ? cfg->ReadString("Bypass Setting", "BypassCarkitNumber", "") : "";
    uint8_t numbers[kMaxBypassCarkits] = {};
    const int count = TIniFile().StringToByteArray(text.c_str(), numbers, kMaxBypassCarkits);
    carkits->assign(numbers, numbers + count);
    S_MMRF_UE_CAPABILITY block;
    if ((m_owner->GetMmrfUeCapability(&block)->items[kMmrfItemSupportEnSpecificRouteSingleRx] &
         1u) != 0) {
        carkits->push_back(kSpecificRouteSingleRxCarkit);
    }
    Log(m_handleId, "Bypass Setting: count: %d, BypassCarkitNumber: %s", count, text.c_str());
}

uint32_t INsftInterface::Run() {
    IItemHandle& owner = *m_owner;
    owner.SummaryLine("=========================%-50s Start=========================",
                      GetDisplayName());
    owner.SummaryLine("%-30s%-10s", "Item", "Time(s)");
    const CTimeSpanRecorder itemTime(owner, CTimeSpanRecorder::Kind::kItem, GetDisplayName());
    bool needLock = false;
    try {
        uint32_t result = 0;
        const int32_t retryCount =
            ReadRetryCount(owner, kShareLibrarySettings, "NSFT Retry Count", m_errorStatus);
        const uint32_t bypassChecking = static_cast<uint32_t>(
            ReadCfgInteger(owner, kShareLibrarySettings, kBypassAllChecksKey, 0));
        const int32_t mask = ReadBypassMask(owner);
        needLock = owner.CheckInstrumentStateForItem(GetInstrumentLockScope());

        RaiseInfo(kInfoStart);
        LogBanner(m_startBanner);
        Log(m_handleId,
            "%s() NSFT Retry Count(%d), by_pass_all_FHC_NSFT_checking_flow(0x%x), "
            "bypassNsftCheckMask(%d)",
            kDriverName, retryCount, bypassChecking, mask);
        ParseNsftConfigWithTimeSpan();

        bool passed = true;
        for (int32_t attempt = 0; attempt <= retryCount; ++attempt) {
            passed = true;
            // Each attempt starts clean: an earlier attempt's code or error must not decide
            // this one.
            result = 0;
            m_errorStatus.SetError(999, "");
            CQuorErrorStatus lastError;
            uint32_t testStepCode = 0;
            try {
                MarkSyncAndLock(*this, needLock, ITEM_INDEX_NSFT, m_errorStatus);
                result = StartTestWithTimeSpan();
                testStepCode = result;
                lastError = m_errorStatus;
                if (result == 0) {
                    result = StartRetryWithTimeSpan();
                }
                StartCheckWithTimeSpan(bypassChecking);
                if (result == kRetryFailed) {
                    throw m_errorStatus;
                }
                if (result != 0) {
                    throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(result);
                }
            } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
                BypassCheckByErrorCode(static_cast<int32_t>(code), &result, mask);
                // A test step that answers its failure as a code (instead of letting it
                // escape) is bypassed the same way: the attempt passes.
                const int32_t bit = NsftBypassBitOfStatusCode(code);
                if (testStepCode == static_cast<uint32_t>(code) && bit != 0 && (mask & bit) != 0) {
                    result = 0;
                }
            } catch (const CQuorErrorStatus& status) {
                if (lastError.GetCode() != 999) {
                    Log(m_handleId, "%s() Do not overwrite last exception: %s", kDriverName,
                        lastError.GetStatusText());
                    m_errorStatus = lastError;
                } else {
                    m_errorStatus = status;
                }
                BypassCheckByErrorStatus(&m_errorStatus, &passed, mask);
                if (passed && result == kRetryFailed) {
                    // The retry's error stood for the result; a bypassed error clears both.
                    result = 0;
                }
            }
            if (needLock) {
                ReleaseInstrument(m_handleId);
            }
            Log(m_handleId, "%s(): Wait for other DUTs.", kDriverName);
            const uint32_t id = m_handleId;
            AnsweredCalls([id](int32_t) {
                LogWarning(id, "VANTIX_Common_WaitOtherDuts_r failed");
            }).VANTIX_Common_WaitOtherDuts_r(static_cast<int>(id), kNsftBarrier);
            Log(m_handleId, "%s(): Wait end", kDriverName);
            if (passed && result == 0) {
                break;
            }
            LogError(m_handleId, "%s() Error happaned, Total retry count[%d], Retry index[%d]",
                     kDriverName, retryCount + 1, attempt);
        }
        if (!passed) {
            throw m_errorStatus;
        }
        if (result != 0) {
            throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(result);
        }
        RaiseInfo(kInfoSuccess);
        LogBanner(m_endBanner);
        owner.SummaryLine("=========================%-50s End=========================",
                          GetDisplayName());
        return 0;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        owner.ReportStatusCode(code);
        owner.AddStatusCodeErrorReport(code);
    } catch (const CQuorErrorStatus& status) {
        owner.ReportErrorStatus(status);
        owner.AddErrorStatusReport(status);
    } catch (...) {
        LogFatal(m_handleId, "Not handled exceptions!");
        if (needLock) {
            ReleaseInstrument(m_handleId);
        }
    }
    return 1;
}

}  // namespace QUORCalibrationLibrary
