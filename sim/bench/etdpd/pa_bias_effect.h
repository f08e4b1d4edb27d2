#pragma once
// What the floor of the ET supply and the PA bias do to a route's readings, on top of the PA
// model's headroom and GC terms: a VPA min below the route's knee clips the envelope's troughs
// (ACLR rises), and a first PA-bias word away from the neutral 0x20 moves both the linearity and
// the quiescent current. The route's truth gives the sensitivities (0: no effect).

#include "bench/etdpd/pa_supply_model.h"

namespace quorsim {
namespace etdpd {

struct PaBiasEffect {
    double aclrDb = 0.0;
    double currentA = 0.0;
};

// At sub-band s and LUT l, from what the route holds there: the VPA min an ET start set (none
// before the first) and the word the PA's first bias register holds.
PaBiasEffect PaBiasEffectAt(const RouteTruth& truth, const HeldRoute& held, int s, int l);

}  // namespace etdpd
}  // namespace quorsim
