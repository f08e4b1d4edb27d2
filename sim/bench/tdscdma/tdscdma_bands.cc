/*
 * Derives a carrier's frequency, its NV band and the band's edges and middle from one table
 * indexed by band number. The lookups by band share one range check and give 0 for a number
 * outside the table.
 */
#include "bench/tdscdma/tdscdma_bands.h"

namespace quorsim {
namespace {

struct Range {
    double firstMHz;
    double lastMHz;
};
constexpr Range kBands[kTdscdmaBandCount] = {
    {1850.0, 1930.0}, {2010.0, 2025.0}, {1930.0, 1990.0}, {2570.0, 2620.0}, {2300.0, 2400.0},
};

}  // namespace

double TdscdmaFrequencyMHz(std::uint32_t uarfcn) {
    return uarfcn / 5.0;
}

bool IsTdscdmaBand(int band) {
    return band >= 0 && band < kTdscdmaBandCount;
}

std::optional<int> TdscdmaBandOfUarfcn(std::uint32_t uarfcn) {
    const double f = TdscdmaFrequencyMHz(uarfcn);
    for (int band = 0; band < kTdscdmaBandCount; ++band) {
        // Band 0 ends where band 2 starts: the shared edge belongs to the lower band.
        if (f >= kBands[band].firstMHz && f <= kBands[band].lastMHz) {
            return band;
        }
    }
    return std::nullopt;
}

double TdscdmaMidMHz(int band) {
    return IsTdscdmaBand(band) ? (kBands[band].firstMHz + kBands[band].lastMHz) / 2.0 : 0.0;
}

double TdscdmaFirstMHz(int band) {
    return IsTdscdmaBand(band) ? kBands[band].firstMHz : 0.0;
}

double TdscdmaLastMHz(int band) {
    return IsTdscdmaBand(band) ? kBands[band].lastMHz : 0.0;
}

// The cast drops a half step: band 1 has its middle at 2017.5 MHz, times 5 is 10087.5, and the
// result is 10087 (2017.4 MHz).
std::uint16_t TdscdmaMidUarfcn(int band) {
    return static_cast<std::uint16_t>(TdscdmaMidMHz(band) * 5.0);
}

}  // namespace quorsim
