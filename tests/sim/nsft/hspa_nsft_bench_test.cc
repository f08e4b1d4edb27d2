// The WCDMA HSDPA/HSUPA bench: a phone started in an HSPA sub-test sends its held maximum less
// the sub-test's back-off of its truth, and the instrument reads it through the link with the
// R99 quality of that output; a case of the other kind or other gains, or a phone that never
// heard the downlink, gives nothing to measure. Expected values come from the truth, the link,
// the case's cable losses, the sub-test tables of the configuration and quorsim/wcdma_hspa.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "quorsim/nsft.h"
#include "quorsim/wcdma_hspa.h"
#include "sim/nsft/nsft_truth_support.h"
#include "sim/nsft/wcdma_nsft_chain.h"
#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

constexpr double kTopPrfDbm = 24.0;
constexpr double kThermalDb = 0.01;   // the phone warms a little while it sends
constexpr double kCodesPerDb = 32.0;  // of the plain chain

enum class Kind { kHsdpa, kHsupa };

// A sub-test as the configuration gives it: its DPCCH/DPDCH gains and the tester's code.
struct SubTest {
    Kind kind;
    unsigned number;
    unsigned betaC;
    unsigned betaD;
    unsigned testerCode;
    double backOffDb;  // of the phone's default truth
};

constexpr SubTest kSubTests[] = {
    {Kind::kHsdpa, 1, 2, 15, 5, 0.0},   {Kind::kHsdpa, 2, 12, 15, 5, 0.0},
    {Kind::kHsdpa, 3, 15, 8, 5, 0.5},   {Kind::kHsdpa, 4, 15, 4, 5, 0.5},
    {Kind::kHsupa, 1, 11, 15, 7, 0.0},  {Kind::kHsupa, 2, 6, 15, 15, 2.0},
    {Kind::kHsupa, 3, 15, 9, 8, 1.0},   {Kind::kHsupa, 4, 2, 15, 19, 2.0},
    {Kind::kHsupa, 5, 15, 15, 13, 0.0},
};

class HspaNsftBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        WireWcdmaDut(0, WcdmaLink{});
        truth_ = quorsim::truth::Of(0);
        SetPlainTruth(truth_);
        SetPlainWcdmaChain(truth_);
        quorsim::truth::Set(0, truth_);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kWcdma, kBand1, 0, -110.0);
    }

    // What a calibration that measured the truth leaves: PA mode 0 levels at PRF 20 and 24,
    // each sending its PRF less `shiftDb`.
    void Calibrate(double shiftDb = 0.0) {
        WcdmaPaOctLevelData data{};
        for (double prf : {kTopPrfDbm - 4.0, kTopPrfDbm}) {
            WcdmaPaOctLevelEntry& entry = data.levels[data.levelCount++];
            entry.paMode = 0;
            entry.prf = static_cast<std::int8_t>(prf);
            entry.paGain = static_cast<std::uint16_t>(TrueWcdmaCode(truth_, 0, prf - shiftDb));
        }
        ASSERT_EQ(SetLevels(0, data), 0);
    }
    // The true output of the top level backed off digitally (before the PA) by `backOffDb`.
    double Expected(double shiftDb, double backOffDb) const {
        const int code = TrueWcdmaCode(truth_, 0, kTopPrfDbm - shiftDb);
        return ExpectedWcdmaTxDbm(truth_, 0, code + static_cast<int>(kCodesPerDb * backOffDb),
                                  kUplinkMidMHz);
    }

    static int SetCase(Kind kind, const SubTest& sub, double inputLossDb = 0.0,
                       double outputLossDb = 0.0, std::uint16_t downlink = kDownlinkMid) {
        WcdmaHspaPreSetting pre{};
        pre.eight = 8;
        pre.leading = 5000.0;
        pre.r99.leading = 5000.0;
        pre.r99.cellSearchDbm = -70.0;
        const WcdmaHspaTestCase testCase{kUplinkMid, downlink,  inputLossDb, outputLossDb,
                                         sub.number, sub.betaC, sub.betaD,   sub.testerCode,
                                         24,         0};
        const bool hsdpa = kind == Kind::kHsdpa;
        EXPECT_EQ(hsdpa ? platform::VANTIX_WCDMA_NSFT_HSDPA_PreSetting_r(0, &pre)
                        : platform::VANTIX_WCDMA_NSFT_HSUPA_PreSetting_r(0, &pre),
                  0);
        return hsdpa ? platform::VANTIX_WCDMA_NSFT_HSDPA_TestCaseSetting_r(0, &testCase, nullptr)
                     : platform::VANTIX_WCDMA_NSFT_HSUPA_TestCaseSetting_r(0, &testCase, nullptr);
    }
    static int StartPhone(Kind kind, const SubTest& sub) {
        WcdmaHspaStartRequest request{};
        request.r99.downlinkUarfcn = static_cast<std::int16_t>(kDownlinkMid);
        request.r99.uplinkUarfcn = static_cast<std::int16_t>(kUplinkMid);
        request.r99.downlinkOvsf = 20;
        request.r99.iqPowerValid = 1;
        request.r99.dpcchPower = static_cast<std::uint8_t>(sub.betaC);
        request.r99.dpdchPower = static_cast<std::uint8_t>(sub.betaD);
        request.subTest = static_cast<std::uint8_t>(sub.number);
        WcdmaNsftStartConfirm confirm{};
        const int answer = kind == Kind::kHsdpa
                               ? platform::QUOR_3Grf_HsdpaNsftStart_r(0, 3000, &request, &confirm)
                               : platform::QUOR_3Grf_HsupaNsftStart_r(0, 3000, &request, &confirm);
        EXPECT_EQ(confirm.ok, answer == 0 ? 1 : 0);
        return answer;
    }
    static int Fetch(Kind kind, WcdmaHspaResult* result) {
        return kind == Kind::kHsdpa ? platform::VANTIX_WCDMA_NSFT_HSDPA_FetchResult_r(0, result)
                                    : platform::VANTIX_WCDMA_NSFT_HSUPA_FetchResult_r(0, result);
    }
    static WcdmaHspaResult Run(const SubTest& sub, double inputLossDb = 0.0,
                               double outputLossDb = 0.0) {
        EXPECT_EQ(SetCase(sub.kind, sub, inputLossDb, outputLossDb), 0);
        EXPECT_EQ(StartPhone(sub.kind, sub), 0);
        WcdmaHspaResult result{};
        EXPECT_EQ(Fetch(sub.kind, &result), 0);
        return result;
    }
    static void Stop() {
        unsigned char confirm[4] = {};
        ASSERT_EQ(platform::QUOR_3Grf_TestStop_r(0, 3000, confirm, sizeof confirm), 0);
    }

    quorsim::PhoneTruth truth_;
};

