// The route-list CA generation's Rx path-loss item on the bench: band 3 of a generation-2 phone
// with two type-1 routes (one behind an external LNA) and a type-2 route, each of its own
// truth, played by a test-only CA V2 driver: the instrument's cell at every listed power, the
// phone's absolute report of each step (quorsim/lte_rx.h) filed into the plan's results.
// Expected losses come from the routes' truth records and the configuration text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_agc_ca_v2_class.h"
#include "lte_agc_ca_generation_test_support.h"
#include "quorsim/lte_rx.h"

namespace QUORCalibrationLibrary {
namespace {

// A field of a packed record, read by value.
template <typename T>
T Copy(T value) {
    return value;
}

using lte_testing::kBand3Frequencies;
using lte_testing::kBand3Index;

constexpr uint16_t kType1Routes[2] = {20, 21};  // 21 has an external LNA
constexpr uint16_t kType2Route = 30;
constexpr uint8_t kLpmGainByGain[3][2] = {{3, 3}, {4, 4}, {5, 5}};
constexpr char kElnaPowers[] = "-30,-38,-42,-47,-52,-57";

// Test-only driver of the route-list generation: one plan per route group.
class TestCaV2FhcDriver {
  public:
    TestCaV2FhcDriver(CLteAgcCaV2Class& item, int handle) : m_item(item), m_handle(handle) {}

    void Arrange(uint16_t maxRxSteps = 1000) {
        m_item.ParseCalibrationConfig();
        m_item.PopulateInitialValues();
        m_item.PreArrangeCalibrationPlan();
        for (uint8_t band : m_item.CalibrationBands()) {
            std::vector<LteCaV2RouteGroup> groups;
            m_item.ArrangeRxCalibraitonPlanByInstrumentLimit(maxRxSteps, band, groups);
            for (const LteCaV2RouteGroup& group : groups) {
                auto plan = std::make_unique<LteFhcCaV2BandPlan>();
                std::memset(plan.get(), 0, sizeof *plan);
                plan->bandIndex = band;
                plan->routeCount = static_cast<uint8_t>(group.size());
                std::copy(group.begin(), group.end(), plan->routes);
                m_item.ArrangeCalibrationPlan(*plan);
                m_plans.push_back(std::move(plan));
            }
        }
    }

    void Sweep() {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_PreSetting_r(m_handle), 0);
        for (auto& plan : m_plans) {
            m_item.RfPortHandle().SwitchRxPortAndConfigCableLoss(plan->bandIndex, 14, 0, 1, false);
            ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellBand_r(m_handle, plan->bandIndex), 0);
            SweepPlan(*plan);
        }
    }

    void Evaluate() {
        for (const auto& plan : m_plans) {
            m_item.EvaluateCalibrationResult(*plan);
        }
        m_item.StartCheck();
        m_item.WriteCalibrationData();
    }

    void Run() {
        Arrange();
        Sweep();
        Evaluate();
    }

    LteFhcCaV2BandPlan& Plan(size_t i) { return *m_plans.at(i); }
    // The phone's LPM gain-by-gain pairs in the instrument's pair order.
    void UseLpmPairs(std::vector<std::pair<uint8_t, uint8_t>> pairs) { m_lpmPairs = pairs; }
    size_t Plans() const { return m_plans.size(); }

