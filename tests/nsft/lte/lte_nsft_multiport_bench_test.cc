// The multi-port LTE NSFT tests (V2 and generation 3) on a bench whose bands 1 and 3 send and
// hear their main path on instrument port 1 and their diversity paths on ports 2 and 3, each
// cable with a true loss of its own against the loss configured for it. A multi-port
// instrument drives a list plan's downlink on one port alone, so a diversity reading can only
// come from a diversity plan. Every figure is compared with the bench's truth: the cell's
// level less the true loss of the port the path hears, plus the compensation configured for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_nsft_v2_list_bench_fixture.h"
#include "nsft/lte/lte_nsft_v2_multiport_class.h"
#include "nsft/lte/lte_nsft_v3_multiport_class.h"
#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

struct BandRow {
    uint8_t index;
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t ul, dl;
    double gainErrorDb;
    int diversityPort;
    uint16_t txRoute;
    std::vector<uint16_t> rxRoutes;
};
const BandRow kBands[] = {
    {0, 1, true, 1920000, 1980000, 2110000, 2170000, 19500, 21400, 0.0, 2, 101, {201, 202}},
    {2, 3, true, 1710000, 1785000, 1805000, 1880000, 17475, 18425, 0.0, 3, 111, {211, 212}},
};
// Band 29 is downlink only; its diversity path shares band 1's port.
const BandRow kBand29 = {28,   29,   true, 717000, 728000, 717000, 728000,
                         7225, 7225, 0.0,  2,      0,      {229}};
constexpr int kTxRxPort = 1;
constexpr double kRxPowersDbm[] = {-60.0, -75.0};
constexpr uint8_t kBandwidthCodes[] = {3, 5};  // 10 and 20 MHz

using lte_nsft_bench::Cable;
struct Cables {
    Cable tx{3.0, 3.0};
    Cable main{2.5, 2.5};
    Cable diversity2{1.5, 1.5};
    Cable diversity3{4.0, 4.0};
};
// Every cable loses more than the instrument compensates, each port by a different amount.
const Cables kLossy{{4.5, 3.0}, {4.0, 2.5}, {3.5, 1.5}, {6.0, 3.0}};

// Cases 1 and 2 on band 1, 3 and 4 on band 3.
std::string Cfg(const char* txBandwidths = "10", const char* extra = "") {
    std::ostringstream s;
    s << "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=" << txBandwidths
      << "\nRX Measurement Bandwidth(MHz)=10\nUplink Power Margin(dB)=1.5\nBER Limit (%)=5\n"
         "Main Path BER Limit (%)=5\nDiv Path BER Limit (%)=5\nRSRP Delta Range (dBm)=3\n"
         "RSSI Delta Range (dBm)=5\nRSRQ Max (dBm)=-3\nRSRQ Min (dBm)=-20\n"
         "BER Test Blocks=250\n"
      << extra;
    int n = 1;
    for (const BandRow& b : kBands) {
        for (int i = 0; i < 2; ++i, ++n) {
            const int ul = b.ul + 20 * i;
            s << "[LTE NSFT Test Case_" << n << "]\nBAND Indicator=BAND" << b.band
              << "\nUplink Frequency(100Khz)=" << ul
              << "\nDownlink Frequency(100Khz)=" << ul + (b.dl - b.ul)
              << "\nMCS Mode=4\nUplink Power (dBm)=20,10\nRB Length=12,12\nRB offset=0,0\n"
                 "Downlink Power (dBm)=-60,-75\n";
        }
    }
    return s.str();
}

using lte_nsft_v2_bench::run::Rows;

enum class Generation { kV2, kV3 };

// Whether the log line's text, after its time stamp, is `text`.
bool Reads(const std::string& line, const std::string& text) {
    const size_t at = line.size() - std::min(line.size(), text.size());
    return at > 0 && line[at - 1] == ' ' && line.compare(at, std::string::npos, text) == 0;
}

// The log lines that read `text`.
size_t LinesReading(const std::string& text) {
    size_t n = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        n += Reads(line, text);
    }
    return n;
}

