// The LTE TAS test of TAS generation 5 on the bench phone of tas_bench_phone.h, on a
// multi-port bench: band 1 has Tx car kit 0 in TAS state (0,0), Tx car kit 1 in states (1,0)
// and (1,1) (one Tx path, two Rx states) and an entry whose Rx-main path logic says it carries
// no Tx; band 3 one entry on car kit 4. What each row must read comes from the bench truth
// (the held state's path error or gain on the switched car kit, the true and the compensated
// cable) and the CFG text, never from what was measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "nsft/tas/lte_tas_test_support.h"
#include "nsft/tas/lte_tas_v7_class.h"
#include "nsft/tas/tas_bench_phone.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

constexpr double kUplinkDbm = 20.0, kCellDbm = -70.0;

// Case 1 on band 1, case 250 (the last section read) on band 3; Tx 18..22 dBm, RSSI -74..-66 dBm.
std::string V7Cfg(const std::string& common = "") {
    const std::string limits =
        "Uplink Power(dBm)=20\nMax TX Power(dBm)=22\nMin TX Power(dBm)=18\n"
        "Downlink Power(dBm)=-70\nMax RX RSSI(dBm)=-66\nMin RX RSSI(dBm)=-74\n";
    return "[LTE TAS Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
           "RX Measurement Bandwidth(MHz)=10\n" +
           common +
           "\n[LTE TAS Test Case_1]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
           "Downlink Frequency(100Khz)=21400\n" +
           limits +
           "\n[LTE TAS Test Case_250]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
           "Downlink Frequency(100Khz)=18425\n" +
           limits;
}

class LteTasV7BenchTest : public TasBenchTest {
  protected:
    void SetUp() override {
        TasBenchTest::SetUp();
        UseLteGeneration(5);
        // No Tx for this one (Rx-main path logic 2); its Rx is measured.
        MMTST_TAS_VERIFY_INFO_T rxOnly = Entry(1, 13, 23, 2, 2, 0, 2, 3);
        rxOnly.rxGroup1[0] = 2;
        Phone().tasVerify.lists[4].insert(Phone().tasVerify.lists[4].begin() + 3, rxOnly);
        // Tx: band 1 state 0 car kit 0, state 1 car kit 1; band 3 state 0 car kit 4.
        SetTxError(1, 0, 0, 0.5);
        SetTxError(1, 1, 1, -1.2);
        SetTxError(3, 0, 4, 0.8);
        // Rx: band 1 Rx states 0, 1, 2 on car kits 2 (main) and 3 (diversity); band 3 on 5, 6.
        for (const auto& [state, main, div] : kRxTruth) {
            SetRxGain(1, state, 2, main, 0.0);
            SetRxGain(1, state, 3, 0.0, div);
        }
        SetRxGain(3, 0, 5, 1.5, 0.0);
        SetRxGain(3, 0, 6, 0.0, -1.0);
    }
    void UseLteGeneration(uint32_t generation) {
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] =
            mmrf_testing::Capable(generation);
        handle_->ResetTargetInfo();
    }
    uint32_t RunV7(int32_t* code = nullptr) {
        test.reset();
        TasRunFlags flags;
        flags.tx = flags.rx = true;
        flags.multiPort = true;
        test = std::make_unique<CLteTasV7Class>(Handle(), static_cast<uint32_t>(Id()), flags);
        const uint32_t result = test->Run();
        if (code != nullptr) {
            *code = result == 0 ? 0 : static_cast<ITasInterface&>(*test).ErrorStatus().GetCode();
        }
        return result;
    }
    // The Tx results of a case as (route, car kit, Tx state, Rx state).
    std::vector<std::vector<int>> TxPaths(size_t c) const {
        std::vector<std::vector<int>> paths;
        for (const LteTasV7TxResult& r : test->TestCases()[c].txResults) {
            paths.push_back({r.route, r.carkit, r.txState, r.rxState});
        }
        return paths;
    }
    std::vector<std::vector<int>> RxPaths(size_t c) const {
        std::vector<std::vector<int>> paths;
        for (const LteTasV7RxResult& r : test->TestCases()[c].rxResults) {
            paths.push_back({r.route, r.rxmCarkit, r.rxdCarkit, r.txState, r.rxState});
        }
        return paths;
    }
    void ExpectTheTruth(double tolerance, double txShiftDb = 0.0, double rxShiftDb = 0.0) {
        ASSERT_EQ(test->TestCases().size(), 2u);
        const auto& band1 = test->TestCases()[0];
        ASSERT_EQ(band1.txResults.size(), 2u);
        EXPECT_NEAR(band1.txResults[0].power, kUplinkDbm + 0.5 + txShiftDb, tolerance);
        EXPECT_NEAR(band1.txResults[1].power, kUplinkDbm - 1.2 + txShiftDb, tolerance);
        ASSERT_EQ(band1.rxResults.size(), 4u);
        const int rxStates[] = {0, 0, 1, 2};
        for (size_t i = 0; i < 4; ++i) {
            const auto& t = kRxTruth[rxStates[i]];
            EXPECT_NEAR(band1.rxResults[i].main, kCellDbm + t.main + rxShiftDb, tolerance) << i;
            EXPECT_NEAR(band1.rxResults[i].diversity, kCellDbm + t.diversity + rxShiftDb, tolerance)
                << i;
        }
        const auto& band3 = test->TestCases()[1];
        ASSERT_EQ(band3.txResults.size(), 1u);
        EXPECT_NEAR(band3.txResults[0].power, kUplinkDbm + 0.8 + txShiftDb, tolerance);
        ASSERT_EQ(band3.rxResults.size(), 1u);
        EXPECT_NEAR(band3.rxResults[0].main, kCellDbm + 1.5 + rxShiftDb, tolerance);
        EXPECT_NEAR(band3.rxResults[0].diversity, kCellDbm - 1.0 + rxShiftDb, tolerance);
    }

    struct RxTruth {
        int state;
        double main, diversity;
    };
    static constexpr RxTruth kRxTruth[] = {{0, 1.0, -2.0}, {1, -1.0, 2.0}, {2, 0.5, -0.5}};
    std::unique_ptr<CLteTasV7Class> test;
};