  private:
    void Cell(double power) {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellPower_r(m_handle, power), 0);
    }
    template <typename Measure>
    void Step(double power, int16_t* main, int16_t* diversity, Measure measure) {
        Cell(power);
        const auto report = measure();
        ASSERT_TRUE(report.has_value());
        *main = report->rssi[0];
        *diversity = report->rssi[1];
    }

    void SweepPlan(LteFhcCaV2BandPlan& plan) {
        const LteFhcCaV2RxHeader& header = plan.rxHeader[0];
        plan.type1ResultCount = header.type1Count;
        plan.type2ResultCount = header.type2Count;
        for (size_t s = 0; s < header.subbandCount; ++s) {
            const LteFhcCaV2InstrumentSubband& record = plan.instrumentSubband[s];
            for (size_t r = 0; r < record.type1Count; ++r) {
                const uint16_t route = plan.type1Record[r].route;
                const uint16_t frequency = plan.type1Record[r].dlFrequency[s];
                SetFrequency(frequency, record.frequencyOffset);
                LteFhcCaV2Type1Result& result = plan.type1Result[r];
                result.route = route;
                result.frequencyCount = header.subbandCount;
                const LteFhcCaV2Type1SubRecord& sub = record.type1[r];
                ASSERT_EQ(sub.count, 9);  // HPM 0..5, LPM 3..5
                for (int e = 0; e < 9; ++e) {
                    const int mode = e < 6 ? e : e - 3;
                    Step(sub.cellPowerDbm[e], &result.frequency[s].main[e],
                         &result.frequency[s].diversity[e], [&] {
                             return quorsim::lte_rx::CaSingleCarrierReport(
                                 m_handle, route, frequency, mode, e < 6 ? 0 : 1, false);
                         });
                }
            }
            for (size_t r = 0; r < record.type2Count; ++r) {
                const uint16_t route = plan.type2Record[r].route;
                const uint16_t frequency = plan.type2Record[r].dlFrequency[s];
                SetFrequency(frequency, record.frequencyOffset);
                LteFhcCaV2Type2Result& result = plan.type2Result[r];
                result.route = route;
                result.frequencyCount = header.subbandCount;
                const LteFhcCaV2Type2SubRecord& sub = record.type2[r];
                auto& values = result.frequency[s];
                for (int p = 0; p < 2; ++p) {
                    const double* list = p == 0 ? sub.listA : sub.listB;
                    ASSERT_EQ(p == 0 ? sub.countA : sub.countB, 9);
                    for (int e = 0; e < 9; ++e) {
                        const int mode = e < 6 ? e : e - 3;
                        Step(list[e], &values.main.partialOn[p][e],
                             &values.diversity.partialOn[p][e], [&] {
                                 return quorsim::lte_rx::CaSingleCarrierReport(
                                     m_handle, route, frequency, mode, e < 6 ? 0 : 1, false);
                             });
                    }
                }
                for (const LteCaV2ModePair& pair : kLteCaV2GainByGainPairs) {
                    const double power = sub.listC[std::find(sub.listC, sub.listC + sub.countC,
                                                             PowerOf(false, pair)) -
                                                   sub.listC];
                    for (int p = 0; p < 2; ++p) {
                        Step(power, &values.main.hpmGainByGain[p][pair.first][pair.second],
                             &values.diversity.hpmGainByGain[p][pair.first][pair.second], [&] {
                                 return quorsim::lte_rx::CaNccaReport(m_handle, route, frequency, p,
                                                                      pair.first, pair.second, 0,
                                                                      false);
                             });
                    }
                }
                ASSERT_EQ(sub.countD, m_lpmPairs.size());
                for (size_t x = 0; x < m_lpmPairs.size(); ++x) {
                    const auto [first, second] = m_lpmPairs[x];
                    for (int p = 0; p < 2; ++p) {
                        const int mode = p == 0 ? first : second;
                        if (mode < 3) {
                            continue;  // no LPM reading of that mode
                        }
                        Step(sub.listD[x], &values.main.lpmGainByGain[p][mode - 3],
                             &values.diversity.lpmGainByGain[p][mode - 3], [&] {
                                 return quorsim::lte_rx::CaNccaReport(m_handle, route, frequency, p,
                                                                      first, second, 1, false);
                             });
                    }
                }
            }
        }
    }

    void SetFrequency(uint16_t frequency, uint16_t offset) {
        const LteDlFrequencyRecord record{frequency, offset};
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(m_handle, &record), 0);
    }
    // The default HPM and LPM cell powers of a pair's higher mode.
    static double PowerOf(bool lpm, const LteCaV2ModePair& pair) {
        const double powers[6] = {-25, -35, -40, -45, -50, -55};
        (void)lpm;
        return powers[std::max(pair.first, pair.second)];
    }

    CLteAgcCaV2Class& m_item;
    int m_handle;
    std::vector<std::unique_ptr<LteFhcCaV2BandPlan>> m_plans;
    std::vector<std::pair<uint8_t, uint8_t>> m_lpmPairs = {{3, 3}, {4, 4}, {5, 5}};
};

