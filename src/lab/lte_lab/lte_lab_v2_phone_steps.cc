/*
 * Wraps the phone and instrument calls around one LTE test point, with two ways of failing.
 * Starting or stopping the phone answers false after a log line, while an exception from the
 * instrument calls of a reading is passed on once the phone has been told to stop. A point is read
 * with its PUSCH already running and its SEM measurement already initiated. Nothing is kept here
 * between calls, but a reading leaves the caller's setup switched to ACLR.
 */
#include "lab/lte_lab/lte_lab_v2_phone_steps.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "platform/checked_calls.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace lte_lab_v2 {

namespace {
constexpr unsigned int kPuschTimeoutMs = 10000;
constexpr unsigned int kStopTimeoutMs = 5000;
}  // namespace

bool ExecutePuschTxCmd(uint32_t handleId, const char* className,
                       const ErfTxPusch2UlRequest& request) {
    Log(handleId, "%s::ExecutePuschTxCmd()", className);
    const ErfTxPuschV2Req wire = SameBytesAs<ErfTxPuschV2Req>(request);
    // Stays 0 unless the call writes a status, and 0 is what selects the upgrade hint below
    // instead of the list of codes.
    unsigned int status = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxPusch_V2_r(
        static_cast<int>(handleId), kPuschTimeoutMs, &wire, &status);
    if (result == 0) {
        return true;
    }
    LogError(handleId, "QUOR_ERf_TxPusch_V2_r (%d) %s", static_cast<int>(result),
             TargetErrorText(result));
    Log(handleId, "%s",
        status != 0 ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                    : "Status Code = 0, please upgrade target sw version!");
    StopAfterFailure(handleId);
    return false;
}

void PresetInstrument(const CheckedCalls& calls, uint32_t handleId, uint16_t band, bool cca,
                      CRfPortHandleClass& ports) {
    S_LTE_ET_LAB_PRESETTING setting{};
    setting.band = band;
    setting.cca = cca ? 1 : 0;
    calls.VANTIX_LTE_ET_PreSetting_r(static_cast<int>(handleId), &setting);
    // Ports count from 0, so band 1 uses port 0. The band must be at least 1: 0 would wrap to port
    // 65535.
    const uint16_t port = static_cast<uint16_t>(band - 1);
    ports.SwitchTxPortAndConfigCableLoss(port, kCarkitFromInstrument, 0, 1);
    ports.SwitchRxPortAndConfigCableLoss(port, kCarkitFromInstrument, 0, 1, false);
}

apt_lab_bias_v2::PointReading ReadTuningPoint(const CheckedCalls& calls, uint32_t handleId,
                                              S_LTE_ET_LAB_TUNING_SETUP* setup, bool measureCurrent,
                                              float currentLimit) {
    const int handle = static_cast<int>(handleId);
    apt_lab_bias_v2::PointReading reading;
    try {
        if (measureCurrent) {
            S_PSU_CURRENT_RECORD current{};
            calls.VANTIX_PSU_MeasureCurrent_r(handle, &current);
            reading.currentMeasured = true;
            reading.currentA = current.currentA;
            // The limit only shapes this log line: a current above it neither fails the point nor
            // skips the SEM. A current equal to the limit logs False.
            Log(handleId, "Pass current spec: %s (meas: %lf, spec: %lf)",
                reading.currentA < currentLimit ? "True" : "False", reading.currentA,
                static_cast<double>(currentLimit));
        }
        S_LTE_ET_LAB_TUNING_RESULT result{};
        result.kind = kLabTuningKindSem;
        result.carriers = setup->point.carriers;
        calls.VANTIX_LTE_ET_Tuning_FetchResult_r(handle, setup, &result);
        Log(handleId, "Pass SEM spec: %s", result.semFailed == 0 ? "True" : "False");
        reading.semFlag = result.semFailed != 0;
        for (int i = 0; i < apt_lab_bias_v2::kSemOffsets; ++i) {
            reading.lowerMarginDb[i] = result.semLowerMarginDb[i];
            reading.upperMarginDb[i] = result.semUpperMarginDb[i];
        }
        // The kind stays ACLR after the return, so a caller reusing the setup for another point
        // has to set SEM again before initiating it.
        setup->kind = kLabTuningKindAclr;
        calls.VANTIX_LTE_ET_Tuning_Initiate_r(handle, setup);
        // Cleared so that no SEM value is left in the record when the ACLR is fetched.
        result = S_LTE_ET_LAB_TUNING_RESULT{};
        result.kind = kLabTuningKindAclr;
        result.carriers = setup->point.carriers;
        calls.VANTIX_LTE_ET_Tuning_FetchResult_r(handle, setup, &result);
        // ACLR in dBc is better the lower it is, so the larger value is the worse one: -38 and -41
        // read -38.
        reading.aclrDbc = std::max(result.aclrDbc[0], result.aclrDbc[1]);
    } catch (...) {
        StopAfterFailure(handleId);
        throw;
    }
    return reading;
}

bool StopTestMode(uint32_t handleId, const char* className) {
    Log(handleId, "%s::StopTestMode()", className);
    const QUOR_RESULT result =
        QuorApi().QUOR_ERf_StopTestMode_r(static_cast<int>(handleId), kStopTimeoutMs);
    if (result != 0) {
        Log(handleId, "QUOR_ERf_StopTestMode_r,QuorResult = %d", static_cast<int>(result));
        return false;
    }
    return true;
}

void StopAfterFailure(uint32_t handleId) {
    const QUOR_RESULT result =
        QuorApi().QUOR_ERf_StopTestMode_r(static_cast<int>(handleId), kStopTimeoutMs);
    if (result != 0) {
        LogError(handleId, "QUOR_ERf_StopTestMode_r,QuorResult = %d after a failed point",
                 static_cast<int>(result));
    }
}

}  // namespace lte_lab_v2
}  // namespace QUORCalibrationLibrary
