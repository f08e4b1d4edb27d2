// The NR functionality checks on the bench. The phone declares n1 route 0 (five sub-band
// frequencies in the 10 MHz column) and n41 route 26, in two pages; its NR PA's E-UTRA ACLR
// sits at the truth's floor and each LUT moves the readings per frequency as the LTE bench
// does. Decisions, rows, the instrument set-up and counts are checked against that truth, the
// CFG text and the 3GPP tables.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "items/lte/lte_item_test_support.h"
#include "lab/func_check/func_check_bench_truth.h"
#include "lab/func_check/func_check_test_support.h"
#include "lab/func_check/mmrf_dpd_smart_char_v7.h"
#include "lab/func_check/mmrf_et_func_check_v8.h"
#include "platform/sibling_calls.h"
#include "portable/operator_message.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"
#include "quorsim/func_check.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
namespace fc = quorsim::func_check;
using func_check_testing::kB1;
using func_check_testing::kB41;
using func_check_testing::kFloorDbc;
constexpr float kPowerDbm = 23.0f;
constexpr uint32_t kNrRat = 0x20;

template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}

class NrFuncCheckTest : public func_check_testing::FuncCheckBenchTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetUpBench(quorsim::SimRat::kNr, "NR");
        pa_.routes = {
            func_check_testing::Route(1, 0, kB1, etdpd::EtRat::kNr),
            func_check_testing::Route(41, 26, func_check_testing::kB41SubBands, etdpd::EtRat::kNr)};
        etdpd::SetTruth(Id(), pa_);
        truth_ = func_check_testing::TwoBandTruth(true);
        fc::SetTruth(Id(), truth_);
        UseCheckCfg();
    }

    static std::string General(const std::string& extra, const char* kind = "ET") {
        const std::string routeKey = std::string(kind) == "ET" ? "BW0_ETK_ROUTE" : "BW0_DPDK_ROUTE";
        std::string text = std::string("[NR ") + kind +
                           " Lab Tool General Settings]\nNR_BAND = 1,41\n" + routeKey +
                           " = 0,26\n" + extra;
        if (extra.find("Temperature =") == std::string::npos) {
            text += "Temperature = 25\n";
        }
        return text;
    }
    static std::string Common(const std::string& extra, const char* kind = "ET") {
        return std::string("[NR ") + kind +
               " Lab Tool RF KPI Meas NSFT Common Settings]\n"
               "Spur_Test_FL_Scale = 1,2\nSpur_Test_FR_Scale = 1,2\n"
               "Power Tolerance(dB) = 9,9,1,1,1,1\nEVM Spec(%) = 9,9,8,8,8,8\n"
               "Current Spec(mA) = 9,9,2000,2000,2000,2000\nSpur Spec(dBm) = 0,0,-20,-20,-20,-20\n"
               "Worst_Noise_Margin_Spec(dB) = 3\nExtreme_Worst_Noise_Margin_Spec(dB) = 30\n"
               "Extreme_EVM_Spec(%) = 0.5\nWorst_Noise_Margin_Variation_Spec(dB) = 3\n"
               "EVM_Variation_Spec(%) = 2\nbypass_mean_worst_noise_margin_thr_otfc_default = 25\n"
               "mean_worst_noise_margin_thr_otfc_default = 1\nmean_evm_thr_otfc_default = -5\n"
               "Functionality_check_times_max = 10\n" +
               extra;
    }
    static std::string TestCase(int n, const char* band, const std::string& extra = "") {
        return "[NR DPD Functionality RF KPI Meas NSFT Test Case_" + std::to_string(n) +
               "]\nBAND Indicator = " + band +
               "\nUplink MCS = 1\nNR_Search_Pattern = 0\nUplink Power Sweep Start(dBm) = 23\n"
               "Uplink Power Sweep Stop(dBm) = 23\nTx Power Test Bit Map = 1\n"
               "ACLR Test Bit Map = 1\nEVM Test Bit Map = 1\nManual Mode = 1\n" +
               extra;
    }
    static std::string Tpc() {
        return "[NR TPC table]\nn1_BW0_TPC_WANTED_P_OFFSET = 0.5\nn41_BW0_TPC_WANTED_P_OFFSET = "
               "0.5\n";
    }
    void UseCheckCfg(const std::string& general = "", const std::string& common = "",
                     const std::string& cases = "") {
        UseCfg(General(general) + Common(common) + TestCase(1, "n1") + TestCase(2, "n41") + cases +
               Tpc());
    }

    template <class Item = CMmrfEtFuncCheckV8>
    uint32_t Run() {
        return RunItem<Item>(kNrRat);
    }
    // At the only temperature the NR tests run.
    std::vector<std::string> Decisions(uint16_t band = 1) {
        return FuncCheckBenchTest::Decisions(25, band);
    }
    std::vector<std::string> DefaultRows() { return FuncCheckBenchTest::DefaultRows(25); }
    std::vector<std::vector<std::string>> KpiRows(uint32_t freqKhz, const char* lut) {
        return FuncCheckBenchTest::KpiRows(25, freqKhz, lut);
    }
};

