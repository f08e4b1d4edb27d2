// The ET/DPD physics bench: brute-force searches through the stand-in calls find each phone's
// true optimum, the power supply reads the model's current, and every knob fails its call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

TEST_F(EtDpdBenchTest, TwoPhonesDrawDifferentTruths) {
    const RouteTruth a = etdpd::Truth(0).routes[0];
    const RouteTruth b = etdpd::Truth(1).routes[0];
    EXPECT_TRUE(a.delayBase != b.delayBase || a.gcBase != b.gcBase || a.vreqBase != b.vreqBase ||
                a.bias[0].i0mA != b.bias[0].i0mA);
}

// A full sweep of the delay at every (sub-band, LUT, RB case) of every route of both phones
// lands on the truth's optimum, and the phone holds the delay it was sent.
TEST_F(EtDpdBenchTest, DelaySweepFindsTheTrueOptimum) {
    for (int handle : {0, 1}) {
        for (const RouteTruth& route : etdpd::Truth(handle).routes) {
            for (int s = 0; s < etdpd::kSubBands; ++s) {
                for (int l = 0; l < etdpd::kLuts; ++l) {
                    for (int c = 0; c < etdpd::kRbCases; ++c) {
                        Transmit(handle, route, s, l, c);
                        int best = 0;
                        double bestAclr = std::numeric_limits<double>::infinity();
                        for (int d = -24; d <= 24; ++d) {
                            ASSERT_EQ(SetDelay(handle, route, s, l, c, d), 1);
                            const double aclr = Aclr(handle, route);
                            if (aclr < bestAclr) {
                                bestAclr = aclr;
                                best = d;
                            }
                        }
                        const int truth = route.delayBase + route.delayPerLut * l +
                                          route.delayPerSubBand * s + route.delayPerCase * c;
                        EXPECT_EQ(best, truth) << "phone " << handle << " route " << route.compRoute
                                               << " s" << s << " l" << l << " c" << c;
                        EXPECT_EQ(etdpd::HeldDelay(handle, route.rat, route.compRoute, s, l, c),
                                  24);
                    }
                }
            }
        }
    }
}

