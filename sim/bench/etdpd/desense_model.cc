/*
 * Turns an uplink level into a sensitivity that shifts with it, then into a bit error rate, then
 * into a rounded count of failed frames, each step built on the one before.
 */
#include "quorsim/etdpd.h"

#include <algorithm>
#include <cmath>

namespace quorsim {
namespace etdpd {

double SensitivityDbm(const DesenseTruth& truth, double ulDbm) {
    const double span = truth.ulTestDbm - truth.ulQuietDbm;
    const double share = span > 0.0 ? std::clamp((ulDbm - truth.ulQuietDbm) / span, 0.0, 1.0)
                                    : (ulDbm >= truth.ulTestDbm ? 1.0 : 0.0);
    return truth.refSensDbm + truth.desenseDb * share;
}

double DesenseBer(const DesenseTruth& truth, double dlDbm, double ulDbm) {
    const double margin = dlDbm - SensitivityDbm(truth, ulDbm);
    const double width = truth.waterfallDb > 0.0 ? truth.waterfallDb : 1e-6;
    // At zero margin the rate is halfway between berFloor and 0.5; far below sensitivity it nears
    // 0.5, so about half the frames fail there.
    return truth.berFloor + (0.5 - truth.berFloor) / (1.0 + std::pow(10.0, margin / width));
}

std::uint32_t FailedFrames(const DesenseTruth& truth, double dlDbm, double ulDbm,
                           std::uint32_t frames) {
    return static_cast<std::uint32_t>(std::lround(DesenseBer(truth, dlDbm, ulDbm) * frames));
}

}  // namespace etdpd
}  // namespace quorsim
