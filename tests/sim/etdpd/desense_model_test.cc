// The de-sense receiver: the BER curve against the downlink level sits at the sensitivity the
// uplink power gives, and moves by exactly what the de-sense truth moves.
#include <gtest/gtest.h>

#include "quorsim/etdpd.h"

namespace quorsim_test {
namespace {

using quorsim::etdpd::DesenseBer;
using quorsim::etdpd::DesenseTruth;
using quorsim::etdpd::FailedFrames;

// The lowest downlink level (0.01 dB steps) at which the BER is below the target.
double Crossing(const DesenseTruth& truth, double ulDbm, double target) {
    for (int step = 0; step <= 4000; ++step) {
        const double dl = -120.0 + 0.01 * step;
        if (DesenseBer(truth, dl, ulDbm) < target) {
            return dl;
        }
    }
    return 0.0;
}

TEST(DesenseModel, CurveMovesWithTheDesenseTruth) {
    DesenseTruth truth;  // -97 dBm quiet, 2 dB de-sense at 23 dBm
    const double quiet = Crossing(truth, 0.0, 0.01);
    const double loud = Crossing(truth, 23.0, 0.01);
    EXPECT_NEAR(loud - quiet, 2.0, 0.011);
    truth.desenseDb = 4.0;
    EXPECT_NEAR(Crossing(truth, 23.0, 0.01) - loud, 2.0, 0.011) << "2 dB more de-sense";
    EXPECT_NEAR(Crossing(truth, 0.0, 0.01), quiet, 0.011) << "a quiet uplink is not de-sensed";
    EXPECT_NEAR(Crossing(truth, 11.5, 0.01) - quiet, 2.0, 0.011) << "half-way: half of 4 dB";
}

TEST(DesenseModel, WaterfallAroundTheSensitivity) {
    const DesenseTruth truth;
    EXPECT_NEAR(DesenseBer(truth, -97.0, 0.0), (0.5 + 0.001) / 2.0, 1e-12) << "at S: mid-way";
    EXPECT_NEAR(DesenseBer(truth, -90.0, 0.0), 0.001, 1e-6) << "well above S: the floor";
    EXPECT_NEAR(DesenseBer(truth, -104.0, 0.0), 0.5, 1e-6) << "well below S: coin toss";
    EXPECT_EQ(FailedFrames(truth, -90.0, 0.0, 1000), 1u);
    EXPECT_EQ(FailedFrames(truth, -104.0, 23.0, 1000), 500u);
}

}  // namespace
}  // namespace quorsim_test
