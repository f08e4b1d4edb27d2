#include "handle/flows/co_tms_flows.h"

#include "handle/flows/flow_refusal.h"
#include "handle/flows/gge_item_runner.h"
#include "handle/library_handle.h"
#include "items/gsm/gps_co_clock_class.h"
#include "items/gsm/gps_co_clock_measure_class.h"
#include "items/gsm/gps_co_clock_reset_class.h"
#include "items/multirat/multi_rat_tms_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kLteFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteCoTmsCalibration";
constexpr char kNrFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrCoTmsCalibration";
constexpr char kGpsFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunCoTmsCalibration";
constexpr char kGsmFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGsmCoTmsCalibration";
constexpr char kGgeMeasurementFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeCoTmsMeasurement";
constexpr int32_t kCapabilityNotSupported = 4004;
// The co-TMS word of the multi-mode RF capability (byte 112 of the record).
constexpr size_t kMmrfItemCoTmsCal = 25;

int32_t RunMultiRatTms(QUORCalibrationLibrary_HANDLE& handle, E_START_CONFIG_FLAG flag,
                       E_RAT_INDEX_T statusRat, uint32_t ratSelector, const char* flowName) {
    CQuorErrorStatus status(999, ITEM_INDEX_CO_TMS_CALIBRATION, MODE_INDEX_NONE, statusRat,
                            nullptr);
    if (!handle.GetStartConfig().Flag(flag)) {
        return 0;
    }
    CheckCoTmsVersion(handle, status, flowName);
    CMultiRatTmsClass item(&handle, handle.GetHandleId(), ratSelector);
    return static_cast<int32_t>(item.RunCalibration(true));
}

// The GSM co-TMS steps: nothing to do without their flag; a too new co-TMS version refused.
bool GsmCoTmsStepOpens(QUORCalibrationLibrary_HANDLE& handle, const char* flowName) {
    CQuorErrorStatus status(999, ITEM_INDEX_CO_TMS_CALIBRATION, MODE_INDEX_NONE, RAT_INDEX_GSM,
                            nullptr);
    if (!handle.GetStartConfig().Flag(START_FLAG_GSM_CO_TMS)) {
        return false;
    }
    CheckCoTmsVersion(handle, status, flowName);
    return true;
}

}  // namespace

void CheckCoTmsVersion(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                       const char* flowName) {
    S_MMRF_UE_CAPABILITY capability{};
    handle.GetMmrfUeCapability(&capability);
    const uint32_t version = (capability.items[kMmrfItemCoTmsCal] >> 2) & 0xFFu;
    if (version > kHighestCoTmsVersion) {
        RefuseFlow(handle, status, flowName, kCapabilityNotSupported, "support_mm_cotms_cal");
    }
}

int32_t RunLteCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    return RunMultiRatTms(handle, START_FLAG_LTE_CO_TMS, RAT_INDEX_LTE, 0, kLteFlowName);
}

// The NR step's status carries RAT General.
int32_t RunNrCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    return RunMultiRatTms(handle, START_FLAG_NR_CO_TMS, RAT_INDEX_GENERAL, 1, kNrFlowName);
}

int32_t RunLteNrCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (const int32_t result = RunLteCoTmsCalibration(handle); result != 0) {
        return result;
    }
    return RunNrCoTmsCalibration(handle);
}

int32_t RunCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status(999, ITEM_INDEX_GPS_CO_CLOCK, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                            nullptr);
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_CO_TMS) || start.Flag(START_FLAG_CO_TMS_SOLUTION)) {
        return 0;
    }
    CheckCoTmsVersion(handle, status, kGpsFlowName);
    return RunGgeItem<CGpsCoClockClass>(handle);
}

int32_t RunGsmCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!GsmCoTmsStepOpens(handle, kGsmFlowName)) {
        return 0;
    }
    return RunGgeItem<CGpsCoClockClass>(handle);
}

int32_t RunGgeCoTmsMeasurement(QUORCalibrationLibrary_HANDLE& handle) {
    if (!GsmCoTmsStepOpens(handle, kGgeMeasurementFlowName)) {
        return 0;
    }
    // Both do their work when they are built; the measurement goes before the reset.
    const CGpsCoClockResetClass reset(&handle, handle.GetHandleId(), true);
    const CGpsCoClockMeasureClass measure(&handle, handle.GetHandleId(), true);
    return 0;
}

}  // namespace QUORCalibrationLibrary
