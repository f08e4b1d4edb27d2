// The LTE ET V5 item on the simulated phone: the routes its ET RF capability names for the
// configured bands, start requests of 74 under tool usage 2, the calibration log when the
// phone keeps one, results 43 a request compared with the phone's ET model, a failed start
// that a later one does not mask, and the failure of every call.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "items/lte/lte_et_v5_class.h"
#include "lte_linearisation_test_support.h"
#include "quorsim/lte_et.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

constexpr size_t kEtModuleSupport = 6;
constexpr size_t kToolUsageItem = 9;

std::string EtSection(const std::string& name, int route) {
    return "[" + name + "]\nRoute = " + std::to_string(route) +
           "\nSubband0_GainComp_dB = 3,-2,1\nSubband2_GroupDelay = 5,6\n"
           "Subband1_Txrf_gain_idx = 7,8,9\ncca_poutgain = -4,4\nstep2_define_cal_cbw = 10,20\n"
           "ETK_algorithm = 2\n";
}

class LteEtV5Test : public lte_testing::LteLinearisationTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        Phone().mmrf.items[kToolUsageItem] = Capable(0x30);
        UseCfg("[LTE Common]\nLTE_BAND = 1,3\n");
        // Band 1: routes 10 and 11 (11 not calibrated); band 7 is not configured; band 3:
        // route 20 and, through the CCA group alone, route 21 on the CCA path.
        capability_ = LteEtV5RfCapability{};
        capability_.etBandCount = 3;
        capability_.etBands[0] = {1, 2, {10, 11}, {1, 0}};
        capability_.etBands[1] = {7, 1, {30}, {1}};
        capability_.etBands[2] = {3, 1, {20}, {1}};
        capability_.ccaBandCount = 1;
        capability_.ccaBands[0] = {3, 2, {20, 21}, {0, 1}};
        UseCapability();
        UseIni(EtSection("LTE BAND1 ET", 10) + EtSection("LTE BAND3 ET", 20) +
               EtSection("LTE BAND3 CCA ET", 21));
    }
    void UseCapability() { quorsim::lte_et::SetV5Capability(Id(), capability_); }
    uint32_t Run() { return RunItem<CLteEtV5Class>(); }
    // The section's result keys hold the phone's answer for its started route.
    void ExpectResultOf(const std::string& section, int route, int path) {
        const auto held = quorsim::lte_et::HeldV5Entry(Id(), route, path);
        ASSERT_TRUE(held.has_value()) << section;
        const LteEtV5Result truth = quorsim::lte_et::V5Answer(Id(), *held);
        EXPECT_EQ(Key(section, "Route"), std::to_string(route));
        EXPECT_EQ(Key(section, "path_select"), std::to_string(path));
        EXPECT_EQ(Key(section, "EtCalDoneFlag"), "1");
        for (int s = 0; s < kLteEtSubbands; ++s) {
            const std::string n = std::to_string(s);
            std::string pout;
            std::string fine;
            for (int l = 0; l < kLteEtV5Luts; ++l) {
                pout += (l ? "," : "") + std::to_string(truth.poutMax[s][l]);
                fine += (l ? "," : "") + std::to_string(truth.paGainFineTune[s][l]);
            }
            EXPECT_EQ(Key(section, "Subband" + n + "_Pout_max"), pout) << section;
            EXPECT_EQ(Key(section, "Subband" + n + "_PaGainFineTune"), fine) << section;
        }
    }

    // 45 ET routes (0-44) and 30 CCA routes (0-29) of band 1, six a group: 75 entries.
    void UseSeventyFiveRoutes() {
        capability_ = LteEtV5RfCapability{};
        for (uint16_t r = 0; r < 45; ++r) {
            LteEtV5BandEntry& group = capability_.etBands[r / 6];
            group.band = 1;
            group.routes[group.routeCount] = r;
            group.calibrate[group.routeCount++] = 1;
        }
        for (uint16_t r = 0; r < 30; ++r) {
            LteEtV5BandEntry& group = capability_.ccaBands[r / 6];
            group.band = 1;
            group.routes[group.routeCount] = r;
            group.calibrate[group.routeCount++] = 1;
        }
        capability_.etBandCount = 8;
        capability_.ccaBandCount = 5;
        std::string ini;
        for (uint32_t k = 0; k < 6; ++k) {
            const std::string ca = k == 0 ? "" : "Route CA" + std::to_string(k - 1) + " ";
            ini += "[LTE BAND1 " + ca + "ET]\nETK_algorithm = 1\n[LTE BAND1 " + ca +
                   "CCA ET]\nETK_algorithm = 1\n";
        }
        UseCapability();
        UseIni(ini);
    }

    LteEtV5RfCapability capability_{};

    // What the generations' suite reads.
    static constexpr size_t kFewestCalls = 6;
    // A phone that keeps no calibration log.
    void PrepareTheSweep() { SetLteItem(kEtModuleSupport, 0x8000000C); }
    void ExpectAfterAFailedRun(const testing_support::JournalCall& call) {
        if (call.function == "QUOR_MMRf_StartEtCal_V5_r") {
            EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0})) << "tool usage is set back";
        }
    }
};

