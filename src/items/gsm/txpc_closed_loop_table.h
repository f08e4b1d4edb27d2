#pragma once
// The steps the GMSK and the EPSK closed-loop calibrations share on their TXPC tables: taking
// the phone's detector reading of every level, and shifting a band's temperature curve through
// the detector reading at its highest power.

#include <cstdint>
#include <functional>

#include "items/base/gsm/gsm_apc_interface.h"
#include "platform/quor_core_epsk_records.h"

namespace QUORCalibrationLibrary {

// Reports the confirm and copies the 16 detector values of every band enabled(band) accepts.
void TakeTxpcDetectorValues(IGsmApcInterface& item, const RfTxpcDetectorValueEpskCnf& confirm,
                            const std::function<bool(uint32_t)>& enabled,
                            ClosedLoopTxpcTable& table);

// Stores pdValue at the level of the band's highest-power PCL and replaces the band's curve by
// the one shifted through it at temperature; false (logged, the item's error status set) when
// the temperature lies outside the curve's points.
bool ShiftTxpcTemperatureCurve(IGsmApcInterface& item, uint32_t band, int16_t pdValue,
                               int16_t temperature, int16_t minimum, int16_t maximum,
                               ClosedLoopTxpcTable& table);

}  // namespace QUORCalibrationLibrary