TEST_F(LteTasV7BenchTest, WalksTheVerifyListWithDedupeAndPathLogic) {
    UseCfg(V7Cfg());
    int32_t code = -1;
    ASSERT_EQ(RunV7(&code), 0u) << code;
    // Tx: car kit 1's second entry (same band, route and car kit) and the Rx-only entry are
    // not measured; Rx: every entry of the band.
    EXPECT_EQ(TxPaths(0), (std::vector<std::vector<int>>{{10, 0, 0, 0}, {11, 1, 1, 0}}));
    EXPECT_EQ(RxPaths(0),
              (std::vector<std::vector<int>>{
                  {20, 2, 3, 0, 0}, {21, 2, 3, 1, 0}, {21, 2, 3, 1, 1}, {23, 2, 3, 2, 2}}));
    EXPECT_EQ(TxPaths(1), (std::vector<std::vector<int>>{{12, 4, 0, 0}}));
    ExpectTheTruth(0.06);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 3u);
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 2u * 5u);  // two paths per entry
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "QUOR_ERf_TxPusch_V5_r") {
            EXPECT_NE(e.fields.find("timeout=5000"), std::string::npos) << e.fields;
        } else if (e.function == "QUOR_ERf_StartMixRx_CaMode_V5_r") {
            EXPECT_NE(e.fields.find("timeout=10000"), std::string::npos) << e.fields;
        }
    }
    // Per-case mode: each Tx row and each path's row judged once, all within the CFG limits.
    size_t tx = 0, rx = 0;
    for (const LteTasCheckRow& r : test->CheckRows()) {
        EXPECT_FALSE(r.failed) << r.header << " " << r.name;
        (std::strcmp(r.name, "TX Power") == 0 ? tx : rx)++;
        if (std::strcmp(r.name, "TX Power") == 0) {
            EXPECT_EQ(r.max, 22.0);
            EXPECT_EQ(r.min, 18.0);
        } else {
            EXPECT_EQ(r.max, -66.0);
            EXPECT_EQ(r.min, -74.0);
        }
    }
    EXPECT_EQ(tx, 3u);
    EXPECT_EQ(rx, 10u);
    // Each row's case header names the case's frequencies in kHz, as its title says (the CFG
    // gives them in 100 kHz).
    std::set<std::string> headers;
    for (const LteTasCheckRow& r : test->CheckRows()) {
        // The case's header, before the path it measured.
        const size_t path = std::min(r.header.find(" Tx Route,"), r.header.find(" Rx Route,"));
        headers.insert(r.header.substr(0, path));
    }
    EXPECT_EQ(headers,
              (std::set<std::string>{
                  "[TX Test Case 1], Band, 1, Uplink Frequency(KHz), 1950000, Bandwidth(MHz), 10",
                  "[TX Test Case 250], Band, 3, Uplink Frequency(KHz), 1747500, Bandwidth(MHz), 10",
                  "[RX Test Case 1], Band, 1, Downlink Frequency(KHz), 2140000, Bandwidth(MHz), "
                  "10, Downlink Power(dBm), -70.00",
                  "[RX Test Case 250], Band, 3, Downlink Frequency(KHz), 1842500, Bandwidth(MHz), "
                  "10, Downlink Power(dBm), -70.00"}));
    EXPECT_EQ(mmrf_testing::LinesWith("Uplink Frequency(KHz):(1950000)"), 1u);
}

