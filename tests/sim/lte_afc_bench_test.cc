// The LTE AFC tone on the bench: the phone's one crystal, pulled by the tone's AFC DAC and
// loaded by its CAP ID, measured by the instrument at the frequency it was set up for; and the
// phone's own sweep of CAP IDs on the same crystal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "quorsim/lte_afc_fhc.h"
#include "sim_test_support.h"

namespace quorsim_test {
namespace {

constexpr std::uint16_t kUlFrequency = 8365;  // 836.5 MHz, band 5

class LteAfcBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.crystal = quorsim::CrystalTruth{};
        truth.crystal.offsetPpb = 120.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(0, truth);
    }

    static ErfAfcSingleToneRequest Tone(std::uint16_t dac, std::uint8_t capId,
                                        std::uint16_t ulFrequency = kUlFrequency) {
        return ErfAfcSingleToneRequest{1, 5, ulFrequency, capId, 0, dac, 1, 0, 24 * 256};
    }

    // The crystal law of the truth record (no cubic or temperature term here), at f MHz.
    static double TruthErrorHz(int dac, int capId, double frequencyMHz) {
        const quorsim::CrystalTruth crystal = quorsim::truth::Of(0).crystal;
        const double ppb = crystal.offsetPpb + crystal.ppbPerDacStep * (dac - crystal.centreDac) +
                           crystal.ppbPerCapIdStep * (capId - crystal.nominalCapId);
        return ppb * frequencyMHz / 1000.0;
    }

    static int Measure(const ErfAfcSingleToneRequest& tone, double* errorHz,
                       std::uint16_t presetFrequency = kUlFrequency, std::uint16_t offsetKhz = 0) {
        const LteAfcPreset preset{presetFrequency, offsetKhz, {}, 24.0, 5, {}};
        EXPECT_EQ(platform::VANTIX_LTE_AFC_PreSetting_r(0, &preset), 0);
        EXPECT_EQ(platform::VANTIX_LTE_AFC_Initiate_r(0), 0);
        EXPECT_EQ(platform::QUOR_ERf_AfcSingleToneTx_r(0, &tone, 5000), 0);
        return platform::VANTIX_LTE_AFC_FetchResult_r(0, errorHz);
    }
};

TEST_F(LteAfcBenchTest, TheToneCarriesTheCrystalsErrorAtItsDacAndCapId) {
    struct Case {
        std::uint16_t dac;
        std::uint8_t capId;
    };
    for (const Case& c : {Case{3800, 64}, Case{4500, 64}, Case{4096, 60}}) {
        double error = 0.0;
        ASSERT_EQ(Measure(Tone(c.dac, c.capId), &error), 0);
        EXPECT_NEAR(error, TruthErrorHz(c.dac, c.capId, kUlFrequency / 10.0), 1e-6)
            << c.dac << " " << static_cast<int>(c.capId);
    }
    // The CAP ID of the tone is the one the crystal is loaded with from then on.
    EXPECT_EQ(quorsim::phone::CapId(0), 60);
}

// A crystal loaded over CAP IDs 0 to 255 along a bent pulling curve; past its largest CAP ID
// the load stays at the largest.
TEST_F(LteAfcBenchTest, TheCapIdPullsAlongTheTruthsBentCurveUpToItsLargestCapId) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.crystal.maxCapId = 200;
    truth.crystal.nominalCapId = 137;
    truth.crystal.ppbPerCapIdStep3 = 0.0024;
    quorsim::truth::Set(0, truth);
    const auto law = [](int capId) {
        const quorsim::CrystalTruth c = quorsim::truth::Of(0).crystal;
        const double load = capId - c.nominalCapId;
        return (c.offsetPpb + c.ppbPerCapIdStep * load + c.ppbPerCapIdStep3 * load * load * load) *
               kUlFrequency / 10.0 / 1000.0;
    };
    struct Case {
        std::uint8_t capId;
        int loadedAt;
    };
    for (const Case& c : {Case{0, 0}, Case{137, 137}, Case{200, 200}, Case{255, 200}}) {
        double error = 0.0;
        ASSERT_EQ(Measure(Tone(4096, c.capId), &error), 0);
        EXPECT_NEAR(error, law(c.loadedAt), 1e-6) << static_cast<int>(c.capId);
    }
}

