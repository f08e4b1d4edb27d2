#include "items/gsm/gps_co_clock_values.h"

#include <cstring>

namespace QUORCalibrationLibrary {

ModemConnectReq ModemConnectRequest(uint32_t media, uint32_t port, uint32_t first,
                                    uint32_t second) {
    ModemConnectReq request;
    std::memset(&request, 0, sizeof request);
    request.port = port;
    request.words[0] = 6;
    request.words[1] = 9;
    request.words[2] = 10;
    request.words[3] = 255;
    request.constantZero = 0;
    request.timeoutMs = 10000;
    request.flags = kModemConnectFixed1 | kModemConnectFixed3 |
                    (media != 0 ? kModemConnectUsb : kModemConnectUart);
    request.connectionInfo = static_cast<uint8_t>(((second & 15u) << 4) | (first & 15u));
    return request;
}

float ConvertAuxAdcToRatio(uint16_t value) {
    return static_cast<float>(value) * 1.52587890625e-5f;
}

std::optional<float> ConvertHzToPpm(double hz, double carrierMHz) {
    if (!(carrierMHz > 0.0)) {
        return std::nullopt;
    }
    return static_cast<float>(static_cast<float>(hz) / carrierMHz);
}

}  // namespace QUORCalibrationLibrary
