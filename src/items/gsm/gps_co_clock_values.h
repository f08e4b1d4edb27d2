#pragma once
// The arithmetic of the GPS co-clock item, apart from its sequence: the modem connection
// request and the unit conversions of a measured point (the co-TMS data and capability are
// items/base/co_tms_data.h, shared with the multi-RAT co-TMS item).

#include <cstdint>
#include <optional>

#include "items/base/co_tms_data.h"
#include "platform/quor_core_co_clock_records.h"

namespace QUORCalibrationLibrary {

// The modem connection request for the media (0 UART, else USB), port and the two values the
// connection-info query answered.
ModemConnectReq ModemConnectRequest(uint32_t media, uint32_t port, uint32_t first, uint32_t second);

// The thermistor's AUXADC value as a voltage ratio: value / 65536.
float ConvertAuxAdcToRatio(uint16_t value);
// Hz over the carrier in MHz; nothing for a carrier that is not positive.
std::optional<float> ConvertHzToPpm(double hz, double carrierMHz);

}  // namespace QUORCalibrationLibrary
