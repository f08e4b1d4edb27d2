// The WCDMA PRACH test on the bench: the instrument's PRACH case puts the downlink on its
// channel pair; the phone's access, only on a downlink it hears, sends its preambles at the
// request's initial power through the PA control level it holds whose PRF lies nearest; the
// fetch reads them through the link with the power around the burst. Expected values come from
// the truth, the link and the formulas of quorsim/wcdma_prach_access.h.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "quorsim/nsft.h"
#include "quorsim/wcdma_prach_access.h"
#include "sim/nsft/nsft_file_support.h"
#include "sim/nsft/nsft_truth_support.h"
#include "sim/nsft/wcdma_nsft_chain.h"
#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

constexpr double kSensitivityDbm = -110.0;
constexpr double kThermalDb = 0.01;  // the phone warms a little while it sends
constexpr std::uint16_t kDownlinkOther = 10750;

struct Prach {
    int access = -1;
    std::uint8_t ok = 0;
    int fetch = -1;
    alignas(8) WcdmaPrachResult result{};  // the record is packed: keep its doubles aligned
};

class WcdmaPrachAccessTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        WireWcdmaDut(0, WcdmaLink{});
        truth_ = quorsim::truth::Of(0);
        SetPlainTruth(truth_);
        SetPlainWcdmaChain(truth_);
        quorsim::truth::Set(0, truth_);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kWcdma, kBand1, 0, kSensitivityDbm);
    }

    double Output(int paMode, int code) const {
        return ExpectedWcdmaTxDbm(truth_, paMode, code, kUplinkMidMHz);
    }
    int TrueCode(int paMode, double dbm) const { return TrueWcdmaCode(truth_, paMode, dbm); }
    // The levels a calibration leaves: PRF 24 and 20 in PA mode 0, -10 in PA mode 2, each
    // sending its PRF less `shiftDb`.
    void Calibrate(double shiftDb = 0.0) {
        WcdmaPaOctLevelData data{};
        for (const auto& [mode, prf] : {std::pair{0, 24}, std::pair{0, 20}, std::pair{2, -10}}) {
            WcdmaPaOctLevelEntry& entry = data.levels[data.levelCount++];
            entry.paMode = static_cast<std::uint8_t>(mode);
            entry.prf = static_cast<std::int8_t>(prf);
            entry.paGain = static_cast<std::uint16_t>(TrueCode(mode, prf - shiftDb));
        }
        ASSERT_EQ(SetLevels(0, data), 0);
    }
    // What the phone sends for an initial power on the level of `prf` (its PA mode given), by
    // the truth of a calibration `shiftDb` off: the digital back-off drives the PA as the
    // truth's 32 codes a dB would, so it compresses as much.
    double Sent(int paMode, int prf, double initialDbm, double shiftDb = 0.0) const {
        const int code = TrueCode(paMode, prf - shiftDb);
        return Output(paMode, code + static_cast<int>(std::lround(32 * (prf - initialDbm))));
    }

    // The test's PRACH sequence: the pre-setting, the cell power, the case on its channel pair,
    // the phone's access (on `accessDownlink`) and the fetch.
    static Prach Run(std::int8_t initialDbm, double cellDbm = -70.0,
                     std::uint16_t caseDownlink = kDownlinkMid,
                     std::uint16_t accessDownlink = kDownlinkMid, double outputLossDb = 0.0) {
        Prach prach;
        const WcdmaPrachPreSetting pre{5000.0, -70.0, 30.0, -10.0, -3.3};
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_PRACH_PreSetting_r(0, &pre), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_PRACH_Initiate_r(0, cellDbm), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_PRACH_InitiateTestCase_r(0), 0);
        const WcdmaPrachTestCaseSetting setting{kUplinkMid, caseDownlink, 0.0, outputLossDb};
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_PRACH_TestCaseSetting_r(0, &setting), 0);
        WcdmaTxAccessRequest request{};
        request.uplinkUarfcn = kUplinkMid;
        request.downlinkUarfcn = accessDownlink;
        request.preambleInitialDbm = initialDbm;
        request.one = 1;
        request.four = 4;
        request.six = 6;
        WcdmaTxAccessConfirm confirm{};
        prach.access = platform::QUOR_3Grf_TxAccess_r(0, 1000, &request, &confirm);
        prach.ok = confirm.ok;
        prach.fetch = platform::VANTIX_WCDMA_NSFT_PRACH_FetchResult_r(0, &prach.result);
        return prach;
    }
    static void ExpectNothingRead(const Prach& prach) {
        EXPECT_NE(prach.fetch, 0);
        EXPECT_TRUE(std::isnan(prach.result.preambleDbm));
        EXPECT_TRUE(std::isnan(prach.result.preBurstDbm));
        EXPECT_TRUE(std::isnan(prach.result.postBurstDbm));
    }

    quorsim::PhoneTruth truth_;
};

