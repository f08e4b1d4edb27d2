// Two LTE carriers: the phone's two-carrier PUSCH drives the PA at the carriers' sum, and the
// instrument measures the carrier plan it was preset and set up for: one that expects two finds
// nothing when one is on air, and one that takes one carrier of two sees the other in its
// adjacent channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

constexpr int kSubBand = 1;
constexpr int kSccOffsetKhz = 20000;
constexpr QUOR_RESULT kInvalidArgument = 3;

class EtDpdTwoCarrierTest : public EtDpdBenchTest {
  protected:
    static int Preset(int handle, std::uint16_t band, std::uint8_t cca) {
        S_LTE_ET_TUNING_PRESETTING setting{};
        setting.band = band;
        setting.bandwidthIndex = cca == 1 ? 5 : 0;
        setting.cca = cca;
        setting.enable = 1;
        return platform::VANTIX_LTE_ET_TUNING_V7_PreSetting_r(handle, &setting);
    }

    static double SumDbm(double a, double b) {
        return 10.0 * std::log10(std::pow(10.0, a / 10.0) + std::pow(10.0, b / 10.0));
    }
};

// Two 20 dBm carriers need the supply of 23 dBm: just below it they fail where one 20 dBm
// carrier passes, and the current is the truth's at the sum. The power read is carrier 0's,
// across phone 1's lossy, partly compensated cable; phone 1 reads with noise, averaged.
TEST_F(EtDpdTwoCarrierTest, TwoCarriersDriveThePaAtTheirSum) {
    constexpr double kTrueDb = 2.5;
    constexpr double kConfiguredDb = 1.0;
    constexpr double kCarrierDbm = 20.0;
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        const int reads = handle == 1 ? 100 : 1;
        if (handle == 1) {
            NoisyBehindLossyCable(handle, 0.05, 2.0, kTrueDb, kConfiguredDb);
        }
        const RouteTruth route = etdpd::Truth(handle).routes[1];
        ASSERT_EQ(route.band, 3);
        const double paDbm = SumDbm(kCarrierDbm, kCarrierDbm);
        const double relief = DefaultCandidate(route)->reliefV;
        const double vpa = LowestPassingVpa(route, 0, paDbm, relief) - 0.05;
        ASSERT_GT(vpa, LowestPassingVpa(route, 0, kCarrierDbm, relief))
            << "one carrier alone passes at that supply";
        HoldBestDelayGcEtm(handle, route, kSubBand, 0, 0);
        ASSERT_TRUE(etdpd::HoldVpa(handle, route.rat, route.compRoute, vpa));
        ASSERT_EQ(Preset(handle, route.band, 1), 0);
        ASSERT_EQ(
            TransmitTwoCarriers(handle, route, kSubBand, kCarrierDbm, kSccOffsetKhz, kCarrierDbm),
            0);

        double aclr = 0.0;
        double power = 0.0;
        double current = 0.0;
        for (int n = 0; n < reads; ++n) {
            S_LTE_ET_TUNING_RESULT result{};
            ASSERT_EQ(Fetch(handle, route, &result, 1, 2), 0);
            aclr += result.aclrDbc[0] / reads;
            power += result.txPowerDbm / reads;
            current += CurrentA(handle) / reads;
        }
        EXPECT_NEAR(aclr, TrueAclr(route, paDbm, vpa), handle == 1 ? 0.02 : 1e-9);
        EXPECT_GT(aclr, route.aclrFloorDbc + kAclrToleranceDb);
        EXPECT_NEAR(current, TrueCurrentA(route, vpa, paDbm), handle == 1 ? 1e-3 : 1e-9);
        const double link = handle == 1 ? kConfiguredDb - kTrueDb : 0.0;
        EXPECT_NEAR(power, kCarrierDbm + link, handle == 1 ? 0.03 : 1e-9);

        // Carrier 0 alone, measured alone, passes at the same supply.
        ASSERT_EQ(Preset(handle, route.band, 0), 0);
        TransmitAt(handle, route, kSubBand, 0, kCarrierDbm);
        S_LTE_ET_TUNING_RESULT alone{};
        ASSERT_EQ(Fetch(handle, route, &alone, 1, 1), 0);
        EXPECT_LE(alone.aclrDbc[0], route.aclrFloorDbc + kAclrToleranceDb + 0.25);
        EXPECT_NEAR(CurrentA(handle), TrueCurrentA(route, vpa, kCarrierDbm),
                    handle == 1 ? 0.01 : 1e-9);
    }
}