class LteNsftMultiPortBenchTest : public lte_testing::LtePhoneTest,
                                  public ::testing::WithParamInterface<Generation> {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        for (const BandRow& b : kBands) {
            PutU16(2u * b.index, b.band);
        }
        if (GetParam() == Generation::kV3) {
            PutRouteRows(128, 516, 100, 13028, 804, 68, 25);
        } else {
            PutRouteRows(704, 132, 36, 5324, 180, 36, 35);
        }
        lte_nsft_bench::UseListInstrument(Id(), 1000, 100000);
        quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(Id());
        settings.onePortDownlink = 1;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        lte_nsft_bench::SetFlatTruth(Id(), kBands);
        lte_nsft_bench::SetSteadyCrystal(Id());
        SetCables(Cables{});
        UseCfg(Cfg());
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
    }
    // The phone's Tx and Rx type-1 route rows (count at 0, band at 2): fillers naming band 1,
    // the bands' own rows last.
    void PutRouteRows(size_t txRows, size_t txRowSize, size_t txRoutesAt, size_t rxRows,
                      size_t rxRowSize, size_t rxRoutesAt, size_t rows) {
        txRows_ = txRows;
        rxRows_ = rxRows;
        rxRowSize_ = rxRowSize;
        rxRoutesAt_ = rxRoutesAt;
        tableRows_ = rows;
        for (size_t row = 0; row < rows; ++row) {
            PutU16(txRows + row * txRowSize + 2, 1);
            PutU16(rxRows + row * rxRowSize + 2, 1);
        }
        for (size_t i = 0; i < 2; ++i) {
            const BandRow& b = kBands[i];
            const size_t tx = txRows + (rows - 2 + i) * txRowSize;
            Area()[tx] = 1;
            PutU16(tx + 2, b.band);
            PutU16(tx + txRoutesAt, b.txRoute);
            const size_t rx = rxRows + (rows - 2 + i) * rxRowSize;
            Area()[rx] = static_cast<uint8_t>(b.rxRoutes.size());
            PutU16(rx + 2, b.band);
            for (size_t r = 0; r < b.rxRoutes.size(); ++r) {
                PutU16(rx + rxRoutesAt + 2 * r, b.rxRoutes[r]);
            }
        }
    }
    template <size_t N>
    void SetCables(const Cables& c, const BandRow (&bands)[N]) {
        cables_ = c;
        for (const BandRow& b : bands) {
            const Cable& diversity = DiversityCable(b);
            const Cable* byDirection[3] = {&c.tx, &c.main, &diversity};
            const int ports[3] = {kTxRxPort, kTxRxPort, b.diversityPort};
            for (int direction = 0; direction < 3; ++direction) {
                quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, b.index, direction, 1);
                quorsim::ports::SetPort(quorsim::SimRat::kLte, b.index, 1, direction,
                                        ports[direction]);
                quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, b.index, direction,
                                            quorsim::ports::kEveryCarkit,
                                            {{17000, byDirection[direction]->compensatedDb}});
            }
        }
        quorsim::rf::SetTrueLoss(Id(), kTxRxPort, 0, {{17000, c.tx.trueDb}});
        quorsim::rf::SetTrueLoss(Id(), kTxRxPort, 1, {{17000, c.main.trueDb}});
        quorsim::rf::SetTrueLoss(Id(), 2, 2, {{17000, c.diversity2.trueDb}});
        quorsim::rf::SetTrueLoss(Id(), 3, 2, {{17000, c.diversity3.trueDb}});
    }
    void SetCables(const Cables& c) { SetCables(c, kBands); }
    const Cable& DiversityCable(const BandRow& b) const {
        return b.diversityPort == 2 ? cables_.diversity2 : cables_.diversity3;
    }
    static const BandRow& BandOf(uint16_t band) {
        return band == 1 ? kBands[0] : band == 29 ? kBand29 : kBands[1];
    }
    double ExpectedRxDbm(double cellDbm, uint16_t band, int path) const {
        const Cable& c = path == 0 ? cables_.main : DiversityCable(BandOf(band));
        return cellDbm - (c.trueDb - c.compensatedDb);
    }
    void StepMode() { lte_nsft_bench::UseStepMode(Id()); }
    // Band 29's case 5 after the four, with `keys` added to it: band 29 joins band 1's Tx/Rx
    // group and its diversity group, on lossy cables each within the RSRP range.
    void AddDownlinkOnlyCase(const std::string& keys = "") {
        const BandRow bands[] = {kBands[0], kBands[1], kBand29};
        lte_nsft_bench::SetFlatTruth(Id(), bands);
        lte_nsft_bench::SetSteadyCrystal(Id());
        SetCables({{4.5, 3.0}, {4.0, 2.5}, {3.5, 1.5}, {4.0, 2.5}}, bands);
        PutU16(2u * kBand29.index, kBand29.band);
        const size_t row = rxRows_ + (tableRows_ - 3) * rxRowSize_;
        Area()[row] = 1;
        PutU16(row + 2, kBand29.band);
        PutU16(row + rxRoutesAt_, kBand29.rxRoutes[0]);
        UseCfg(Cfg() +
               "[LTE NSFT Test Case_5]\nBAND Indicator=BAND29\nUplink Frequency(100Khz)=7225\n"
               "Downlink Frequency(100Khz)=7225\nUplink Power (dBm)=20\nRB Length=12\n"
               "RB offset=0\nDownlink Power (dBm)=-60,-75\n" +
               keys);
    }
    // Case 5 on `band`, which the phone lists at band index 40 and the bench wires as band 1.
    void AddCaseOnBand(uint16_t band) {
        BandRow row = kBands[0];
        row.index = static_cast<uint8_t>(band - 1);
        row.band = band;
        const BandRow bands[] = {kBands[0], kBands[1], row};
        SetCables(kLossy, bands);
        PutU16(2u * 40, band);
        UseCfg(Cfg() + "[LTE NSFT Test Case_5]\nBAND Indicator=BAND" + std::to_string(band) +
               "\nUplink Frequency(100Khz)=7000\nDownlink Frequency(100Khz)=7300\nMCS Mode=4\n"
               "Uplink Power (dBm)=20\nRB Length=12\nRB offset=0\nDownlink Power (dBm)=-60\n");
    }
    std::unique_ptr<CLteNsftV2MultiPortClass> Make() {
        if (GetParam() == Generation::kV3) {
            return std::make_unique<CLteNsftV3MultiPortClass>(handle_, id_);
        }
        return std::make_unique<CLteNsftV2MultiPortClass>(handle_, id_);
    }
    // The test step and its check, the rows kept; the status it ends with (0 for a pass).
    int32_t Run(CLteNsftV2MultiPortClass& test, bool check = true) {
        return lte_nsft_v2_bench::run::RunAndCheck(test, check, &last_);
    }
    std::string last_;
    int32_t Run() {
        auto test = Make();
        return Run(*test);
    }
    // Four cases at each bandwidth, in bandwidth then case order, each path the truth of the
    // port it hears.
    void ExpectRecordsAreTheTruth(const CLteNsftV2MultiPortClass& test, size_t bandwidths,
                                  double toleranceDb,
                                  const std::vector<uint8_t>& codes = {kBandwidthCodes[0],
                                                                       kBandwidthCodes[1]}) {
        const std::vector<LteNsftRxResult>& all = test.RxV2Results();
        ASSERT_EQ(all.size(), 4 * bandwidths);
        ASSERT_EQ(test.TxV2Results().size(), 4 * bandwidths);
        for (size_t i = 0; i < all.size(); ++i) {
            const LteNsftRxResult& rx = all[i];
            SCOPED_TRACE("record " + std::to_string(i));
            EXPECT_EQ(+rx.testCaseIndex, i % 4 + 1);
            EXPECT_EQ(+rx.txBandwidth, codes.at(i / 4));
            EXPECT_EQ(+test.TxV2Results()[i].testCaseIndex, i % 4 + 1);
            const BandRow& b = BandOf(rx.band);
            ASSERT_EQ(+rx.frequency.rxRouteCount, b.rxRoutes.size());
            for (size_t r = 0; r < b.rxRoutes.size(); ++r) {
                const LteNsftTrxRouteBlock& block = rx.frequency.routes[r];
                EXPECT_EQ(+block.route, b.rxRoutes[r]);
                ASSERT_EQ(+block.stepCount, 2u);
                for (size_t s = 0; s < 2; ++s) {
                    for (int path = 0; path < 2; ++path) {
                        EXPECT_NEAR(block.steps[s].rssi[path] / 128.0,
                                    ExpectedRxDbm(kRxPowersDbm[s], rx.band, path), toleranceDb)
                            << "route " << block.route << " step " << s << " path " << path;
                    }
                    // Each path counted its own blocks, none of them in error at these levels.
                    EXPECT_GT(+block.steps[s].crcOk, 0u);
                    EXPECT_GT(+rx.diversityCrc[r][s].ok, 0u);
                    EXPECT_EQ(+block.steps[s].crcNg, 0u);
                    EXPECT_EQ(+rx.diversityCrc[r][s].ng, 0u);
                }
            }
        }
    }
    Cables cables_;
    size_t txRows_ = 0, rxRows_ = 0, rxRowSize_ = 0, rxRoutesAt_ = 0, tableRows_ = 0;
};

TEST_P(LteNsftMultiPortBenchTest, BandsOnOneTxPortFormOneTxRxGroupAndADiversityGroupPerPort) {
    auto test = Make();
    ASSERT_EQ(Run(*test), 0) << last_;
    const std::vector<LteNsftPortGroup>& groups = test->PortGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_FALSE(groups[0].diversity);
    EXPECT_EQ(groups[0].port, 1u);
    EXPECT_EQ(groups[0].bandIndexes, (std::vector<uint8_t>{0, 2}));
    EXPECT_TRUE(groups[1].diversity);
    EXPECT_EQ(groups[1].port, 2u);
    EXPECT_EQ(groups[1].bandIndexes, (std::vector<uint8_t>{0}));
    EXPECT_TRUE(groups[2].diversity);
    EXPECT_EQ(groups[2].port, 3u);
    EXPECT_EQ(groups[2].txPort, 1u);
    EXPECT_EQ(groups[2].bandIndexes, (std::vector<uint8_t>{2}));
    // One plan per group, each holding only its group's bands.
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 3u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_SetRxDefaultAntMask_r", Id()), 0u);
    const char* plan =
        GetParam() == Generation::kV3 ? "QUOR_ERf_Start_TrxNsftV3_r" : "QUOR_ERf_Start_TrxNsft_r";
    EXPECT_EQ(quorsim::journal::Count(plan, Id()), 3u);
    // The Tx/Rx plan heard only the main path, the diversity plans only theirs: every
    // diversity reading is its own port's truth.
    ExpectRecordsAreTheTruth(*test, 1, 0.02);
    // Both paths judged on every route and step of the four cases.
    EXPECT_EQ(Rows("PRxRSSI"), 4u * 2 * 2);
    EXPECT_EQ(Rows("DRxRSSI"), 4u * 2 * 2);
    EXPECT_EQ(Rows("", true), 0u);
    // Each route and step's fill printed: the main path's by the Tx/Rx plan, the diversity
    // path's by its own port's plan.
    using mmrf_testing::LinesWith;
    EXPECT_EQ(LinesWith("Original Main RSRP: "), 4u * 2 * 2);
    EXPECT_EQ(LinesWith("Main RSRP: "), 2u * 4 * 2 * 2);
    EXPECT_EQ(LinesWith("Original Rxd RSRP: "), 4u * 2 * 2);
    EXPECT_EQ(LinesWith("Rxd RSRP: "), 2u * 4 * 2 * 2);
    EXPECT_EQ(LinesWith("CLteNsftV2MultiPortClass::FillInRxListModeResults() Test Case:("), 4u);
    EXPECT_EQ(LinesWith("CLteNsftV2MultiPortClass::FillInTxListModeResults() TX BandWidth(RB):("),
              4u);
}

