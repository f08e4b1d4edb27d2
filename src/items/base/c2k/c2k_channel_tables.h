#pragma once
// CDMA2000 (C2K) channels: which channel numbers a band class has and the reverse-link
// (uplink) carrier frequency of a channel. Band classes are 0 to 15; 16 stands for no band
// class. Invalid channels and band classes give false or 0.0, never an exception.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

constexpr uint32_t kC2kBandClassCount = 16;
constexpr int32_t kC2kBandClassNone = 16;

// The channel is one of the band class's channels; false for a band class outside 0 to 15
// or a null channel.
bool IsValidC2kChannel(uint32_t bandClass, const uint16_t* channel);
// The uplink carrier frequency in MHz; 0.0 for a channel or band class the plan lacks.
double ConvertC2kChannelToUplinkFrequency(uint32_t bandClass, uint16_t channel);
// The number after the first two characters: "BC10" gives 10. A text of fewer than two
// characters gives kC2kBandClassNone.
int32_t ConvertC2kBandClassString(const std::string& text);

}  // namespace QUORCalibrationLibrary
