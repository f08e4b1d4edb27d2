#include "handle/flows/et_dpd_flow.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/library_handle.h"
#include "items/mmrf/mmrf_dpd_v9_class.h"
#include "items/mmrf/mmrf_et_v9_class.h"
#include "platform/checked_calls.h"
#include "target/capability_tests.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kInitDeinitCommand[] = "QUOR_MMRf_EtDpdInitDeinit_V1";
constexpr unsigned int kInitDeinitTimeoutMs = 5000;
constexpr uint32_t kInfoStart = 1;
constexpr uint32_t kInfoSuccess = 2;
constexpr int32_t kTargetCommandFailed = 4001;

// One item of the sequence: its start flag and how it is built.
struct EtDpdStep {
    E_START_CONFIG_FLAG flag;
    bool dpd;
    uint16_t rat;
};
constexpr EtDpdStep kSteps[] = {
    {START_FLAG_LTE_DPD, true, CMmrfEtDpdCommonV8::kRatLte},
    {START_FLAG_NR_FR1_DPD, true, CMmrfEtDpdCommonV8::kRatNr},
    {START_FLAG_LTE_ET, false, CMmrfEtDpdCommonV8::kRatLte},
    {START_FLAG_NR_ET, false, CMmrfEtDpdCommonV8::kRatNr},
};

std::unique_ptr<CMmrfEtDpdCommonV9> BuildItem(QUORCalibrationLibrary_HANDLE& handle,
                                              const EtDpdStep& step) {
    if (step.dpd) {
        return std::make_unique<CMmrfDpdV9Class>(&handle, handle.GetHandleId(), step.rat);
    }
    return std::make_unique<CMmrfEtCalibrationV9>(&handle, handle.GetHandleId(), step.rat);
}

}  // namespace

bool IsEtDpdInitEventSupported(QUORCalibrationLibrary_HANDLE& handle) {
    return IsEtDpdFcInitDeinitSupported(handle);
}

int32_t SendEtDpdInitEvent(QUORCalibrationLibrary_HANDLE& handle, bool init) {
    const uint32_t id = handle.GetHandleId();
    MmrfEtDpdInitDeinitReq request{0, init ? 0u : 1u};
    // A refused event is reported here and becomes the step's result; nothing is thrown.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EtDpdInitDeinit_V1(
        static_cast<int>(id), kInitDeinitTimeoutMs, &request);
    if (result == 0) {
        return 0;
    }
    LogError(id, "Send ET/DPD init event failed.");
    CQuorErrorStatus status(
        kTargetCommandFailed, ITEM_INDEX_ET_DPD, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
        ErrorDetailCommandErrorString(kInitDeinitCommand, result, TargetErrorText(result)).c_str());
    handle.ReportErrorStatus(status);
    handle.AddErrorStatusReport(status);
    return 1;
}

int32_t RunEtDpdCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorInfoStatus info(kInfoStart, ITEM_INDEX_ET_DPD, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                         nullptr);
    handle.ReportErrorStatus(info);
    const StartConfigImage& start = handle.GetStartConfig();
    bool anyEnabled = false;
    for (const EtDpdStep& step : kSteps) {
        anyEnabled = anyEnabled || start.Flag(step.flag);
    }
    int32_t result = 0;
    if (anyEnabled) {
        bool eventSent = false;
        if (IsEtDpdInitEventSupported(handle)) {
            result = SendEtDpdInitEvent(handle, true);
            eventSent = result == 0;
        }
        bool first = true;
        for (const EtDpdStep& step : kSteps) {
            if (result != 0) {
                break;
            }
            if (!start.Flag(step.flag)) {
                continue;
            }
            const std::unique_ptr<CMmrfEtDpdCommonV9> item = BuildItem(handle, step);
            if (eventSent) {
                // The phone keeps one waveform pattern for the whole sequence.
                item->m_etDpdInitMode = true;
                item->m_patternAlreadySet = !first;
            }
            first = false;
            result = static_cast<int32_t>(item->RunCalibration(false));
        }
        if (eventSent) {
            const int32_t deinit = SendEtDpdInitEvent(handle, false);
            if (result == 0) {
                result = deinit;
            }
        }
    }
    if (result == 0) {
        info.SetInfo(kInfoSuccess, nullptr);
        handle.ReportErrorStatus(info);
    }
    return result;
}

}  // namespace QUORCalibrationLibrary