TEST_F(HspaNsftBenchTest, EachSubTestSendsTheHeldMaximumLessItsBackOffAndAShiftedTableShowsIt) {
    for (double shift : {0.0, 2.0}) {
        Calibrate(shift);
        for (const SubTest& sub : kSubTests) {
            SCOPED_TRACE(testing::Message()
                         << "shift " << shift << (sub.kind == Kind::kHsdpa ? " HSDPA " : " HSUPA ")
                         << sub.number);
            const double power = Run(sub).maxPowerDbm;
            EXPECT_NEAR(power, Expected(shift, sub.backOffDb), kThermalDb);
            EXPECT_NEAR(power, kTopPrfDbm - shift - sub.backOffDb, 1.0 / 32 + kThermalDb);
            Stop();
        }
    }
    // The back-off is the phone's: one that backs off sub-test 2 by 3.5 dB sends 3.5 dB less.
    quorsim::WcdmaHspaTruth backOff;
    backOff.hsupaBackOffDb[1] = 3.5;
    quorsim::wcdma_hspa::SetTruth(0, backOff);
    Calibrate();
    EXPECT_NEAR(Run(kSubTests[5]).maxPowerDbm, Expected(0.0, 3.5), kThermalDb);
}

TEST_F(HspaNsftBenchTest, TheLinkAndTheCasesCableLossDecideWhatTheInstrumentReads) {
    struct Case {
        const char* what;
        WcdmaLink link;
        double outputLossDb;
        double readsLowDb;
    };
    const SubTest& sub = kSubTests[6];  // HSUPA 3: 1 dB back-off
    for (const Case& c :
         {Case{"lossy cable compensated by the port", {6.0, 6.0, 2.0, 2.0}, 0.0, 0.0},
          Case{"lossy cable stated by the case", {6.0, 0.0, 2.0, 2.0}, 6.0, 0.0},
          Case{"lossy cable nobody states", {6.0, 0.0, 2.0, 2.0}, 0.0, 6.0}}) {
        SCOPED_TRACE(c.what);
        WireWcdmaDut(0, c.link);
        Calibrate();
        EXPECT_NEAR(Run(sub, 0.0, c.outputLossDb).maxPowerDbm,
                    Expected(0.0, sub.backOffDb) - c.readsLowDb, kThermalDb);
        Stop();
    }
}

