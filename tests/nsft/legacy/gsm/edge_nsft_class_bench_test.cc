// The EDGE non-signalling step test on the bench: each step's rows from its power window to
// its origin offset, the spectrum offsets the default enables judge (the others "SKIP"), the
// Rx level, on a clean, a lossy compensated and a noisy link, and an IQ truth whose carrier
// leakage fails the origin offset. Expected figures come from the CFG text and the truth of
// gsm_nsft_bench_fixture.h with the 8PSK formulas of quorsim/gsm_nsft.h.

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "nsft/legacy/gsm/edge_nsft_class.h"
#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

constexpr double kNoOffset[5] = {0, 0, 0, 0, 0};
constexpr double kCodeDb = 0.021;
// Far below the chain's compression the 8PSK EVM RMS is its floor.
constexpr double kEvmRmsPct = 3.5;

class EdgeNsftItemTest : public GsmNsftItemTest {
  protected:
    void SetUp() override {
        GsmNsftItemTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_NSFT_EPSK, 1);
    }
    std::unique_ptr<CEdgeNsftClass> MakeEdge() {
        return std::make_unique<CEdgeNsftClass>(handle_, id_, true);
    }
    // Runs the test; its rows reach the report file only, so they are read back from there.
    uint32_t RunEdge() {
        const size_t delivered = g_rows.size();
        const uint32_t result = MakeEdge()->Run();
        EXPECT_EQ(g_rows.size(), delivered) << "an EDGE row reached the caller's callback";
        handle_->FlushReports(false);
        const std::vector<S_REPORT_ITEM_T> rows = ReportFileRows("[EDGE NSFT");
        g_rows.insert(g_rows.end(), rows.begin() + static_cast<std::ptrdiff_t>(edgeRowsRead_),
                      rows.end());
        edgeRowsRead_ = rows.size();
        return result;
    }
    size_t edgeRowsRead_ = 0;
    // The names of one band's rows, in order.
    static std::vector<std::string> RowNames(int band) {
        std::vector<std::string> names;
        for (const S_REPORT_ITEM_T& row : BandRows(band, "")) {
            names.emplace_back(row.item);
        }
        return names;
    }
};

TEST_F(EdgeNsftItemTest, EachStepsRowsRunFromItsPowerWindowToItsOriginOffsetAndPass) {
    UseCfg(EdgeCfg());
    CalibrateEpsk(kNoOffset);
    EXPECT_EQ(RunEdge(), 0u);
    EXPECT_TRUE(FailedRowNames().empty()) << ::testing::PrintToString(FailedRowNames());
    // The first step of GSM900 (PCL 19): power, PVT, the eight 8PSK rows, the two enabled
    // switching offsets, the two enabled modulation offsets, the Rx level.
    const std::vector<std::string> names = RowNames(2);
    ASSERT_GE(names.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 17),
              (std::vector<std::string>{
                  "PCL19-MaxPower", "PCL19-PVT", "PCL19-EVM-95P", "PCL19-EVM-PK", "PCL19-EVM-RMS",
                  "PCL19-MagErr-PK", "PCL19-MAGERR-RMS", "PCL19-PhaseErr-PK", "PCL19-PhaseErr-RMS",
                  "PCL19-OrigOffset", "PCL19-SwitchSpec[-400k]", "PCL19-SwitchSpec[600k]",
                  "PCL19-ModSpec[-100k]", "PCL19-ModSpecABS[-100k]", "PCL19-ModSpec[200k]",
                  "PCL19-ModSpecABS[200k]", "RxLevel"}));
    EXPECT_EQ(names.size(), 17u * kPcls[2].size());
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE(kNames[band]);
        for (int pcl : kPcls[band]) {
            const std::string p = "PCL" + std::to_string(pcl);
            const S_REPORT_ITEM_T power = BandRows(band, p + "-MaxPower")[0];
            EXPECT_NEAR(power.value, kEpskWanted[band][PclIndex(band, pcl)], kCodeDb);
            const S_REPORT_ITEM_T evm = BandRows(band, p + "-EVM-RMS")[0];
            EXPECT_NEAR(evm.value, kEvmRmsPct, 1e-9);
            EXPECT_DOUBLE_EQ(evm.upperLimit, 9.0);
            const S_REPORT_ITEM_T origin = BandRows(band, p + "-OrigOffset")[0];
            EXPECT_NEAR(origin.value, kOriginOffsetDb, 1e-6);
            EXPECT_DOUBLE_EQ(origin.upperLimit, -30.0);
        }
        for (const S_REPORT_ITEM_T& row : BandRows(band, "RxLevel")) {
            EXPECT_EQ(row.value, std::lround(-85.0 - kMainRxLossDb + 110.0));
            // Expected at the BCH cell power + 110 within the default tolerance of 4.
            EXPECT_DOUBLE_EQ(row.lowerLimit, -85.0 + 110.0 - 4.0);
            EXPECT_DOUBLE_EQ(row.upperLimit, -85.0 + 110.0 + 4.0);
        }
    }
    // The result columns: the disabled offsets "SKIP", once per step.
    const std::string switching =
        "      PASS,      SKIP,      SKIP,      PASS,      SKIP,      SKIP,      SKIP,      SKIP,";
    size_t steps = 0;
    for (int band = 1; band <= 4; ++band) {
        steps += kPcls[band].size();
    }
    size_t switchingLines = 0;
    for (const std::string& line : driver_testing::LinesWith(switching)) {
        switchingLines +=
            line.size() >= switching.size() &&
            line.compare(line.size() - switching.size(), switching.size(), switching) == 0;
    }
    EXPECT_EQ(switchingLines, steps);
    std::string modulation = "      PASS,      SKIP,      SKIP,      PASS,";
    for (int k = 4; k < 22; ++k) {
        modulation += "      SKIP,";
    }
    EXPECT_EQ(driver_testing::LinesWith(modulation).size(), steps);
}