class LteAgcCaV2Test : public lte_testing::LteAgcCaGenerationTest {
  protected:
    void SetUp() override {
        LteAgcTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        quorsim::rf::SetTrueLoss(Id(), 0, 2, {{18000, 1.5}, {19000, 1.5}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2,
                                    quorsim::ports::kEveryCarkit, {{18000, 1.5}, {19000, 1.5}});
        SetGeneration(2);
        PutU16(576 + 2 * kBand3Index, 3);
        DescribeRoutes({kType1Routes[0], kType1Routes[1]}, {kType2Route});
        Area()[kType1Routes[1]] = 3;  // the eLNA route
        for (int m = 0; m < 6; ++m) {
            Area()[16648 + m] = 1;
            Area()[16654 + m] = m >= 3 ? 1 : 0;
            for (int j = 0; j < 6; ++j) {
                Area()[16660 + 6 * m + j] = 1;
            }
            for (int p = 0; p < 2; ++p) {
                Area()[16732 + 6 * p + m] = 1;
                Area()[16744 + 6 * p + m] = m >= 3 ? 1 : 0;
            }
            PutU16(16756 + 4 * m, 60 * 32);
            PutU16(16780 + 4 * m, 60 * 32);
        }
        for (const auto& pair : kLpmGainByGain) {
            Area()[16696 + 6 * pair[0] + pair[1]] = 1;
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const uint16_t routes[3] = {kType1Routes[0], kType1Routes[1], kType2Route};
        for (int r = 0; r < 3; ++r) {
            quorsim::MmrfRxRouteTruth route;
            route.band = 3;
            route.calIndex = routes[r];
            route.lowKhz = 1805000;
            route.highKhz = 1880000;
            route.lossDb[0] = 1.1 + 0.4 * r;
            route.lossDb[1] = 1.7 + 0.3 * r;
            route.lossSlopeDbPerMHz = 0.01 * (r + 1);
            route.rippleDb = 0.1;
            for (int n = 0; n < 6; ++n) {
                route.gainStepDb[n] = 0.1 * ((n * 2 + r) % 5) - 0.2;
            }
            route.lpmDeltaDb[0] = 6.0 + 0.5 * r;
            route.lpmDeltaDb[1] = 5.5 + 0.5 * r;
            truth.mmrf.rx[{0, routes[r]}] = route;
        }
        quorsim::truth::Set(Id(), truth);
        UseCfg(LimitsCfg(""));
        UseIni(InitialValues());
    }

    // The generation-2 route rows: Rx type 1 from 5,324 (180 bytes), type 2 from 11,624 (100).
    void DescribeRoutes(const std::vector<uint16_t>& type1, const std::vector<uint16_t>& type2,
                        size_t row = 0) {
        const auto fill = [&](size_t at, size_t routesAt, const std::vector<uint16_t>& routes) {
            Area()[at] = static_cast<uint8_t>(routes.size());
            PutU16(at + 2, 3);
            for (size_t k = 0; k < routes.size(); ++k) {
                PutU16(at + routesAt + 2 * k, routes[k]);
            }
        };
        fill(5324 + 180 * row, 36, type1);
        fill(11624 + 100 * row, 20, type2);
    }

    // Limits of +-12 dB except the one `override` ("KEY=values") sets.
    static std::string LimitsCfg(const std::string& override) {
        std::string text = std::string("[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n") +
                           "LTE_ELNA_HPM_RX_DL_POWER=" + kElnaPowers +
                           "\nLTE_ELNA_LPM_RX_DL_POWER=" + kElnaPowers + "\n";
        const std::string key = override.substr(0, override.find('='));
        for (const char* limit :
             {"BAND3_MAX_RX_LOSS=12,12,12", "BAND3_MIN_RX_LOSS=-12,-12,-12",
              "BAND3_MAX_NCCA_RX_LOSS=12,12,12", "BAND3_MIN_NCCA_RX_LOSS=-12,-12,-12"}) {
            if (!key.empty() && std::string(limit).rfind(key + "=", 0) == 0) {
                continue;
            }
            text += std::string(limit) + "\n";
        }
        return override.empty() ? text : text + override + "\n";
    }
    static std::string Type1Section(size_t index, uint16_t route, const char* path) {
        std::string name =
            index == 0 ? "[LTE BAND3 " : "[LTE BAND3 Route CA" + std::to_string(index - 1) + " ";
        std::string text = name + path + "]\nRoute=" + std::to_string(route) +
                           "\nDL Frequency=18100,18425,18750\n";
        for (int m = 0; m < 6; ++m) {
            text += "RX loss hpm mode" + std::to_string(m) + "=0.5,0.5,0.5\n";
            text += "RX loss lpm mode" + std::to_string(m) + "=0.5,0.5,0.5\n";
        }
        return text;
    }
    static std::string Type2Section(const char* path) {
        std::string text = std::string("[LTE BAND3 Route NCCA0 ") + path +
                           "]\nRoute=30\nDL Frequency=18100,18425,18750\n";
        for (int p = 0; p < 2; ++p) {
            for (int m = 0; m < 6; ++m) {
                for (const char* pm : {"hpm", "lpm"}) {
                    text += "RX srx path" + std::to_string(p) + " partial on loss for " + pm +
                            " mode" + std::to_string(m) + "=0.25,0.25,0.25\n";
                    for (int j = 0; j < 6; ++j) {
                        text += "RX srx path" + std::to_string(p) + " gbg loss for " + pm +
                                " mode" + std::to_string(m) + "," + std::to_string(j) +
                                "=0.25,0.25,0.25\n";
                    }
                }
            }
        }
        return text;
    }
    static std::string InitialValues() {
        std::string text;
        for (const char* path : {"RX loss", "RXD loss"}) {
            text += Type1Section(0, kType1Routes[0], path) +
                    Type1Section(1, kType1Routes[1], path) + Type2Section(path);
        }
        return text;
    }

    double Truth(uint16_t route, int path, int powerMode, int mode, uint16_t dlFrequency) const {
        const quorsim::MmrfRxRouteTruth truth = quorsim::truth::Of(9).mmrf.rx.at({0, route});
        return 32.0 *
               quorsim::mmrf_truth::RxLossDb(truth, path, powerMode, mode, dlFrequency * 100u);
    }
    std::unique_ptr<CLteAgcCaV2Class> MakeItem() {
        return std::make_unique<CLteAgcCaV2Class>(Handle(), id_, true);
    }
    LteCaV2RouteBlock PhoneRoute(uint16_t route) {
        const auto block = quorsim::lte_rx::StoredCaV2Route(Id(), route);
        EXPECT_TRUE(block.has_value());
        return block.value_or(LteCaV2RouteBlock{});
    }
    void ExpectRoutesHoldTheTruth(double tolerance) {
        for (uint16_t route : kType1Routes) {
            const LteCaV2RouteBlock block = PhoneRoute(route);
            for (size_t f = 0; f < 3; ++f) {
                for (int pm = 0; pm < 2; ++pm) {
                    for (int m = 0; m < 6; ++m) {
                        SCOPED_TRACE(testing::Message() << "route " << route << " f " << f << " pm "
                                                        << pm << " m " << m);
                        EXPECT_NEAR(block.type1.mainLoss[f][pm][m],
                                    Truth(route, 0, pm, m, kBand3Frequencies[f]), tolerance);
                        EXPECT_NEAR(block.type1.diversityLoss[f][pm][m],
                                    Truth(route, 1, pm, m, kBand3Frequencies[f]), tolerance);
                    }
                }
            }
        }
        const LteCaV2RouteBlock block = PhoneRoute(kType2Route);
        for (size_t f = 0; f < 3; ++f) {
            for (int pm = 0; pm < 2; ++pm) {
                for (int p = 0; p < 2; ++p) {
                    for (int i = 0; i < 6; ++i) {
                        SCOPED_TRACE(testing::Message()
                                     << "f " << f << " pm " << pm << " p " << p << " i " << i);
                        EXPECT_NEAR(block.type2.mainPartialOn[f][pm][p][i],
                                    Truth(kType2Route, 0, pm, i, kBand3Frequencies[f]), tolerance);
                        EXPECT_NEAR(block.type2.diversityPartialOn[f][pm][p][i],
                                    Truth(kType2Route, 1, pm, i, kBand3Frequencies[f]), tolerance);
                        for (int j = 0; j < 6; ++j) {
                            const int own = p == 0 ? i : j;
                            // Derived LPM pairs take two readings' difference.
                            EXPECT_NEAR(block.type2.mainGainByGain[f][pm][p][i][j],
                                        Truth(kType2Route, 0, pm, own, kBand3Frequencies[f]),
                                        tolerance * (pm + 1))
                                << j;
                            EXPECT_NEAR(block.type2.diversityGainByGain[f][pm][p][i][j],
                                        Truth(kType2Route, 1, pm, own, kBand3Frequencies[f]),
                                        tolerance * (pm + 1))
                                << j;
                        }
                    }
                }
            }
        }
    }
    std::string Result(const char* section, const char* key) {
        return CalibrationData().ReadString(section, key, "");
    }

    // What the generations' suites read.
    using Driver = TestCaV2FhcDriver;
    // Derived values take three readings.
    static constexpr double kNoiseScatter = 3 * 32 * 0.05 * 4 + 2;
    static constexpr const char* kSettingCall = "QUOR_ERf_SetRxTxSetting_r";
    static std::vector<testing_support::JournalCall> OwnCalls() {
        return testing_support::FirstCalls({kSettingCall, "VANTIX_LTE_GetRxCableLoss_r"});
    }
    // Route 20's main loss is near 1 dB in HPM and 7 dB in LPM; route 30's diversity gain by
    // gain near 2.3 dB and 8.8 dB.
    static std::vector<LimitCase> LimitCases() {
        return {
            {"BAND3_MIN_RX_LOSS=4,-12,-12", "Pathloss"},
            {"BAND3_MAX_RX_LOSS=5,12,12", "Pathloss LPM"},
            {"BAND3_MAX_NCCA_RXD_LOSS=12,12,5", "Pathloss NCCA LPM"},
        };
    }
    static std::string LimitsOf(const std::string& cfg) { return LimitsCfg(cfg); }
    struct PastTheTables {
        const char* what;
        void (*spoil)(LteFhcCaV2BandPlan&);
    };
    static std::vector<PastTheTables> ResultsPastTheTables() {
        return {
            {"16 sub-bands", [](LteFhcCaV2BandPlan& p) { p.type1Result[0].frequencyCount = 16; }},
            {"route 576", [](LteFhcCaV2BandPlan& p) { p.type2Result[0].route = 576; }},
        };
    }
    int32_t RunSweep() {
        auto item = MakeItem();
        return RunDriverOn<Driver>(*item);
    }
};

TEST_F(LteAgcCaV2Test, EveryRouteHoldsItsTruthWithDerivedLowPowerModes) {
    auto item = MakeItem();
    TestCaV2FhcDriver driver(*item, Id());
    driver.Run();
    ExpectRoutesHoldTheTruth(1.0);
    EXPECT_EQ(Sent("QUOR_ERf_SetRxTxSetting_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_SetPathLossSettingEx_r"), 0u);
    // Output keys number the carriers from 1.
    EXPECT_NE(Result("LTE BAND3 Route NCCA0 RX loss", "RX srx path2 gbg loss for lpm mode0,4"), "");
    EXPECT_EQ(Result("LTE BAND3 Route NCCA0 RX loss", "RX srx path0 gbg loss for lpm mode0,4"), "");
    EXPECT_EQ(Result("LTE BAND3 Route CA0 RXD loss", "Route"), "21");
}

// With the diversity path skipped, the single-carrier route's diversity table keeps the file's
// values: measured modes and the LPM modes derived from mode 3 alike. Mode 0's HPM value differs
// from its LPM one in the file, so a derivation on the diversity path would show. The main path
// is still calibrated.
TEST_F(LteAgcCaV2Test, WithTheDiversityPathSkippedItsTablesKeepTheFilesValues) {
    // A list shorter than the frequencies leaves the entries it lacks at 0.
    const struct {
        const char* list;
        int16_t expected[3];
    } cases[] = {{"1.0,1.0,1.0", {32, 32, 32}}, {"1.0", {32, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        UseCfg(LimitsCfg("SKIP_RXD_PATH_CHECK=1"));
        std::string ini = InitialValues();
        const size_t diversity = ini.find("[LTE BAND3 RXD loss]");
        const size_t key = ini.find("RX loss hpm mode0=0.5,0.5,0.5", diversity);
        ASSERT_NE(key, std::string::npos);
        ini.replace(key, 29, std::string("RX loss hpm mode0=") + c.list);
        UseIni(ini);
        auto item = MakeItem();
        TestCaV2FhcDriver driver(*item, Id());
        driver.Run();
        const LteCaV2RouteBlock block = PhoneRoute(kType1Routes[0]);
        for (size_t f = 0; f < 3; ++f) {
            for (int m = 0; m < 6; ++m) {
                SCOPED_TRACE(testing::Message() << "f " << f << " mode " << m);
                EXPECT_EQ(block.type1.diversityLoss[f][0][m], m == 0 ? c.expected[f] : 16);
                EXPECT_EQ(block.type1.diversityLoss[f][1][m], 16);
                for (int pm = 0; pm < 2; ++pm) {
                    EXPECT_NEAR(block.type1.mainLoss[f][pm][m],
                                Truth(kType1Routes[0], 0, pm, m, kBand3Frequencies[f]), 1.0 + pm);
                }
            }
        }
    }
}

// The LPM modes without a reading (0 to 2 here) take mode 3's HPM-LPM difference: the line
// that gives it holds D = H - L on both paths, and their table rows show the mode's LPM cell
// power with no reading: two type-1 routes and the two carriers of the partial-on route, three
// frequencies, three modes each.
TEST_F(LteAgcCaV2Test, TheDerivedLowPowerModesShowTheirDifferenceAndNoReading) {
    auto item = MakeItem();
    TestCaV2FhcDriver driver(*item, Id());
    testing_support::CapturedLog log;
    driver.Run();
    size_t differences = 0;
    size_t derivedRows = 0;
    const std::regex difference(
        "CLteAgcCaClass::EvaluateCaType1CalibrationResult\\(\\) \\(D4 = H4 - L4\\) Main (-?\\d+) = "
        "(-?\\d+) - (-?\\d+) , Div (-?\\d+) = (-?\\d+) - (-?\\d+)");
    const std::regex derivedRow("^ *\\d+, +-\\d+\\.\\d{3}, +0\\.000, +0\\.000, .*");
    for (const std::string& line : log.TextsOf(id_)) {
        std::smatch m;
        if (std::regex_match(line, m, difference)) {
            ++differences;
            EXPECT_EQ(std::stoi(m[1]), std::stoi(m[2]) - std::stoi(m[3])) << line;
            EXPECT_EQ(std::stoi(m[4]), std::stoi(m[5]) - std::stoi(m[6])) << line;
        }
        derivedRows += std::regex_match(line, derivedRow) ? 1 : 0;
    }
    EXPECT_EQ(differences, 2u * 3u * 3u + 2u * 3u * 3u);
    EXPECT_EQ(derivedRows, 2u * 3u * 3u + 2u * 3u * 3u);
}

TEST_F(LteAgcCaV2Test, ThePlanCarriesEachRoutesPowersAndGains) {
    auto item = MakeItem();
    TestCaV2FhcDriver driver(*item, Id());
    driver.Arrange();
    ASSERT_EQ(driver.Plans(), 1u);
    const LteFhcCaV2BandPlan& plan = driver.Plan(0);
    EXPECT_EQ(Copy(plan.rxHeader[0].band), 3);
    EXPECT_EQ(Copy(plan.rxHeader[0].type1Count), 2);
    EXPECT_EQ(Copy(plan.rxHeader[0].type2Count), 1);
    EXPECT_EQ(Copy(plan.rxHeader[0].subbandCount), 3);
    EXPECT_EQ(Copy(plan.type2Record[0].carrierMask), 3);
    EXPECT_EQ(Copy(plan.instrumentBand), 3u);
    EXPECT_EQ(Copy(plan.instrumentSubbandCount), 3u);
    EXPECT_EQ(Copy(plan.instrumentSubband[0].frequencyOffset), 150);
    // trunc(32 x 11.6) for HPM mode 0; LPM modes 3, 4, 5 after the six HPM entries.
    EXPECT_EQ(Copy(plan.gains[0].main[0]), 371);
    EXPECT_EQ(Copy(plan.gains[0].main[6]), 947);        // trunc(32 x 29.6)
    EXPECT_EQ(Copy(plan.gains[1].diversity[8]), 1331);  // trunc(32 x 41.6)
    const LteFhcCaV2InstrumentSubband& subband = plan.instrumentSubband[1];
    EXPECT_EQ(Copy(subband.type1[0].cellPowerDbm[0]), -25);
    EXPECT_EQ(Copy(subband.type1[1].cellPowerDbm[0]), -30);  // the eLNA route
    EXPECT_EQ(Copy(subband.type1[1].cellPowerDbm[8]), -57);
    // Six distinct HPM gain-by-gain powers, repeated by the number of pairs of each top mode.
    const LteFhcCaV2Type2SubRecord& type2 = subband.type2[0];
    ASSERT_EQ(Copy(type2.countC), 6);
    const uint8_t repeats[6] = {1, 3, 5, 7, 9, 11};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(Copy(type2.repeatC[c]), repeats[c]);
    }
    // Per sub-band: 2 x 9 type-1, 2 x 9 partial-on, 3 LPM gain by gain, 6 distinct powers.
    EXPECT_EQ(Copy(plan.rxStepCount), 3 * (18 + 18 + 3 + 6));
}

// Mode 3's HPM cell power equal to mode 1's: its seven pairs, walked after mode 2's, join the
// entry mode 1's three pairs opened, and the distinct powers are one fewer.
TEST_F(LteAgcCaV2Test, EqualGainByGainPowersShareOneEntryWhereverTheyComeInThePairOrder) {
    UseCfg(LimitsCfg("LTE_HPM_RX_DL_POWER=-25,-35,-40,-35,-50,-55"));
    auto item = MakeItem();
    TestCaV2FhcDriver driver(*item, Id());
    driver.Arrange();
    ASSERT_EQ(driver.Plans(), 1u);
    const LteFhcCaV2BandPlan& plan = driver.Plan(0);
    const LteFhcCaV2Type2SubRecord& type2 = plan.instrumentSubband[0].type2[0];
    ASSERT_EQ(Copy(type2.countC), 5);
    const double powers[5] = {-25, -35, -40, -50, -55};
    const uint8_t repeats[5] = {1, 3 + 7, 5, 9, 11};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(Copy(type2.listC[c]), powers[c]) << c;
        EXPECT_EQ(Copy(type2.repeatC[c]), repeats[c]) << c;
    }
    EXPECT_EQ(Copy(plan.rxStepCount), 3 * (18 + 18 + 3 + 5));
}

// Each carrier's partial-on steps follow its own enables: with the SCC's HPM steps cut to
// modes 0 and 1, the PCC keeps nine marked steps (HPM 0..5, LPM 3..5) in its list and the SCC
// five (HPM 0, 1, LPM 3..5); the entries after each count stay unmarked.
TEST_F(LteAgcCaV2Test, EachCarriersPartialOnStepsAreMarkedInItsOwnList) {
    for (int m = 2; m < 6; ++m) {
        Area()[16732 + 6 + m] = 0;  // SCC partial-on HPM, modes 2..5 off
    }
    auto item = MakeItem();
    TestCaV2FhcDriver driver(*item, Id());
    driver.Arrange();
    ASSERT_EQ(driver.Plans(), 1u);
    const LteFhcCaV2Type2SubRecord& sub = driver.Plan(0).instrumentSubband[0].type2[0];
    ASSERT_EQ(Copy(sub.countA), 9);
    ASSERT_EQ(Copy(sub.countB), 5);
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(Copy(sub.flagA[e]), e < 9 ? 1 : 0) << "PCC entry " << e;
    }
    for (int e = 0; e < 16; ++e) {
        EXPECT_EQ(Copy(sub.flagB[e]), e < 5 ? 1 : 0) << "SCC entry " << e;
    }
    // The SCC's list: HPM modes 0 and 1, then LPM modes 3..5 (the default cell powers).
    const double scc[5] = {-25, -35, -45, -50, -55};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(Copy(sub.listB[e]), scc[e]) << "SCC entry " << e;
    }
}

