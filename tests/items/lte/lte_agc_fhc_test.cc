// The LTE Rx path-loss item's fast-hopping hooks, driven by a test-only driver that plays each
// band's plan on the bench: the instrument's cell at every step's power and frequency, the
// phone's RSSI for the step's expected gains, filled into the plan's confirm in request order.
// The diversity antenna's 1.5 dB cable is not compensated by the instrument during the sweep;
// the hooks add the loss the instrument knows back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "items/lte/lte_agc_2port_cal_class.h"
#include "lte_agc_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::kBand3Frequencies;
using lte_testing::kBand3Index;

// The driver's side of a run: arrange every band, sweep, evaluate, check and write.
class TestFhcDriver {
  public:
    TestFhcDriver(CLteAgcClass& item, int handle) : m_item(item), m_handle(handle) {}

    void Arrange(uint32_t slots = 0) {
        m_item.ParseCalibrationConfig();
        m_item.PopulateInitialValues();
        m_item.PreArrangeCalibrationPlan();
        for (uint8_t band : m_item.CalibrationBands()) {
            auto plan = std::make_unique<LteFhcBandPlan>();
            *plan = LteFhcBandPlan{};
            plan->bandIndex = band;
            plan->duplexMode = static_cast<uint8_t>(m_item.GetDuplexModeByBandIndex(band));
            plan->stepCount = std::max(m_item.GetCalibrationFrequencyCount(band), slots);
            m_item.ArrangeCalibrationPlan(*plan);
            m_plans.push_back(std::move(plan));
        }
    }

    void Sweep() {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_PreSetting_r(m_handle), 0);
        for (auto& plan : m_plans) {
            m_item.RfPortHandle().SwitchRxPortAndConfigCableLoss(plan->bandIndex, 14, 0, 1, false);
            ASSERT_EQ(
                platform::VANTIX_LTE_AGC_ChangeCellBand_r(m_handle, plan->instrumentBandIndex), 0);
            plan->confirmBand = plan->rxBand;
            for (uint32_t e = 0; e < plan->instrumentRxCount; ++e) {
                const LteFhcRxRequestEntry& phone = plan->rx[e];
                const LteFhcInstrumentRxEntry& cell = plan->instrumentRx[e];
                LteFhcRxConfirmEntry& confirm = plan->rxConfirm[e];
                confirm.dlFrequency = phone.dlFrequency;
                confirm.stepCount = phone.stepCount;
                for (uint32_t k = 0; k < phone.stepCount; ++k) {
                    ASSERT_EQ(
                        platform::VANTIX_LTE_AGC_ChangeCellPower_r(m_handle, cell.cellPowerDbm[k]),
                        0);
                    const LteDlFrequencyRecord frequency{cell.dlFrequency, cell.frequencyOffset};
                    ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(m_handle, &frequency),
                              0);
                    LteRssiRequest request{};
                    request.duplexMode = plan->duplexMode;
                    request.band = plan->rxBand;
                    request.measure = 1;
                    request.dlFrequency = phone.dlFrequency;
                    request.temperatureIndex = phone.temperatureIndex;
                    request.mainExpectedGain = phone.mainGain[k];
                    request.diversityExpectedGain = phone.diversityGain[k];
                    LteRssiConfirm answer{};
                    ASSERT_EQ(platform::QUOR_ERf_Rssi_r(m_handle, &request, 5000, &answer), 0);
                    confirm.mainRssi[k] = answer.mainRssi;
                    confirm.diversityRssi[k] = answer.diversityRssi;
                    confirm.mainLnaMode[k] = answer.mainLnaMode;
                    confirm.diversityLnaMode[k] = answer.diversityLnaMode;
                }
            }
        }
    }

    void Evaluate() {
        m_item.PreEvaluateCalibrationResult();
        for (const auto& plan : m_plans) {
            m_item.EvaluateCalibrationResult(*plan);
        }
        m_item.StartCheck();
        m_item.WriteCalibrationData();
    }

    LteFhcBandPlan& Plan(size_t i) { return *m_plans.at(i); }

  private:
    CLteAgcClass& m_item;
    int m_handle;
    std::vector<std::unique_ptr<LteFhcBandPlan>> m_plans;
};