TEST_F(WcdmaPrachAccessTest, ThePreamblesGoOutByTheNearestHeldLevelAndAShiftedTableShowsIt) {
    struct Case {
        std::int8_t initialDbm;
        int paMode;
        int prf;  // the level whose PRF lies nearest
    };
    for (const double shift : {0.0, 2.0}) {
        Calibrate(shift);
        for (const Case& c : {Case{23, 0, 24}, Case{21, 0, 20}, Case{-5, 2, -10}}) {
            SCOPED_TRACE("shift " + std::to_string(shift) + " initial " +
                         std::to_string(c.initialDbm));
            const Prach prach = Run(c.initialDbm);
            ASSERT_EQ(prach.access, 0);
            EXPECT_EQ(prach.ok, 1);
            ASSERT_EQ(prach.fetch, 0);
            EXPECT_NEAR(prach.result.preambleDbm, Sent(c.paMode, c.prf, c.initialDbm, shift),
                        kThermalDb);
            EXPECT_NEAR(prach.result.preambleDbm, c.initialDbm - shift, 1.0 / 32 + kThermalDb);
            // Around the burst the phone leaks the truth's -70 and -68 dBm.
            EXPECT_NEAR(prach.result.preBurstDbm, -70.0, 1e-9);
            EXPECT_NEAR(prach.result.postBurstDbm, -68.0, 1e-9);
            EXPECT_EQ(prach.result.openLoopErrorDb, 0.0) << "the library's to compute";
        }
    }
}

TEST_F(WcdmaPrachAccessTest, ALossyCableReadsWhatItLosesBeyondTheCompensation) {
    Calibrate();
    struct Case {
        double trueTxDb;
        double configuredTxDb;
        double outputLossDb;  // the case's own, compensated on top
    };
    for (const Case& c : {Case{4.0, 4.0, 0.0}, Case{5.5, 4.0, 0.0}, Case{4.0, 4.0, 0.75}}) {
        SCOPED_TRACE(std::to_string(c.trueTxDb) + " / " + std::to_string(c.configuredTxDb) + " / " +
                     std::to_string(c.outputLossDb));
        TearDown();
        SetUp();
        WcdmaLink link;
        link.trueTxDb = c.trueTxDb;
        link.configuredTxDb = c.configuredTxDb;
        WireWcdmaDut(0, link);
        Calibrate();
        const Prach prach = Run(23, -70.0, kDownlinkMid, kDownlinkMid, c.outputLossDb);
        ASSERT_EQ(prach.fetch, 0);
        const double offDb = c.configuredTxDb - c.trueTxDb + c.outputLossDb;
        EXPECT_NEAR(prach.result.preambleDbm, Sent(0, 24, 23) + offDb, kThermalDb);
        EXPECT_NEAR(prach.result.preBurstDbm, -70.0 + offDb, 1e-9);
        EXPECT_NEAR(prach.result.postBurstDbm, -68.0 + offDb, 1e-9);
    }
}

TEST_F(WcdmaPrachAccessTest, PowerNoiseScattersTheReadingsAroundTheModel) {
    Calibrate();
    constexpr double kSigmaDb = 0.05;
    quorsim::NoiseSigma noise;
    noise.powerDb = kSigmaDb;
    quorsim::rf::SetNoise(noise);
    const Prach first = Run(23);
    const Prach second = Run(23);
    ASSERT_EQ(first.fetch, 0);
    ASSERT_EQ(second.fetch, 0);
    EXPECT_NE(first.result.preBurstDbm, second.result.preBurstDbm) << "each reading its own noise";
    for (const Prach* prach : {&first, &second}) {
        EXPECT_NEAR(prach->result.preambleDbm, Sent(0, 24, 23), 4 * kSigmaDb + kThermalDb);
        EXPECT_NEAR(prach->result.preBurstDbm, -70.0, 4 * kSigmaDb);
    }
    quorsim::rf::SetNoise({});
}

