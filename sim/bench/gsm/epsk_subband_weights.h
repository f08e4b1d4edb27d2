#pragma once
// The EPSK sub-band weights a simulated phone applies to its ramp codes: per band the twelve
// sub-band entries of its ramp table as the phone holds them (mid levels as nominal powers in
// dBm), and the Q14 factor an EPSK burst at a PCL on an ARFCN gets from them. The high weight
// applies to PCLs whose nominal power lies above the sub-band's mid level, the low weight to
// the others. A band without entries, an ARFCN above every entry and a weight of 0 (a table
// never loaded) transmit at unity. The GMSK ramp tables' sub-band area has the same layout
// and the phone applies it to its normal bursts the same way.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/quor_core_epsk_records.h"

namespace quorsim {

using EpskSubbandTable = std::array<QUORCalibrationLibrary::EpskSubband, 12>;

// The nominal output power of a PCL, dBm: 43 - 2 PCL for GSM850 and GSM900, 30 - 2 PCL above.
int NominalPclPowerDbm(int band, int pcl);
// The weight field of the ARFCN's sub-band for a PCL (high or low); nothing outside every
// sub-band.
std::optional<std::uint16_t> EpskSubbandWeightField(const EpskSubbandTable& table, int band,
                                                    std::uint32_t arfcn, int pcl);
// The Q14 factor (16384 = 1.0) of a burst.
double EpskSubbandWeight(const EpskSubbandTable& table, int band, std::uint32_t arfcn, int pcl);

}  // namespace quorsim