TEST_F(LteTasV7BenchTest, NoiseOnALossyCompensatedCableStillReadsTheTruth) {
    UseCables(9.0, 9.0);
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.02;
    noise.rxLevelDb = 0.02;
    quorsim::rf::SetNoise(noise);
    UseCfg(V7Cfg());
    int32_t code = -1;
    ASSERT_EQ(RunV7(&code), 0u) << code;
    ExpectTheTruth(0.15);
}

// A cable 3 dB lossier than compensated: 20 + 0.5 - 3 = 17.5 fails 18..22 on the first
// entry. Per-case mode stops there, before any other entry or Rx test; end mode measures
// everything, each value 3 dB low, and reports every row.
TEST_F(LteTasV7BenchTest, ALossyCableFailsPerCaseAtOnceAndAtTheEndAfterAll) {
    UseCables(7.0, 4.0);
    UseCfg(V7Cfg());
    int32_t code = -1;
    EXPECT_EQ(RunV7(&code), 1u);
    EXPECT_EQ(code, 4000);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 0u);
    ASSERT_EQ(test->CheckRows().size(), 1u);
    EXPECT_TRUE(test->CheckRows()[0].failed);
    EXPECT_NEAR(test->CheckRows()[0].value, kUplinkDbm + 0.5 - 3.0, 0.06);

    quorsim::journal::Clear();
    UseCfg(V7Cfg("Check Result Per Test Case=0\n"));
    EXPECT_EQ(RunV7(&code), 1u);
    EXPECT_EQ(code, 4000);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 3u);
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 10u);
    // The phone hears the cell through the same cable: 3 dB low as well.
    ExpectTheTruth(0.06, -3.0, -3.0);
    size_t txRows = 0;
    for (const LteTasCheckRow& r : test->CheckRows()) {
        if (std::strcmp(r.name, "TX Power") == 0) {
            ++txRows;
            EXPECT_TRUE(r.failed) << r.header;  // 17.5, 15.8 and 17.8 dBm
        }
    }
    EXPECT_EQ(txRows, 3u);
    EXPECT_EQ(test->CheckRows().size(), 3u + 10u);
}