// The carrier plan the instrument measures: the presetting's two-carrier flag and the set-up's
// carrier count agree with each other and with what is on air, or there is nothing to read;
// one carrier of two measured alone has the other in its adjacent channel on that side, at the
// other's power, and the emission mask fails with it.
TEST_F(EtDpdTwoCarrierTest, TheInstrumentMeasuresTheCarrierPlanItWasGiven) {
    const RouteTruth route = etdpd::Truth(0).routes[1];
    HoldBestDelayGcEtm(0, route, kSubBand, 0, 0);
    ASSERT_TRUE(etdpd::HoldVpa(0, route.rat, route.compRoute, 6.0));
    const double floor = route.aclrFloorDbc;
    const struct {
        const char* why;
        std::uint8_t cca;
        std::uint8_t setupCarriers;
        int onAir;         // carriers the phone sends
        int sccOffsetKhz;  // carrier 1 from carrier 0
        double sccDbm;
        int result;
        double left, right;  // E-UTRA ACLRs expected
        double semFail;
    } cases[] = {
        {"two preset, two set up, two on air", 1, 2, 2, kSccOffsetKhz, 20, 0, floor, floor + 0.5,
         0},
        {"one of two, carrier 1 above", 0, 1, 2, kSccOffsetKhz, 20, 0, floor,
         SumDbm(floor + 0.5, 0.0), 1},
        {"one of two, carrier 1 below, 3 dB weaker", 0, 1, 2, -kSccOffsetKhz, 17, 0,
         SumDbm(floor, -3.0), floor + 0.5, 1},
        {"preset for two, set up for one", 1, 1, 2, kSccOffsetKhz, 20, -1, 0, 0, 0},
        {"preset for one, set up for two", 0, 2, 2, kSccOffsetKhz, 20, -1, 0, 0, 0},
        {"two expected, one on air", 1, 2, 1, kSccOffsetKhz, 20, -1, 0, 0, 0},
        {"one expected, one on air", 0, 1, 1, kSccOffsetKhz, 20, 0, floor, floor + 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(Preset(0, route.band, c.cca), 0);
        if (c.onAir == 2) {
            ASSERT_EQ(TransmitTwoCarriers(0, route, kSubBand, 20.0, c.sccOffsetKhz, c.sccDbm), 0);
        } else {
            TransmitAt(0, route, kSubBand, 0, 23.0);
        }
        S_LTE_ET_TUNING_RESULT result{};
        ASSERT_EQ(Fetch(0, route, &result, 1, c.setupCarriers), c.result);
        if (c.result != 0) {
            continue;
        }
        EXPECT_NEAR(result.aclrDbc[0], c.left, 1e-9);
        EXPECT_NEAR(result.aclrDbc[1], c.right, 1e-9);
        EXPECT_EQ(result.sem[0], c.semFail);
    }
}

// A two-carrier PUSCH the phone cannot send is refused and leaves the transmission it had:
// carrier 1 not switched on, carrier 1 on another band, three carriers.
TEST_F(EtDpdTwoCarrierTest, TwoCarrierRequestsThePhoneCannotSendAreRefused) {
    const RouteTruth route = etdpd::Truth(0).routes[1];
    HoldBestDelayGcEtm(0, route, kSubBand, 0, 0);
    ASSERT_TRUE(etdpd::HoldVpa(0, route.rat, route.compRoute, 6.0));
    TransmitAt(0, route, kSubBand, 0, 23.0);
    const double before = CurrentA(0);
    ASSERT_NEAR(before, TrueCurrentA(route, 6.0, 23.0), 1e-9);
    void (*const edits[])(ErfTxPuschV5Req&) = {
        [](ErfTxPuschV5Req& r) { r.secondCarrier.on = 0; },
        [](ErfTxPuschV5Req& r) { r.secondCarrier.band = 1; },
        [](ErfTxPuschV5Req& r) { r.enable = 3; },
    };
    for (std::size_t k = 0; k < std::size(edits); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(TransmitTwoCarriers(0, route, kSubBand, 20.0, kSccOffsetKhz, 20.0, edits[k]),
                  kInvalidArgument);
        EXPECT_NEAR(CurrentA(0), before, 1e-9) << "still the single 23 dBm carrier";
    }
}

}  // namespace
}  // namespace quorsim_test
