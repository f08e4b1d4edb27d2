#pragma once
// What a seed draws for a phone's WCDMA bands: their Tx and Rx chains in the shared truth
// record and the WCDMA detector truth, each band spread around a production design.

#include <cstdint>

#include "quorsim/control.h"

namespace quorsim {

void SeedWcdmaTruth(std::uint64_t seed, PhoneTruth* truth);
// The phone's temperature index (quorsim/wcdma_truth.h): the row its written temperature-ADC
// table gives its sensor reading, or the truth's index while it holds none.
int WcdmaTemperatureIndex(int handle);
// A WCDMA band the phone has: a band the bench knows whose Tx chain the phone's truth holds.
// A command naming any other band is refused, as the real phone refuses a band it lacks.
bool PhoneHasWcdmaBand(const PhoneTruth& truth, int band);

// The gains of the main (0) and diversity (1) receive paths for a downlink power
// (quorsim/wcdma_truth.h); 0 on a path the phone lacks.
struct WcdmaRxGains {
    std::uint16_t rfGain[2];
    std::uint16_t digitalGain[2];
};
WcdmaRxGains WcdmaRxGainsFor(const PhoneTruth& truth, int band, double downlinkDbm,
                             double frequencyMHz);

// The design the seeded spread centres on: the output at gain code 0 of the high PA mode,
// dB per gain code, saturation of the high bands (1, 2, 4) and the low ones.
inline constexpr double kWcdmaP0Dbm = 56.0;
inline constexpr double kWcdmaDbPerCode = -1.0 / 32.0;
inline constexpr double kWcdmaHighBandSaturationDbm = 27.5;
inline constexpr double kWcdmaLowBandSaturationDbm = 28.0;
// The receiver's gain selection: LNA mode switch points, nominal LNA gains, working point.
inline constexpr double kWcdmaHighModeBelowDbm = -70.0;
inline constexpr double kWcdmaMiddleModeBelowDbm = -45.0;
inline constexpr double kWcdmaLnaNominalGainDb[3] = {24.0, 12.0, 6.0};
inline constexpr double kWcdmaRxWorkingPointDbm = -20.0;

}  // namespace quorsim