// GC, ETM candidate, VPA and PA bias, each swept with the others at their optimum: GC* by the
// lowest ACLR (and EVM rising above it), the best ETM, the lowest passing VPA, and the passing
// bias whose supply current is lowest.
TEST_F(EtDpdBenchTest, GcEtmVpaAndBiasSweepsFindTheTruth) {
    constexpr int s = 2;
    constexpr int l = 0;
    constexpr int c = 1;
    for (int handle : {0, 1}) {
        for (const RouteTruth& route : etdpd::Truth(handle).routes) {
            const std::uint16_t r = route.compRoute;
            Transmit(handle, route, s, l, c);
            const int dStar = route.delayBase + route.delayPerLut * l + route.delayPerSubBand * s +
                              route.delayPerCase * c;
            ASSERT_EQ(SetDelay(handle, route, s, l, c, dStar), 1);
            ASSERT_TRUE(
                etdpd::HoldVpa(handle, route.rat, r, 6.0));  // ample supply for the first sweeps

            int bestEtm = -1;
            double bestEtmAclr = std::numeric_limits<double>::infinity();
            for (int e = 0; e < etdpd::kEtmCandidates; ++e) {
                ASSERT_TRUE(etdpd::HoldEtm(handle, route.rat, r, e));
                const double aclr = Aclr(handle, route);
                if (aclr < bestEtmAclr) {
                    bestEtmAclr = aclr;
                    bestEtm = e;
                }
            }
            int trueEtm = 0;
            for (int e = 1; e < etdpd::kEtmCandidates; ++e) {
                trueEtm = route.etmPenaltyDb[e] < route.etmPenaltyDb[trueEtm] ? e : trueEtm;
            }
            EXPECT_EQ(bestEtm, trueEtm);
            ASSERT_TRUE(etdpd::HoldEtm(handle, route.rat, r, bestEtm));

            const int gcStar = route.gcBase + route.gcPerLut * l + route.gcPerSubBand * s;
            int bestGc = -1;
            double bestGcAclr = std::numeric_limits<double>::infinity();
            double evmAtStar = 0.0;
            double evmAbove = 0.0;
            double evmBelow = 0.0;
            for (int gc = 0; gc <= 40; ++gc) {
                ASSERT_TRUE(etdpd::HoldGc(handle, route.rat, r, s, l, gc));
                const AclrEvm result = Measure(handle, route);
                if (result.aclr < bestGcAclr) {
                    bestGcAclr = result.aclr;
                    bestGc = gc;
                }
                evmAtStar = gc == gcStar ? result.evm : evmAtStar;
                evmAbove = gc == gcStar + 4 ? result.evm : evmAbove;
                evmBelow = gc == gcStar - 4 ? result.evm : evmBelow;
            }
            EXPECT_EQ(bestGc, gcStar);
            EXPECT_NEAR(evmAtStar, route.evmFloorPct, 1e-9);
            EXPECT_NEAR(evmAbove - evmAtStar, 4 * route.evmPerGcAbove, 1e-9);
            EXPECT_NEAR(evmBelow, evmAtStar, 1e-9) << "EVM rises only above GC*";
            ASSERT_TRUE(etdpd::HoldGc(handle, route.rat, r, s, l, gcStar));
            const double floor = route.aclrFloorDbc;
            EXPECT_NEAR(bestGcAclr, floor, 1e-9);

            // The phone's default bias code word, with the relief of the candidate it is.
            double defaultRelief = 0.0;
            for (const etdpd::BiasCandidate& candidate : route.bias) {
                defaultRelief = candidate.codeWord == etdpd::kDefaultBiasCodeWord
                                    ? candidate.reliefV
                                    : defaultRelief;
            }
            double lowestVpa = -1.0;
            for (int step = 0; step <= 80 && lowestVpa < 0; ++step) {
                const double vpa = 2.0 + 0.05 * step;
                ASSERT_TRUE(etdpd::HoldVpa(handle, route.rat, r, vpa));
                lowestVpa = Aclr(handle, route) <= floor + kAclrToleranceDb ? vpa : -1.0;
            }
            const double need = LowestPassingVpa(route, l, 23.0, defaultRelief);
            EXPECT_GE(lowestVpa, need - 1e-9);
            EXPECT_LT(lowestVpa, need + 0.05);

            // At a supply 0.25 V short of the default bias's need, only the biases that relieve
            // the PA enough pass; the cheapest of them in current wins.
            const double vpa = need - 0.25;
            ASSERT_TRUE(etdpd::HoldVpa(handle, route.rat, r, vpa));
            std::uint32_t bestWord = 0;
            double bestCurrent = std::numeric_limits<double>::infinity();
            for (const etdpd::BiasCandidate& candidate : route.bias) {
                ASSERT_EQ(SetBias(handle, r, candidate.codeWord,
                                  static_cast<std::uint8_t>(RatSel(route))),
                          1);
                const bool passes = Aclr(handle, route) <= floor + kAclrToleranceDb;
                const double current = CurrentA(handle);
                if (passes && current < bestCurrent) {
                    bestCurrent = current;
                    bestWord = candidate.codeWord;
                }
            }
            const std::uint32_t trueWord = CheapestPassingBias(route, l, 23.0, vpa);
            ASSERT_NE(trueWord, 0u) << "some bias passes";
            EXPECT_EQ(bestWord, trueWord) << "phone " << handle << " route " << r;
        }
    }
}

// The supply current is the model's: I0 of the bias, the VPA term and the RF power term; with
// noise, the mean of many readings still lands on it.
TEST_F(EtDpdBenchTest, PowerSupplyReadsTheModelsCurrent) {
    const RouteTruth route = etdpd::Truth(0).routes[1];
    Transmit(0, route, 1, 0, 0);
    ASSERT_EQ(SetBias(0, route.compRoute, route.bias[3].codeWord), 1);
    ASSERT_TRUE(etdpd::HoldVpa(0, route.rat, route.compRoute, 3.5));
    const double expected = route.bias[3].i0mA / 1000.0 + route.gammaAPerV * 3.5 +
                            route.deltaAPerMw * std::pow(10.0, 2.3);
    EXPECT_NEAR(CurrentA(0), expected, 1e-12);
    ASSERT_TRUE(etdpd::HoldVpa(0, route.rat, route.compRoute, 4.5));
    EXPECT_NEAR(CurrentA(0) - expected, route.gammaAPerV, 1e-12);

    etdpd::Knobs knobs;
    knobs.currentNoiseMa = 5.0;
    etdpd::SetKnobs(0, knobs);
    ASSERT_TRUE(etdpd::HoldVpa(0, route.rat, route.compRoute, 3.5));
    double sum = 0.0;
    double spread = 0.0;
    constexpr int kSamples = 400;
    for (int k = 0; k < kSamples; ++k) {
        const double sample = CurrentA(0);
        sum += sample;
        spread = std::max(spread, std::fabs(sample - expected));
    }
    EXPECT_NEAR(sum / kSamples, expected, 0.0015);
    EXPECT_GT(spread, 0.002) << "the readings are noisy";
}