class LteAgcFhcTest : public lte_testing::LteAgcTest {
  protected:
    void SetUp() override {
        LteAgcTest::SetUp();
        // The diversity antenna's cable: 1.5 dB, known to the instrument library.
        quorsim::rf::SetTrueLoss(Id(), 0, 2, {{18000, 1.5}, {19000, 1.5}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2,
                                    quorsim::ports::kEveryCarkit, {{18000, 1.5}, {19000, 1.5}});
    }
};

TEST_F(LteAgcFhcTest, TheSweepPutsTheTrueLossIntoThePhoneWithTheDiversityCableCompensated) {
    handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
    mmrf_testing::g_lines.clear();
    auto item = MakeItem();
    TestFhcDriver driver(*item, Id());
    driver.Arrange();
    driver.Sweep();
    driver.Evaluate();
    const LtePathLossBlock block = PhoneBlock();
    for (size_t f = 0; f < 3; ++f) {
        for (int m = 0; m < 6; ++m) {
            SCOPED_TRACE(testing::Message() << "f " << f << " mode " << m);
            EXPECT_NEAR(block.mainLoss[3][f][m], TruthLoss(0, m, kBand3Frequencies[f]), 1.0);
            EXPECT_NEAR(block.diversityLoss[3][f][m], TruthLoss(1, m, kBand3Frequencies[f]), 1.0);
        }
    }
    EXPECT_EQ(Sent("VANTIX_LTE_GetRxCableLoss_r"), 18u);
    // The check after the sweep names each path and frequency of the band, once per each of
    // the six modes.
    for (const char* path : {"Main", "Diversity"}) {
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(mmrf_testing::LinesWith(std::string("CLteAgcClass::CheckRxLoss() ") + path +
                                              " Path: Band: 3, freq_idx: " + std::to_string(f) +
                                              ", loss: "),
                      6u)
                << path << " " << f;
        }
    }
}

TEST_F(LteAgcFhcTest, NoiseOnTheSweepStaysWithinTheReadingsScatter) {
    quorsim::rf::SetNoise({0.0, 0.0, 0.05, 0.0});
    auto item = MakeItem();
    TestFhcDriver driver(*item, Id());
    driver.Arrange();
    driver.Sweep();
    driver.Evaluate();
    const LtePathLossBlock block = PhoneBlock();
    for (size_t f = 0; f < 3; ++f) {
        for (int m = 0; m < 6; ++m) {
            EXPECT_LT(
                std::fabs(block.diversityLoss[3][f][m] - TruthLoss(1, m, kBand3Frequencies[f])),
                32 * 0.05 * 4 + 1);
        }
    }
}

TEST_F(LteAgcFhcTest, ThePlanRepeatsTheLastFrequencyAndCarriesTheEnabledModesInOrder) {
    UseCfg(
        "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\nLTE_RX_MODE1_VALID=0\n"
        "LTE_RX_MODE3_VALID=0\nLTE_RX_MODE4_VALID=0\nLTE_RX_GAIN_FOR_MODE2=33.3\n"
        "FREQUENCY_OFFSET=12\n");
    auto item = MakeItem();
    TestFhcDriver driver(*item, Id());
    driver.Arrange(5);
    const LteFhcBandPlan& plan = driver.Plan(0);
    EXPECT_EQ(plan.rxBand, 3);
    ASSERT_EQ(plan.rxCount, 5);
    EXPECT_EQ(plan.instrumentRxCount, 5u);
    const uint16_t expected[5] = {18100, 18425, 18750, 18750, 18750};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(plan.rx[e].dlFrequency, expected[e]);
        EXPECT_EQ(plan.instrumentRx[e].dlFrequency, expected[e]);
        EXPECT_EQ(plan.instrumentRx[e].frequencyOffset, 12);
        EXPECT_EQ(plan.rx[e].stepCount, 3);
        EXPECT_EQ(plan.rx[e].temperatureIndex, 3);
        const int16_t gains[3] = {55 * 32, 1065, 5 * 32};  // trunc(33.3 x 32) = 1065
        const double powers[3] = {-90.0, -70.0, -40.0};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(plan.rx[e].mainGain[k], gains[k]);
            EXPECT_EQ(plan.rx[e].diversityGain[k], gains[k]);
            EXPECT_DOUBLE_EQ(plan.instrumentRx[e].cellPowerDbm[k], powers[k]);
        }
    }
    // The sweep answers all five; the evaluation reads the three the band has.
    driver.Sweep();
    driver.Evaluate();
    EXPECT_NEAR(PhoneBlock().mainLoss[3][2][5], TruthLoss(0, 5, kBand3Frequencies[2]), 1.0);
}