TEST_F(HspaNsftBenchTest, SemAndAclrFollowTheBackedOffOutputAgainstTheChainsSaturation) {
    const double limits[] = {-10.0, -13.0, -13.0, -25.0};
    const double edges[] = {2.515, 3.515, 7.515, 8.515};
    for (double saturation : {30.0, 27.0, 24.5}) {
        for (const SubTest* sub : {&kSubTests[4], &kSubTests[5]}) {  // HSUPA 1 and 2
            SCOPED_TRACE(testing::Message()
                         << "saturation " << saturation << " sub-test " << sub->number);
            truth_.tx[{SimRat::kWcdma, kBand1}].saturationDbm = saturation;
            quorsim::truth::Set(0, truth_);
            Calibrate();
            const WcdmaHspaResult r = Run(*sub);
            const double p = Expected(0.0, sub->backOffDb);
            const double x8 = std::max(0.0, p - (saturation - 8.0));
            EXPECT_NEAR(r.aclrDb[1], -38.0 + 0.8 * x8, 0.01) << "-5 MHz";
            EXPECT_NEAR(r.aclrDb[2], -38.0 + 0.8 * x8, 0.01) << "+5 MHz";
            EXPECT_NEAR(r.aclrDb[0], -38.0 + 0.8 * x8 - 9.0, 0.01) << "-10 MHz";
            EXPECT_NEAR(r.aclrDb[3], -38.0 + 0.8 * x8 - 9.0, 0.01) << "+10 MHz";
            const double sem0 = -20.0 + (p - (saturation - 5.0));
            bool passed = true;
            for (int k = 0; k < 4; ++k) {
                const double peak = sem0 - 3.0 * k;
                EXPECT_NEAR(r.semMarginDb[k], limits[k] - peak, 0.01) << k;
                EXPECT_NEAR(r.semLevelDbc[k], peak - p, 0.02) << k;
                EXPECT_NEAR(r.semFrequencyMHz[k], kUplinkMidMHz + edges[k], 1e-9) << k;
                passed = passed && limits[k] - peak >= 0.0;
            }
            EXPECT_EQ(r.semPassed != 0, passed);
            Stop();
        }
    }
    // The chain saturating just above the maximum fails the SEM at full power; 2 dB of
    // back-off keeps it within.
    truth_.tx[{SimRat::kWcdma, kBand1}].saturationDbm = 24.5;
    quorsim::truth::Set(0, truth_);
    Calibrate();
    EXPECT_EQ(Run(kSubTests[4]).semPassed, 0);
    Stop();
    EXPECT_NE(Run(kSubTests[5]).semPassed, 0);
}

TEST_F(HspaNsftBenchTest, NoiseScattersThePowerAroundTheModel) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.0, 0.0});
    Calibrate();
    const SubTest& sub = kSubTests[2];  // HSDPA 3: 0.5 dB back-off
    ASSERT_EQ(SetCase(sub.kind, sub), 0);
    ASSERT_EQ(StartPhone(sub.kind, sub), 0);
    constexpr int kReads = 30;
    const double truthDbm = Expected(0.0, sub.backOffDb);
    double mean = 0.0, spread = 0.0;
    for (int i = 0; i < kReads; ++i) {
        WcdmaHspaResult r{};
        ASSERT_EQ(Fetch(sub.kind, &r), 0);
        mean += r.maxPowerDbm / kReads;
        spread += std::fabs(r.maxPowerDbm - truthDbm) / kReads;
    }
    EXPECT_NEAR(mean, truthDbm, 4 * 0.1 / std::sqrt(kReads) + kThermalDb);
    EXPECT_GT(spread, 0.03);
}

