// The ET lab-tuning commands on the PA model: the route records per RAT and part, the lab's
// PUSCH forms driving the route's PA, the delay cases the lab names by its own index, and an
// allocation away from RB 0.

#include <cstring>

#include "quorsim/nsft_power.h"
#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::EtLabLteCarrier;
using QUORCalibrationLibrary::EtLabLtePuschReq;
using QUORCalibrationLibrary::EtLabNrPuschReq;
using QUORCalibrationLibrary::EtLabRouteCnf;

// Sends the lab tool's own request layouts through the ordinary PUSCH calls and checks what the PA
// model then does. Routes fetches one part of a RAT's route list, and SendLte builds a
// single-carrier LTE request. The tests first change the simulated phone's truth where they need
// to, then make the call, and finally compare the resulting transmission or its evaluated ACLR and
// power with that truth. Truth changes come before the calls that depend on them.
class EtDpdLabTest : public EtDpdBenchTest {
  protected:
    static EtLabRouteCnf Routes(int handle, unsigned short rat) {
        EtLabRouteCnf confirm;
        // The phone remembers how far it has got: when a list is longer than one part, repeating
        // the call gives the next part.
        EXPECT_EQ(platform::QUOR_MMRf_GetEtLabTuningParameter_V7_r(handle, 5000, rat, &confirm), 0);
        return confirm;
    }
    static int SendLte(int handle, const RouteTruth& route, int subBand, uint8_t rbs,
                       uint8_t rbStart, double powerDbm) {
        EtLabLtePuschReq lab{};
        lab.carrierCount = 1;
        lab.header = 4096;
        lab.one = 1;
        lab.carriers[0].band = static_cast<uint8_t>(route.band);
        lab.carriers[0].fdd = 1;
        // The field counts in steps of 100 kHz, so 1,950,000 kHz is sent as 19500.
        lab.carriers[0].ulFrequency100Khz = static_cast<uint16_t>(route.subBandKhz[subBand] / 100);
        lab.carriers[0].bandwidthIndex = 2;
        lab.carriers[0].rbStart = rbStart;
        lab.carriers[0].rbLength = rbs;
        // Power travels in 1/256 dB steps: 23.0 dBm becomes 5888. The cast drops any remaining
        // fraction towards zero.
        lab.carriers[0].powerX256 = static_cast<int16_t>(powerDbm * 256);
        lab.carriers[0].compRoute = route.compRoute;
        ErfTxPuschV5Req request;
        // The lab layout travels as the raw bytes of the type the call accepts. The copy takes the
        // size of the target, so the lab structure must be at least that large.
        std::memcpy(&request, &lab, sizeof request);
        unsigned char status = 0;
        return platform::QUOR_ERf_TxPusch_V5_r(handle, 10000, &request, &status);
    }
};

TEST_F(EtDpdLabTest, EachRatAnswersItsOwnRoutesWithTheirSubBands) {
    const etdpd::PhoneTruth truth = etdpd::Truth(0);
    const EtLabRouteCnf lte = Routes(0, 16);
    EXPECT_EQ(lte.isLastPart, 1);
    size_t lteRoutes = 0;
    for (const RouteTruth& route : truth.routes) {
        // Counted from the truth, so the test follows the phone's route list without a fixed
        // number.
        lteRoutes += route.rat == etdpd::EtRat::kLte ? 1 : 0;
    }
    ASSERT_EQ(lte.count, lteRoutes);
    const RouteTruth& first = truth.routes[0];
    EXPECT_EQ(lte.routes[0].band, first.band);
    EXPECT_EQ(lte.routes[0].compRoute, first.compRoute);
    EXPECT_EQ(lte.routes[0].bwBoundaryKhz, first.bwBoundaryKhz);
    // The six bandwidth rows repeat the same sub-band frequencies, and column 4 stays 0.
    for (int cbw = 0; cbw < 6; ++cbw) {
        EXPECT_EQ(lte.routes[0].freqTblKhz[cbw][1], first.subBandKhz[1]) << cbw;
        EXPECT_EQ(lte.routes[0].freqTblKhz[cbw][4], 0u) << cbw;
    }
    // Every route that is not LTE has to appear under code 32, so the two answers together cover
    // the whole list.
    EXPECT_EQ(Routes(0, 32).count, truth.routes.size() - lteRoutes);
    EtLabRouteCnf none;
    EXPECT_NE(platform::QUOR_MMRf_GetEtLabTuningParameter_V7_r(0, 5000, 48, &none), 0);
}

