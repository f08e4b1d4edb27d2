// The V2 LTE NSFT checks on a bench phone: the test cases come from the CFG text below, the
// result lists from what the bench's model makes of them (the phone's output is the request
// plus its route's gain error, read through a cable whose true loss the instrument may or may
// not compensate, with noise; the Rx levels from the cell power through the Rx cable), and
// every verdict is the one that truth calls for.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/report/report_property.h"
#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

class V2Check : public CLteNsftV2Class {
  public:
    using CLteNsftV2Class::CLteNsftV2Class;
    void StartTest() override {}
    // Run as the downlink-only case's check begins.
    std::function<void()> atRxOnlyCheck = [] {};

  protected:
    void StartTraditionalRxTestCheck(bool& fail) override {
        atRxOnlyCheck();
        CLteNsftV2Class::StartTraditionalRxTestCheck(fail);
    }
};

std::vector<std::string> g_rows;
void KeepRow(char* text) {
    g_rows.emplace_back(text);
}

struct CaseRow {
    uint16_t number;
    uint16_t band;
    uint8_t index;  // the phone's band index
    uint16_t ul, dl;
};
// Bands 1 and 3 (FDD), 40 (TDD) and the downlink-only band 29.
constexpr CaseRow kCases[] = {{1, 1, 0, 19500, 21400},
                              {2, 3, 2, 17475, 18425},
                              {3, 40, 39, 23500, 23500},
                              {4, 29, 28, 7225, 7225}};
constexpr double kUplinkDbm[] = {20.0, 10.0};
constexpr double kDownlinkDbm[] = {-60.0, -75.0};
// 5 and 10 MHz. A list plan runs its cell at the entry's Tx bandwidth (25 and 50 RBs); the
// downlink-only case is measured at the Rx setting of 10 MHz (50 RBs).
constexpr uint8_t kBandwidthCodes[] = {2, 3};
constexpr double kRxRbs = 50;
double CellRbs(uint8_t code) {
    return code == 2 ? 25.0 : 50.0;
}
constexpr uint16_t kTxRoutes[] = {11, 12};
constexpr uint16_t kRxRoute = 30;
constexpr double kMarginDb = 1.5;

// The limits, all written out so that each verdict follows from this text.
const char kCommon[] =
    "[LTE NSFT Common Settings]\n"
    "TX Measurement Bandwidth(MHz)=5,10\nRX Measurement Bandwidth(MHz)=10\n"
    "Uplink Power Margin(dB)=1.5\nBER Limit (%)=5\nRSRP Delta Range (dBm)=3\n"
    "RSRQ Max (dBm)=-3\nRSRQ Min (dBm)=-20\nRSSI Delta Range (dBm)=5\n"
    "MAX EVM (%rms)=5\nMAX Frequency Error(ppm)=0.1\nMIN Frequency Error(ppm)=-0.1\n"
    "MAX Magnitude Error (%)=10\nMIN Magnitude Error (%)=0\nMAX IQ Offset (dB)=-20\n"
    "MIN IQ Offset (dB)=-500\nMAX Phase Error (Deg)=3\nMIN Phase Error (Deg)=-3\n"
    "MAX SEM Area1=-13.5\nMAX SEM Area2=-8.5\nMAX SEM Area3=-11.5\nMAX SEM Area4=-23.5\n"
    "MAX Flatness RP1=5.4\nMAX Flatness RP2=9.4\nMAX Flatness RP12=6.4\nMAX Flatness RP21=8.4\n";
constexpr double kSemMax[] = {-13.5, -8.5, -11.5, -23.5};

// The bench phone and link a result list is built from.
struct Truth {
    std::map<uint16_t, double> routeGainErrorDb;  // by Tx route
    double txTrueLossDb = 3.0, txCompensationDb = 3.0;
    double rxTrueLossDb = 2.0, rxCompensationDb = 2.0;
    double noiseDb = 0.0;  // spread of each reading
    uint16_t crcOk = 250, crcNg = 0;
    double evmPct = 2.5;
};

