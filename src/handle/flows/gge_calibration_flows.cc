#include "handle/flows/gge_calibration_flows.h"

#include <memory>

#include "handle/flows/gge_item_choice.h"
#include "handle/flows/gge_item_runner.h"
#include "handle/library_handle.h"
#include "items/base/gsm/gsm_interface.h"
#include "items/gsm/gsm_agc_class.h"
#include "items/gsm/gsm_agc_ex_class.h"
#include "items/gsm/gsm_agc_v3_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/gsm_agc_w_coef_v5_class.h"
#include "items/gsm/gsm_txiq_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kTrxCalibrationName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeTrxCalibration";

// The GSM RAT of the tool-usage RAT map, and the usages that open and close a block of GSM/EDGE
// calibration items.
constexpr uint32_t kGsmToolUsageRat = 1;
constexpr int kToolUsageBlockBegins = 7;
constexpr int kToolUsageBlockEnds = 8;

void SendToolUsage(QUORCalibrationLibrary_HANDLE& handle, int usage) {
    handle.SetMmrfToolUsage(kGsmToolUsageRat, usage);
}

GgeFlowCapability CopyGgeCapability(QUORCalibrationLibrary_HANDLE& handle) {
    S_GGE_UE_CAPABILITY record{};
    return GgeFlowCapabilityOf(*handle.GetGgeUeCapability(&record));
}

int32_t RunRxGainItem(QUORCalibrationLibrary_HANDLE& handle, const GgeFlowCapability& capability) {
    switch (ChooseRxGainClass(capability)) {
        case GgeRxGainClass::kAgc:
            return RunGgeItem<CGsmAgcClass>(handle);
        case GgeRxGainClass::kAgcEx:
            return RunGgeItem<CGsmAgcExClass>(handle);
        case GgeRxGainClass::kAgcV3:
            return RunGgeItem<CGsmAgcV3Class>(handle);
        case GgeRxGainClass::kAgcV5:
            break;
    }
    return 0;
}

int32_t RunWCoefItem(QUORCalibrationLibrary_HANDLE& handle, const GgeFlowCapability& capability) {
    return ChooseWCoefV5(capability) ? RunGgeItem<CGsmAgcWCoefV5Class>(handle)
                                     : RunGgeItem<CGsmAgcWCoefClass>(handle);
}

// Tx IQ after the Rx and Tx calibration, in its own block of tool usage.
int32_t RunTrxTail(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(START_FLAG_GSM_TX_IQ) && !start.Flag(START_FLAG_GSM_APC) &&
        !start.Flag(START_FLAG_EDGE_APC) && !start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) &&
        !start.Flag(START_FLAG_GGE_AGC)) {
        return 0;
    }
    SendToolUsage(handle, kToolUsageBlockBegins);
    if (start.Flag(START_FLAG_GSM_TX_IQ)) {
        const int32_t result =
            RunFlowItem(NewFlowItem<CGsmTXIQClass>(handle, kTrxCalibrationName, __LINE__, true));
        if (result != 0) {
            return result;
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

}  // namespace

int32_t RunGgeTradCal(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    const bool anyItem =
        start.Flag(START_FLAG_CO_TMS) || start.Flag(START_FLAG_GGE_AGC) ||
        start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) || start.Flag(START_FLAG_GSM_APC_DC_OFFSET) ||
        start.Flag(START_FLAG_GGE_COMBINED_TX_POWER) || start.Flag(START_FLAG_GMSK_OPEN_LOOP_POWER) ||
        start.Flag(START_FLAG_GSM_APC) || start.Flag(START_FLAG_EDGE_APC) ||
        start.Flag(START_FLAG_EDGE_OPEN_LOOP_POWER);
    if (!anyItem) {
        return 0;
    }
    const GgeFlowCapability capability = CopyGgeCapability(handle);
    SendToolUsage(handle, kToolUsageBlockBegins);
    if (start.Flag(START_FLAG_GGE_AGC)) {
        const int32_t result = RunRxGainItem(handle, capability);
        if (result != 0) {
            return result;
        }
    }
    if (start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) && capability.wCoef) {
        const int32_t result = RunWCoefItem(handle, capability);
        if (result != 0) {
            return result;
        }
    }
    SendToolUsage(handle, kToolUsageBlockEnds);
    return 0;
}

int32_t RunGgeTrxCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    const StartConfigImage& start = handle.GetStartConfig();
    CopyGgeCapability(handle);
    if (!start.Flag(START_FLAG_GGE_FHC)) {
        const int32_t result = RunGgeTradCal(handle);
        if (result != 0) {
            return result;
        }
    }
    return RunTrxTail(handle);
}

int32_t RunGgeCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!AnyGgeCalibrationItemEnabled(handle.GetStartConfig())) {
        return 0;
    }
    return RunGgeTrxCalibration(handle);
}

int32_t RunGgeAfc(QUORCalibrationLibrary_HANDLE& handle) {
    (void)handle;
    return 0;
}

int32_t RunAfcCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    return RunGgeAfc(handle);
}

}  // namespace QUORCalibrationLibrary
