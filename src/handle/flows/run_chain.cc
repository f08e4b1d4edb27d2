#include "handle/flows/run_chain.h"

#include "handle/flows/c2k_calibration_flows.h"
#include "handle/flows/co_tms_flows.h"
#include "handle/flows/gge_calibration_flows.h"
#include "handle/flows/gge_tas_flow.h"
#include "handle/flows/lte_calibration_flows.h"
#include "handle/flows/lte_nr_tas_flows.h"
#include "handle/flows/lte_nsft_flows.h"
#include "handle/flows/nr_calibration_flows.h"
#include "handle/flows/nr_nsft_flows.h"
#include "handle/flows/run_end_steps.h"
#include "handle/flows/self_cal_flows.h"
#include "handle/flows/tdscdma_calibration_flows.h"
#include "handle/flows/temperature_sensor_flow.h"
#include "handle/flows/transceiver_power_flows.h"
#include "handle/flows/wcdma_calibration_flows.h"
#include "handle/flows/wcdma_tas_flow.h"
#include "handle/flows/wcn_test_flows.h"
#include "handle/library_handle.h"

namespace QUORCalibrationLibrary {

namespace {

const RunChainStep kDefaultChain[] = {
    {"QUORCalibrationLibrary_HANDLE::RunMmrfPreSelfCalibration", &RunMmrfPreSelfCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunNrFr2PreSelfCalibration", &RunNrFr2PreSelfCalibration,
     true},
    {"QUORCalibrationLibrary_HANDLE::RunNrFr2DpdCalibration", &RunNrFr2DpdCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunTemperatureSensorCalibration",
     &RunTemperatureSensorCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunAfcCalibration", &RunAfcCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunLteNrCoTmsCalibration", &RunLteNrCoTmsCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunGgeCalibration", &RunGgeCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunGgeNsft", &RunGgeNsft, true},
    {"QUORCalibrationLibrary_HANDLE::RunWcdmaCalibrationAndTest", &RunWcdmaCalibrationAndTest,
     true},
    {"QUORCalibrationLibrary_HANDLE::RunTdscdmaCalibrationAndTest", &RunTdscdmaCalibrationAndTest,
     true},
    {"QUORCalibrationLibrary_HANDLE::RunLteCalibration", &RunLteCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunLteNsft", &RunLteNsft, true},
    {"QUORCalibrationLibrary_HANDLE::RunNrCalibration", &RunNrCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunNrNsft", &RunNrNsft, true},
    {"QUORCalibrationLibrary_HANDLE::RunNrFr2Nsft", &RunNrFr2Nsft, true},
    {"QUORCalibrationLibrary_HANDLE::RunC2kCalibration", &RunC2kCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunC2kNsft", &RunC2kNsft, true},
    {"QUORCalibrationLibrary_HANDLE::RunCoTmsCalibration", &RunCoTmsCalibration, true},
    {"QUORCalibrationLibrary_HANDLE::RunMmrfPostSelfCalibration", &RunMmrfPostSelfCalibration,
     true},
    {"QUORCalibrationLibrary_HANDLE::RunTasTest", &RunTasTest, true},
    {"QUORCalibrationLibrary_HANDLE::RunWIFI_CrystalTrim", &RunWifiCrystalTrim, true},
    {"QUORCalibrationLibrary_HANDLE::RunWIFI_PowerCal", &RunWifiPowerCal, true},
    {"QUORCalibrationLibrary_HANDLE::RunBT_CrystalTrim", &RunBtCrystalTrim, true},
    {"QUORCalibrationLibrary_HANDLE::RunBT_PowerCal", &RunBtPowerCal, true},
    {"QUORCalibrationLibrary_HANDLE::RunWcnTest", &RunWcnTest, true},
    {"QUORCalibrationLibrary_HANDLE::RunCalItemsCheckSum", &RunCalItemsCheckSum, false},
    {"QUORCalibrationLibrary_HANDLE::OutputCommonInformation",
     [](QUORCalibrationLibrary_HANDLE& handle) -> int32_t {
         OutputCommonInformation(handle);
         return 0;
     },
     false},
    {"QUORCalibrationLibrary_HANDLE::CheckCalDataDownload",
     [](QUORCalibrationLibrary_HANDLE& handle) -> int32_t { return handle.CheckCalDataDownload(); },
     true},
    {"QUORCalibrationLibrary_HANDLE::RunTransceiverPowerTest", &RunTransceiverPowerTest, true},
};

}  // namespace

int32_t RunTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    for (int32_t (*step)(QUORCalibrationLibrary_HANDLE&) :
         {&RunGgeTasTest, &RunWcdmaTasTest, &RunTdscdmaTasTest, &RunC2kTasTest, &RunLteTasTest,
          &RunNrTasTest}) {
        if (const int32_t result = step(handle); result != 0) {
            return result;
        }
    }
    return 0;
}

const RunChainStep* DefaultRunChainSteps(size_t* count) {
    if (count != nullptr) {
        *count = sizeof kDefaultChain / sizeof kDefaultChain[0];
    }
    return kDefaultChain;
}

int32_t RunChain(QUORCalibrationLibrary_HANDLE& handle, const RunChainStep* steps, size_t count) {
    for (size_t i = 0; steps != nullptr && i < count; ++i) {
        const int32_t result = steps[i].run(handle);
        if (result != 0 && steps[i].resultCounts) {
            return result;
        }
    }
    return 0;
}

int32_t RunDefaultCalibrationChain(QUORCalibrationLibrary_HANDLE& handle) {
    size_t count = 0;
    const RunChainStep* steps = DefaultRunChainSteps(&count);
    return RunChain(handle, steps, count);
}

}  // namespace QUORCalibrationLibrary