// ACLR and EVM noise narrow with the averaging the fetch asks for, each by its own knob.
TEST_F(EtDpdBenchTest, AclrNoiseAveragesDown) {
    const RouteTruth route = etdpd::Truth(1).routes[0];
    Transmit(1, route, 0, 1, 2);
    etdpd::Knobs knobs;
    knobs.aclrNoiseDb = 1.0;
    knobs.evmNoisePct = 0.4;
    etdpd::SetKnobs(1, knobs);
    const auto aclr = [](const S_LTE_ET_TUNING_RESULT& r) { return r.aclrDbc[0]; };
    const auto evm = [](const S_LTE_ET_TUNING_RESULT& r) { return r.evmPercent; };
    const auto spreadOf = [&](std::uint32_t average,
                              double (*reading)(const S_LTE_ET_TUNING_RESULT&)) {
        double sum = 0.0;
        double squares = 0.0;
        for (int k = 0; k < 200; ++k) {
            S_LTE_ET_TUNING_RESULT result{};
            EXPECT_EQ(Fetch(1, route, &result, average), 0);
            sum += reading(result);
            squares += reading(result) * reading(result);
        }
        const double mean = sum / 200;
        return std::sqrt(std::max(0.0, squares / 200 - mean * mean));
    };
    EXPECT_NEAR(spreadOf(1, aclr), 1.0, 0.2);
    EXPECT_NEAR(spreadOf(100, aclr), 0.1, 0.03);
    EXPECT_NEAR(spreadOf(1, evm), 0.4, 0.08);
    EXPECT_NEAR(spreadOf(100, evm), 0.04, 0.012);

    knobs.evmNoisePct = 0.0;
    etdpd::SetKnobs(1, knobs);
    EXPECT_LT(spreadOf(1, evm), 1e-6) << "EVM noise is its own knob";
}

// Stopping a RAT's test mode takes its PUSCH off the air: the fetch finds nothing and the
// supply has nothing to measure; stopping the other RAT's leaves it on.
TEST_F(EtDpdBenchTest, TheTestStopTakesThePuschOffTheAir) {
    for (const RouteTruth& route : etdpd::Truth(1).routes) {
        SCOPED_TRACE(route.compRoute);
        const bool nr = route.rat == etdpd::EtRat::kNr;
        const auto stop = [](int handle, bool nrMode) {
            return nrMode ? platform::QUOR_NRf_TestStop_V7_r(handle, 5000)
                          : platform::QUOR_ERf_StopTestMode_r(handle, 5000);
        };
        const auto fetch = [&] {
            S_LTE_ET_TUNING_RESULT lte{};
            S_NR_ET_TUNING_RESULT nrResult{};
            return nr ? FetchNr(1, route, &nrResult) : Fetch(1, route, &lte);
        };
        Transmit(1, route, 0, 0, 0);
        ASSERT_EQ(stop(1, !nr), 0);
        EXPECT_EQ(fetch(), 0) << "still on air";
        EXPECT_NEAR(CurrentA(1), TrueCurrentA(route, route.vpaDefault, 23.0), 1e-9);
        ASSERT_EQ(stop(1, nr), 0);
        EXPECT_EQ(fetch(), -1);
        S_PSU_CURRENT_RECORD current{};
        EXPECT_NE(platform::VANTIX_PSU_MeasureCurrent_r(1, &current), 0);
    }
}

// Every knob makes its own call fail the way the device would, and the call without it
// answers again.
TEST_F(EtDpdBenchTest, EveryKnobFailsItsCall) {
    const RouteTruth route = etdpd::Truth(0).routes[0];
    Transmit(0, route, 0, 0, 0);
    S_LTE_ET_TUNING_RESULT result{};
    S_PSU_CURRENT_RECORD current{};

    etdpd::Knobs knobs;
    knobs.fetchFails = true;
    etdpd::SetKnobs(0, knobs);
    EXPECT_EQ(Fetch(0, route, &result), -1);

    knobs = {};
    knobs.nanReading = true;
    etdpd::SetKnobs(0, knobs);
    ASSERT_EQ(Fetch(0, route, &result), 0);
    EXPECT_TRUE(std::isnan(result.aclrDbc[0]) && std::isnan(result.evmPercent));

    knobs = {};
    knobs.delayPassByte = 0;
    etdpd::SetKnobs(0, knobs);
    EXPECT_EQ(SetDelay(0, route, 0, 0, 0, 7), 0);
    EXPECT_EQ(etdpd::HeldDelay(0, route.rat, route.compRoute, 0, 0, 0), 0) << "not taken";

    knobs = {};
    knobs.paBiasPassByte = 0;
    etdpd::SetKnobs(0, knobs);
    EXPECT_EQ(SetBias(0, route.compRoute, route.bias[1].codeWord), 0);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(0, route.rat, route.compRoute), etdpd::kDefaultBiasCodeWord);

    for (bool notConnected : {false, true}) {
        knobs = {};
        (notConnected ? knobs.psuNotConnected : knobs.psuFails) = true;
        etdpd::SetKnobs(0, knobs);
        EXPECT_NE(platform::VANTIX_PSU_MeasureCurrent_r(0, &current), 0);
        S_INSTRUMENT_ERROR_STATUS_RECORD error{};
        ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &error), 0);
        EXPECT_NE(error.code, 0u);
    }

    etdpd::SetKnobs(0, {});
    EXPECT_EQ(Fetch(0, route, &result), 0);
    EXPECT_EQ(platform::VANTIX_PSU_MeasureCurrent_r(0, &current), 0);
    EXPECT_EQ(SetDelay(0, route, 0, 0, 0, 7), 1);
}

