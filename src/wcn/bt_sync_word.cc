#include "wcn/bt_sync_word.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

// Bit k of each constant is the coefficient of D^k.
constexpr std::uint64_t kPseudoRandom = 0x83848D96BBCC54FCull;
constexpr std::uint64_t kGenerator = 0260534236651ull;  // degree 34
constexpr int kParityBits = 34;
// The Barker sequences as bits 24-29 of the information word: 110010 after a LAP whose top
// bit is set, 001101 otherwise (first bit lowest).
constexpr std::uint64_t kBarkerAfterOne = 0x13;
constexpr std::uint64_t kBarkerAfterZero = 0x2C;

}  // namespace

std::array<std::uint8_t, 8> SyncWordOfLap(std::uint32_t lap) {
    lap &= 0xFFFFFFu;
    const std::uint64_t barker = (lap >> 23) & 1u ? kBarkerAfterOne : kBarkerAfterZero;
    const std::uint64_t information =
        (static_cast<std::uint64_t>(lap) | barker << 24) ^ (kPseudoRandom >> kParityBits);
    // The parity is the remainder of information · D^34 divided by the generator.
    std::uint64_t remainder = information << kParityBits;
    for (int bit = 63; bit >= kParityBits; --bit)
        if ((remainder >> bit) & 1u)
            remainder ^= kGenerator << (bit - kParityBits);
    const std::uint64_t word = ((information << kParityBits) | remainder) ^ kPseudoRandom;
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
    return bytes;
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