class LteNsftV2CheckBenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        for (const CaseRow& c : kCases) {
            PutU16(2u * c.index, c.band);
            for (int direction = 0; direction < 3; ++direction) {
                quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, c.index, direction, 1);
                quorsim::ports::SetPort(quorsim::SimRat::kLte, c.index, 1, direction,
                                        2 + direction);
            }
        }
        // Every route table row names band 1, a band the phone lists.
        for (size_t row = 0; row < 35; ++row) {
            PutU16(704 + row * 132 + 2, 1);
            PutU16(5324 + row * 180 + 2, 1);
        }
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        g_rows.clear();
    }

    std::string Cfg(const std::string& extra = "") {
        std::string text = kCommon + extra;
        for (const CaseRow& c : kCases) {
            text += "[LTE NSFT Test Case_" + std::to_string(c.number) + "]\nBAND Indicator=BAND" +
                    std::to_string(c.band) + "\nUplink Frequency(100Khz)=" + std::to_string(c.ul) +
                    "\nDownlink Frequency(100Khz)=" + std::to_string(c.dl) +
                    "\nUplink Power (dBm)=20,10\nRB Length=12,12\nRB offset=0,0\n"
                    "Downlink Power (dBm)=-60,-75\n";
        }
        return text;
    }

    std::unique_ptr<V2Check> Parsed(const std::string& extra = "") {
        UseCfg(Cfg(extra));
        auto test = std::make_unique<V2Check>(handle_, id_);
        try {
            test->ParseNsftConfig();
        } catch (const CQuorErrorStatus& e) {
            ADD_FAILURE() << "configuration: " << e.GetStatusText();
            throw;
        }
        test->ICommonInterface::Reports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
        test->ICommonInterface::Reports().SetUtReportCallback(&KeepRow);
        return test;
    }

    // The lists the run leaves for this truth: per bandwidth, each case in section order (the
    // downlink-only case measured once, after all bandwidths, in the traditional Rx list).
    void Measure(V2Check& test, const Truth& truth) {
        std::mt19937 noise(7);
        std::normal_distribution<double> spread(0.0, truth.noiseDb > 0 ? truth.noiseDb : 1e-12);
        const auto reading = [&](double value) {
            return truth.noiseDb > 0 ? value + spread(noise) : value;
        };
        for (uint8_t code : kBandwidthCodes) {
            for (const CaseRow& c : kCases) {
                if (c.band == 29) {
                    continue;
                }
                test.TxV2Results().push_back(TxResult(c, code, truth, reading));
                test.RxV2Results().push_back(RxResult(c, code, truth, reading));
            }
        }
        test.RxTraditionalResults().push_back(RxResult(kCases[3], 0, truth, reading));
        test.SetRxOnlyBandSeen(true);
    }

    static LteNsftTxResult TxResult(const CaseRow& c, uint8_t code, const Truth& truth,
                                    const std::function<double(double)>& reading) {
        LteNsftTxResult r;
        r.testCaseIndex = c.number;
        r.band = c.band;
        r.txBandwidth = code;
        r.routeCount = 2;
        for (size_t k = 0; k < 2; ++k) {
            r.routes[k].route = kTxRoutes[k];
            LteNsftTxResultBlock& block = r.blocks[k];
            block.stepCount = 2;
            const auto error = truth.routeGainErrorDb.find(kTxRoutes[k]);
            const double gain = error == truth.routeGainErrorDb.end() ? 0.0 : error->second;
            for (size_t s = 0; s < 2; ++s) {
                const double out = kUplinkDbm[s] + gain;
                block.powerDbm[s] = reading(out - truth.txTrueLossDb + truth.txCompensationDb);
                block.modulation[s] = {truth.evmPct, 0.02, 1.5, 1.0, -35.0};
                const double aclr[6] = {-40, -40, -43, -43, -46, -46};
                std::copy(std::begin(aclr), std::end(aclr), block.aclr[s].aclrDb);
                for (size_t a = 0; a < 4; ++a) {
                    block.sem[s].lowerPeakDbm[a] = block.sem[s].upperPeakDbm[a] = kSemMax[a] - 5;
                }
                for (size_t f = 0; f < 4; ++f) {
                    block.flatness[s].rippleDb[f] = 1.0;
                }
            }
        }
        return r;
    }

    static LteNsftRxResult RxResult(const CaseRow& c, uint8_t code, const Truth& truth,
                                    const std::function<double(double)>& reading) {
        LteNsftRxResult r;
        r.testCaseIndex = c.number;
        r.band = c.band;
        r.txBandwidth = code;
        r.frequency.rxRouteCount = 1;
        // Code 0 marks the downlink-only case's record, measured at the Rx setting.
        const double rbs = code == 0 ? kRxRbs : CellRbs(code);
        LteNsftTrxRouteBlock& route = r.frequency.routes[0];
        route.route = kRxRoute;
        route.stepCount = 2;
        for (size_t s = 0; s < 2; ++s) {
            LteNsftRxStepResult& step = route.steps[s];
            for (int p = 0; p < 2; ++p) {
                const double level =
                    reading(kDownlinkDbm[s] - truth.rxTrueLossDb + truth.rxCompensationDb);
                step.rssi[p] = static_cast<int16_t>(level * 128);
                step.rsrp[p] = static_cast<int16_t>((level - 10 * std::log10(12 * rbs)) * 128);
                step.rsrq[p] = static_cast<int16_t>(-10.8 * 128);
            }
            step.crcOk = truth.crcOk;
            step.crcNg = truth.crcNg;
        }
        return r;
    }

    // The status the check ends with (0 when it passes).
    static int32_t Check(V2Check& test) {
        try {
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return 0;
    }

    // The report rows of an item (any item when empty), or only its failed ones.
    static size_t Rows(const std::string& item, bool failedOnly = false) {
        size_t n = 0;
        for (const std::string& row : g_rows) {
            // A row names its properties, then "_<item>", then the value.
            const size_t end = row.find(' ');
            const bool named = item.empty() || (end != std::string::npos && end > item.size() &&
                                                row.compare(end - item.size() - 1, item.size() + 1,
                                                            "_" + item) == 0);
            if (named && (!failedOnly || row.find("FAIL") != std::string::npos)) {
                ++n;
            }
        }
        return n;
    }
    static size_t FailedRows() { return Rows("", true); }
};