TEST_F(LteAfcBenchTest, WithoutAToneWhereTheInstrumentLooksTheFetchFails) {
    double error = 0.0;
    // Set up at another frequency than the tone's.
    EXPECT_NE(Measure(Tone(4096, 64), &error, kUlFrequency + 20), 0);
    EXPECT_TRUE(std::isnan(error));
    // The tone stops with the phone's LTE test mode.
    ASSERT_EQ(Measure(Tone(4096, 64), &error), 0);
    ASSERT_EQ(platform::QUOR_ERf_StopTestMode_r(0, 1000), 0);
    EXPECT_NE(platform::VANTIX_LTE_AFC_FetchResult_r(0, &error), 0);
    // A fetch without an initiated measurement.
    const LteAfcPreset preset{kUlFrequency, 0, {}, 24.0, 5, {}};
    ASSERT_EQ(platform::VANTIX_LTE_AFC_PreSetting_r(0, &preset), 0);
    const ErfAfcSingleToneRequest tone = Tone(4096, 64);
    ASSERT_EQ(platform::QUOR_ERf_AfcSingleToneTx_r(0, &tone, 5000), 0);
    EXPECT_NE(platform::VANTIX_LTE_AFC_FetchResult_r(0, &error), 0);
}

// The expected offset (kHz) centres the instrument's 1.4 MHz capture; the tone stays where the
// phone was told to send it and its error is read against the set carrier.
TEST_F(LteAfcBenchTest, TheExpectedOffsetPlacesTheCaptureAndLeavesTheError) {
    struct Case {
        std::uint16_t presetFrequency;
        std::uint16_t offsetKhz;
        bool seen;
    };
    for (const Case& c : {Case{kUlFrequency, 90, true}, Case{kUlFrequency, 650, true},
                          Case{kUlFrequency, 750, false}, Case{kUlFrequency - 10, 1000, true},
                          Case{kUlFrequency - 10, 90, false}}) {
        double error = 0.0;
        const int result = Measure(Tone(4096, 64), &error, c.presetFrequency, c.offsetKhz);
        SCOPED_TRACE(std::to_string(c.presetFrequency) + " + " + std::to_string(c.offsetKhz));
        if (!c.seen) {
            EXPECT_NE(result, 0);
            EXPECT_TRUE(std::isnan(error));
            continue;
        }
        ASSERT_EQ(result, 0);
        const double carrierMHz = c.presetFrequency / 10.0;
        // Against the set carrier: the crystal's error, plus the carrier's distance when the
        // set-up names another carrier than the phone's.
        EXPECT_NEAR(
            error,
            TruthErrorHz(4096, 64, kUlFrequency / 10.0) + (kUlFrequency / 10.0 - carrierMHz) * 1e6,
            1e-3);
    }
}

TEST_F(LteAfcBenchTest, NoiseScattersTheErrorAroundTheTruth) {
    quorsim::rf::SetNoise({0.0, 5.0, 0.0, 0.0});
    double spread = 0.0;
    for (int i = 0; i < 8; ++i) {
        double error = 0.0;
        ASSERT_EQ(Measure(Tone(4096, 64), &error), 0);
        const double deviation = error - TruthErrorHz(4096, 64, kUlFrequency / 10.0);
        EXPECT_LT(std::fabs(deviation), 25.0);
        spread += std::fabs(deviation);
    }
    EXPECT_GT(spread, 0.0);
}

// The phone's own sweep of CAP IDs: the steps its capability asks for, at the DAC of its AFC
// setting, each measured by an initiated instrument set up for the sweep.
class LteAfcFhcBenchTest : public LteAfcBenchTest {
  protected:
    static constexpr std::size_t kLteAfcFhcItem = 35;
    void SetUp() override {
        LteAfcBenchTest::SetUp();
        quorsim::capability::SetLteCalibrationItem(0, kLteAfcFhcItem,
                                                   quorsim::capability::Capable(5));
    }
    static int Sweep(std::uint16_t ulFrequency, ErfFhcAfcTxConfirm* confirm) {
        const ErfFhcAfcTxRequest request{5, ulFrequency, 24 * 256};
        return platform::QUOR_ERf_FhcAfcTxCal_r(0, 5000, &request, confirm);
    }
    static void SetUpInstrument(std::uint8_t count) {
        const LteAfcFhcPreset preset{kUlFrequency, 0, {}, 24.0, count, {}};
        ASSERT_EQ(platform::VANTIX_LTE_AFC_FHC_PreSetting_r(0, &preset), 0);
        ASSERT_EQ(platform::VANTIX_LTE_AFC_FHC_Initiate_r(0), 0);
    }
};

