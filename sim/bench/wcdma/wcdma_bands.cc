/*
 * Holds the WCDMA band table and answers look-ups and frequency conversions from it. Searches scan
 * the table in order and return pointers into it, which stay valid because the table is a constant
 * static. The conversions by band number refuse a UARFCN outside that band's range.
 */
#include "bench/wcdma/wcdma_bands.h"

namespace quorsim {

const std::vector<WcdmaBand>& WcdmaBands() {
    static const std::vector<WcdmaBand> bands = {
        {1, 9612, 9888, 0.0, 10562, 10838, 0.0, 9750},
        {2, 9262, 9538, 0.0, 9662, 9938, 0.0, 9400},
        {4, 1312, 1513, 1450.0, 1537, 1738, 1805.0, 1410},
        {5, 4132, 4233, 0.0, 4357, 4458, 0.0, 4183},
        {8, 2712, 2863, 340.0, 2937, 3088, 340.0, 2785},
    };
    return bands;
}

const WcdmaBand* FindWcdmaBand(int number) {
    for (const WcdmaBand& band : WcdmaBands()) {
        if (band.number == number) {
            return &band;
        }
    }
    return nullptr;
}

// The downlink ranges in the table do not overlap, so the first match is the only one; a new row
// must keep that.
const WcdmaBand* WcdmaBandOfDownlink(std::uint32_t uarfcn) {
    for (const WcdmaBand& band : WcdmaBands()) {
        if (uarfcn >= band.downlinkFirst && uarfcn <= band.downlinkLast) {
            return &band;
        }
    }
    return nullptr;
}

std::optional<double> WcdmaUplinkMHz(int number, std::uint32_t uarfcn) {
    const WcdmaBand* band = FindWcdmaBand(number);
    if (band == nullptr || uarfcn < band->uplinkFirst || uarfcn > band->uplinkLast) {
        return std::nullopt;
    }
    // Band 4's UARFCN 1312 gives 1450 + 262.4 = 1712.4 MHz; dividing by 5.0 keeps the 0.2 MHz
    // steps.
    return band->uplinkOffsetMHz + uarfcn / 5.0;
}

std::optional<double> WcdmaDownlinkMHz(int number, std::uint32_t uarfcn) {
    const WcdmaBand* band = FindWcdmaBand(number);
    if (band == nullptr || uarfcn < band->downlinkFirst || uarfcn > band->downlinkLast) {
        return std::nullopt;
    }
    return band->downlinkOffsetMHz + uarfcn / 5.0;
}

double WcdmaMidUplinkMHz(const WcdmaBand& band) {
    return band.uplinkOffsetMHz + band.midUplink / 5.0;
}

std::uint16_t WcdmaMidDownlink(const WcdmaBand& band) {
    // An odd sum rounds down: band 4 gives (1537 + 1738) / 2 = 1637.
    return static_cast<std::uint16_t>((band.downlinkFirst + band.downlinkLast) / 2);
}

double WcdmaMidDownlinkMHz(const WcdmaBand& band) {
    return band.downlinkOffsetMHz + WcdmaMidDownlink(band) / 5.0;
}

}  // namespace quorsim