// 3 Tx cases x 2 bandwidths x 2 routes x 2 steps; Rx: 3 cases x 2 bandwidths x 2 steps and the
// downlink-only case's 2 steps.
constexpr size_t kTxSteps = 3 * 2 * 2 * 2;
constexpr size_t kRxSteps = 3 * 2 * 2 + 2;

TEST_F(LteNsftV2CheckBenchTest, EveryValueOfANoisyTrueRunIsReportedAndPasses) {
    auto test = Parsed();
    Truth truth;
    truth.noiseDb = 0.1;
    Measure(*test, truth);
    EXPECT_EQ(Check(*test), 0);
    EXPECT_EQ(FailedRows(), 0u);
    for (const char* item :
         {"TxPower", "EVM-RMS", "MagnitudeError", "IQOffset", "FrequencyError", "PhaseError",
          "ACLRLowerEUtra", "ACLRUpperUtra2", "SEM", "SEMLowerPeakPower4", "SEMUpperPeakPower1",
          "RippleRange2to1", "FlatnessRP21"}) {
        EXPECT_EQ(Rows(item), kTxSteps) << item;
    }
    for (const char* item :
         {"BER", "PRxRSRP", "PRxRSRQ", "PRxRSSI", "DRxRSRP", "DRxRSRQ", "DRxRSSI"}) {
        EXPECT_EQ(Rows(item), kRxSteps) << item;
    }
}

// The cable's loss matters only by what the instrument leaves uncompensated.
TEST_F(LteNsftV2CheckBenchTest, ALossyCableIsJudgedByItsUncompensatedPart) {
    struct Case {
        double trueDb, compensatedDb;
        int32_t status;
        size_t failedTxPower, failedRssi;
    };
    const Case cases[] = {
        {8.0, 8.0, 0, 0, 0},
        // 2 dB read low at the Tx side: beyond the 1.5 dB margin on every step.
        {8.0, 6.0, 4000, kTxSteps, 0},
    };
    for (const Case& c : cases) {
        g_rows.clear();
        auto test = Parsed();
        Truth truth;
        truth.txTrueLossDb = truth.rxTrueLossDb = c.trueDb;
        truth.txCompensationDb = truth.rxCompensationDb = c.compensatedDb;
        Measure(*test, truth);
        EXPECT_EQ(Check(*test), c.status) << c.compensatedDb;
        EXPECT_EQ(Rows("TxPower", true), c.failedTxPower);
        // 2 dB low Rx stays within the RSSI range of 5 dB and the RSRP range of 3 dB.
        EXPECT_EQ(Rows("PRxRSSI", true), c.failedRssi);
        EXPECT_EQ(Rows("PRxRSRP", true), 0u);
    }
}

TEST_F(LteNsftV2CheckBenchTest, ARouteThreeDbHighFailsItsTxPowerRowsOnly) {
    auto test = Parsed();
    Truth truth;
    truth.noiseDb = 0.1;
    truth.routeGainErrorDb[12] = 3.0;
    Measure(*test, truth);
    EXPECT_EQ(Check(*test), 4000);
    // Route 12 of each of the 3 Tx cases at 2 bandwidths, both steps.
    EXPECT_EQ(Rows("TxPower", true), 3u * 2 * 2);
    EXPECT_EQ(FailedRows(), 3u * 2 * 2);
}