TEST_F(LteAgcFhcTest, AConfirmThatDoesNotFitThePlanFailsBeforeAnyTableChanges) {
    struct Case {
        const char* name;
        void (*spoil)(LteFhcBandPlan&);
    };
    const Case cases[] = {
        {"another band", [](LteFhcBandPlan& p) { p.confirmBand = 4; }},
        {"another frequency", [](LteFhcBandPlan& p) { p.rxConfirm[1].dlFrequency = 18426; }},
        // One step fewer than the modes: the last mode's step was never reported.
        {"a step short", [](LteFhcBandPlan& p) { p.rxConfirm[0].stepCount = 5; }},
        {"another LNA mode", [](LteFhcBandPlan& p) { p.rxConfirm[0].mainLnaMode[2] = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = MakeItem();
        TestFhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        c.spoil(driver.Plan(0));
        const LtePathLossBlock before = item->Block(kBand3Index);
        item->PreEvaluateCalibrationResult();
        EXPECT_THROW(item->EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        if (std::string(c.name) == "another band") {
            EXPECT_EQ(std::memcmp(&before, &item->Block(kBand3Index), sizeof before), 0);
        }
    }
}

TEST_F(LteAgcFhcTest, TheTwoPortHooksChangeOnlyTheDiversityTables) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    LtePathLossBlock phone{};
    phone.mainLoss[3][0][0] = 99;
    quorsim::lte_rx::SetStoredPathLoss(Id(), 3, phone);
    CLteAgc2PortCalClass item(Handle(), id_, true);
    TestFhcDriver driver(item, Id());
    driver.Arrange();
    driver.Sweep();
    driver.Evaluate();
    const LtePathLossBlock block = PhoneBlock();
    EXPECT_EQ(block.mainLoss[3][0][0], 99);
    EXPECT_EQ(block.mainLoss[3][1][4], 0);
    for (size_t f = 0; f < 3; ++f) {
        for (int m = 0; m < 6; ++m) {
            EXPECT_NEAR(block.diversityLoss[3][f][m], TruthLoss(1, m, kBand3Frequencies[f]), 1.0);
        }
    }
}

// The two-port evaluation's own lines: the diversity RSSI with the cable's loss added back
// (no main RSSI), and a step the phone did not report named against its step count only.
TEST_F(LteAgcFhcTest, TheTwoPortEvaluationLinesAreItsOwn) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    quorsim::lte_rx::SetStoredPathLoss(Id(), 3, LtePathLossBlock{});
    handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
    {
        mmrf_testing::g_lines.clear();
        CLteAgc2PortCalClass item(Handle(), id_, true);
        TestFhcDriver driver(item, Id());
        driver.Arrange();
        driver.Sweep();
        driver.Evaluate();
        EXPECT_GE(mmrf_testing::LinesWith("CLteAgc2PortCalClass::EvaluateCalibrationResult() RXD("),
                  1u);
        EXPECT_GE(mmrf_testing::LinesWith(") * 32.000000"), 1u);
        EXPECT_EQ(
            mmrf_testing::LinesWith("CLteAgc2PortCalClass::EvaluateCalibrationResult() RSSI("), 0u);
    }
    mmrf_testing::g_lines.clear();
    CLteAgc2PortCalClass item(Handle(), id_, true);
    TestFhcDriver driver(item, Id());
    driver.Arrange();
    driver.Sweep();
    // One step fewer than the six enabled modes.
    driver.Plan(0).rxConfirm[0].stepCount = 5;
    item.PreEvaluateCalibrationResult();
    EXPECT_THROW(item.EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "RSSI step mis-match");
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "CLteAgc2PortCalClass::EvaluateCalibrationResult() RSSI step mis-match: 5 > "
                  "5(Target)"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("larger than buffer size"), 0u);
}

// The mismatch and step lines name the band by its number (band index + 1) and the phone's
// step count; the plain item's step line names the buffer's 27 steps too.
TEST_F(LteAgcFhcTest, TheEvaluationLinesNameTheBandAndTheSteps) {
    handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
    {
        mmrf_testing::g_lines.clear();
        auto item = MakeItem();
        TestFhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        driver.Plan(0).rxConfirm[0].stepCount = 5;
        item->PreEvaluateCalibrationResult();
        EXPECT_THROW(item->EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                     "QUORCalibrationLibrary::CLteAgcClass::EvaluateCalibrationResult");
        EXPECT_EQ(
            mmrf_testing::LinesWith("CLteAgcClass::EvaluateCalibrationResult() RSSI step "
                                    "mis-match: 5 > 5(Target), or larger than buffer size 27"),
            1u);
        EXPECT_EQ(
            mmrf_testing::LinesWith("CLteAgcClass::EvaluateCalibrationResult() Band: 3, Freq: " +
                                    std::to_string(kBand3Frequencies[0]) + ", Lna Mode: 5"),
            1u);
    }
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    quorsim::lte_rx::SetStoredPathLoss(Id(), 3, LtePathLossBlock{});
    mmrf_testing::g_lines.clear();
    CLteAgc2PortCalClass item(Handle(), id_, true);
    TestFhcDriver driver(item, Id());
    driver.Arrange();
    driver.Sweep();
    driver.Plan(0).confirmBand = 4;
    EXPECT_THROW(item.EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "Band mis-match");
    EXPECT_EQ(
        mmrf_testing::LinesWith(
            "CLteAgc2PortCalClass::EvaluateCalibrationResult() Band mis-match: 3 != 4(Target)"),
        1u);
}