TEST_F(WcdmaPrachAccessTest, WithoutADownlinkItHearsThePhoneSendsNothing) {
    Calibrate();
    struct Case {
        const char* name;
        double cellDbm;
        std::uint16_t caseDownlink;
        std::uint16_t accessDownlink;
    };
    // The sync rule: the main path hears the case's downlink no more than 3 dB below sensitivity.
    for (const Case& c :
         {Case{"another channel", -70.0, kDownlinkOther, kDownlinkMid},
          Case{"below sensitivity", kSensitivityDbm - 3.5, kDownlinkMid, kDownlinkMid}}) {
        SCOPED_TRACE(c.name);
        const Prach prach = Run(23, c.cellDbm, c.caseDownlink, c.accessDownlink);
        EXPECT_NE(prach.access, 0);
        EXPECT_EQ(prach.ok, 0);
        ExpectNothingRead(prach);
    }
    EXPECT_EQ(Run(23, kSensitivityDbm - 2.5).ok, 1) << "within 3 dB it syncs";
}

TEST_F(WcdmaPrachAccessTest, EachKnobAndFailingCallLeavesNoPlausibleValue) {
    struct Case {
        const char* name;
        void (*arrange)();
        bool accessFails;
        std::uint8_t ok;  // the access confirm
    };
    const Case cases[] = {
        {"the access refused",
         [] {
             quorsim::WcdmaPrachTruth truth;
             truth.accessRefused = true;
             quorsim::prach_access::SetTruth(0, truth);
         },
         false, 0},
        {"no level held", [] { ASSERT_EQ(SetLevels(0, WcdmaPaOctLevelData{}), 0); }, false, 0},
        {"the access failing",
         [] {
             quorsim::failures::Inject({"QUOR_3Grf_TxAccess_r", 1, 1, 0, 7, "", 0});
         },
         true, 0},
        {"the case setting failing",
         [] {
             quorsim::failures::Inject(
                 {"VANTIX_WCDMA_NSFT_PRACH_TestCaseSetting_r", 1, 1, 0, -1, "setting", 5011});
         },
         true, 0},
        {"the fetch failing",
         [] {
             quorsim::failures::Inject(
                 {"VANTIX_WCDMA_NSFT_PRACH_FetchResult_r", 1, 1, 0, -1, "fetch", 5011});
         },
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Calibrate();
        c.arrange();
        const WcdmaPrachPreSetting pre{5000.0, -70.0, 30.0, -10.0, -3.3};
        ASSERT_EQ(platform::VANTIX_WCDMA_NSFT_PRACH_PreSetting_r(0, &pre), 0);
        ASSERT_EQ(platform::VANTIX_WCDMA_NSFT_PRACH_Initiate_r(0, -70.0), 0);
        ASSERT_EQ(platform::VANTIX_WCDMA_NSFT_PRACH_InitiateTestCase_r(0), 0);
        const WcdmaPrachTestCaseSetting setting{kUplinkMid, kDownlinkMid, 0.0, 0.0};
        const int set = platform::VANTIX_WCDMA_NSFT_PRACH_TestCaseSetting_r(0, &setting);
        WcdmaTxAccessRequest request{};
        request.uplinkUarfcn = kUplinkMid;
        request.downlinkUarfcn = kDownlinkMid;
        request.preambleInitialDbm = 23;
        WcdmaTxAccessConfirm confirm{};
        const int access = platform::QUOR_3Grf_TxAccess_r(0, 1000, &request, &confirm);
        EXPECT_EQ(set != 0 || access != 0, c.accessFails);
        EXPECT_EQ(confirm.ok, c.ok);
        Prach prach;
        prach.fetch = platform::VANTIX_WCDMA_NSFT_PRACH_FetchResult_r(0, &prach.result);
        ExpectNothingRead(prach);
        quorsim::failures::Clear();
    }
}

using WcdmaPrachFileTest = NsftFileTest;

TEST_F(WcdmaPrachFileTest, TheAccessKnobIsAFlagOfItsPhone) {
    std::string error;
    ASSERT_TRUE(Load("[Phone 4]\nNsftWcdmaPrachAccessRefused = on\n", &error)) << error;
    EXPECT_TRUE(quorsim::prach_access::Truth(4).accessRefused);
    EXPECT_FALSE(quorsim::prach_access::Truth(3).accessRefused);
    ExpectRefused({"NsftWcdmaPrachAccessRefused = 2", "NsftWcdmaPrachAccessRefused = sometimes"});
}

}  // namespace
}  // namespace quorsim_test
