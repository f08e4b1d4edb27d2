#include "items/gsm/txpc_closed_loop_table.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_band_tables.h"

namespace QUORCalibrationLibrary {

void TakeTxpcDetectorValues(IGsmApcInterface& item, const RfTxpcDetectorValueEpskCnf& confirm,
                            const std::function<bool(uint32_t)>& enabled,
                            ClosedLoopTxpcTable& table) {
    int16_t image[sizeof confirm / sizeof(int16_t)] = {};
    std::memcpy(image, &confirm, sizeof confirm);
    item.PrintClosedLoopPclResult(image);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (enabled(band)) {
            std::memcpy(table.pdValue[band], confirm.pdValue[band], sizeof table.pdValue[band]);
        }
    }
}

bool ShiftTxpcTemperatureCurve(IGsmApcInterface& item, uint32_t band, int16_t pdValue,
                               int16_t temperature, int16_t minimum, int16_t maximum,
                               ClosedLoopTxpcTable& table) {
    uint16_t level = 0;
    ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(GetGsmMinPcl(band)), &level);
    table.pdValue[band][level % kEpskLevelCount] = static_cast<uint16_t>(pdValue);
    // The curve as it stood is the reference; the shifted one replaces it in the table.
    int16_t reference[kTxpcTemperaturePoints] = {};
    std::memcpy(reference, table.temperatureCompensation[band], sizeof reference);
    int16_t shifted[kTxpcTemperaturePoints] = {};
    if (!item.Common_Temperature_Compensation_Calculate(band, temperature, pdValue, minimum,
                                                        maximum, reference, shifted,
                                                        reinterpret_cast<uint8_t*>(&table))) {
        LogError(item.ICalibrationInterface::GetHandleId(),
                 "Closed-loop compensation calibration failed");
        return false;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