TEST_F(LteNsftV2CheckBenchTest, AValueTheBenchCouldNotMeasureFails) {
    auto test = Parsed();
    Truth truth;
    Measure(*test, truth);
    test->TxV2Results()[1].blocks[0].modulation[1].evmPct =
        std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Check(*test), 4000);
    EXPECT_EQ(Rows("EVM-RMS", true), 1u);
    EXPECT_EQ(FailedRows(), 1u);
}

// BER = NG / (OK + NG): 10 % is beyond the 5 % limit; no block at all reads 100 %.
TEST_F(LteNsftV2CheckBenchTest, TheBerOfTheBlocksTheBenchCountedIsJudged) {
    struct Case {
        uint16_t ok, ng;
        int32_t status;
    };
    for (const Case& c : {Case{238, 12, 0}, Case{225, 25, 4000}, Case{0, 0, 4000}}) {
        g_rows.clear();
        auto test = Parsed();
        Truth truth;
        truth.crcOk = c.ok;
        truth.crcNg = c.ng;
        Measure(*test, truth);
        EXPECT_EQ(Check(*test), c.status) << c.ng;
        EXPECT_EQ(Rows("BER", true), c.status == 0 ? 0u : kRxSteps) << c.ng;
        EXPECT_EQ(Rows("BER"), kRxSteps);
    }
}

TEST_F(LteNsftV2CheckBenchTest, SwitchesLeaveOutTheDiversityPathOrEveryCheck) {
    Truth failing;
    failing.routeGainErrorDb[11] = 3.0;
    {
        auto test = Parsed("SKIP_ALL_CHECK=1\n");
        Measure(*test, failing);
        EXPECT_EQ(Check(*test), 0);
        EXPECT_TRUE(g_rows.empty());
    }
    auto test = Parsed("SKIP_RXD_PATH_CHECK=1\n");
    Measure(*test, Truth{});
    EXPECT_EQ(Check(*test), 0);
    EXPECT_EQ(Rows("PRxRSRP"), kRxSteps);
    EXPECT_EQ(Rows("DRxRSRP") + Rows("DRxRSRQ") + Rows("DRxRSSI"), 0u);
}

// This generation's downlink-only check does not ask for the user's stop: raised there, the
// case is still judged and the stop ends the run at the Tx check's first case.
TEST_F(LteNsftV2CheckBenchTest, AStopRaisedAtTheDownlinkOnlyCheckEndsTheRunAtTheTxCheck) {
    auto test = Parsed();
    Measure(*test, Truth{});
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[1];
    test->atRxOnlyCheck = [&] { handle_->SetStopFlag(&stop); };
    const int32_t code = Check(*test);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(code, 6002);
    EXPECT_EQ(Rows("PRxRSRP", false), kRxSteps);
    EXPECT_EQ(Rows("TxPower"), 0u);
}

// A list out of step with the test cases fails 3000 naming the field, before any case after it
// is judged; a list that ends early fails the same way rather than passing the rest unjudged.
TEST_F(LteNsftV2CheckBenchTest, AResultListOutOfStepWithTheCasesFails3000) {
    struct Case {
        const char* what;
        std::function<void(V2Check&)> spoil;
        const char* detail;
    };
    const Case cases[] = {
        {"Rx index", [](V2Check& t) { t.RxV2Results()[1].testCaseIndex = 3; },
         "sLteRxResult.ucTestCaseIndex"},
        {"Rx bandwidth", [](V2Check& t) { t.RxV2Results()[4].txBandwidth = 2; },
         "sLteRxResult.ucTxBandwidth"},
        {"Tx index", [](V2Check& t) { t.TxV2Results()[0].testCaseIndex = 2; },
         "sLteTxResult.ucTestCaseIndex"},
        {"Tx bandwidth", [](V2Check& t) { t.TxV2Results()[5].txBandwidth = 5; },
         "sLteTxResult.ucTxBandwidth"},
        {"Tx list short", [](V2Check& t) { t.TxV2Results().pop_back(); },
         "sLteTxResult.ucTestCaseIndex"},
        {"Rx-only list empty", [](V2Check& t) { t.RxTraditionalResults().clear(); },
         "sLteRxResult.ucTestCaseIndex"},
    };
    for (const Case& c : cases) {
        auto test = Parsed();
        Measure(*test, Truth{});
        c.spoil(*test);
        try {
            test->StartCheck();
            ADD_FAILURE() << c.what << " passed";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 3000) << c.what;
            EXPECT_NE(std::string(e.GetStatusText()).find(c.detail), std::string::npos)
                << c.what << ": " << e.GetStatusText();
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