// What the phone cannot place is refused, not stored: a sub-band frequency its route does not
// have, a route it does not have, a fetch on a band that is not on air, a supply never set up.
TEST_F(EtDpdBenchTest, SettingsThePhoneCannotPlaceAreRefused) {
    RouteTruth route = etdpd::Truth(0).routes[0];
    Transmit(0, route, 0, 0, 0);
    RouteTruth offGrid = route;
    offGrid.subBandKhz[0] += 1;
    EXPECT_EQ(SetDelay(0, offGrid, 0, 0, 0, 5), 0);
    RouteTruth noRoute = route;
    noRoute.compRoute = 9;
    EXPECT_EQ(SetDelay(0, noRoute, 0, 0, 0, 5), 0);
    EXPECT_EQ(SetBias(0, 9, route.bias[0].codeWord), 0);
    EXPECT_EQ(etdpd::HeldDelay(0, route.rat, route.compRoute, 0, 0, 0), 0);

    S_LTE_ET_TUNING_RESULT result{};
    RouteTruth otherBand = route;
    otherBand.band = 7;
    EXPECT_EQ(Fetch(0, otherBand, &result), -1);

    ASSERT_EQ(platform::VANTIX_PSU_Common_Deinitialize_r(0), 0);
    S_PSU_CURRENT_RECORD current{};
    EXPECT_NE(platform::VANTIX_PSU_MeasureCurrent_r(0, &current), 0);
}

// The bench file's [EtDpd n] keys set the knobs within their ranges and refuse the rest.
TEST_F(EtDpdBenchTest, BenchFileKnobsHaveRanges) {
    const auto write = [](const std::string& text) {
        // One file per process: the tests of this binary run side by side.
        const std::string path =
            ::testing::TempDir() + "etdpd_bench_" + std::to_string(::getpid()) + ".ini";
        std::ofstream(path) << text;
        return path;
    };
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(
        write("[EtDpd 1]\nAclrNoiseDb = 0.5\nCurrentNoiseMa = 12.5\nFetchFails = 1\n"
              "DelayPassByte = 2\nPaCalStatus = 0\nGcAnswerShort = 1\nDesenseCrcZero = 1\n"
              "SmartCharInvalidBlank = 1023\nGetEtShort = 1\n"),
        &error))
        << error;
    const etdpd::Knobs knobs = etdpd::KnobsOf(1);
    EXPECT_DOUBLE_EQ(knobs.aclrNoiseDb, 0.5);
    EXPECT_DOUBLE_EQ(knobs.currentNoiseMa, 12.5);
    EXPECT_TRUE(knobs.fetchFails);
    EXPECT_EQ(knobs.delayPassByte, 2);
    EXPECT_EQ(knobs.paCalStatus, 0);
    EXPECT_EQ(knobs.etmCalStatus, 1) << "a key not given keeps its default";
    EXPECT_TRUE(knobs.gcAnswerShort);
    EXPECT_TRUE(knobs.desenseCrcZero);
    EXPECT_FALSE(knobs.desenseNoPath1);
    EXPECT_EQ(knobs.smartCharInvalidBlank, 1023);
    EXPECT_EQ(knobs.smartCharBadIndex, 0);
    EXPECT_TRUE(knobs.getEtShort);
    for (const char* bad :
         {"AclrNoiseDb = 3.5", "FetchFails = 2", "DelayPassByte = 1.5", "CurrentNoiseMa = -1",
          "Unknown = 1", "PsuFails = yes", "GcCalStatus = 256", "EtmCalStatus = -1",
          "DesenseNoPath1 = 2", "SmartCharInvalidBlank = -2", "SmartCharEtmErrors = 51",
          "SmartCharBadIndex = 6", "SetEtFails = 0.5"}) {
        EXPECT_FALSE(
            quorsim::bench_file::Load(write(std::string("[EtDpd 0]\n") + bad + "\n"), &error))
            << bad;
    }
}

}  // namespace
}  // namespace quorsim_test