// A refused phone command of an entry ends the run with its own code and names the case, the
// entry's path and its car kits.
TEST_F(LteTasV7BenchTest, PhoneFailuresCarryTheTestCase) {
    // `operation`: the qualified name the failure's "%s() %s" line carries.
    const struct {
        const char* function;
        unsigned int nth;
        int32_t code;
        const char* detail;
        const char* operation;
    } rows[] = {
        {"QUOR_ERf_TxPusch_V5_r", 2, 4008, "Testcase:1, Band:1, TestPath:11, Carkit:1/2/3",
         "QUORCalibrationLibrary::CLteTasV7Class::TasTxTestByStep() "},
        {"QUOR_ERf_StartMixRx_CaMode_V5_r", 1, 4008, "Testcase:1, Band:1, TestPath:20",
         "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByStep() "},
        {"QUOR_ERf_ResetCounter_r", 3, 4010, "Testcase:1, Band:1, TestPath:21",
         "QUORCalibrationLibrary::CLteTasV7Class::ResetCounter() "},
        {"QUOR_ERf_GetMixRxReport_CaMode_V5_r", 10, 4011, "Testcase:250, Band:3, TestPath:22",
         "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByStep() "},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.function);
        testing_support::CapturedLog log;
        quorsim::FailureSpec spec;
        spec.function = r.function;
        spec.handle = Id();
        spec.nthCall = r.nth;
        quorsim::failures::Inject(spec);
        UseCfg(V7Cfg());
        int32_t code = -1;
        EXPECT_EQ(RunV7(&code), 1u);
        EXPECT_EQ(code, r.code);
        const std::string detail = static_cast<ITasInterface&>(*test).ErrorStatus().GetDetail();
        EXPECT_NE(detail.find(r.detail), std::string::npos) << detail;
        const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(Id()));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&r](const std::string& line) {
            return line.find(r.operation) != std::string::npos;
        })) << r.operation;
        quorsim::failures::Clear();
    }
}

// A measurement bandwidth list with no number in it leaves an enabled test nothing to measure:
// refused before anything is sent. A number that names no LTE bandwidth reads as 5 MHz.
TEST_F(LteTasV7BenchTest, AMeasurementBandwidthListWithNoNumberIsRefused) {
    const auto withLine = [](const std::string& from, const std::string& to) {
        std::string cfg = V7Cfg();
        const size_t at = cfg.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return cfg.replace(at, from.size(), to);
    };
    const struct {
        const char* from;
        const char* to;
        const char* detail;
    } refused[] = {
        {"RX Measurement Bandwidth(MHz)=10", "RX Measurement Bandwidth(MHz)=nan",
         "Section:[LTE TAS Common Settings], Keyword:RX Measurement Bandwidth(MHz), value:nan"},
        {"RX Measurement Bandwidth(MHz)=10", "RX Measurement Bandwidth(MHz)=",
         "Section:[LTE TAS Common Settings], Keyword:RX Measurement Bandwidth(MHz), value:"},
        {"TX Measurement Bandwidth(MHz)=10", "TX Measurement Bandwidth(MHz)=x",
         "Section:[LTE TAS Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:x"},
        {"RX Measurement Bandwidth(MHz)=10", "RX Measurement Bandwidth(RB)=",
         "Section:[LTE TAS Common Settings], Keyword:RX Measurement Bandwidth(RB), value:"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.to);
        quorsim::journal::Clear();
        UseCfg(withLine(r.from, r.to));
        int32_t code = -1;
        EXPECT_EQ(RunV7(&code), 1u);
        EXPECT_EQ(code, 1002);
        EXPECT_EQ(static_cast<ITasInterface&>(*test).ErrorStatus().GetDetail(),
                  std::string(r.detail));
        EXPECT_EQ(Sent("VANTIX_LTE_NSFT_TxFreqStepPreSetting_r"), 0u);
        EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
        EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 0u);
    }
    for (const char* kept : {"-1", "1e300"}) {
        SCOPED_TRACE(kept);
        quorsim::journal::Clear();
        UseCfg(withLine("RX Measurement Bandwidth(MHz)=10",
                        std::string("RX Measurement Bandwidth(MHz)=") + kept));
        int32_t code = -1;
        ASSERT_EQ(RunV7(&code), 0u) << code;
        EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 10u);
        size_t rxRows = 0;
        for (const LteTasCheckRow& r : test->CheckRows()) {
            if (r.header.rfind("[RX Test Case", 0) == 0) {
                ++rxRows;
                EXPECT_NE(r.header.find("Bandwidth(MHz), 5,"), std::string::npos) << r.header;
            }
        }
        EXPECT_EQ(rxRows, 10u);
    }
}

TEST_F(LteTasV7BenchTest, EachCallOfAPassingRunFailedAloneFailsIt) {
    UseCfg(V7Cfg());
    // The release of the forced state when the test ends only logs, as the RF stop does.
    ExpectEachCallFailsTheTest(
        Id(), [&] { test.reset(); }, [&](int32_t* code) { return RunV7(code); });
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
