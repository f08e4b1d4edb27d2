// The Rx test's arithmetic without the bench: the averaging of a mixed Rx report, the BER once
// enough blocks came, the step powers of a list and a sweep, and the rows the Rx check judges.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_base_rx.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_base;

// The Rx rules are checked here on hand-made values, from the raw report to the rows that get
// judged. Limits supplies settings with three different BER limits, ListCase builds a step-list
// case from three power lists, and Items reduces check rows to their names so a test can compare
// which rows appear and in what order. A step's result and its case then go through RxCheckRows,
// whose limits come from the step's power and the settings. The bandwidth index 3 used throughout
// is 10 MHz, or 50 RBs.
constexpr uint8_t k10Mhz = 3;

LteNsftCommonConfig Limits() {
    // Only the BER limits are replaced. The 3 dB RSRP range, the 5 dB RSSI range and the RSRQ
    // maximum of -3 that later tests rely on are the struct's own defaults.
    LteNsftCommonConfig c;
    c.berLimit = {5.0, 4.0, 3.0};
    return c;
}

// The three lists must be equally long: the loop runs over the first and indexes the other two
// with the same step, without a bounds check.
LteNsftBaseTestCase ListCase(std::vector<float> all, std::vector<float> main,
                             std::vector<float> div) {
    LteNsftBaseTestCase c;
    c.rxMeasurementBandwidth = k10Mhz;
    c.rx.stepCount = static_cast<uint8_t>(all.size());
    for (size_t s = 0; s < all.size(); ++s) {
        c.rx.downlinkPower[s] = all[s];
        c.rx.mainPower[s] = main[s];
        c.rx.divPower[s] = div[s];
        // Switches every kind of check on for this step; a test that wants a row gone clears its
        // map entry afterwards.
        for (auto& map : c.rx.maps) {
            map[s] = 1;
        }
    }
    return c;
}

TEST(LteNsftRxRules, ReportValuesAreMeansOfTheirFirstValuesIn128ths) {
    // The braces zero the whole report, so only the entries set below can contribute.
    LteMixRxReport report{};
    report.count = 2;
    report.rssi[0][0] = 128;
    report.rssi[0][1] = 128;
    report.rssi[1][0] = -1280;
    report.rssi[1][1] = -1280;
    report.rsrp[0][0] = -100 * 128;
    report.rsrp[0][1] = -101 * 128;
    report.rssi[0][2] = 9999;  // past the count: not averaged
    const auto a = AverageMixRxReport(report);
    ASSERT_TRUE(a.has_value());
    // The sum of 128 and 128 over two values is 128, and 128 / 128 is 1.0. The RSRP averages -100
    // and -101 to -100.5, so the half must not be cut off.
    EXPECT_DOUBLE_EQ(a->rssi[0], 1.0);
    EXPECT_DOUBLE_EQ(a->rssi[1], -10.0);
    EXPECT_DOUBLE_EQ(a->rsrp[0], -100.5);
    report.count = 0;
    // An empty report gives no result at all instead of a division by zero or a mean of 0.
    EXPECT_FALSE(AverageMixRxReport(report).has_value());
    // A count beyond the ten values the report holds averages the ten.
    LteMixRxReport full{};
    full.count = 200;
    for (int16_t& v : full.rsrq[0]) {
        v = -1382;  // -10.796875 dB
    }
    const auto b = AverageMixRxReport(full);
    ASSERT_TRUE(b.has_value());
    // The divisor must be cut to ten along with the values: dividing the ten by 200 would give
    // about -0.54 instead.
    EXPECT_DOUBLE_EQ(b->rsrq[0], -1382 / 128.0);
}

