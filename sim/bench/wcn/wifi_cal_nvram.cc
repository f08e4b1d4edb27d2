/*
 * Reads and writes the FEM gain byte of a band in the bench's WiFi state; both calls turn the
 * address into an index of femNv first and reach the bench only when there is one.
 */
#include "bench/wcn/wifi_cal_nvram.h"

#include "bench/wcn/wcn_bench.h"

namespace quorsim {
namespace wcn {
namespace {

// The sole place where addresses map to slots, so the read and the store accept the same two
// addresses.
std::optional<std::size_t> FemSlotOf(std::uint32_t address) {
    if (address == kFemNvAddress24G) {
        return 0;
    }
    if (address == kFemNvAddress5G) {
        return 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int8_t> PhoneFemByte(int handle, std::uint32_t address) {
    const std::optional<std::size_t> slot = FemSlotOf(address);
    if (!slot) {
        return std::nullopt;
    }
    std::int8_t value = 0;
    WcnBench::Instance().With(handle, [&](auto&, auto&, WcnBench::WifiState& wifi, auto&, auto&) {
        value = static_cast<std::int8_t>(wifi.femNv[*slot]);
    });
    return value;
}

bool StorePhoneFemByte(int handle, std::uint32_t address, std::int8_t value) {
    const std::optional<std::size_t> slot = FemSlotOf(address);
    if (!slot) {
        return false;
    }
    // The transmitter's gain follows the byte from the next burst on (the output model reads it).
    WcnBench::Instance().With(handle, [&](auto&, auto&, WcnBench::WifiState& wifi, auto&, auto&) {
        wifi.femNv[*slot] = value;
    });
    return true;
}

}  // namespace wcn
}  // namespace quorsim
