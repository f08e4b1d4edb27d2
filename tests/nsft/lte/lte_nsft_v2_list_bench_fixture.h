#pragma once
// The LTE NSFT V2 test on a bench phone with bands 1, 3 and 40 (ten cases, 10 and 20 MHz): the
// phone's route tables, the instrument's limits and list settings, the truth of each band and
// the link, and what the figures must be by that truth; with the whole item's run (band 29
// downlink only) and the rows its check reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v2_bench {

class V2ListTest : public CLteNsftV2Class {
  public:
    using CLteNsftV2Class::CLteNsftV2Class;
    void StartCheck() override {}
};

struct BandRow {
    uint8_t index;
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t ul, dl;
    double gainErrorDb;
    std::vector<uint16_t> txRoutes, rxRoutes;
    int cases;
};
// Band 1: three Tx routes, the second also in the second route group (sent again on path 1):
// four Tx route entries; four Rx routes. Bands 3 and 40: two and two.
inline const BandRow kBands[] = {
    {0,
     1,
     true,
     1920000,
     1980000,
     2110000,
     2170000,
     19500,
     21400,
     0.7,
     {101, 102, 103},
     {201, 202, 203, 204},
     4},
    {2, 3, true, 1710000, 1785000, 1805000, 1880000, 17475, 18425, -1.3, {111, 112}, {211, 212}, 4},
    {39,
     40,
     false,
     2300000,
     2400000,
     2300000,
     2400000,
     23500,
     23500,
     0.4,
     {121, 122},
     {221, 222},
     2},
};
constexpr uint16_t kSecondPathRoute = 102;
constexpr double kTxPowersDbm[] = {20.0, 10.0, 0.0};
constexpr double kRxPowersDbm[] = {-60.0, -75.0};
constexpr uint8_t kBandwidthCodes[] = {3, 5};  // 10 and 20 MHz

// The phone's route rows (count at 0, band at 2, routes from 36) of the Tx and Rx type-1
// tables, 35 rows each, and the second route group's list.
constexpr size_t kTxType1Rows = 704, kTxRowSize = 132;
constexpr size_t kRxType1Rows = 5324, kRxRowSize = 180;
constexpr size_t kSecondGroupRows = 19744;
constexpr size_t kTableRows = 35;

inline std::string CaseSection(int number, const BandRow& b, uint16_t ul, int mcs) {
    std::ostringstream s;
    s << "[LTE NSFT Test Case_" << number << "]\n"
      << "BAND Indicator=BAND" << b.band << "\n"
      << "Uplink Frequency(100Khz)=" << ul << "\n"
      << "Downlink Frequency(100Khz)=" << (b.fdd ? ul + (b.dl - b.ul) : ul) << "\n"
      << "MCS Mode=" << mcs << "\n"
      << "Uplink Power (dBm)=20,10,0\nRB Length=12,12,12\nRB offset=0,0,0\n"
      << "Downlink Power (dBm)=-60,-75\n";
    return s.str();
}

// Ten cases: 1-4 on band 1, 5-8 on band 3, 9-10 on band 40, 2 MHz apart; measured at 10 and
// 20 MHz, QPSK. `mcsOfCase2` gives case 2 a modulation order of its own.
inline std::string Cfg(int mcsOfCase2 = 4) {
    std::string text =
        "[LTE NSFT Common Settings]\n"
        "TX Measurement Bandwidth(MHz)=10,20\n"
        "RX Measurement Bandwidth(MHz)=10\n";
    int number = 1;
    for (const BandRow& b : kBands) {
        for (int i = 0; i < b.cases; ++i, ++number) {
            text += CaseSection(number, b, static_cast<uint16_t>(b.ul + 20 * i),
                                number == 2 ? mcsOfCase2 : 4);
        }
    }
    return text;
}

using lte_nsft_bench::Link;