TEST(LteNsftRxRules, TheBerCountsOnlyOnceEnoughBlocksArrived) {
    struct Row {
        uint32_t good, errors, needed;
        std::optional<double> ber;
    };
    // The BER is errors over all blocks: 10 of 250 is 4%. 200 + 49 is one block short of 250 and
    // gives nothing, and no blocks at all give nothing even when none are needed. In the last row
    // a 32-bit sum would wrap to 0xFFFFFFFE and give about 100%; 50% needs a wider sum.
    const Row rows[] = {
        {240, 10, 250, 4.0},     {200, 49, 250, std::nullopt},
        {0, 0, 0, std::nullopt}, {500, 0, 500, 0.0},
        {0, 1, 0, 100.0},        {0xFFFFFFFFu, 0xFFFFFFFFu, 250, 50.0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(BerOnceEnough(r.good, r.errors, r.needed), r.ber)
            << r.good << " " << r.errors << " " << r.needed;
    }
}

TEST(LteNsftRxRules, StepPowersComeFromTheModesListOrTheSweepTowardItsEnd) {
    const LteNsftBaseTestCase list = ListCase({-60, -70}, {-61, -71}, {-62, -72});
    EXPECT_EQ(RxStepCount(list), 2u);
    EXPECT_DOUBLE_EQ(RxStepPower(list, kBothPaths, 1), -70.0);
    EXPECT_DOUBLE_EQ(RxStepPower(list, kMainPath, 1), -71.0);
    EXPECT_DOUBLE_EQ(RxStepPower(list, kDiversityPath, 0), -62.0);
    LteNsftBaseTestCase sweep;
    // Operation 1 makes the case a sweep, whose powers come from start, end and step; the per-path
    // lists are not used and the path mode makes no difference.
    sweep.operation = 1;
    sweep.rx.start = -100;
    sweep.rx.end = -10;
    sweep.rx.step = 1;
    sweep.rx.stepCount = 90;
    EXPECT_EQ(RxStepCount(sweep), 90u);
    // -100 + 89 * 1 = -11, the last step; the end at -10 is not measured.
    EXPECT_DOUBLE_EQ(RxStepPower(sweep, kMainPath, 89), -11.0);
    EXPECT_DOUBLE_EQ(RxStepPower(sweep, kBothPaths, 0), -100.0);
}

// Both paths at once read the main (0) and the diversity path (1); a single-path test reads its
// own path only, so the other path keeps what an earlier test read.
TEST(LteNsftRxRules, EachPathModeReadsItsOwnPaths) {
    struct Case {
        RxPathMode mode;
        bool main, diversity;
    };
    for (const Case& c : {Case{kBothPaths, true, true}, Case{kMainPath, true, false},
                          Case{kDiversityPath, false, true}}) {
        EXPECT_EQ(PathInMode(c.mode, 0), c.main) << int{c.mode};
        EXPECT_EQ(PathInMode(c.mode, 1), c.diversity) << int{c.mode};
    }
}

std::vector<std::string> Items(const std::vector<RxCheckRow>& rows) {
    std::vector<std::string> items;
    for (const RxCheckRow& r : rows) {
        items.emplace_back(r.item);
    }
    return items;
}

TEST(LteNsftRxRules, TheCheckRowsTakeTheirLimitsFromTheStepPowerAndTheSettings) {
    // Each path gets its own power, so a limit shows which list it was taken from.
    const LteNsftBaseTestCase c = ListCase({-60}, {-61}, {-62});
    RxStepResult r;
    // The slots are both paths, main and diversity, as in berLimit.
    r.berPct = {1.0, 2.0, 3.0};
    r.rsrp[0] = -87.0;
    r.rsrq[0] = -10.8;
    r.rssi[0] = -59.0;
    r.rsrp[1] = -88.0;
    r.rsrq[1] = -10.8;
    r.rssi[1] = -61.0;
    const LteNsftCommonConfig limits = Limits();
    // Both paths at once share one BER row, followed by three level rows for each path; the
    // single-path modes below have a BER row with the path's own name.
    const auto both = RxCheckRows(c, r, limits, kBothPaths, 0);
    EXPECT_EQ(Items(both), (std::vector<std::string>{"BER", "PRxRSRP", "PRxRSRQ", "PRxRSSI",
                                                     "DRxRSRP", "DRxRSRQ", "DRxRSSI"}));
    // -60 dBm at 10 MHz: RSRP -60 - 10 log10(600) = -87.78, within 3 dB.
    EXPECT_NEAR(both[1].upper, -87.78 + 3.0, 0.005);
    EXPECT_NEAR(both[1].lower, -87.78 - 3.0, 0.005);
    // The RSSI is judged around the step power itself, -60 plus or minus 5, while the RSRP needs
    // the conversion to one subcarrier first.
    EXPECT_DOUBLE_EQ(both[3].upper, -55.0);
    EXPECT_DOUBLE_EQ(both[3].lower, -65.0);
    EXPECT_DOUBLE_EQ(both[0].upper, 5.0);
    EXPECT_DOUBLE_EQ(both[2].upper, -3.0);
    const auto main = RxCheckRows(c, r, limits, kMainPath, 0);
    EXPECT_EQ(Items(main), (std::vector<std::string>{"PRxBER", "PRxRSRP", "PRxRSRQ", "PRxRSSI"}));
    // The main-path row takes slot 1 of both arrays, the value 2.0 and the limit 4.0.
    EXPECT_DOUBLE_EQ(main[0].value, 2.0);
    EXPECT_DOUBLE_EQ(main[0].upper, 4.0);
    EXPECT_DOUBLE_EQ(main[3].upper, -61.0 + 5.0);  // the main path's own power list
    const auto div = RxCheckRows(c, r, limits, kDiversityPath, 0);
    EXPECT_EQ(Items(div), (std::vector<std::string>{"DRxBER", "DRxRSRP", "DRxRSRQ", "DRxRSSI"}));
    EXPECT_DOUBLE_EQ(div[0].upper, 3.0);
}

TEST(LteNsftRxRules, SkippingTheDiversityCheckStillJudgesTheBothPathBer) {
    const LteNsftBaseTestCase c = ListCase({-60}, {-60}, {-60});
    LteNsftCommonConfig limits = Limits();
    // This drops the three DRx rows only. The BER row belongs to both paths together and stays.
    limits.skipRxdCheck = true;
    RxStepResult r;
    r.berPct[0] = 0.0;
    EXPECT_EQ(Items(RxCheckRows(c, r, limits, kBothPaths, 0)),
              (std::vector<std::string>{"BER", "PRxRSRP", "PRxRSRQ", "PRxRSSI"}));
}

TEST(LteNsftRxRules, AValueTheTestNeverReadIsNanAndAStepsMapsChooseItsRows) {
    LteNsftBaseTestCase c = ListCase({-60}, {-60}, {-60});
    // The maps are ordered BER, RSRP, RSRQ, RSSI, and the second index is the step.
    c.rx.maps[1][0] = 0;  // no RSRP
    c.rx.maps[2][0] = 0;  // no RSRQ
    // A default result starts out as NaN, so a value that was never read cannot pass for a
    // measured 0.
    const auto rows = RxCheckRows(c, RxStepResult{}, Limits(), kMainPath, 0);
    // ASSERT guards the two indexed reads below.
    ASSERT_EQ(Items(rows), (std::vector<std::string>{"PRxBER", "PRxRSSI"}));
    EXPECT_TRUE(std::isnan(rows[0].value));
    EXPECT_TRUE(std::isnan(rows[1].value));
}

TEST(LteNsftRxRules, TheRequestsCarryTheCasesDownlinkAndPaths) {
    LteNsftBaseTestCase c = ListCase({-60}, {-60}, {-60});
    c.bandNumber = 40;
    c.fdd = false;
    c.downlinkFrequency = 23500;
    c.mcs = 2;
    const LteNsftInitiateBerRequest ber = InitiateBerRequest(c);
    EXPECT_EQ(ber.band, 40);
    // Duplex mode is 0 for TDD and 1 for FDD, as the second half of the test shows.
    EXPECT_EQ(ber.duplexMode, 0);
    EXPECT_EQ(ber.dlFrequency, 23500);
    EXPECT_EQ(ber.bandwidth, k10Mhz);
    // The arguments after the case are the measurement count, the AFC DAC value and the enables of
    // path 0 and path 1.
    const LteMixRxRequest mix = MixRxRequest(c, 10, 4100, false, true);
    EXPECT_EQ(mix.measurementCount, 10);
    // The uplink-downlink configuration 2 and special subframe configuration 7 are fixed for TDD;
    // an FDD request carries 0 in both.
    EXPECT_EQ(mix.tddConfig, 2);
    EXPECT_EQ(mix.tddSpecialSubframeConfig, 7);
    EXPECT_EQ(mix.rxPath0Enable, 0);
    EXPECT_EQ(mix.rxPath1Enable, 1);
    EXPECT_EQ(mix.afcDac, 4100);
    EXPECT_EQ(mix.mcsMode, 2);
    // The same case is turned into an FDD one, so the fields that follow the duplex mode must
    // change with it.
    c.bandNumber = 3;
    c.fdd = true;
    EXPECT_EQ(InitiateBerRequest(c).duplexMode, 1);
    const LteMixRxRequest fdd = MixRxRequest(c, 10, 4100, true, false);
    EXPECT_EQ(fdd.mode, 0);
    EXPECT_EQ(fdd.duplexMode, 1);
    EXPECT_EQ(fdd.tddConfig, 0);
    EXPECT_EQ(fdd.tddSpecialSubframeConfig, 0);
    EXPECT_EQ(fdd.rxPath0Enable, 1);
    EXPECT_EQ(fdd.rxPath1Enable, 0);
    EXPECT_EQ(fdd.ulFrequency, 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
