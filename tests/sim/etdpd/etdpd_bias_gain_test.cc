// How much more the PA gains at the bias it runs at: its bias candidate's gain, which the
// multi-mode RF calibration's Tx steps and the phone's tones on the same route read.
#include <gtest/gtest.h>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

using EtDpdBiasGainTest = EtDpdBenchTest;

// The drawn phone's first route runs the default code word, one of its candidates: the PA gains
// that candidate's gain on the route's band; nothing on another band, on a route the phone
// lacks, or at words that are no candidate's.
TEST_F(EtDpdBiasGainTest, ThePaGainsItsCandidatesGainOnItsOwnRouteAndBand) {
    etdpd::PhoneTruth truth = etdpd::Truth(0);
    RouteTruth& first = truth.routes.at(0);
    int held = -1;
    for (int c = 0; c < etdpd::kBiasCandidates; ++c) {
        first.bias[c].gainDb = 0.5 + c;
        if (first.bias[c].codeWord == etdpd::kDefaultBiasCodeWord) {
            held = c;
        }
    }
    ASSERT_GE(held, 0) << "the default code word is one of the drawn candidates";
    etdpd::SetTruth(0, truth);
    const std::uint32_t khz = first.subBandKhz[1];
    const auto gain = [&](std::uint16_t route, std::uint16_t band) {
        return etdpd::BiasGainDb(0, first.rat, route, band, khz, 23.0);
    };
    EXPECT_DOUBLE_EQ(gain(first.compRoute, first.band), 0.5 + held);
    EXPECT_DOUBLE_EQ(gain(first.compRoute, static_cast<std::uint16_t>(first.band + 1)), 0.0);
    EXPECT_DOUBLE_EQ(gain(99, first.band), 0.0);

    first.bias[held].codeWord = 0x99;  // the words the route holds are no candidate's now
    etdpd::SetTruth(0, truth);
    EXPECT_DOUBLE_EQ(gain(first.compRoute, first.band), 0.0);
}

}  // namespace
}  // namespace quorsim_test