TEST_F(LteEtV5Test, TheCapabilitysRoutesOfTheConfiguredBandsAreCalibrated) {
    OnANoisyAndALossyBench({0}, [&] {
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V5_r"),
                  "timeout=120000 rat=0x10 entries=3 last=1 calType=1|");
        EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtCalResult_V5_r"),
                  "timeout=5000 flag=0 rat=0x10 pairs=3|");
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0}));
        EXPECT_FALSE(quorsim::lte_et::HeldV5Entry(Id(), 11, 0)) << "not to be calibrated";
        EXPECT_FALSE(quorsim::lte_et::HeldV5Entry(Id(), 30, 0)) << "band 7 is not configured";
        const auto held = quorsim::lte_et::HeldV5Entry(Id(), 21, 2);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->band, 3);
        EXPECT_EQ(held->gainCompDb[0][1], -2);
        EXPECT_EQ(held->groupDelay[2][1], 6);
        EXPECT_EQ(held->txrfGainIdx[1][2], 9);
        EXPECT_EQ(held->ccaPoutgain[0], -4);
        EXPECT_EQ(held->step2DefineCalCbw[1], 20);
        EXPECT_EQ(held->etkAlgorithm, 2u);
        ExpectResultOf("LTE BAND1 ET", 10, 0);
        ExpectResultOf("LTE BAND3 ET", 20, 0);
        ExpectResultOf("LTE BAND3 CCA ET", 21, 2);
        EXPECT_EQ(Key("LTE BAND3 CCA ET", "Subband0_GainComp_dB"), "3,-2,1");
        EXPECT_EQ(Key("LTE BAND3 CCA ET", "ETK_algorithm"), "2");
        EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalibrationLog_V5_r"), 0u) << "the phone keeps no log";
    });
}

TEST_F(LteEtV5Test, TheCalibrationLogIsAskedForOnlyWhenThePhoneKeepsOne) {
    struct Case {
        uint32_t word;
        size_t logs;
    };
    const Case cases[] = {{0x8000000C, 1}, {0x8000000F, 1}, {0x8000001C, 0}, {0x0000000C, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        SetLteItem(kEtModuleSupport, c.word);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalibrationLog_V5_r"), c.logs);
    }
    SetLteItem(kEtModuleSupport, 0x8000000C);
    quorsim::lte_et::Faults faults;
    faults.logStatus = 0;
    quorsim::lte_et::SetFaults(Id(), faults);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_NE(detail_.find("ERF_TEST_GET_ET_CAL_LOG_SUCCESS"), std::string::npos) << detail_;
}

TEST_F(LteEtV5Test, RoutesGoOutSeventyFourAStartAndFortyThreeAResultRequest) {
    UseSeventyFiveRoutes();
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V5_r"),
              "timeout=120000 rat=0x10 entries=74 last=0 calType=1|"
              "timeout=120000 rat=0x10 entries=1 last=1 calType=1|");
    EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtCalResult_V5_r"),
              "timeout=5000 flag=0 rat=0x10 pairs=43|timeout=5000 flag=0 rat=0x10 pairs=32|");
    ExpectResultOf("LTE BAND1 Route CA2 CCA ET", 27, 2);
}

// 74 entries fill one start request, and it is the last.
TEST_F(LteEtV5Test, SeventyFourRoutesGoOutInOneLastStart) {
    UseSeventyFiveRoutes();
    capability_.ccaBands[4].calibrate[5] = 0;  // CCA route 29
    UseCapability();
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V5_r"),
              "timeout=120000 rat=0x10 entries=74 last=1 calType=1|");
    EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtCalResult_V5_r"),
              "timeout=5000 flag=0 rat=0x10 pairs=43|timeout=5000 flag=0 rat=0x10 pairs=31|");
}

TEST_F(LteEtV5Test, AFailedStartFailsTheRunThoughALaterOnePassesAndTheResultsAreWritten) {
    for (const int failing : {0, 1}) {
        SCOPED_TRACE(failing);
        TearDown();
        SetUp();
        UseSeventyFiveRoutes();
        quorsim::lte_et::Faults faults;
        faults.startStatusAt = failing;
        faults.startStatus = 5;
        quorsim::lte_et::SetFaults(Id(), faults);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, "WriteCalibrationData failed with QUOR_MMRf_StartEtCal_V5_r() failed");
        EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V5_r"), 2u);
        EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalResult_V5_r"), 2u);
        EXPECT_EQ(Key("LTE BAND1 ET", "EtCalDoneFlag"), "1");
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0}));
    }
}

