#pragma once
// One route's PA and supply as a value: what the route holds (delays, GC codes, VPA, PA-bias
// code word, ETM candidate) and the readings its truth gives for a transmission at that state
// (quorsim/etdpd.h has the formulas). No bench, no noise: the stand-ins add both.

#include <cstdint>

#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

struct HeldRoute {
    int delay[kSubBands][kLuts][kRbCases] = {};
    int gc[kSubBands][kLuts] = {};
    double vpa[kLuts] = {};  // the supply of each ET LUT
    std::uint32_t biasCodeWord = kDefaultBiasCodeWord;
    int etm = 0;
};

// The state a phone starts from on a route.
HeldRoute InitialHeld(const RouteTruth& truth);

// The sub-band whose centre is nearest the frequency (the lower one on a tie).
int SubBandOf(const RouteTruth& truth, std::uint32_t ulKhz);
// LUT 0 at 20 dBm and above, LUT 1 below.
int LutOf(double powerDbm);
// The RB case whose RB count the transmission uses; 0 when none does.
int RbCaseOf(const RouteTruth& truth, std::uint16_t rbs);
// -1 when the route has no such sub-band frequency.
int SubBandOfExact(const RouteTruth& truth, std::uint32_t subBandKhz);

Readings EvaluateRoute(const RouteTruth& truth, const HeldRoute& held, const Transmission& tx);

}  // namespace etdpd
}  // namespace quorsim