const std::vector<std::string> kExpected = {"OTFC", "OTFC", "Default", "Default", "Error"};

TEST_F(NrFuncCheckTest, TheNrRunDecidesEachFrequencyFromTheBenchLuts) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(1), kExpected);
    EXPECT_EQ(Decisions(41), (std::vector<std::string>{"OTFC", "OTFC"}));
    EXPECT_EQ(DefaultRows(),
              (std::vector<std::string>{"1,0,0,10.0,Error,NA,NA", "41,26,0,10.0,OTFC,NA,NA"}));
    // The rows live in the NR band files.
    EXPECT_NE(FileText("run_NR_band_1.csv").find("1,0,0,10.0,Error,NA,NA"), std::string::npos);
    EXPECT_NE(FileText("run_NR_band_41.csv").find("41,26,0,10.0,OTFC,NA,NA"), std::string::npos);
    const fc::Seen seen = fc::SeenBy(Id());
    // 7 frequencies, OTFC then Default; the NR waveform key names the CBW (10 MHz), SCS 15 kHz.
    ASSERT_EQ(seen.lutModes.size(), 14u);
    EXPECT_EQ(seen.lutModes[0], 7u);
    EXPECT_EQ(seen.lutModes[1], 5u);
    EXPECT_EQ(seen.waveformKeys,
              (std::vector<uint32_t>{1u << 16 | 10u << 8, 41u << 16 | 10u << 8}));
}

std::vector<std::string> g_boxes;
void KeepBox(const std::string& text, const std::string& caption) {
    g_boxes.push_back(caption + ":" + text);
}

// With "Pause" the operator confirms a box before and one after each NR PUSCH; without it no
// box is shown.
TEST_F(NrFuncCheckTest, PausesAskTheOperatorAroundEachNrPusch) {
    const OperatorMessageSink previous = SetOperatorMessageSink(&KeepBox);
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause);
        g_boxes.clear();
        UseCheckCfg(pause ? "Pause = 1\n" : "");
        quorsim::journal::Clear();
        const uint32_t result = Run();
        EXPECT_EQ(result, 0u) << code_ << " " << detail_;
        const size_t puschs = quorsim::journal::Count("QUOR_NRf_TxPusch_V7_r", Id());
        ASSERT_GT(puschs, 0u);
        ASSERT_EQ(g_boxes.size(), pause ? 2 * puschs : 0u);
        for (size_t i = 0; i < g_boxes.size(); ++i) {
            EXPECT_EQ(g_boxes[i], i % 2 == 0 ? "Test:Pause before NR PUSCH TX"
                                             : "Test:Pause after NR PUSCH TX");
        }
    }
    SetOperatorMessageSink(previous);
}

TEST_F(NrFuncCheckTest, WithoutThePowerErrorTheDefaultRangeWidens) {
    EditCheckTruth([](fc::FuncCheckTruth& t) { t.kpi[4].defaultLut.powerErrorDb = 0.0; });
    UseCfg(General("", "DPD") + Common("", "DPD") + TestCase(1, "n1") + TestCase(2, "n41") + Tpc());
    ASSERT_EQ(Run<CMmrfDpdSmartCharV7>(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(1),
              (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "OTFC"}));
    EXPECT_EQ(DefaultRows().at(0),
              "1,0,0,10.0,Default," + std::to_string(kB1[1]) + "," + std::to_string(kB1[4]));
    EXPECT_EQ(fc::SeenBy(Id()).lutModes.at(0), 3u);
    EXPECT_EQ(fc::SeenBy(Id()).lutModes.at(1), 1u);
}