// A confirm naming another frequency or another LNA mode than the plan's fails the band
// with 3000 and logs the mismatch in the evaluating item's own name: the mode the plan
// asked for (the first step is mode 0), then the phone's. The two-port item checks only the
// diversity path's mode.
TEST_F(LteAgcFhcTest, AMismatchedConfirmIsLoggedInTheEvaluatingItemsName) {
    enum class Break { kFrequency, kMainMode, kDiversityMode };
    struct Case {
        bool twoPort;
        Break what;
        const char* line;
    };
    const Case cases[] = {
        {false, Break::kFrequency,
         "CLteAgcClass::EvaluateCalibrationResult() Frequency mis-match: "},
        {false, Break::kMainMode,
         "CLteAgcClass::EvaluateCalibrationResult() main path LNA MODE mis-match: 0 != 4(Target)"},
        {false, Break::kDiversityMode,
         "CLteAgcClass::EvaluateCalibrationResult() diveristy path LNA MODE mis-match: 0 != "
         "4(Target)"},
        {true, Break::kFrequency,
         "CLteAgc2PortCalClass::EvaluateCalibrationResult() Frequency mis-match: "},
        {true, Break::kDiversityMode,
         "CLteAgc2PortCalClass::EvaluateCalibrationResult() diveristy path LNA MODE mis-match: "
         "0 != 4(Target)"},
    };
    handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, c.twoPort ? 1 : 0);
        quorsim::lte_rx::SetStoredPathLoss(Id(), 3, LtePathLossBlock{});
        mmrf_testing::g_lines.clear();
        std::unique_ptr<CLteAgcClass> item =
            c.twoPort ? std::make_unique<CLteAgc2PortCalClass>(Handle(), id_, true) : MakeItem();
        TestFhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        LteFhcRxConfirmEntry& confirm = driver.Plan(0).rxConfirm[0];
        if (c.what == Break::kFrequency) {
            confirm.dlFrequency = static_cast<uint16_t>(confirm.dlFrequency + 1);
        } else if (c.what == Break::kMainMode) {
            confirm.mainLnaMode[0] = 4;
        } else {
            confirm.diversityLnaMode[0] = 4;
        }
        item->PreEvaluateCalibrationResult();
        EXPECT_THROW(item->EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
    }
}

TEST_F(LteAgcFhcTest, AFailedCableLossQueryFailsTheEvaluation) {
    auto item = MakeItem();
    TestFhcDriver driver(*item, Id());
    driver.Arrange();
    driver.Sweep();
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_GetRxCableLoss_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    EXPECT_THROW(item->EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
    EXPECT_NE(item->ErrorStatus().GetCode(), 0);
}

// The cable loss the instrument answers is added to the phone's 16-bit diversity report: one
// no cable has, or no number, fails as the instrument's reading, naming the query, and no
// table of the phone changes.
TEST_F(LteAgcFhcTest, ACableLossNoCableHasFailsNamingTheQueryBeforeAnyTableChanges) {
    for (const double loss : {5000.0, -5000.0, 1e300, std::nan("")}) {
        SCOPED_TRACE(loss);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2,
                                    quorsim::ports::kEveryCarkit, {{18000, loss}, {19000, loss}});
        auto item = MakeItem();
        TestFhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        item->PreEvaluateCalibrationResult();
        const LtePathLossBlock before = item->Block(kBand3Index);
        EXPECT_THROW(item->EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 5011);
        EXPECT_THAT(item->ErrorStatus().GetDetail(),
                    testing::HasSubstr("Call:VANTIX_LTE_GetRxCableLoss_r"));
        EXPECT_EQ(std::memcmp(&before, &item->Block(kBand3Index), sizeof before), 0);
    }
}

TEST_F(LteAgcFhcTest, ABandWithoutFrequenciesCannotFillTheRoundsSlots) {
    UseIni("[LTE BAND3 RX loss]\nDL Frequency=0\n");
    auto item = MakeItem();
    TestFhcDriver driver(*item, Id());
    EXPECT_THROW(driver.Arrange(3), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "freq_idx < 1");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