TEST_F(LteAgcCaV2Test, GroupsCloseAtTheInstrumentsStepLimit) {
    // Type-1 routes never start a group; each split type-2 route needs 54 steps a sub-band.
    const std::vector<LteCaV2GroupInput> type1 = {{1, 3, 0}, {2, 3, 0}};
    const std::vector<LteCaV2GroupInput> type2 = {{7, 3, 1}, {8, 3, 0}, {9, 3, 2}};
    const auto groups = GroupRoutesByInstrumentLimit(250, type1, type2);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].size(), 4u);  // 54 + 162 = 216
    EXPECT_EQ(groups[0][2].route, 7);
    EXPECT_EQ(groups[0][3].carrier, 1);
    ASSERT_EQ(groups[1].size(), 3u);  // 81, then 81 + 162 = 243
    EXPECT_EQ(groups[1][0].carrier, 2);
    EXPECT_EQ(groups[1][2].route, 9);
    // A single route above the limit forms its own group, no empty one before it.
    const auto alone = GroupRoutesByInstrumentLimit(10, {}, {{5, 3, 0}});
    ASSERT_EQ(alone.size(), 1u);
    // A total at the limit still fits: 3 x 9 type-1 steps and 27 of a type-2 sub-band are 54.
    const auto atLimit = GroupRoutesByInstrumentLimit(54, {{1, 3, 0}}, {{7, 1, 0}});
    ASSERT_EQ(atLimit.size(), 1u);
    ASSERT_EQ(atLimit[0].size(), 2u);
    EXPECT_EQ(atLimit[0][0].type, 1);
    EXPECT_EQ(atLimit[0][1].type, 2);
    // A split route's two entries are of type 2, one per carrier.
    const auto split = GroupRoutesByInstrumentLimit(54, {}, {{9, 1, 2}});
    ASSERT_EQ(split.size(), 1u);
    ASSERT_EQ(split[0].size(), 2u);
    EXPECT_EQ(split[0][0].type, 2);
    EXPECT_EQ(split[0][0].carrier, 0);
    EXPECT_EQ(split[0][1].type, 2);
}