// The NR set-up the instrument received (its fixed layout), and the row of the test: RB pattern
// 0 of 10 MHz at 15 kHz is two RBs at offset 0; readings from the PA truth.
TEST_F(NrFuncCheckTest, TheNrSetUpAndRowsCarryTheTestAndTheBenchReadings) {
    UseCfg(General("") + Common("") + TestCase(1, "n1", "Downlink Power(dBm) = -70\n") +
           TestCase(2, "n41", "Uplink SCS(KHz) = 30\nSlot Format = 1\n") + Tpc());
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The last test was n41's second frequency (TDD, 30 kHz).
    const std::vector<uint8_t> setup = fc::SeenBy(Id()).lastNrKpiSetup;
    ASSERT_EQ(setup.size(), 56u);
    EXPECT_EQ(At<uint16_t>(setup, 4), 10);  // repeats
    EXPECT_EQ(setup[6], 1);                 // power, EVM, ACLR checks; no SEM
    EXPECT_EQ(setup[7], 1);
    EXPECT_EQ(setup[8], 1);
    EXPECT_EQ(setup[9], 0);
    EXPECT_EQ(At<uint16_t>(setup, 16), 41);
    EXPECT_EQ(At<uint32_t>(setup, 20), kB41[1]);
    EXPECT_FLOAT_EQ(At<float>(setup, 24), kPowerDbm);
    EXPECT_EQ(At<uint32_t>(setup, 28), kB41[1]);  // TDD: the downlink is the uplink
    EXPECT_FLOAT_EQ(At<float>(setup, 32), -60.0f);
    EXPECT_EQ(setup[36], 0);  // n41 is TDD
    EXPECT_EQ(setup[37], 1);  // 30 kHz
    EXPECT_EQ(setup[38], 1);  // MCS mode
    EXPECT_EQ(At<uint16_t>(setup, 40), 10);
    EXPECT_EQ(At<uint16_t>(setup, 42), 0);
    EXPECT_EQ(At<uint16_t>(setup, 44), 2);
    EXPECT_EQ(setup[52], 1);
    // n1 at 15 kHz: the row of f0's OTFC test.
    const auto rows = KpiRows(kB1[0], "OTFC");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][7], "15");
    EXPECT_EQ(rows[0][11], "0");
    EXPECT_EQ(rows[0][12], "2");
    EXPECT_NEAR(std::atof(rows[0][14].c_str()), kPowerDbm, 1e-6);
    EXPECT_NEAR(std::atof(rows[0][15].c_str()), kFloorDbc - 3.0, 1e-6);
    EXPECT_NEAR(std::atof(rows[0][21].c_str()), -30.0 - (kFloorDbc - 2.5), 1e-6);
}

TEST_F(NrFuncCheckTest, NoiseAndALossyCompensatedCableKeepTheDecisions) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.2;
    knobs.evmNoisePct = 0.1;
    etdpd::SetKnobs(Id(), knobs);
    for (int band : {1, 41}) {
        quorsim::ports::SetPort(quorsim::SimRat::kNr, band, 0, RF_PORT_TYPE_TX, 3);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, band, 0, quorsim::ports::kEveryCarkit,
                                    {{8000, 6.0}, {30000, 6.0}});
    }
    quorsim::rf::SetTrueLoss(Id(), 3, 0, {{8000, 6.0}, {30000, 6.0}});
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Decisions(1), kExpected);
    const auto rows = KpiRows(kB1[0], "OTFC");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(std::atof(rows[0][14].c_str()), kPowerDbm, 0.3);
    EXPECT_GT(std::atof(rows[0][46].c_str()), 0.0);  // the power varies over the ten repeats

    // Uncompensated, the loss is a power error at every frequency.
    for (int band : {1, 41}) {
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, band, 0, quorsim::ports::kEveryCarkit,
                                    {{8000, 0.0}, {30000, 0.0}});
    }
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> both = Decisions(1);
    ASSERT_EQ(both.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(both.begin() + 5, both.end()),
              std::vector<std::string>(5, "Error"));
}