TEST_F(EtDpdLabTest, MoreThanSeventyFiveRoutesComeInTwoParts) {
    etdpd::PhoneTruth truth;
    for (uint16_t r = 1; r <= 80; ++r) {
        RouteTruth route = etdpd::Truth(0).routes[0];
        // The 80 routes are copies that differ only in their number, which makes it possible to
        // tell which part a record came from.
        route.compRoute = r;
        truth.routes.push_back(route);
    }
    etdpd::SetTruth(0, truth);
    const EtLabRouteCnf first = Routes(0, 16);
    EXPECT_EQ(first.count, 75);
    EXPECT_EQ(first.isLastPart, 0);
    EXPECT_EQ(first.routes[74].compRoute, 75);
    const EtLabRouteCnf second = Routes(0, 16);
    // 80 routes less the 75 already given leave 5, starting at number 76.
    EXPECT_EQ(second.count, 5);
    EXPECT_EQ(second.isLastPart, 1);
    EXPECT_EQ(second.routes[0].compRoute, 76);
    // A new list starts at the first part again.
    EXPECT_EQ(Routes(0, 16).routes[0].compRoute, 1);
}

TEST_F(EtDpdLabTest, TheLabPuschDrivesTheRouteAndTheDelayOfItsOwnCaseIndex) {
    etdpd::PhoneTruth truth = etdpd::Truth(0);
    RouteTruth& route = truth.routes[0];
    route.delayCaseIds[2] = 3;  // the lab's RB case 3 is the PA's 12-RB case
    route.upperAllocationDb = 0.5;
    etdpd::SetTruth(0, truth);
    // The lab names the case 3, but the delay is held under the PA's own index 2, as the next
    // check shows.
    ASSERT_EQ(SetDelay(0, route, 1, 0, 3, 4), 1);
    EXPECT_EQ(etdpd::HeldDelay(0, route.rat, route.compRoute, 1, 0, 2), 4);
    EXPECT_EQ(SetDelay(0, route, 1, 0, 2, 4), 0);  // no case of the PA is named 2 any more
    ASSERT_EQ(SendLte(0, route, 1, route.rbCaseRbs[2], 0, 23.0), 0);
    const etdpd::Transmission tx = etdpd::CurrentTransmission(0);
    EXPECT_TRUE(tx.on);
    EXPECT_EQ(tx.route, route.compRoute);
    EXPECT_EQ(tx.ulKhz, route.subBandKhz[1]);
    EXPECT_EQ(tx.rbs, route.rbCaseRbs[2]);
    // Measured with the delay still at 4, since the refused setting did not replace it.
    const auto left = etdpd::Evaluate(0);
    ASSERT_TRUE(left.has_value());
    // The best delay for sub-band 1 and case 2: the base plus one sub-band step plus two case
    // steps.
    const int dStar = route.delayBase + route.delayPerSubBand * 1 + route.delayPerCase * 2;
    // The delay set through the lab's case index is the one the 12-RB transmission runs at.
    ASSERT_EQ(SetDelay(0, route, 1, 0, 3, dStar), 1);
    const auto best = etdpd::Evaluate(0);
    ASSERT_TRUE(best.has_value());
    // The ACLR worsens with the square of the distance from the best delay and loses nothing at
    // it. A best delay of 1 would make the difference 9 times dbPerDelay2.
    EXPECT_NEAR(left->aclrDbc[0] - best->aclrDbc[0], route.dbPerDelay2 * (4 - dStar) * (4 - dStar),
                1e-9);
    // Only the start RB changes, from 0 to 13, with the delay left at its best value, so the whole
    // difference is the 0.5 dB set for upper allocations.
    ASSERT_EQ(SendLte(0, route, 1, route.rbCaseRbs[2], 13, 23.0), 0);
    const auto right = etdpd::Evaluate(0);
    ASSERT_TRUE(right.has_value());
    EXPECT_NEAR(right->aclrDbc[0] - best->aclrDbc[0], 0.5, 1e-9);
}