TEST_F(EdgeNsftItemTest, ACarrierLeakingAt25DbcFailsEveryOriginOffsetRowAndNothingElse) {
    truth_.iq.iDc = 1024.0 * std::pow(10.0, -25.0 / 20.0);
    quorsim::truth::Set(Id(), truth_);
    UseCfg(EdgeCfg());
    CalibrateEpsk(kNoOffset);
    EXPECT_EQ(RunEdge(), 1u);
    EXPECT_EQ(LastStatusCode(), 4000);
    std::vector<std::string> expected;
    for (int band = 1; band <= 4; ++band) {
        for (int pcl : kPcls[band]) {
            expected.push_back(std::to_string(kReportNumbers[band]) + ":PCL" + std::to_string(pcl) +
                               "-OrigOffset");
        }
    }
    EXPECT_EQ(FailedRowNames(), expected);
    EXPECT_NEAR(BandRows(3, "PCL8-OrigOffset")[0].value, -25.0, 1e-6);
}

// The link cases: what reaches the instrument is the burst less the true loss plus the
// compensation, with the noise averaged as the instrument measures once.
struct LinkCase {
    const char* name;
    double trueDb;
    double knownDb;
    double powerSigmaDb;
};
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}
class EdgeNsftLinkTest : public EdgeNsftItemTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(EdgeNsftLinkTest, ThePowerRowsReadTheWantedPowerThroughTheLink) {
    const LinkCase& c = GetParam();
    WireCables(c.trueDb, c.knownDb);
    quorsim::rf::SetNoise({c.powerSigmaDb, 0.0, 0.0, 0.0});
    UseCfg(EdgeCfg());
    CalibrateEpsk(kNoOffset);
    EXPECT_EQ(RunEdge(), 0u);
    for (int band = 1; band <= 4; ++band) {
        for (int pcl : kPcls[band]) {
            const S_REPORT_ITEM_T power =
                BandRows(band, "PCL" + std::to_string(pcl) + "-MaxPower")[0];
            EXPECT_NEAR(power.value, kEpskWanted[band][PclIndex(band, pcl)],
                        kCodeDb + 4.0 * c.powerSigmaDb)
                << kNames[band] << " " << pcl;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, EdgeNsftLinkTest,
                         ::testing::Values(LinkCase{"lossy_compensated", 6.0, 6.0, 0.0},
                                           LinkCase{"noisy", 2.0, 2.0, 0.1}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

// Every call of a passing EDGE run (GSM900 only) failed on its own fails it; not failed as in
// the GSM test's sweep: the queries whose refusal is an answer and the calls after the verdict.
TEST_F(EdgeNsftItemTest, EachCallOfAPassingRunFailedOnItsOwnEndsItFailed) {
    const std::string cfg = EdgeCfg("[NSFT Common]\nNSFT_bank=0x04\n");
    CalibrateEpsk(kNoOffset);
    const auto run = [&] {
        UseCfg(cfg);
        return RunEdge();
    };
    ExpectEachCallFailsRun(run, 10);
}

// The instrument's BCH level replaces the configured one, truncated to whole dBm: one that is
// no number or beyond any cell level the configuration allows fails the run naming the
// settings query before the tester's case is set up; a level above -35 dBm is kept, as the
// EDGE requests carry it signed.
TEST_F(EdgeNsftItemTest, TheInstrumentsBchLevelIsJudgedBeforeItIsTruncated) {
    const std::string cfg = EdgeCfg("[NSFT Common]\nNSFT_bank=0x04\n");
    CalibrateEpsk(kNoOffset);
    const struct {
        double dbm;
        const char* reading;
    } refused[] = {
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {1e301, "1e+301"},
        {-255.5, "-255.5"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.dbm);
        quorsim::instrument::SetGgeSettingsBchDbm(Id(), c.dbm);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        UseCfg(cfg);
        EXPECT_EQ(RunEdge(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        const std::string detail = driver_testing::g_statuses.back().detail;
        EXPECT_EQ(driver_testing::g_statuses.back().code, 5011) << detail;
        EXPECT_EQ(
            detail.rfind(
                std::string("Call:VANTIX_GGE_GET_SpecificSettings_r, Reading:") + c.reading, 0),
            0u)
            << detail;
        EXPECT_NE(detail.find("Range:[-255, 255] dBm"), std::string::npos) << detail;
        EXPECT_EQ(Sent("VANTIX_GGE_NSFT_EDGE_PreSetting_r"), 0u);
    }
    quorsim::instrument::SetGgeSettingsBchDbm(Id(), -1.7);
    driver_testing::g_statuses.clear();
    quorsim::journal::Clear();
    UseCfg(cfg);
    RunEdge();
    for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
        EXPECT_NE(status.code, 5011) << status.detail;
    }
    const std::vector<std::string> presets = Fields("VANTIX_GGE_NSFT_EDGE_PreSetting_r");
    ASSERT_FALSE(presets.empty());
    EXPECT_NE(presets.front().find("bch=-1.00 "), std::string::npos) << presets.front();
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
