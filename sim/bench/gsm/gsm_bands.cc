/*
 * Answers band questions from one constant table: which band a channel belongs to, its uplink and
 * downlink carriers, and the ramp level of a PCL. Downlink is derived from uplink plus the duplex
 * spacing, so both reject the same channels. There is no mutable state, so the functions can be
 * called in any order.
 */
#include "bench/gsm/gsm_bands.h"

namespace quorsim {
namespace {

struct GsmBandRow {
    int band;
    std::uint32_t firstArfcn;
    std::uint32_t lastArfcn;
    double firstUplinkMHz;  // uplink carrier of firstArfcn
    double duplexMHz;
    double centreMHz;
    std::uint32_t midArfcn;
    int lowestPcl;
    int highestPcl;
};

// GSM900 also has the extended channels 975 to 1023 below channel 0.
constexpr GsmBandRow kBands[] = {
    {1, 128, 251, 824.2, 45.0, 836.5, 189, 5, 19},
    {2, 0, 124, 890.0, 45.0, 897.5, 36, 5, 19},
    {3, 512, 885, 1710.2, 95.0, 1747.5, 698, 0, 15},
    {4, 512, 810, 1850.2, 80.0, 1880.0, 661, 0, 15},
};

const GsmBandRow* Row(int band) {
    for (const GsmBandRow& row : kBands) {
        if (row.band == band) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

bool IsGsmBand(int band) {
    return Row(band) != nullptr;
}

std::optional<int> GsmBandOfArfcn(std::uint32_t arfcn, bool select1900) {
    if (arfcn <= 124 || (arfcn >= 975 && arfcn <= 1023)) {
        return 2;
    }
    if (arfcn >= 128 && arfcn <= 251) {
        return 1;
    }
    if (arfcn >= 512 && arfcn <= 810) {
        // DCS1800 and PCS1900 share these numbers, so the channel alone cannot decide.
        return select1900 ? 4 : 3;
    }
    if (arfcn >= 811 && arfcn <= 885) {
        // Above 810 the number exists in DCS1800 but not in PCS1900, so select1900 has no say.
        return 3;
    }
    return std::nullopt;
}

std::optional<double> GsmUplinkMHz(int band, std::uint32_t arfcn) {
    const GsmBandRow* row = Row(band);
    if (row == nullptr) {
        return std::nullopt;
    }
    if (band == 2 && arfcn >= 975 && arfcn <= 1023) {
        // Channel 1023 lies one 0.2 MHz step below channel 0, at 889.8 MHz, and 975 at 880.2 MHz.
        // The cast comes first because the unsigned difference would wrap.
        return row->firstUplinkMHz + 0.2 * (static_cast<double>(arfcn) - 1024.0);
    }
    if (arfcn < row->firstArfcn || arfcn > row->lastArfcn) {
        return std::nullopt;
    }
    // The range check above keeps this unsigned subtraction from wrapping. Band 3, channel 698:
    // 1710.2 + 0.2 * 186 = 1747.4 MHz.
    return row->firstUplinkMHz + 0.2 * static_cast<double>(arfcn - row->firstArfcn);
}

std::optional<double> GsmDownlinkMHz(int band, std::uint32_t arfcn) {
    const std::optional<double> uplink = GsmUplinkMHz(band, arfcn);
    if (!uplink) {
        return std::nullopt;
    }
    // Row cannot be null here, since an unknown band already gave no uplink.
    return *uplink + Row(band)->duplexMHz;
}

double GsmBandCentreMHz(int band) {
    const GsmBandRow* row = Row(band);
    return row != nullptr ? row->centreMHz : 0.0;
}

std::uint32_t GsmMidArfcn(int band) {
    const GsmBandRow* row = Row(band);
    return row != nullptr ? row->midArfcn : 0;
}

std::optional<int> GsmLevelIndex(int band, int pcl) {
    const GsmBandRow* row = Row(band);
    if (row == nullptr || pcl < row->lowestPcl || pcl > row->highestPcl) {
        return std::nullopt;
    }
    // GSM900: PCL 19 gives level 0 and PCL 5 gives level 14.
    return row->highestPcl - pcl;
}

}  // namespace quorsim