// The phone adds its wanted-power offset of the band to what the lab asks, on both carriers;
// a band it holds no offset for sends the asked power.
TEST_F(EtDpdLabTest, TheLabLtePuschSendsTheAskedPowerPlusTheBandsWantedOffset) {
    const RouteTruth route = etdpd::Truth(0).routes[0];
    quorsim::nsft::TxPowerTruth power = quorsim::nsft::TxPowerTruthOf(0);
    power.wantedPowerOffsetDb[{quorsim::SimRat::kLte, route.band}] = 0.75;
    power.wantedPowerOffsetDb[{quorsim::SimRat::kNr, route.band}] = 3.0;  // another RAT's
    quorsim::nsft::SetTxPowerTruth(0, power);
    EtLabLtePuschReq lab{};
    lab.carrierCount = 2;
    lab.header = 4096;
    lab.one = 1;
    for (int c = 0; c < 2; ++c) {
        EtLabLteCarrier& carrier = lab.carriers[c];
        carrier.band = static_cast<uint8_t>(route.band);
        carrier.fdd = 1;
        carrier.carrierIndex = static_cast<uint16_t>(c);
        carrier.ulFrequency100Khz = static_cast<uint16_t>(route.subBandKhz[c] / 100);
        carrier.bandwidthIndex = 2;
        carrier.rbLength = 12;
        // Both powers are exact in 1/256 steps (3712 and 2816), which is why the checks can use a
        // tolerance of 1e-9.
        carrier.powerX256 = static_cast<int16_t>((c == 0 ? 14.5 : 11.0) * 256);
        carrier.compRoute = route.compRoute;
    }
    ErfTxPuschV5Req request;
    std::memcpy(&request, &lab, sizeof request);
    unsigned char status = 0;
    ASSERT_EQ(platform::QUOR_ERf_TxPusch_V5_r(0, 10000, &request, &status), 0);
    etdpd::Transmission tx = etdpd::CurrentTransmission(0);
    EXPECT_EQ(tx.carriers, 2);
    // 14.5 + 0.75 = 15.25 on carrier 0, and 11.0 + 0.75 = 11.75 on carrier 1. Using the NR offset
    // would give 17.5 and 14.0.
    EXPECT_NEAR(tx.powerDbm, 15.25, 1e-9);
    EXPECT_NEAR(tx.sccPowerDbm, 11.75, 1e-9);
    ASSERT_TRUE(etdpd::Evaluate(0).has_value());
    EXPECT_NEAR(etdpd::Evaluate(0)->txPowerDbm, 15.25, 1e-9);

    // The NR entry for the same band stays, so the plain 14.5 dBm below also shows that it is not
    // used in place of the missing LTE one.
    power.wantedPowerOffsetDb.erase({quorsim::SimRat::kLte, route.band});
    quorsim::nsft::SetTxPowerTruth(0, power);
    ASSERT_EQ(SendLte(0, route, 1, 12, 0, 14.5), 0);
    EXPECT_NEAR(etdpd::CurrentTransmission(0).powerDbm, 14.5, 1e-9);
}

TEST_F(EtDpdLabTest, TheLabNrPuschNeedsNoDownlink) {
    const etdpd::PhoneTruth truth = etdpd::Truth(0);
    const RouteTruth* nr = nullptr;
    for (const RouteTruth& route : truth.routes) {
        // Keeps the last NR route of the list; the pointer stays null if there is none, which the
        // next check catches.
        nr = route.rat == etdpd::EtRat::kNr ? &route : nr;
    }
    ASSERT_NE(nr, nullptr);
    EtLabNrPuschReq lab{};
    lab.one0 = lab.one6 = lab.one44 = 1;
    lab.band = nr->band;
    lab.ulFrequencyKhz = nr->subBandKhz[0];
    lab.bandwidthKhz = 20000;
    lab.rbLength = 12;
    lab.powerX256 = static_cast<int16_t>(-10.7 * 256);
    lab.compRoute = nr->compRoute;
    NrTxPuschV7Req request;
    std::memcpy(&request, &lab, sizeof request);
    // Starts at a value other than 0, so the check below proves that the call wrote it.
    unsigned int status = 7;
    ASSERT_EQ(platform::QUOR_NRf_TxPusch_V7_r(0, 10000, &request, &status), 0);
    EXPECT_EQ(status, 0u);
    const etdpd::Transmission tx = etdpd::CurrentTransmission(0);
    EXPECT_EQ(tx.rat, etdpd::EtRat::kNr);
    // -10.7 * 256 is -2739.2, cut to -2739, which reads back as about -10.6992. The tolerance of
    // one step allows for that.
    EXPECT_NEAR(tx.powerDbm, -10.7, 1.0 / 256);
}

}  // namespace
}  // namespace quorsim_test