TEST_P(LteNsftMultiPortBenchTest, EveryReadingIsTheTruthWithNoiseAndOnLossyCables) {
    struct Case {
        const char* what;
        bool step;
        Cables cables;
        double noiseDb;
        double toleranceDb;
    };
    const Case cases[] = {
        {"noise", false, Cables{}, 0.05, 0.1},
        {"lossy compensated cables, a loss per port", false, kLossy, 0.0, 0.02},
        {"step mode, noise", true, Cables{}, 0.05, 0.1},
        {"step mode, lossy compensated cables", true, kLossy, 0.0, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.step) {
            StepMode();
        }
        SetCables(c.cables);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        auto test = Make();
        // The lossiest cable takes its readings out of the RSRP range: only the figures count.
        Run(*test, false);
        ExpectRecordsAreTheTruth(*test, 1, c.toleranceDb);
    }
}

// A dull diversity receiver on band 3 (it still syncs to the -50 dBm cell but loses every
// block at -60 and -75 dBm) errs on its path alone: "DRxBER" fails there, "PRxBER" of the same
// steps passes on the main path's own counts.
TEST_P(LteNsftMultiPortBenchTest, EachPathsBerIsJudgedOnItsOwnCounts) {
    UseCfg(Cfg("10", "Single RX DIV Path Enabled=1\n"));
    quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kLte, 3, 1, -55.0);
    auto test = Make();
    EXPECT_EQ(Run(*test), 4000);
    EXPECT_EQ(Rows("PRxBER"), 4u * 2 * 2);
    EXPECT_EQ(Rows("PRxBER", true), 0u);
    EXPECT_EQ(Rows("DRxBER"), 4u * 2 * 2);
    // Band 3's cases 3 and 4, two routes, two steps.
    EXPECT_EQ(Rows("DRxBER", true), 2u * 2 * 2);
    for (const LteNsftRxResult& rx : test->RxV2Results()) {
        for (size_t r = 0; r < 2; ++r) {
            for (size_t s = 0; s < 2; ++s) {
                EXPECT_EQ(+rx.frequency.routes[r].steps[s].crcNg, 0u) << rx.testCaseIndex;
                EXPECT_EQ(rx.diversityCrc[r][s].ng > 0, rx.band == 3) << rx.testCaseIndex;
            }
        }
    }
    // Without the single diversity path only the main path's BER is judged.
    UseCfg(Cfg());
    auto plain = Make();
    EXPECT_EQ(Run(*plain), 0);
    EXPECT_EQ(Rows("PRxBER"), 4u * 2 * 2);
    EXPECT_EQ(Rows("DRxBER"), 0u);
}

// Route 212 hears 8 dB low: its RSRP and RSSI on both paths fail, in cases 3 and 4 and
// nowhere else.
TEST_P(LteNsftMultiPortBenchTest, ABadRouteFailsExactlyItsRows) {
    for (bool step : {false, true}) {
        SCOPED_TRACE(step ? "step mode" : "list mode");
        TearDown();
        SetUp();
        if (step) {
            StepMode();
        }
        quorsim::nsft::SetLteRxRouteOffsetDb(Id(), 212, -8.0);
        EXPECT_EQ(Run(), 4000);
        const size_t rows = 2u * 2;  // cases 3 and 4, two steps
        for (const char* item : {"PRxRSSI", "PRxRSRP", "DRxRSSI", "DRxRSRP"}) {
            EXPECT_EQ(Rows(item, true), rows) << item;
        }
        EXPECT_EQ(Rows("", true), 4 * rows) << "no other row fails";
        EXPECT_EQ(Rows("", true, "_Route212_"), 4 * rows);
        EXPECT_EQ(Rows("PRxBER", true), 0u);
    }
}

// With two bandwidths every record of each is kept, in bandwidth then case order, and judged:
// route 212 bad at 20 MHz alone fails the run on the second bandwidth's rows.
TEST_P(LteNsftMultiPortBenchTest, ABadRouteAtTheSecondBandwidthFailsTheRun) {
    UseCfg(Cfg("10,20"));
    {
        auto test = Make();
        ASSERT_EQ(Run(*test), 0);
        ExpectRecordsAreTheTruth(*test, 2, 0.02);
        EXPECT_EQ(Rows("PRxRSSI"), 2u * 4 * 2 * 2);
        EXPECT_EQ(Rows("DRxRSSI"), 2u * 4 * 2 * 2);
    }
    quorsim::nsft::SetLteRxRouteOffsetDb(Id(), 212, -8.0, kBandwidthCodes[1]);
    auto test = Make();
    EXPECT_EQ(Run(*test), 4000);
    EXPECT_EQ(Rows("PRxRSSI", true), 2u * 2);
    EXPECT_EQ(Rows("", true), 4u * 2 * 2);
    EXPECT_EQ(Rows("", true, "_Route212_"), 4u * 2 * 2);
    // The bad readings are the second bandwidth's records of route 212.
    for (const LteNsftRxResult& rx : test->RxV2Results()) {
        const bool bad = rx.txBandwidth == kBandwidthCodes[1] && rx.band == 3;
        const LteNsftTrxRouteBlock& block = rx.frequency.routes[1];
        EXPECT_NEAR(block.steps[0].rssi[1] / 128.0,
                    ExpectedRxDbm(kRxPowersDbm[0], rx.band, 1) - (bad ? 8.0 : 0.0), 0.02)
            << rx.testCaseIndex << " at " << +rx.txBandwidth;
    }
}

// Neither generation adds a case for a band's routes after the eighth: band 1 with ten Rx
// routes is measured on its first eight.
TEST_P(LteNsftMultiPortBenchTest, RoutesAfterTheEighthAreNotMeasured) {
    const size_t row = rxRows_ + (tableRows_ - 2) * rxRowSize_;
    Area()[row] = 10;
    for (size_t r = 0; r < 10; ++r) {
        PutU16(row + rxRoutesAt_ + 2 * r, static_cast<uint16_t>(201 + r));
    }
    auto test = Make();
    ASSERT_EQ(Run(*test, false), 0) << last_;
    EXPECT_EQ(test->TestCases().size(), 4u);
    ASSERT_EQ(test->RxV2Results().size(), 4u);
    for (const LteNsftRxResult& rx : test->RxV2Results()) {
        ASSERT_EQ(+rx.frequency.rxRouteCount, rx.band == 1 ? 8u : 2u);
        for (size_t r = 0; r < rx.frequency.rxRouteCount; ++r) {
            // Each route's diversity reading came from the diversity plan of its port.
            EXPECT_NEAR(rx.frequency.routes[r].steps[1].rssi[1] / 128.0,
                        ExpectedRxDbm(kRxPowersDbm[1], rx.band, 1), 0.02);
        }
    }
}