class LteNsftV2ListBenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        for (const BandRow& b : kBands) {
            PutU16(2u * b.index, b.band);
        }
        // The filler rows name band 1 and hold nothing; the bands' own rows come last.
        for (size_t row = 0; row < kTableRows; ++row) {
            PutU16(kTxType1Rows + row * kTxRowSize + 2, 1);
            PutU16(kRxType1Rows + row * kRxRowSize + 2, 1);
        }
        for (size_t i = 0; i < 3; ++i) {
            const BandRow& b = kBands[i];
            PutRoutes(kTxType1Rows + (kTableRows - 3 + i) * kTxRowSize, b.txRoutes, b.band);
            PutRoutes(kRxType1Rows + (kTableRows - 3 + i) * kRxRowSize, b.rxRoutes, b.band);
        }
        PutRoutes(kSecondGroupRows, {kSecondPathRoute}, 0);
        quorsim::NsftInstrumentLimits limits;
        limits.maxTotalSteps = 200;
        limits.maxTxSteps = 100;
        limits.maxRxSteps = 100;
        limits.maxTotalTimeMs = 4000;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        quorsim::LteNsftInstrumentSettings settings;
        settings.listMode = 1;
        settings.combine = 1;
        settings.duplexChange = 1;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        SetTruth();
        SetLink(Link{});
        UseCfg(Cfg());
    }
    void PutRoutes(size_t row, const std::vector<uint16_t>& routes, uint16_t band) {
        Area()[row] = static_cast<uint8_t>(routes.size());
        if (band != 0) {
            PutU16(row + 2, band);
        }
        for (size_t i = 0; i < routes.size(); ++i) {
            PutU16(row + 36 + 2 * i, routes[i]);
        }
    }
    void SetTruth() { lte_nsft_bench::SetFlatTruth(Id(), kBands); }
    // A crystal 0.02 ppm fast whatever the AFC word: inside the default 0.1 ppm range.
    void SetSteadyCrystal() { lte_nsft_bench::SetSteadyCrystal(Id()); }
    // `band3TxExtraDb` stands on band 3's Tx compensation alone: in a plan configured for band 1
    // only the offset of band 3's own table brings its powers right.
    void SetLink(const Link& link, double band3TxExtraDb = 0.0) {
        link_ = link;
        band3TxExtraDb_ = band3TxExtraDb;
        lte_nsft_bench::SetLink(Id(), link, kBands, [band3TxExtraDb](uint16_t band) {
            return band == 3 ? band3TxExtraDb : 0.0;
        });
    }
    static const BandRow& BandOf(uint16_t band) {
        for (const BandRow& b : kBands) {
            if (b.band == band) {
                return b;
            }
        }
        ADD_FAILURE() << "band " << band;
        return kBands[0];
    }
    double ExpectedTxDbm(uint16_t band, double requestDbm) const {
        const double compensated = link_.tx.compensatedDb + (band == 3 ? band3TxExtraDb_ : 0.0);
        return requestDbm + BandOf(band).gainErrorDb - (link_.tx.trueDb - compensated);
    }
    double ExpectedRxDbm(double cellDbm, int path) const {
        const lte_nsft_bench::Cable& c = path == 0 ? link_.main : link_.diversity;
        return cellDbm - (c.trueDb - c.compensatedDb);
    }
    std::vector<std::string> InitiatedPlans() const {
        std::vector<std::string> plans;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "VANTIX_LTE_NSFT_ListMode_Initiate_r") {
                plans.push_back(e.fields.substr(e.fields.find("layout=")));
            }
        }
        return plans;
    }
    // The whole test step; the status code it ends with (0 for a pass).
    int32_t Run(V2ListTest& test) {
        try {
            test.ParseNsftConfig();
            test.StartTest();
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return 0;
    }
    int32_t Run() {
        V2ListTest test(handle_, id_);
        return Run(test);
    }
    // How the test step failed: its code and status text (a pass is a test failure).
    struct Failed {
        int32_t code = 0;
        std::string text;
        std::string detail;
    };
    Failed FailedRun(V2ListTest& test) {
        try {
            test.ParseNsftConfig();
            test.StartTest();
        } catch (const CQuorErrorStatus& e) {
            return {e.GetCode(), e.GetStatusText(), e.GetDetail()};
        }
        ADD_FAILURE() << "passed";
        return {};
    }
    void ExpectFiguresAreTheTruth(const V2ListTest& test, double txToleranceDb,
                                  double rxToleranceDb) {
        // Every case at each bandwidth, in case order.
        ASSERT_EQ(test.TxV2Results().size(), 20u);
        ASSERT_EQ(test.RxV2Results().size(), 20u);
        for (size_t i = 0; i < 20; ++i) {
            const uint16_t number = static_cast<uint16_t>(i % 10 + 1);
            const uint8_t code = kBandwidthCodes[i / 10];
            const LteNsftTxResult& tx = test.TxV2Results()[i];
            SCOPED_TRACE("case " + std::to_string(number) + " bandwidth " + std::to_string(code));
            EXPECT_EQ(+tx.testCaseIndex, number);
            EXPECT_EQ(+tx.txBandwidth, code);
            const BandRow& b = BandOf(tx.band);
            ASSERT_EQ(+tx.routeCount, b.band == 1 ? 4u : 2u);
            for (size_t r = 0; r < tx.routeCount; ++r) {
                ASSERT_EQ(+tx.blocks[r].stepCount, 3u);
                for (size_t s = 0; s < 3; ++s) {
                    EXPECT_NEAR(tx.blocks[r].powerDbm[s], ExpectedTxDbm(b.band, kTxPowersDbm[s]),
                                txToleranceDb)
                        << "route entry " << r << " step " << s;
                }
            }
            const LteNsftRxResult& rx = test.RxV2Results()[i];
            EXPECT_EQ(+rx.testCaseIndex, number);
            ASSERT_EQ(+rx.frequency.rxRouteCount, b.rxRoutes.size());
            const double rbs = code == 3 ? 50.0 : 100.0;
            for (size_t r = 0; r < rx.frequency.rxRouteCount; ++r) {
                const LteNsftTrxRouteBlock& route = rx.frequency.routes[r];
                EXPECT_EQ(+route.route, b.rxRoutes[r]);
                ASSERT_EQ(+route.stepCount, 2u);
                for (size_t s = 0; s < 2; ++s) {
                    for (int path = 0; path < 2; ++path) {
                        const double level = ExpectedRxDbm(kRxPowersDbm[s], path);
                        EXPECT_NEAR(route.steps[s].rssi[path] / 128.0, level, rxToleranceDb)
                            << "route " << r << " step " << s << " path " << path;
                        EXPECT_NEAR(route.steps[s].rsrp[path] / 128.0,
                                    level - 10.0 * std::log10(12.0 * rbs), rxToleranceDb);
                    }
                    EXPECT_GT(+route.steps[s].crcOk, 0u);
                }
            }
        }
    }
    Link link_;
    double band3TxExtraDb_ = 0.0;
};

