/*
 * Sums the VPA min and bias word effects on ACLR and current for one sub-band and LUT.
 */
#include "bench/etdpd/pa_bias_effect.h"

#include <algorithm>
#include <cstdlib>

namespace quorsim {
namespace etdpd {

PaBiasEffect PaBiasEffectAt(const RouteTruth& truth, const HeldRoute& held, int s, int l) {
    PaBiasEffect effect;
    if (l >= 0 && l < kLuts && held.vpaMin[l]) {
        effect.aclrDb += truth.dbPerVBelowKnee * std::max(0.0, truth.vpaMinKneeV - *held.vpaMin[l]);
    }
    const int steps =
        static_cast<int>(PaWordsAt(truth, held, s, l)[0]) - static_cast<int>(kDefaultBiasCodeWord);
    // ACLR takes the distance and current the signed step: word 0x1E counts as 2 for ACLR and -2
    // for current.
    effect.aclrDb += truth.aclrDbPerBiasStep * std::abs(steps);
    effect.currentA += truth.currentMaPerBiasStep * steps / 1000.0;
    return effect;
}

}  // namespace etdpd
}  // namespace quorsim