// The pairs whose low-power loss follows the (4, 4) distance, per carrier; every other pair
// of modes 0 to 5, and any other carrier, follows the (3, 3) one.
TEST_F(LteAgcCaV2Test, OnlyTheTablesPairsTakeTheFiveFiveDistance) {
    const std::set<std::pair<int, int>> d55[2] = {{{4, 0}, {4, 2}, {5, 1}, {5, 3}},
                                                  {{0, 4}, {1, 5}, {2, 4}, {3, 5}}};
    for (uint8_t carrier = 0; carrier < 3; ++carrier) {
        for (uint8_t i = 0; i < 6; ++i) {
            for (uint8_t j = 0; j < 6; ++j) {
                const bool expected = carrier < 2 && d55[carrier].count({i, j}) == 1;
                EXPECT_EQ(IsD55ModePair(carrier, i, j), expected)
                    << static_cast<int>(carrier) << " " << static_cast<int>(i) << " "
                    << static_cast<int>(j);
            }
        }
    }
}

TEST_F(LteAgcCaV2Test, RequestsCarry65Type1Or5Type2Routes) {
    struct Case {
        size_t type1;
        size_t type2;
        std::vector<std::pair<size_t, size_t>> batches;
    };
    const Case cases[] = {
        {65, 0, {{65, 0}}},
        {66, 0, {{65, 0}, {1, 0}}},
        {0, 6, {{0, 5}, {0, 1}}},
        // The route that reaches 52,100 bytes closes the request.
        {60, 2, {{60, 1}, {0, 1}}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> types(c.type1, 1);
        types.insert(types.end(), c.type2, 2);
        const auto batches = BatchRoutesForRxTxSetting(types);
        ASSERT_EQ(batches.size(), c.batches.size());
        for (size_t b = 0; b < batches.size(); ++b) {
            EXPECT_EQ(batches[b].type1.size(), c.batches[b].first);
            EXPECT_EQ(batches[b].type2.size(), c.batches[b].second);
        }
    }
}

TEST_F(LteAgcCaV2Test, SixtySixType1RoutesGoToThePhoneInTwoRequests) {
    // 40 type-1 routes on band 3 and 26 on band 1 (band index 0), no type-2 route.
    std::vector<uint16_t> band3;
    std::vector<uint16_t> band1;
    for (uint16_t r = 0; r < 66; ++r) {
        (r < 40 ? band3 : band1).push_back(static_cast<uint16_t>(100 + r));
    }
    SetBandMap(kLteBandMapSupport, {0});
    PutU16(576, 1);
    std::memset(Area() + 5324, 0, 2 * 180);
    std::memset(Area() + 11624, 0, 2 * 100);
    DescribeRoutes(band3, {}, 0);
    DescribeRoutes(band1, {}, 1);
    PutU16(5324 + 180 + 2, 1);
    PutU16(11624 + 100 + 2, 1);
    UseCfg("[LTE Common]\nLTE_BAND=1,3\n[LTE RSSI/LNA table]\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    ASSERT_EQ(item->Routes().size(), 66u);
    item->WriteCalibrationData();
    std::vector<std::string> requests;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_ERf_SetRxTxSetting_r") {
            requests.push_back(entry.fields.substr(entry.fields.find("update=")));
        }
    }
    EXPECT_EQ(requests,
              (std::vector<std::string>{"update=1 type1=65 type2=0", "update=1 type1=1 type2=0"}));
    EXPECT_TRUE(quorsim::lte_rx::StoredCaV2Route(Id(), 165).has_value());
}

