#pragma once
// Records exchanged with the connection library QuorApp by the calls of this binding layer,
// shared with the simulated bench.

#include <cstdint>

namespace QUORCalibrationLibrary {

// USB connection request: the port, then five reserved words sent as 0.
struct SP_QUOR_USB_CONNECT_REQ_T {
    std::uint32_t port;
    std::uint32_t reserved[5];
};
static_assert(sizeof(SP_QUOR_USB_CONNECT_REQ_T) == 24, "USB connection request is 24 bytes");

}  // namespace QUORCalibrationLibrary