TEST_F(HspaNsftBenchTest, NothingToMeasureUnlessThePhoneRunsTheCasesKindGainsAndChannel) {
    Calibrate();
    const SubTest& hsupa2 = kSubTests[5];
    const SubTest& hsdpa2 = kSubTests[1];
    SubTest otherGains = hsupa2;
    otherGains.betaC = 8;
    struct Case {
        const char* what;
        Kind caseKind;
        SubTest caseSub;
        Kind phoneKind;
        SubTest phoneSub;
    };
    for (const Case& c :
         {Case{"phone in HSDPA, case HSUPA", Kind::kHsupa, hsupa2, Kind::kHsdpa, hsdpa2},
          Case{"case gains differ", Kind::kHsupa, otherGains, Kind::kHsupa, hsupa2}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetCase(c.caseKind, c.caseSub), 0);
        ASSERT_EQ(StartPhone(c.phoneKind, c.phoneSub), 0);
        WcdmaHspaResult r{};
        EXPECT_NE(Fetch(c.caseKind, &r), 0);
        EXPECT_TRUE(std::isnan(r.maxPowerDbm));
        EXPECT_TRUE(std::isnan(r.aclrDb[1]));
        Stop();
    }
    // Stopped, or restarted in R99 mode: no HSPA uplink.
    ASSERT_EQ(SetCase(Kind::kHsupa, hsupa2), 0);
    ASSERT_EQ(StartPhone(Kind::kHsupa, hsupa2), 0);
    Stop();
    WcdmaHspaResult r{};
    EXPECT_NE(Fetch(Kind::kHsupa, &r), 0);
    EXPECT_TRUE(std::isnan(r.maxPowerDbm));

    // A case of the kind not preset is refused; so is one on no band.
    WcdmaHspaPreSetting pre{};
    pre.r99.cellSearchDbm = -70.0;
    ASSERT_EQ(platform::VANTIX_WCDMA_NSFT_HSDPA_PreSetting_r(0, &pre), 0);
    const WcdmaHspaTestCase testCase{kUplinkMid, kDownlinkMid, 0.0, 0.0, 2, 6, 15, 15, 24, 0};
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_HSUPA_TestCaseSetting_r(0, &testCase, nullptr), 0);
    EXPECT_NE(SetCase(Kind::kHsupa, hsupa2, 0.0, 0.0, 1), 0);
}

TEST_F(HspaNsftBenchTest, ThePhoneStartsOnlyOnADownlinkItHears) {
    Calibrate();
    const SubTest& sub = kSubTests[4];
    // The case's downlink 5 MHz off the phone's: no cell to sync to.
    ASSERT_EQ(SetCase(sub.kind, sub, 0.0, 0.0, kDownlinkMid + 25), 0);
    EXPECT_NE(StartPhone(sub.kind, sub), 0);
    // Its own downlink, but an input loss the case overstates by 45 dB: below sensitivity.
    ASSERT_EQ(SetCase(sub.kind, sub, -45.0), 0);
    EXPECT_NE(StartPhone(sub.kind, sub), 0);
    ASSERT_EQ(SetCase(sub.kind, sub), 0);
    EXPECT_EQ(StartPhone(sub.kind, sub), 0);
}

TEST_F(HspaNsftBenchTest, TheInitialCellPowerIsTheSearchsStartNotWhatThePhoneHears) {
    Calibrate();
    const SubTest& sub = kSubTests[0];
    ASSERT_EQ(SetCase(sub.kind, sub), 0);
    // The cell search level x 4: the phone starts searching there and syncs on what it hears.
    ASSERT_EQ(platform::QUOR_3Grf_Set_Initial_Cellpower_r(0, 3000, -280), 0);
    const auto entries = quorsim::journal::EntriesOf(0);
    const auto set = std::find_if(entries.rbegin(), entries.rend(), [](const auto& e) {
        return e.function == "QUOR_3Grf_Set_Initial_Cellpower_r";
    });
    ASSERT_NE(set, entries.rend());
    EXPECT_NE(set->fields.find("power=-280"), std::string::npos) << set->fields;
    ASSERT_EQ(StartPhone(sub.kind, sub), 0);
    // A hint far from the cell changes nothing the instrument reads.
    ASSERT_EQ(platform::QUOR_3Grf_Set_Initial_Cellpower_r(0, 3000, -480), 0);
    ASSERT_EQ(StartPhone(sub.kind, sub), 0);
    WcdmaHspaResult r{};
    ASSERT_EQ(Fetch(sub.kind, &r), 0);
    EXPECT_NEAR(r.maxPowerDbm, Expected(0.0, sub.backOffDb), kThermalDb);
    FailNextCall("QUOR_3Grf_Set_Initial_Cellpower_r", 5);
    EXPECT_EQ(platform::QUOR_3Grf_Set_Initial_Cellpower_r(0, 3000, -280), 5);
}

}  // namespace
}  // namespace quorsim_test