// A test case reaches an NR CBW only where the tool's bandwidth table supports the band, bandwidth
// and SCS, and never 25 MHz on n41: the 60000 kHz entry of n41 holds 25, 30, 40, 50 and 60 MHz
// (35 never), of which a 30 kHz test case takes 30 to 60 and a 60 kHz one 30 to 60 as well,
// while a 15 kHz one takes 30 to 50 only.
TEST_F(NrFuncCheckTest, TestCasesReachOnlyTheCbwsTheToolTableSupports) {
    EditCheckTruth([](fc::FuncCheckTruth& t) {
        fc::ParameterEntry wide;
        wide.rat = 0x20;
        wide.band = 41;
        wide.compRoute = 26;
        wide.bwBoundaryKhz = 60000;
        for (auto& column : wide.freqKhz) {
            column = {2593000};
        }
        t.entries.push_back(wide);
    });
    UseCfg(General("BW1_ETK_ROUTE = 26\n") + Common("") + TestCase(1, "n1") +
           TestCase(2, "n41", "Uplink SCS(KHz) = 30\n") +
           TestCase(3, "n41", "Uplink SCS(KHz) = 60\n") + TestCase(4, "n41") + Tpc() +
           "n41_BW1_TPC_WANTED_P_OFFSET = 0.5\n");
    item_ = std::make_unique<CMmrfEtFuncCheckV8>(Handle(), id_, kNrRat);
    item_->ParseCalibrationConfig();
    const auto& plan = item_->BandPlan();
    ASSERT_EQ(plan.size(), 2u);
    const auto& febws = plan[1].routes.at(0).febws;
    ASSERT_EQ(febws.size(), 2u);
    const auto& wide = febws[1].cbws;
    std::vector<double> mhz;
    for (const auto& c : wide) {
        mhz.push_back(c.bandwidthMhz);
    }
    EXPECT_EQ(mhz, (std::vector<double>{25, 30, 40, 50, 60}));
    // Test-case positions 1, 2, 3 are the n41 cases at 30, 60 and 15 kHz.
    const std::vector<std::vector<uint32_t>> expected = {
        {}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2}};
    for (size_t k = 0; k < wide.size(); ++k) {
        EXPECT_EQ(wide[k].testCaseIdx, expected[k]) << wide[k].bandwidthMhz;
    }
}

// A fifth-generation phone's NR wanted-power offsets are keyed per band and FEBW, a later
// generation's per band, comp route and FEBW; the other form is not read.
TEST_F(NrFuncCheckTest, TheWantedPowerOffsetKeyFollowsTheGeneration) {
    const struct {
        uint32_t generation;
        double n1;
        double n41;
    } cases[] = {{5, 0.5, 0.75}, {7, 1.25, 2.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.generation);
        // A seventh-generation phone names the routes by Tx verify index through its V9 query
        // interface (NR capability generation 3); routes 0 and 26 are listed.
        if (c.generation == 7) {
            Phone().mmrf.items[78] = lte_testing::Capable(1);  // the V9 query interface
            quorsim::dynamic::UseElvaPhone(Id());
            Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] =
                lte_testing::Capable(3);
            quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
            profile.lists[1][1].clear();
            for (const auto& [verifyIdx, route] : {std::pair<uint16_t, uint16_t>{3, 0}, {4, 26}}) {
                std::array<uint8_t, 28> record{};
                std::memcpy(record.data(), &verifyIdx, 2);
                std::memcpy(record.data() + 14, &route, 2);
                quorsim::dynamic::Append(&profile.lists[1][1], record);
            }
            quorsim::dynamic::SetProfile(Id(), profile);
        }
        SetGeneration(c.generation);
        UseCfg(General("") + Common("") + TestCase(1, "n1") + TestCase(2, "n41") +
               "[NR TPC table]\nn1_BW0_TPC_WANTED_P_OFFSET = 0.5\n"
               "n41_BW0_TPC_WANTED_P_OFFSET = 0.75\nn1_CID0_BW0_TPC_WANTED_P_OFFSET = 1.25\n"
               "n41_CID26_BW0_TPC_WANTED_P_OFFSET = 2.5\n");
        item_ = std::make_unique<CMmrfEtFuncCheckV8>(Handle(), id_, kNrRat);
        item_->ParseCalibrationConfig();
        const auto& plan = item_->BandPlan();
        ASSERT_EQ(plan.size(), 2u);
        EXPECT_DOUBLE_EQ(plan[0].routes.at(0).febws.at(0).wantedPowerOffset, c.n1);
        EXPECT_DOUBLE_EQ(plan[1].routes.at(0).febws.at(0).wantedPowerOffset, c.n41);
        // The phone's lists are read once per handle: each case sets up a fresh one.
        TearDown();
        SetUp();
    }
}