// A phone whose Tx route table names a band no LTE band table knows fails the configuration: 4005
// on V2, 3000 on generation 3 (its multi-port form reports every route table fault as 3000).
TEST_P(LteNsftMultiPortBenchTest, AMissingTxRouteTableFailsTheConfiguration) {
    PutU16(txRows_ + 2, 200);
    auto test = Make();
    EXPECT_EQ(Run(*test), GetParam() == Generation::kV2 ? 4005 : 3000);
    EXPECT_NE(last_.find("Get Tx test path table failed"), std::string::npos) << last_;
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 0u);
}

// A downlink-only band's case is measured after the bandwidths, once per group of its band:
// the Tx/Rx group's record keeps its main path, the diversity group's readings join it.
TEST_P(LteNsftMultiPortBenchTest, ADownlinkOnlyBandIsMeasuredOncePerGroupIntoOneRecord) {
    AddDownlinkOnlyCase();
    auto test = Make();
    ASSERT_EQ(Run(*test), 0) << last_;
    // Band 29 joins band 1's Tx/Rx group and its diversity group.
    ASSERT_EQ(test->PortGroups().size(), 3u);
    EXPECT_EQ(test->PortGroups()[0].bandIndexes, (std::vector<uint8_t>{0, 2, 28}));
    EXPECT_EQ(test->PortGroups()[1].bandIndexes, (std::vector<uint8_t>{0, 28}));
    ASSERT_EQ(test->RxTraditionalResults().size(), 1u);
    const LteNsftRxResult& rx = test->RxTraditionalResults()[0];
    EXPECT_EQ(+rx.testCaseIndex, 5u);
    ASSERT_EQ(+rx.frequency.rxRouteCount, 1u);
    const LteNsftTrxRouteBlock& block = rx.frequency.routes[0];
    EXPECT_EQ(+block.route, 229u);
    ASSERT_EQ(+block.stepCount, 2u);
    for (size_t s = 0; s < 2; ++s) {
        for (int path = 0; path < 2; ++path) {
            EXPECT_NEAR(block.steps[s].rssi[path] / 128.0, ExpectedRxDbm(kRxPowersDbm[s], 29, path),
                        0.02)
                << "step " << s << " path " << path;
        }
        EXPECT_GT(+rx.diversityCrc[0][s].ok, 0u);
    }
    // Judged with the others: two steps of route 229 on each path.
    EXPECT_EQ(Rows("DRxRSSI"), 4u * 2 * 2 + 2);
}

// A bandwidth measured twice keeps both runs' records apart: each run's diversity readings
// join its own records.
TEST_P(LteNsftMultiPortBenchTest, ABandwidthMeasuredTwiceKeepsEachRunsReadings) {
    UseCfg(Cfg("10,10"));
    SetCables(kLossy);
    auto test = Make();
    Run(*test, false);
    ExpectRecordsAreTheTruth(*test, 2, 0.02, {kBandwidthCodes[0], kBandwidthCodes[0]});
}

TEST_P(LteNsftMultiPortBenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    const bool v3 = GetParam() == Generation::kV3;
    for (bool step : {false, true}) {
        SCOPED_TRACE(step ? "step mode" : "list mode");
        const auto prepare = [this, step] {
            TearDown();
            SetUp();
            if (step) {
                StepMode();
            }
        };
        prepare();
        ASSERT_EQ(Run(), 0) << last_;
        const std::vector<testing_support::JournalCall> calls =
            testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
        ASSERT_FALSE(calls.empty());
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = prepare;
        std::map<std::string, int32_t> codes;
        if (v3) {
            codes = {{"QUOR_ERf_Start_TrxNsftV3_r", 4006},
                     {"VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", 5009},
                     {"QUOR_ERf_StartMixRx_CaMode_V3_r", 4009},
                     {"QUOR_ERf_GetMixRxReport_CaMode_V3_r", 4011}};
        } else {
            codes = {{"QUOR_ERf_Start_TrxNsft_r", 4006},
                     {"QUOR_ERf_StartMixRx_CaMode_V2_r", 4009},
                     {"QUOR_ERf_GetMixRxReport_CaMode_V2_r", 4011}};
        }
        sweep.expectFailed = testing_support::ExpectCodes(codes, [this] { return Run(); });
        testing_support::ExpectEachCallFails(calls, sweep);
    }
}

// The downlink-only walk is the multi-port class's own, in both generations: its step lines
// name that class, a step no check asks for is logged and left unread, no cable-loss offset is
// asked (each group's port carries its own compensation), and each group stores only the path
// its port drives, the other path's figures left at zero until the diversity group's join.
TEST_P(LteNsftMultiPortBenchTest, TheDownlinkOnlyWalkNamesTheMultiPortClassAndItsGroupsPath) {
    AddDownlinkOnlyCase(
        "BER Test Bit Map=1,0\nRSRP Test Bit Map=1,0\nRSRQ Test Bit Map=1,0\n"
        "RSSI Test Bit Map=1,0\n");
    lte_nsft_bench::SetPowerNoise(0.05);
    auto test = Make();
    // Noise on the lossy Tx cable takes Tx power to its limit: only the walk counts here.
    ASSERT_EQ(Run(*test, false), 0) << last_;
    const auto exactly = [](const std::string& text) { return LinesReading(text); };
    // Two groups hold band 29: one route, step 1 measured, step 2 not, in each.
    EXPECT_EQ(exactly("CLteNsftV2MultiPortClass::StartRxOnlyBandTest()"), 1u);
    EXPECT_EQ(exactly("CLteNsftV2MultiPortClass::RunRxTest()"), 4u);
    EXPECT_EQ(exactly("CLteNsftV2MultiPortClass::StartBerTest(TestCase :  5, Band: 29, "
                      "Frequency:  7225, Step:  1)"),
              2u);
    EXPECT_EQ(exactly("CLteNsftV2MultiPortClass::RunRxTest() Test Case( 5) Band(29) "
                      "Frequency( 7225) step(2) does not need to check."),
              2u);
    using mmrf_testing::LinesWith;
    EXPECT_EQ(LinesWith("StartBerTest("), 2u);
    EXPECT_EQ(LinesWith("StartRxTraditionalTest()"), 0u);
    EXPECT_EQ(LinesWith("CLteNsftV2Class::RunRxTest"), 0u);
    // The list plans ask their Tx offsets (port 0); the walk asks none of the Rx ports.
    size_t rxOffsets = 0;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        rxOffsets += e.function == "VANTIX_LTE_GetCableLossOffset_r" &&
                     e.fields.find(" port=0 ") == std::string::npos;
    }
    EXPECT_EQ(rxOffsets, 0u);
    // Each read's line: the Tx/Rx group's main path first, then the diversity group's path.
    std::vector<int> paths;
    for (const std::string& line : mmrf_testing::g_lines) {
        double rsrp[2], rsrq[2], rssi[2];
        unsigned int blocks = 0;
        const size_t at = line.find(" RSRP: ");
        if (at == std::string::npos || line.find('\t') == std::string::npos ||
            std::sscanf(line.c_str() + at + 1,
                        "RSRP: %lf, %lf\tRSRQ: %lf, %lf  RSSI: %lf, %lf BER receivd: %u", &rsrp[0],
                        &rsrp[1], &rsrq[0], &rsrq[1], &rssi[0], &rssi[1], &blocks) != 7) {
            continue;
        }
        const int path = rssi[0] == 0.0 ? 1 : 0;
        SCOPED_TRACE(line);
        EXPECT_NEAR(rssi[path], ExpectedRxDbm(kRxPowersDbm[0], 29, path), 0.1);
        EXPECT_EQ(rsrp[1 - path], 0.0);
        EXPECT_EQ(rsrq[1 - path], 0.0);
        EXPECT_EQ(rssi[1 - path], 0.0);
        EXPECT_GT(blocks, 0u);
        paths.push_back(path);
    }
    ASSERT_FALSE(paths.empty());
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
    EXPECT_EQ(paths.front(), 0);
    EXPECT_EQ(paths.back(), 1);
    // The record joins both: step 1 is each path's truth, step 2 stays unread.
    ASSERT_EQ(test->RxTraditionalResults().size(), 1u);
    const LteNsftRxResult& rx = test->RxTraditionalResults()[0];
    const LteNsftRxStepResult& step1 = rx.frequency.routes[0].steps[0];
    for (int path = 0; path < 2; ++path) {
        EXPECT_NEAR(step1.rssi[path] / 128.0, ExpectedRxDbm(kRxPowersDbm[0], 29, path), 0.1);
    }
    const LteNsftRxStepResult& step2 = rx.frequency.routes[0].steps[1];
    EXPECT_EQ(step2.rssi[0], 0);
    EXPECT_EQ(step2.rssi[1], 0);
    EXPECT_EQ(+step2.crcOk + rx.diversityCrc[0][1].ok, 0u);
}