TEST_F(LteAgcCaV2Test, APhoneOrConfigurationTheItemCannotServeIsRefused) {
    struct Case {
        const char* what;
        void (*spoil)(uint8_t* area);
        const char* cfg;
        int32_t code;
    };
    const Case cases[] = {
        {"a gain outside the HPM range", nullptr, "LTE_HPM_RX_GAIN=70,20,23,29,35,41\n", 1002},
        {"LPM measured below mode 3", [](uint8_t* a) { a[16654 + 1] = 1; }, "", 4005},
        {"four LPM gain-by-gain pairs", [](uint8_t* a) { a[16696 + 6 * 4 + 3] = 1; }, "", 4005},
        {"a band the phone cannot place", [](uint8_t* a) { a[5324 + 180 + 2] = 9; }, "", 4005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.spoil != nullptr) {
            c.spoil(Area());
        }
        UseCfg(std::string("[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n") + c.cfg);
        auto item = MakeItem();
        EXPECT_THROW(item->ParseCalibrationConfig(), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
    }
}

// A low-power gain-by-gain pair whose carrier mode has no LPM reading keeps its initial values;
// the other pairs are calibrated.
TEST_F(LteAgcCaV2Test, AGainByGainPairWithoutItsLpmReadingKeepsItsInitialValues) {
    Area()[16696 + 6 * 5 + 5] = 0;
    Area()[16696 + 6 * 2 + 2] = 1;
    auto item = MakeItem();
    TestCaV2FhcDriver driver(*item, Id());
    driver.UseLpmPairs({{2, 2}, {3, 3}, {4, 4}});
    driver.Run();
    const LteCaV2RouteBlock block = PhoneRoute(kType2Route);
    for (size_t f = 0; f < 3; ++f) {
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(Copy(block.type2.mainGainByGain[f][1][p][2][2]), 8);  // 0.25 dB
            EXPECT_NEAR(block.type2.mainGainByGain[f][1][p][5][5],
                        Truth(kType2Route, 0, 1, 5, kBand3Frequencies[f]), 2.0);
        }
    }
}

