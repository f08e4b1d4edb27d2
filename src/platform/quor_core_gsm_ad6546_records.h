#pragma once
// The AD6546 transceiver's Tx trims as the phone's command and record compose take them: per
// coefficient entry (GSM850, GSM900, DCS1800, PCS1900) the slope/skew code and the feedback
// DAC code in their encoded bytes, and a word of the phone's own (bits 7 to 11 the band's APC
// CAP value) that travels unchanged.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kAd6546EntryCount = 4;

struct Ad6546TxCoefEncoded {
    struct Entry {
        std::uint8_t slopeSkew;  // 0 to 7 as is, -4 to -1 as 12 + value
        std::uint8_t fbDac;      // 0 to 7 as is, -m as 0xF8 + m
    } entry[kAd6546EntryCount];
    std::uint32_t word[kAd6546EntryCount];
};
static_assert(offsetof(Ad6546TxCoefEncoded, word) == 8, "words at 8");
static_assert(sizeof(Ad6546TxCoefEncoded) == 24, "the encoded AD6546 Tx record is 24 bytes");

}  // namespace QUORCalibrationLibrary