// A failure in the downlink-only walk names the multi-port class: a downlink level the
// instrument refuses is 5006 without detail, a counter that does not reset 4010, a report the
// phone does not give 4011.
TEST_P(LteNsftMultiPortBenchTest, AFailureInTheDownlinkOnlyWalkNamesTheMultiPortClass) {
    AddDownlinkOnlyCase();
    ASSERT_EQ(Run(), 0) << last_;
    // The walk's last level change is the diversity group's last step; list plans change none.
    const unsigned int levels = quorsim::journal::Count("VANTIX_LTE_NSFT_ChangeCellPower_r", Id());
    const char* report = GetParam() == Generation::kV3 ? "QUOR_ERf_GetMixRxReport_CaMode_V3_r"
                                                       : "QUOR_ERf_GetMixRxReport_CaMode_V2_r";
    struct Case {
        const char* function;
        unsigned int nth;
        int32_t code;
        const char* method;
    };
    const Case cases[] = {
        {"VANTIX_LTE_NSFT_ChangeCellPower_r", levels, 5006, "RunRxTest"},
        {"QUOR_ERf_ResetCounter_r", 1, 4010, "RunRxTest"},
        {report, 1, 4011, "RunSberTest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        TearDown();
        SetUp();
        AddDownlinkOnlyCase();
        quorsim::FailureSpec failure;
        failure.function = c.function;
        failure.nthCall = c.nth;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        EXPECT_EQ(Run(), c.code) << last_;
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        quorsim::failures::Clear();
        const std::string name =
            std::string("QUORCalibrationLibrary::CLteNsftV2MultiPortClass::") + c.method + "() ";
        EXPECT_EQ(mmrf_testing::LinesWith(name), 1u) << name;
        EXPECT_EQ(mmrf_testing::LinesWith("QUORCalibrationLibrary::CLteNsftV2Class::"), 0u);
    }
}

// A step-mode plan runs under the multi-port class's name, its Rx routes through the base's
// walk, which keeps the base's lines: one execution per case in its Tx/Rx group and one in its
// diversity group.
TEST_P(LteNsftMultiPortBenchTest, AStepModePlanNamesTheMultiPortClassAndWalksAsTheBase) {
    StepMode();
    SetCables(kLossy);
    auto test = Make();
    Run(*test, false);
    ExpectRecordsAreTheTruth(*test, 1, 0.02);
    const auto exactly = [](const std::string& text) { return LinesReading(text); };
    EXPECT_EQ(exactly("CLteNsftV2MultiPortClass::ExecuteNsftPlanByInstRestriction()"), 8u);
    EXPECT_EQ(mmrf_testing::LinesWith("CLteNsftV2Class::ExecuteNsftPlanByInstRestriction()"), 0u);
    EXPECT_EQ(exactly("CLteNsftV2Class::StartRxTraditionalTest()"), 8u);
    EXPECT_EQ(mmrf_testing::LinesWith("CLteNsftV2MultiPortClass::RunRxTest()"), 0u);
}

// A step-mode plan's readings join the results with their lines: the Tx/Rx group's each step
// with the main path's figures and its counts, the diversity group's only its own path's, each
// the truth of the port it hears (lossy compensated cables, noise).
TEST_P(LteNsftMultiPortBenchTest, AStepModePlansFillLinesCarryEachGroupsOwnPath) {
    StepMode();
    SetCables(kLossy);
    lte_nsft_bench::SetPowerNoise(0.05);
    auto test = Make();
    Run(*test, false);
    lte_nsft_bench::SetPowerNoise(0.0);
    // Cases 1 to 4 in order, in each its two routes of two steps.
    struct Step {
        uint16_t band, dl, route;
        int step;
    };
    std::vector<Step> steps;
    const uint16_t downlinks[] = {21400, 21420, 18425, 18445};
    for (int c = 0; c < 4; ++c) {
        const BandRow& b = kBands[c / 2];
        for (uint16_t route : b.rxRoutes) {
            for (int s = 0; s < 2; ++s) {
                steps.push_back({b.band, downlinks[c], route, s});
            }
        }
    }
    std::vector<double> main, diversity;
    size_t heads = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        double rsrp = 0, rsrq = 0, rssi = 0;
        unsigned int a = 0, b = 0, c = 0, d = 0, ok = 0, ng = 0;
        const size_t rxd = line.find(" Rxd RSRP: ");
        if (rxd != std::string::npos &&
            std::sscanf(line.c_str() + rxd + 1,
                        "Rxd RSRP: %lf,\tRxd RSRQ: %lf,  Rxd RSSI: %lf, OK CRC(%u), NG CRC(%u)",
                        &rsrp, &rsrq, &rssi, &ok, &ng) == 5) {
            EXPECT_GT(ok, 0u) << line;
            EXPECT_EQ(ng, 0u) << line;
            diversity.push_back(rssi);
            continue;
        }
        const size_t at = line.find(" RSRP: ");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at + 1, "RSRP: %lf  RSRQ: %lf  RSSI: %lf BER receivd: %u",
                        &rsrp, &rsrq, &rssi, &a) == 4) {
            EXPECT_GT(a, 0u) << line;
            main.push_back(rssi);
            continue;
        }
        const size_t head = line.find(" Band:(");
        if (head != std::string::npos &&
            std::sscanf(line.c_str() + head + 1,
                        "Band:(%u), Freq:(%u), RX Route:(%u), RX Step Index:(%u), OK CRC(%u), "
                        "NG CRC(%u)",
                        &a, &b, &c, &d, &ok, &ng) == 6) {
            ASSERT_LT(heads, steps.size()) << line;
            const Step& want = steps[heads++];
            EXPECT_EQ(a, want.band) << line;
            EXPECT_EQ(b, want.dl) << line;
            EXPECT_EQ(c, want.route) << line;
            EXPECT_EQ(d, static_cast<unsigned>(want.step)) << line;
            EXPECT_GT(ok, 0u) << line;
            EXPECT_EQ(ng, 0u) << line;
        }
    }
    ASSERT_EQ(heads, steps.size());
    ASSERT_EQ(main.size(), steps.size());
    ASSERT_EQ(diversity.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const double cell = kRxPowersDbm[steps[i].step];
        EXPECT_NEAR(main[i], ExpectedRxDbm(cell, steps[i].band, 0), 0.1);
        EXPECT_NEAR(diversity[i], ExpectedRxDbm(cell, steps[i].band, 1), 0.1);
    }
    // Only the Tx/Rx group's records name the case under the base's fill.
    EXPECT_EQ(LinesReading("CLteNsftV2Class::FillInRxTraditionalModeResults() Test Case:( 1) "
                           "Band:( 1) Freq:(21400)"),
              1u);
    EXPECT_EQ(LinesReading("CLteNsftV2MultiPortClass::FillInRxTraditionalModeResults()"), 8u);
}