namespace run {

class V2Run : public CLteNsftV2Class {
  public:
    using CLteNsftV2Class::CLteNsftV2Class;
};

inline std::vector<std::string> g_rows;
inline void KeepRow(char* text) {
    g_rows.emplace_back(text);
}

// The rows of an item ("_<item>" ends a row's name; any item when empty), or its failed ones;
// with `part`, only the rows whose name holds it.
inline size_t Rows(const std::string& item, bool failedOnly = false, const std::string& part = "") {
    size_t n = 0;
    for (const std::string& row : g_rows) {
        const size_t end = row.find(' ');
        const bool named =
            item.empty() || (end != std::string::npos && end > item.size() &&
                             row.compare(end - item.size() - 1, item.size() + 1, "_" + item) == 0);
        const bool holds = part.empty() || row.substr(0, end).find(part) != std::string::npos;
        n += named && holds && (!failedOnly || row.find("FAIL") != std::string::npos) ? 1 : 0;
    }
    return n;
}

// The item's test step and, with `check`, its check, the report rows kept in g_rows (cleared
// first); the status code it ends with (0 for a pass), its status text in `text` when failed.
template <class Item>
int32_t RunAndCheck(Item& test, bool check = true, std::string* text = nullptr) {
    g_rows.clear();
    test.ICommonInterface::Reports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    test.ICommonInterface::Reports().SetUtReportCallback(&KeepRow);
    try {
        test.ParseNsftConfig();
        test.StartTest();
        if (check) {
            test.StartCheck();
        }
    } catch (const CQuorErrorStatus& e) {
        if (text != nullptr) {
            *text = e.GetStatusText();
        }
        return e.GetCode();
    }
    return 0;
}

inline constexpr char kLimits[] =
    "Uplink Power Margin(dB)=1.5\nBER Limit (%)=5\nRSRP Delta Range (dBm)=3\n"
    "RSSI Delta Range (dBm)=5\nRSRQ Max (dBm)=-3\nRSRQ Min (dBm)=-20\nBER Test Blocks=250\n";
inline constexpr char kRxOnlyCase[] =
    "[LTE NSFT Test Case_11]\nBAND Indicator=BAND29\nUplink Frequency(100Khz)=7225\n"
    "Downlink Frequency(100Khz)=7225\nUplink Power (dBm)=20\nRB Length=12\nRB offset=0\n"
    "Downlink Power (dBm)=-60,-75\n";
inline const BandRow kBand29 = {28,   29,   true, 717000, 728000, 717000, 728000,
                                7225, 7225, 0.0,  {},     {229},  1};

}  // namespace run

}  // namespace lte_nsft_v2_bench
}  // namespace QUORCalibrationLibrary
