#pragma once
// The WCDMA bands the simulated phones know: uplink and downlink UARFCN ranges and the
// frequency of a UARFCN (F = offset + UARFCN / 5 MHz), by band number.

#include <cstdint>
#include <optional>
#include <vector>

namespace quorsim {

struct WcdmaBand {
    int number;
    std::uint16_t uplinkFirst;
    std::uint16_t uplinkLast;
    double uplinkOffsetMHz;
    std::uint16_t downlinkFirst;
    std::uint16_t downlinkLast;
    double downlinkOffsetMHz;
    std::uint16_t midUplink;  // the channel the Tx items calibrate at
};

const std::vector<WcdmaBand>& WcdmaBands();
const WcdmaBand* FindWcdmaBand(int number);
// The band whose downlink (uplink) range holds the UARFCN; nothing outside every band.
const WcdmaBand* WcdmaBandOfDownlink(std::uint32_t uarfcn);
std::optional<double> WcdmaUplinkMHz(int band, std::uint32_t uarfcn);
std::optional<double> WcdmaDownlinkMHz(int band, std::uint32_t uarfcn);
double WcdmaMidUplinkMHz(const WcdmaBand& band);
double WcdmaMidDownlinkMHz(const WcdmaBand& band);
// The downlink UARFCN nearest the middle of the band's downlink.
std::uint16_t WcdmaMidDownlink(const WcdmaBand& band);

}  // namespace quorsim