TEST_F(LteEtV5Test, AMissingSectionOrAnInconsistentConfirmFails) {
    UseIni(EtSection("LTE BAND1 ET", 10) + EtSection("LTE BAND3 ET", 20));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2000);
    EXPECT_EQ(detail_, "Section:[LTE BAND3 CCA ET]");
    EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V5_r"), 0u);

    TearDown();
    SetUp();
    quorsim::lte_et::Faults faults;
    faults.countOffset = 1;
    quorsim::lte_et::SetFaults(Id(), faults);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);

    TearDown();
    SetUp();
    capability_.etBands[0].routeCount = 7;
    UseCapability();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
}

// The derived lab items fetch the phone's test points through the protected operation.
class RouteTestInfoReader : public CLteEtV5Class {
  public:
    using CLteEtV5Class::CLteEtV5Class;
    using CLteEtV5Class::GetEtLabTuningRouteTestInfo;
};

TEST_F(LteEtV5Test, TheRouteTestInformationIsThePhonesTestPointsOfItsEtBands) {
    // Tx route truth for bands 1 and 3; band 7 has none.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const uint32_t ranges[2][3] = {{1, 1920000, 1980000}, {3, 1710000, 1785000}};
    for (const auto& range : ranges) {
        quorsim::MmrfTxRouteTruth route;
        route.band = static_cast<uint16_t>(range[0]);
        route.lowKhz = range[1];
        route.highKhz = range[2];
        route.bandwidthsKhz = {10000};
        truth.mmrf.tx[{0, static_cast<uint16_t>(300 + range[0])}] = route;
    }
    quorsim::truth::Set(Id(), truth);

    RouteTestInfoReader item(Handle(), id_);
    auto info = std::make_unique<LteEtV5RouteTestInfo>();
    item.GetEtLabTuningRouteTestInfo(info.get());
    EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtLabTuningRouteTestInfo_V5_r"),
              "timeout=20000 request=0x30|");

    // The ET groups' bands in order, band 3 once though it also has a CCA group.
    EXPECT_EQ(info->band[0], 1);
    EXPECT_EQ(info->band[1], 7);
    EXPECT_EQ(info->band[2], 3);
    EXPECT_EQ(info->band[3], 0);
    for (int b = 0; b < 3; ++b) {
        const bool cca = b == 2;
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(info->rbConfig[b][0][j], quorsim::lte_et::kRouteTestRbConfig[0][j]);
            EXPECT_EQ(info->testPowerDbm[b][0][j], 23 - j);
            EXPECT_EQ(info->rbConfig[b][1][j], cca ? quorsim::lte_et::kRouteTestRbConfig[1][j] : 0);
            EXPECT_EQ(info->testPowerDbm[b][1][j], cca ? 20 - j : 0);
        }
    }
    // Sub-band centres of the band's Tx range, 100 kHz; the CCA bandwidths for band 3 only.
    const auto centre = [](uint32_t low, uint32_t high, int s) {
        const uint32_t eighth = (high - low) / 8;
        return static_cast<uint16_t>((low + eighth * s + eighth / 2) / 100);
    };
    for (int s = 0; s < kLteEtSubbands; ++s) {
        for (int w = 0; w < kLteEtV5RouteTestBandwidths; ++w) {
            SCOPED_TRACE("sub-band " + std::to_string(s) + " bandwidth " + std::to_string(w));
            EXPECT_EQ(info->frequency[0][s][w], w < 6 ? centre(1920000, 1980000, s) : 0);
            EXPECT_EQ(info->frequency[1][s][w], 0);
            EXPECT_EQ(info->frequency[2][s][w], centre(1710000, 1785000, s));
        }
    }
    EXPECT_EQ(info->frequency[0][0][0], 19237);
    const LteEtV5RouteTestInfo phone = quorsim::lte_et::RouteTestInfo(Id());
    EXPECT_EQ(std::memcmp(info.get(), &phone, sizeof phone), 0) << "all 4,500 bytes copied";
}

TEST_F(LteEtV5Test, AFailedRouteTestInformationCommandIs4001NamingItAndLeavesTheBufferAlone) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_GetEtLabTuningRouteTestInfo_V5_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    RouteTestInfoReader item(Handle(), id_);
    auto info = std::make_unique<LteEtV5RouteTestInfo>();
    std::memset(info.get(), 0xA5, sizeof *info);
    bool thrown = false;
    try {
        item.GetEtLabTuningRouteTestInfo(info.get());
    } catch (const CQuorErrorStatus& status) {
        thrown = true;
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_NE(std::string(status.GetDetail()).find(spec.function), std::string::npos)
            << status.GetDetail();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_EQ(info->band[0], 0xA5A5);
    EXPECT_EQ(info->rbConfig[0][0][0], 0xA5A5);
}

}  // namespace

namespace lte_testing {
INSTANTIATE_TYPED_TEST_SUITE_P(LteEtV5, LteLinearisationGenerations, LteEtV5Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
