#pragma once
// Port and carkit lists handed by value to the instrument library's multi-port switch and
// cable-loss calls. Builders zero the whole record first; entries past the count are unused.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::uint8_t kRfPortListCapacity = 39;
inline constexpr std::uint8_t kCarkitListCapacity = 16;

#pragma pack(push, 1)

// Instrument ports switched or configured together.
struct RfPortList {
    std::uint8_t enablePortCount;
    std::uint8_t rfPort[kRfPortListCapacity];
};

// Carkits whose cable losses are configured together; at most 16.
struct CarkitList {
    std::uint8_t enableCarkitCount;
    std::uint8_t carkit[kCarkitListCapacity];
};

#pragma pack(pop)

static_assert(sizeof(RfPortList) == 40, "RfPortList is 40 bytes");
static_assert(offsetof(RfPortList, rfPort) == 1, "RfPortList::rfPort at 1");
static_assert(sizeof(CarkitList) == 17, "CarkitList is 17 bytes");
static_assert(offsetof(CarkitList, carkit) == 1, "CarkitList::carkit at 1");

}  // namespace QUORCalibrationLibrary
