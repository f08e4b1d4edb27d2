#pragma once
// GSM bands as the phone and the instrument see them: 1 GSM850, 2 GSM900, 3 DCS1800,
// 4 PCS1900. Channel numbers to carriers, the band of a channel, PCL to ramp-table level.

#include <cstdint>
#include <optional>

namespace quorsim {

inline constexpr int kGsmBandCount = 5;  // index 0 (GSM450) is never used

bool IsGsmBand(int band);
// The band of an ARFCN; 512 to 810 is PCS1900 when the phone selected the 1900 band.
std::optional<int> GsmBandOfArfcn(std::uint32_t arfcn, bool select1900);
// Uplink and downlink carrier of an ARFCN in a band, MHz; nothing outside the band.
std::optional<double> GsmUplinkMHz(int band, std::uint32_t arfcn);
std::optional<double> GsmDownlinkMHz(int band, std::uint32_t arfcn);
double GsmBandCentreMHz(int band);
// The channel the instrument uses when only the band is named.
std::uint32_t GsmMidArfcn(int band);
// Ramp-table level of a PCL: highest PCL (19 or 15) minus the PCL, so 0 is the lowest power;
// nothing outside the band's PCLs.
std::optional<int> GsmLevelIndex(int band, int pcl);

}  // namespace quorsim