// The lines of the log that read one of `texts` (after the time stamp), in log order.
std::vector<std::string> LinesReadingAnyOf(const std::vector<std::string>& texts) {
    std::vector<std::string> found;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const std::string& text : texts) {
            if (Reads(line, text)) {
                found.push_back(text);
            }
        }
    }
    return found;
}

// The run's own lines name the multi-port class in both generations: its start, each walk of
// a group's cases, the port groups as each band first joins them, the step-mode Rx fill's
// opening. The lines of the base's arrangement keep the base's name. Lossy compensated cables
// and noise, in list and step mode; the readings are the bench's truth.
TEST_P(LteNsftMultiPortBenchTest, TheRunsLinesNameTheMultiPortClass) {
    struct Case {
        const char* what;
        bool step;
        size_t walks;  // a group's walk per plan it runs, plus the walks that find none
        size_t stepFills;
    };
    const Case cases[] = {
        // One plan per group: every case of a group in it.
        {"list mode", false, 3, 0},
        // A plan per case; the Tx/Rx group walks four times, band 1's diversity group three
        // (the last walk passes band 3's cases and finds nothing), band 3's two.
        {"step mode", true, 4 + 3 + 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.step) {
            StepMode();
        }
        SetCables(kLossy);
        lte_nsft_bench::SetPowerNoise(0.05);
        auto test = Make();
        Run(*test, false);
        lte_nsft_bench::SetPowerNoise(0.0);
        ExpectRecordsAreTheTruth(*test, 1, 0.1);
        using mmrf_testing::LinesWith;
        EXPECT_EQ(LinesReading("CLteNsftV2MultiPortClass::StartTest()"), 1u);
        EXPECT_EQ(LinesReading("CLteNsftV2MultiPortClass::TrxTestByTestCase()"), c.walks);
        EXPECT_EQ(LinesReading("CLteNsftV2MultiPortClass::FillInRxTraditionalModeResults()"),
                  c.stepFills);
        for (const char* base :
             {"CLteNsftV2Class::StartTest()", "CLteNsftV2Class::TrxTestByTestCase()",
              "CLteNsftV2Class::FillInRxTraditionalModeResults()"}) {
            EXPECT_EQ(LinesReading(base), 0u) << base;
        }
        // Band 1 makes the Tx/Rx group of port 1 and its diversity group of port 2; band 3
        // joins the first and makes the diversity group of port 3; cases 2 and 4 add nothing.
        const std::string group = "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band ";
        const std::vector<std::string> groups = {
            "CLteNsftV2MultiPortClass::FillBandSequenceVector()", group + "1, Port 1, TX/RX",
            group + "1, Port 2, RXD", group + "3, Port 1, TX/RX", group + "3, Port 3, RXD"};
        EXPECT_EQ(LinesReadingAnyOf(groups), groups);
        EXPECT_EQ(LinesWith("FillBandSequenceVector()"), groups.size());
        // Each case placed once in its Tx/Rx group's plan and once in its diversity group's.
        EXPECT_EQ(LinesWith("CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd("), 8u);
        EXPECT_EQ(LinesWith("CLteNsftV2MultiPortClass::SetupNsftArrange2DutAndInstCmd("), 0u);
    }
}

// A failure of the multi-port class's own steps is logged under its name: a diversity plan
// whose steps counted no block (the Tx/Rx plan's zero counts are kept), a case the
// instrument's Tx step limit cannot hold, a band beyond 76 in the configuration.
TEST_P(LteNsftMultiPortBenchTest, AFailureOfItsOwnStepsNamesTheMultiPortClass) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* method;
        const char* detail;
        unsigned int plans;
    };
    const Case cases[] = {
        {"no block counted",
         [this] {
             quorsim::NsftFaults faults;
             faults.listRxCountsNothing = true;
             quorsim::nsft::SetFaults(Id(), faults);
         },
         "FillInRxListModeResults",
         "QUORCalibrationLibrary::CLteNsftV2MultiPortClass::FillInRxListModeResults: total CRC "
         "count is zero. crcOK_cnt(0), crcNG_cnt(0)!",
         2},
        {"a Tx step limit of 1",
         [this] {
             lte_nsft_bench::UseListInstrument(Id(), 1, 100000);
             quorsim::LteNsftInstrumentSettings settings =
                 quorsim::nsft::LteInstrumentSettings(Id());
             settings.onePortDownlink = 1;
             quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
         },
         "TrxTestByTestCase", "Test case 1 alone exceeds", 0},
        // A sweep step of 200 dB does not fit the plan's 1/256 dB field.
        {"case 1 sweeping by 200 dB",
         [this] {
             std::string cfg = Cfg();
             const std::string section = "[LTE NSFT Test Case_1]\n";
             cfg.insert(cfg.find(section) + section.size(),
                        "TRX Power Measurement Operation=1\nStart Uplink Power (dBm)=23\n"
                        "End Uplink Power (dBm)=10\nStep Uplink Power (dBm)=-200\n");
             UseCfg(cfg);
         },
         "TrxTestByTestCase", "Test case 1: a Tx power beyond the plan's field", 0},
        {"band 85 in the phone's band table and a case", [this] { AddCaseOnBand(85); },
         "FillBandSequenceVector", "ucBandNo", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetCables(kLossy);
        lte_nsft_bench::SetPowerNoise(0.05);
        c.arrange();
        auto test = Make();
        EXPECT_EQ(Run(*test), 3000);
        lte_nsft_bench::SetPowerNoise(0.0);
        quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
        EXPECT_NE(last_.find(c.detail), std::string::npos) << last_;
        const std::string name =
            std::string("QUORCalibrationLibrary::CLteNsftV2MultiPortClass::") + c.method + "() ";
        EXPECT_EQ(mmrf_testing::LinesWith(name), 1u) << name;
        EXPECT_EQ(mmrf_testing::LinesWith("QUORCalibrationLibrary::CLteNsftV2Class::"), 0u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), c.plans);
    }
    // The band's own line, before the refusal.
    EXPECT_EQ(LinesReading("CLteNsftV2MultiPortClass::FillBandSequenceVector() ucBand = 85 "
                           "should be less than 77"),
              1u);
}

// The walk's lines of the run (its opening, the bypass and placement lines, and any line of a
// trial arrangement), in log order.
std::vector<std::string> WalkLines() {
    const char* const starts[] = {"CLteNsftV2MultiPortClass::TrxTestByTestCase()",
                                  "<<<<< TEST CASE ",
                                  "CLteNsftV2Class::SetupNsftArrange2",
                                  "Bypass test case ",
                                  "Trying to arrange test case ",
                                  "Total step ",
                                  "Total time "};
    std::vector<std::string> found;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const char* start : starts) {
            const size_t at = line.find(start);
            if (at != std::string::npos && at > 0 && line[at - 1] == ' ') {
                found.push_back(line.substr(at));
                break;
            }
        }
    }
    return found;
}