TEST_F(LteAfcFhcBenchTest, EachStepCarriesTheCrystalsErrorAtItsCapId) {
    SetUpInstrument(5);
    ErfFhcAfcTxConfirm confirm{};
    ASSERT_EQ(Sweep(kUlFrequency, &confirm), 0);
    const int capIds[5] = {0, 63, 127, 191, 255};
    double errors[5] = {};
    ASSERT_EQ(platform::VANTIX_LTE_AFC_FHC_FetchResult_r(0, 5, errors), 0);
    const int centre = quorsim::truth::Of(0).crystal.centreDac;
    const int largest = quorsim::truth::Of(0).crystal.maxCapId;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(confirm.capIds[k], capIds[k]);
        EXPECT_NEAR(errors[k],
                    TruthErrorHz(centre, std::min(capIds[k], largest), kUlFrequency / 10.0), 1e-6)
            << k;
    }
    EXPECT_EQ(confirm.capIds[5], 0) << "nothing after the last step";
    EXPECT_EQ(quorsim::phone::CapId(0), quorsim::truth::Of(0).crystal.defaultCapId)
        << "the CAP ID in force stays";
    // The phone's AFC setting names the sweep's DAC.
    quorsim::capability::DescribeAfcSetting(0, 2, {3900, 1024, 64, 0, 0});
    SetUpInstrument(5);
    ASSERT_EQ(Sweep(kUlFrequency, &confirm), 0);
    ASSERT_EQ(platform::VANTIX_LTE_AFC_FHC_FetchResult_r(0, 5, errors), 0);
    EXPECT_NEAR(errors[0], TruthErrorHz(3900, 0, kUlFrequency / 10.0), 1e-6);
}

TEST_F(LteAfcFhcBenchTest, AFetchOfStepsTheInstrumentDidNotMeasureFails) {
    ErfFhcAfcTxConfirm confirm{};
    double errors[5] = {};
    // Another count than the set-up's.
    SetUpInstrument(5);
    ASSERT_EQ(Sweep(kUlFrequency, &confirm), 0);
    EXPECT_NE(platform::VANTIX_LTE_AFC_FHC_FetchResult_r(0, 4, errors), 0);
    // A sweep on another frequency than the set-up's.
    SetUpInstrument(5);
    ASSERT_EQ(Sweep(kUlFrequency + 20, &confirm), 0);
    EXPECT_NE(platform::VANTIX_LTE_AFC_FHC_FetchResult_r(0, 5, errors), 0);
    EXPECT_TRUE(std::isnan(errors[0]));
    // A sweep before the initiation.
    const LteAfcFhcPreset preset{kUlFrequency, 0, {}, 24.0, 5, {}};
    ASSERT_EQ(platform::VANTIX_LTE_AFC_FHC_PreSetting_r(0, &preset), 0);
    ASSERT_EQ(Sweep(kUlFrequency, &confirm), 0);
    ASSERT_EQ(platform::VANTIX_LTE_AFC_FHC_Initiate_r(0), 0);
    EXPECT_NE(platform::VANTIX_LTE_AFC_FHC_FetchResult_r(0, 5, errors), 0);
    // A sweep the phone cuts short.
    quorsim::lte_afc_fhc::SetSweepCapIds(0, {0, 100, 200});
    SetUpInstrument(5);
    ASSERT_EQ(Sweep(kUlFrequency, &confirm), 0);
    EXPECT_EQ(confirm.capIds[2], 200);
    EXPECT_NE(platform::VANTIX_LTE_AFC_FHC_FetchResult_r(0, 5, errors), 0);
}

}  // namespace
}  // namespace quorsim_test