// A loss is the cell power less the reading. With LPM mode 4's cell at 0 dBm a reading of
// -32766 (1/32 dBm) gives +32766, the entry's highest, and is kept; one lower fails 4000. With
// HPM mode 0's cell at -25 dBm a reading of 31966 gives -32766, the lowest; one higher fails.
TEST_F(LteAgcCaV2Test, ALossOnTheEntrysLimitsIsKept) {
    UseCfg(LimitsCfg(
        "LTE_LPM_RX_DL_POWER=-25,-35,-40,-45,0,-55\nLTE_HPM_RX_DL_POWER=-25,-35,-40,-45,-50,-55"));
    const struct {
        size_t entry;  // of the nine readings: HPM modes 0 to 5, then LPM modes 3 to 5
        int powerMode;
        int mode;
        int16_t reading;
        int16_t kept;
        const char* detail;  // nullptr: kept
    } cases[] = {
        {7, 1, 4, -32766, 32766, nullptr},
        {7, 1, 4, -32767, 0, "AGC gain offset LPM"},
        {0, 0, 0, 31966, -32766, nullptr},
        {0, 0, 0, 31967, 0, "AGC gain offset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        auto item = MakeItem();
        TestCaV2FhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        ASSERT_EQ(driver.Plans(), 1u);
        LteFhcCaV2BandPlan& plan = driver.Plan(0);
        LteFhcCaV2Type1Result* result = nullptr;
        for (LteFhcCaV2Type1Result& slot : plan.type1Result) {
            if (slot.route == kType1Routes[0]) {
                result = &slot;
                break;
            }
        }
        ASSERT_NE(result, nullptr);
        // The bench phone reads a 0 dBm cell below its floor: every frequency's LPM mode 4
        // reading is set.
        for (LteFhcCaV2Type1Frequency& frequency : result->frequency) {
            frequency.main[7] = -32766;
        }
        result->frequency[0].main[c.entry] = c.reading;
        plan.type2ResultCount = 0;  // only the type-1 routes are evaluated
        if (c.detail != nullptr) {
            EXPECT_THROW(item->EvaluateCalibrationResult(plan), CQuorErrorStatus);
            EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
            EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
            continue;
        }
        try {
            item->EvaluateCalibrationResult(plan);
        } catch (const CQuorErrorStatus& status) {
            FAIL() << status.GetCode() << " " << status.GetDetail();
        }
        EXPECT_EQ(Copy(item->RouteBlock(kType1Routes[0]).type1.mainLoss[0][c.powerMode][c.mode]),
                  c.kept);
    }
}

// A result is filed under the route it names, measured at its DUT entry's frequencies; the
// plan's route keeps what it held.
TEST_F(LteAgcCaV2Test, AResultIsFiledUnderTheRouteItNames) {
    constexpr uint16_t kNamed = 25;
    auto item = MakeItem();
    TestCaV2FhcDriver driver(*item, Id());
    driver.Arrange();
    driver.Sweep();
    LteFhcCaV2BandPlan& plan = driver.Plan(0);
    ASSERT_EQ(Copy(plan.type1Result[0].route), kType1Routes[0]);
    plan.type1Result[0].route = kNamed;
    plan.type2ResultCount = 0;
    const LteCaV2RouteBlock before = item->RouteBlock(kType1Routes[0]);
    try {
        item->EvaluateCalibrationResult(plan);
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetCode() << " " << status.GetDetail();
    }
    const LteCaV2RouteBlock& named = item->RouteBlock(kNamed);
    for (size_t f = 0; f < 3; ++f) {
        for (int m = 0; m < 6; ++m) {
            SCOPED_TRACE(testing::Message() << "f " << f << " m " << m);
            EXPECT_NEAR(named.type1.mainLoss[f][0][m],
                        Truth(kType1Routes[0], 0, 0, m, kBand3Frequencies[f]), 1.0);
            EXPECT_NEAR(named.type1.diversityLoss[f][0][m],
                        Truth(kType1Routes[0], 1, 0, m, kBand3Frequencies[f]), 1.0);
        }
    }
    EXPECT_EQ(std::memcmp(&item->RouteBlock(kType1Routes[0]), &before, sizeof before), 0);
}

TEST_F(LteAgcCaV2Test, RoutesOfDifferentSubBandCountsAreRefused) {
    std::string ini = InitialValues();
    const std::string ncca =
        "[LTE BAND3 Route NCCA0 RX loss]\nRoute=30\nDL Frequency=18100,18425,18750";
    ini.replace(ini.find(ncca), ncca.size(),
                "[LTE BAND3 Route NCCA0 RX loss]\nRoute=30\nDL Frequency=18100,18425");
    UseIni(ini);
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    EXPECT_THROW(item->PopulateInitialValues(), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "Subband number (2) of Section [LTE BAND3 Route NCCA0 RX loss] is different "
                 "from other route !");
}

}  // namespace

namespace lte_testing {
INSTANTIATE_TYPED_TEST_SUITE_P(LteAgcCaV2, LteAgcCaGenerations, LteAgcCaV2Test);
INSTANTIATE_TYPED_TEST_SUITE_P(LteAgcCaV2, LteAgcCaRouteListGenerations, LteAgcCaV2Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