// A group's walk passes the cases of other bands by without a line, announces each of its own
// cases before placing it, and logs no trial: the Rx-only band 29 is bypassed once in each of
// the two groups that hold it, never in band 3's diversity group. Lossy compensated cables and
// noise, in list mode (one plan per group) and step mode (a plan per case); the readings are
// the bench's truth.
TEST_P(LteNsftMultiPortBenchTest, AGroupsWalkAnnouncesOnlyItsOwnCasesBeforePlacingThem) {
    const auto placed = [](int testCase, int slot, int entry, int band) {
        char execute[64];
        std::snprintf(execute, sizeof execute, "<<<<< TEST CASE %2d Execute >>>>>", testCase);
        return std::vector<std::string>{
            execute,
            "CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd(0, " + std::to_string(slot) + ", " +
                std::to_string(entry) + ")",
            "CLteNsftV2Class::SetupNsftArrange2BandCmd Band(" + std::to_string(band) + ") Freq(" +
                std::to_string(entry + 1) + ")",
            "CLteNsftV2Class::SetupNsftArrange2FreqCmd Band(" + std::to_string(band) + ")"};
    };
    const std::string walk = "CLteNsftV2MultiPortClass::TrxTestByTestCase()";
    const std::string rxOnly = "Bypass test case 5 due to Band 29 is Rx only!";
    using Lines = std::vector<std::string>;
    const auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    struct Case {
        const char* what;
        bool step;
        Lines lines;
    };
    const Case cases[] = {
        // The Tx/Rx group holds bands 1, 3 and 29, band 1's diversity group bands 1 and 29,
        // band 3's diversity group band 3 alone.
        {"list mode", false,
         join({{walk},
               placed(1, 0, 0, 1),
               placed(2, 0, 1, 1),
               placed(3, 1, 0, 3),
               placed(4, 1, 1, 3),
               {rxOnly},
               {walk},
               placed(1, 0, 0, 1),
               placed(2, 0, 1, 1),
               {rxOnly},
               {walk},
               placed(3, 0, 0, 3),
               placed(4, 0, 1, 3)})},
        // One case a plan: each walk ends at the case it placed; the walk after a group's last
        // placed case finds nothing more, bypassing band 29 where the group holds it.
        {"step mode", true,
         join({{walk},
               placed(1, 0, 0, 1),
               {walk},
               placed(2, 0, 0, 1),
               {walk},
               placed(3, 0, 0, 3),
               {walk},
               placed(4, 0, 0, 3),
               {walk, rxOnly},
               {walk},
               placed(1, 0, 0, 1),
               {walk},
               placed(2, 0, 0, 1),
               {walk, rxOnly},
               {walk},
               placed(3, 0, 0, 3),
               {walk},
               placed(4, 0, 0, 3),
               {walk}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        AddDownlinkOnlyCase();
        if (c.step) {
            StepMode();
        }
        lte_nsft_bench::SetPowerNoise(0.05);
        auto test = Make();
        Run(*test, false);
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_EQ(WalkLines(), c.lines);
        // On the lossy compensated cables each path reads the truth of the port it hears.
        const std::vector<LteNsftRxResult>& all = test->RxV2Results();
        ASSERT_EQ(all.size(), 4u);
        for (const LteNsftRxResult& rx : all) {
            SCOPED_TRACE(rx.testCaseIndex);
            for (size_t s = 0; s < 2; ++s) {
                for (int path = 0; path < 2; ++path) {
                    EXPECT_NEAR(rx.frequency.routes[0].steps[s].rssi[path] / 128.0,
                                ExpectedRxDbm(kRxPowersDbm[s], rx.band, path), 0.1);
                }
            }
        }
    }
}

// A case's own Tx bandwidth list keeps it out of a common bandwidth it does not name: case 1
// (band 1) names 10 MHz alone, so at 20 MHz each group that holds band 1 (the Tx/Rx group and
// band 1's diversity group) passes it by with the line that says so before placing case 2, and
// band 3's diversity group passes it by without a line, as any case of another band. The 20 MHz
// run keeps no record of case 1; every other record is the truth of the port it hears, on lossy
// compensated cables with noise, in list mode and in step mode. Route 202 reading 8 dB low at
// 20 MHz alone fails case 2's rows there and none of case 1's.
TEST_P(LteNsftMultiPortBenchTest, ACaseLeavingABandwidthOutIsPassedByInEachGroupHoldingIt) {
    const auto placed = [](int testCase, int b, int slot, int entry, int band) {
        char execute[64];
        std::snprintf(execute, sizeof execute, "<<<<< TEST CASE %2d Execute >>>>>", testCase);
        return std::vector<std::string>{
            execute,
            "CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd(" + std::to_string(b) + ", " +
                std::to_string(slot) + ", " + std::to_string(entry) + ")",
            "CLteNsftV2Class::SetupNsftArrange2BandCmd Band(" + std::to_string(band) + ") Freq(" +
                std::to_string(entry + 1) + ")",
            "CLteNsftV2Class::SetupNsftArrange2FreqCmd Band(" + std::to_string(band) + ")"};
    };
    const std::string walk = "CLteNsftV2MultiPortClass::TrxTestByTestCase()";
    const std::string bypass =
        "Bypass test case 1 because user does not want to test bandwidth 100 !";
    // Each check of the 20 MHz records, Tx and Rx, passes case 1 by in its turn.
    const std::vector<std::string> checks(
        2, "Bypass test case  1 check because user did not test Tx bandwidth 100 !");
    using Lines = std::vector<std::string>;
    const auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    struct Case {
        const char* what;
        bool step;
        double noiseDb;
        bool bad202;
        Lines lines;
    };
    // Per bandwidth the Tx/Rx group (bands 1 and 3), band 1's diversity group, band 3's.
    const Lines listMode = join({{walk},
                                 placed(1, 0, 0, 0, 1),
                                 placed(2, 0, 0, 1, 1),
                                 placed(3, 0, 1, 0, 3),
                                 placed(4, 0, 1, 1, 3),
                                 {walk},
                                 placed(1, 0, 0, 0, 1),
                                 placed(2, 0, 0, 1, 1),
                                 {walk},
                                 placed(3, 0, 0, 0, 3),
                                 placed(4, 0, 0, 1, 3),
                                 {walk, bypass},
                                 placed(2, 1, 0, 0, 1),
                                 placed(3, 1, 1, 0, 3),
                                 placed(4, 1, 1, 1, 3),
                                 {walk, bypass},
                                 placed(2, 1, 0, 0, 1),
                                 {walk},
                                 placed(3, 1, 0, 0, 3),
                                 placed(4, 1, 0, 1, 3),
                                 checks});
    // One case a plan: a walk ends at the case it placed.
    const Lines stepMode = join({{walk},
                                 placed(1, 0, 0, 0, 1),
                                 {walk},
                                 placed(2, 0, 0, 0, 1),
                                 {walk},
                                 placed(3, 0, 0, 0, 3),
                                 {walk},
                                 placed(4, 0, 0, 0, 3),
                                 {walk},
                                 placed(1, 0, 0, 0, 1),
                                 {walk},
                                 placed(2, 0, 0, 0, 1),
                                 {walk},
                                 {walk},
                                 placed(3, 0, 0, 0, 3),
                                 {walk},
                                 placed(4, 0, 0, 0, 3),
                                 {walk, bypass},
                                 placed(2, 1, 0, 0, 1),
                                 {walk},
                                 placed(3, 1, 0, 0, 3),
                                 {walk},
                                 placed(4, 1, 0, 0, 3),
                                 {walk, bypass},
                                 placed(2, 1, 0, 0, 1),
                                 {walk},
                                 {walk},
                                 placed(3, 1, 0, 0, 3),
                                 {walk},
                                 placed(4, 1, 0, 0, 3),
                                 checks});
    const Case cases[] = {
        {"list mode, noise", false, 0.05, false, listMode},
        {"step mode, noise", true, 0.05, false, stepMode},
        {"list mode, route 202 8 dB low at 20 MHz", false, 0.0, true, listMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::string cfg = Cfg("10,20");
        const std::string section = "[LTE NSFT Test Case_1]\n";
        cfg.insert(cfg.find(section) + section.size(), "TX Measurement Bandwidth(MHz)=10\n");
        UseCfg(cfg);
        // Lossy compensated cables, each path within its limits with noise.
        SetCables({{3.8, 3.0}, {4.0, 2.5}, {3.5, 1.5}, {4.0, 2.5}});
        if (c.step) {
            StepMode();
        }
        if (c.bad202) {
            quorsim::nsft::SetLteRxRouteOffsetDb(Id(), 202, -8.0, kBandwidthCodes[1]);
        }
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        auto test = Make();
        EXPECT_EQ(Run(*test), c.bad202 ? 4000 : 0) << last_;
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_EQ(WalkLines(), c.lines);
        // Every case at 10 MHz, cases 2 to 4 at 20, in bandwidth then case order.
        const std::vector<std::pair<int, int>> kept = {{3, 1}, {3, 2}, {3, 3}, {3, 4},
                                                       {5, 2}, {5, 3}, {5, 4}};
        std::vector<std::pair<int, int>> rxRecords, txRecords;
        for (const LteNsftRxResult& rx : test->RxV2Results()) {
            rxRecords.emplace_back(rx.txBandwidth, rx.testCaseIndex);
            SCOPED_TRACE("case " + std::to_string(rx.testCaseIndex) + " at " +
                         std::to_string(rx.txBandwidth));
            const BandRow& b = BandOf(rx.band);
            ASSERT_EQ(+rx.frequency.rxRouteCount, b.rxRoutes.size());
            for (size_t r = 0; r < b.rxRoutes.size(); ++r) {
                const bool low = c.bad202 && b.rxRoutes[r] == 202 && rx.txBandwidth == 5;
                for (size_t s = 0; s < 2; ++s) {
                    for (int path = 0; path < 2; ++path) {
                        EXPECT_NEAR(
                            rx.frequency.routes[r].steps[s].rssi[path] / 128.0,
                            ExpectedRxDbm(kRxPowersDbm[s], rx.band, path) - (low ? 8.0 : 0.0), 0.1)
                            << "route " << b.rxRoutes[r] << " step " << s << " path " << path;
                    }
                }
            }
        }
        for (const LteNsftTxResult& tx : test->TxV2Results()) {
            txRecords.emplace_back(tx.txBandwidth, tx.testCaseIndex);
        }
        EXPECT_EQ(rxRecords, kept);
        EXPECT_EQ(txRecords, kept);
        // Case 2's two steps, RSSI and RSRP of both paths, on route 202 alone.
        EXPECT_EQ(Rows("", true), c.bad202 ? 4u * 2 : 0u);
        EXPECT_EQ(Rows("", true, "_Route202_"), c.bad202 ? 4u * 2 : 0u);
    }
}

// A diversity plan whose first step counted no block ends its fill there: that step's two
// lines, then the failure, and no line of a later step or case.
TEST_P(LteNsftMultiPortBenchTest, ADiversityStepThatCountedNoBlockEndsTheFillThere) {
    SetCables(kLossy);
    lte_nsft_bench::SetPowerNoise(0.05);
    quorsim::NsftFaults faults;
    faults.listRxCountsNothing = true;
    quorsim::nsft::SetFaults(Id(), faults);
    auto test = Make();
    EXPECT_EQ(Run(*test), 3000);
    lte_nsft_bench::SetPowerNoise(0.0);
    quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
    // The lines of the diversity plan's fill, its failure the last.
    const std::string opening =
        "CLteNsftV2MultiPortClass::FillInRxListModeResults() RX Report Status:(0) ";
    const std::string failure =
        " QUORCalibrationLibrary::CLteNsftV2MultiPortClass::FillInRxListModeResults() ";
    std::vector<std::string> after;
    bool diversity = false;
    size_t fills = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        if (Reads(line, opening) && ++fills == 2) {
            diversity = true;
            continue;
        }
        if (diversity) {
            after.push_back(line);
            if (line.find(failure) != std::string::npos) {
                break;
            }
        }
    }
    ASSERT_EQ(fills, 2u);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(mmrf_testing::LinesWith("Rxd RSRP: "), 2u);
    // Band 1's case 1, route 201, step 1 at -60 dBm, heard on port 2's lossy cable.
    double rsrp = 0, rsrq = 0, rssi[2] = {0, 0};
    unsigned int ok = 1, ng = 1;
    const size_t original = after[0].find(" Original Rxd RSRP: ");
    ASSERT_NE(original, std::string::npos) << after[0];
    ASSERT_EQ(std::sscanf(after[0].c_str() + original + 1,
                          "Original Rxd RSRP: %lf,  Rxd RSRQ: %lf,  Rxd RSSI: %lf, OK CRC(%u), "
                          "NG CRC(%u)",
                          &rsrp, &rsrq, &rssi[0], &ok, &ng),
              5)
        << after[0];
    EXPECT_EQ(ok + ng, 0u);
    const size_t stored = after[1].find(" Rxd RSRP: ");
    ASSERT_NE(stored, std::string::npos) << after[1];
    ok = ng = 1;
    ASSERT_EQ(std::sscanf(after[1].c_str() + stored + 1,
                          "Rxd RSRP: %lf,  Rxd RSRQ: %lf,  Rxd RSSI: %lf, OK CRC(%u), NG CRC(%u)",
                          &rsrp, &rsrq, &rssi[1], &ok, &ng),
              5)
        << after[1];
    EXPECT_EQ(ok + ng, 0u);
    EXPECT_NEAR(rssi[1], ExpectedRxDbm(kRxPowersDbm[0], 1, 1), 0.1);
    EXPECT_NE(after[2].find(failure), std::string::npos) << after[2];
    EXPECT_NE(after[2].find("total CRC count is zero. crcOK_cnt(0), crcNG_cnt(0)!"),
              std::string::npos)
        << after[2];
}

// A band up to 76 joins the groups of its ports; one beyond is refused with the configuration.
TEST_P(LteNsftMultiPortBenchTest, ABandUpTo76IsGroupedAndOneBeyondIsRefused) {
    for (const uint16_t band : {76, 77}) {
        SCOPED_TRACE(band);
        TearDown();
        SetUp();
        AddCaseOnBand(band);
        auto test = Make();
        int32_t code = 0;
        try {
            test->ParseNsftConfig();
        } catch (const CQuorErrorStatus& e) {
            code = e.GetCode();
        }
        using mmrf_testing::LinesWith;
        if (band == 77) {
            EXPECT_EQ(code, 3000);
            EXPECT_EQ(LinesReading("CLteNsftV2MultiPortClass::FillBandSequenceVector() ucBand = 77 "
                                   "should be less than 77"),
                      1u);
            continue;
        }
        EXPECT_EQ(code, 0);
        EXPECT_EQ(LinesWith("should be less than 77"), 0u);
        // Wired as band 1: its Tx/Rx group and its diversity group of port 2.
        ASSERT_EQ(test->PortGroups().size(), 3u);
        EXPECT_EQ(test->PortGroups()[0].bandIndexes, (std::vector<uint8_t>{0, 2, 40}));
        EXPECT_EQ(test->PortGroups()[1].bandIndexes, (std::vector<uint8_t>{0, 40}));
        EXPECT_EQ(LinesReading("CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band 76, "
                               "Port 1, TX/RX"),
                  1u);
        EXPECT_EQ(LinesReading("CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band 76, "
                               "Port 2, RXD"),
                  1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, LteNsftMultiPortBenchTest,
                         ::testing::Values(Generation::kV2, Generation::kV3),
                         [](const ::testing::TestParamInfo<Generation>& info) {
                             return info.param == Generation::kV2 ? "V2" : "V3";
                         });

}  // namespace
}  // namespace QUORCalibrationLibrary