// "UnitTest": the built-in NR set without the phone; n41's two entries at route 30 give two
// FEBWs (0 and 1) when route 30 is listed for both.
TEST_F(NrFuncCheckTest, UnitTestTakesTheBuiltInNrPlan) {
    UseCfg(
        "[NR ET Lab Tool General Settings]\nNR_BAND = 1,41\nBW0_ETK_ROUTE = 0,30\n"
        "BW1_ETK_ROUTE = 30\nTemperature = 25\nUnitTest = 1\n" +
        Common("") + TestCase(1, "n1") + TestCase(2, "n41") + Tpc());
    item_ = std::make_unique<CMmrfEtFuncCheckV8>(Handle(), id_, kNrRat);
    item_->ParseCalibrationConfig();
    const auto& plan = item_->BandPlan();
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].routes.at(0).febws.at(0).cbws.at(0).subbandFreqsKhz,
              (std::vector<uint32_t>{1930000, 1950000, 1970000}));
    ASSERT_EQ(plan[1].routes.size(), 1u);
    EXPECT_EQ(plan[1].routes[0].compRoute, 30);
    ASSERT_EQ(plan[1].routes[0].febws.size(), 2u);
    EXPECT_EQ(plan[1].routes[0].febws[0].febwIdx, 0);
    EXPECT_EQ(plan[1].routes[0].febws[1].febwIdx, 1);
    EXPECT_EQ(fc::SeenBy(Id()).parameterRequests, 0);
}

// An NR slot format or MCS out of range is refused; the LTE delay grid does not apply to NR.
TEST_F(NrFuncCheckTest, NrConfigurationRefusals) {
    struct Case {
        std::string common, cases;
        int32_t code;
        const char* why;
    };
    const Case table[] = {
        {"", TestCase(3, "n1", "Slot Format = 46\n"), 1002, "slot format beyond 45"},
        {"",
         "[NR DPD Functionality RF KPI Meas NSFT Test Case_3]\nBAND Indicator = n1\n"
         "Uplink MCS = 9\nNR_Search_Pattern = 0\n",
         1002, "MCS beyond 8"},
        {"", "[NR DPD Functionality RF KPI Meas NSFT Test Case_3]\nBAND Indicator = BAND1\n", 1002,
         "an LTE band name"},
        {"", TestCase(3, "n1", "Uplink SCS(KHz) = 45\n"), 3000, "no such SCS"},
    };
    for (const Case& c : table) {
        UseCheckCfg("", c.common, c.cases);
        EXPECT_EQ(Run(), 1u) << c.why;
        EXPECT_EQ(code_, c.code) << c.why;
    }
    UseCheckCfg("", "Instr Delay Meas Time(ms) = 13\n");
    EXPECT_EQ(Run(), 0u) << code_ << " " << detail_;
}

// Every phone and instrument call of the NR run, failed by the bench, fails the run.
TEST_F(NrFuncCheckTest, EveryFailedCallFailsTheNrRun) {
    const auto reset = [&] {
        TearDown();
        SetUp();
        EditCheckTruth([](fc::FuncCheckTruth& t) {
            t.entries.pop_back();
            t.entries[0].freqKhz[3].resize(1);
        });
        UseCfg(
            "[NR ET Lab Tool General Settings]\nNR_BAND = 1\nBW0_ETK_ROUTE = 0\n"
            "Temperature = 25\nTemperature Chamber Enable = 1\n" +
            Common("") + TestCase(1, "n1", "Current Test Bit Map = 1\nSpur Test Bit Map = 1\n") +
            Tpc());
        EditCheckTruth([](fc::FuncCheckTruth& t) { t.chamberLag = 1.0f; });
    };
    ExpectEachCallFailsTheRun(
        reset, [&] { return Run(); },
        {"VANTIX_NR_DPD_KPI_V7_Initiate_r", "VANTIX_NR_DPD_KPI_V7_FetchResult_r",
         "QUOR_NRf_TxPusch_V7_r", "QUOR_NRf_GetPuschTxDLFreq_V7_r",
         "VANTIX_NR_NSFT_ListMode_PreSetting_r", "VANTIX_NR_CheckWaveform_r",
         "VANTIX_PSU_MeasureCurrent_r", "VANTIX_EN_ET_Tuning_TxSpurFetch_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
