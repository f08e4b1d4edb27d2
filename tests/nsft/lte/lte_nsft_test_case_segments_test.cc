#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_segment_merge.h"
#include "nsft/lte/lte_nsft_test_case_segments.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

constexpr uint32_t kNoLog = 99;  // a handle id that logs nowhere

// A record with T TX steps whose powers are 0, 1, 2 ... and, in the old layout, R RX steps of
// powers -50, -51 ... with every fourth BER check off.
LteNsftTestCase Record(unsigned txSteps, unsigned rxSteps) {
    LteNsftTestCase c;
    c.testCaseIndex = 4;
    c.band = 3;
    c.rx.snrCheck = true;
    LteNsftTxStepCommand& tx = c.tx.step;
    tx.stepCount = static_cast<uint8_t>(txSteps);
    for (unsigned i = 0; i < txSteps; ++i) {
        tx.power.push_back(static_cast<float>(i));
        tx.powerDeltaHigh.push_back(1.0f + i);
        tx.powerDeltaLow.push_back(2.0f + i);
        tx.mcsMode.push_back(static_cast<uint8_t>(i % 4));
        tx.rbOffset.push_back(static_cast<int8_t>(i));
        tx.rbLength.push_back(static_cast<uint8_t>(10 + i));
        for (auto* bits : {&tx.txPowerCheck, &tx.evmCheck, &tx.aclrCheck, &tx.semCheck,
                           &tx.flatnessCheck, &tx.gainErrorCheck, &tx.phaseErrorCheck}) {
            bits->push_back(i % 2 == 0);
        }
        tx.obwCheck.push_back(i % 3 == 0);
    }
    LteNsftRxStepCommand& rx = c.rx.step;
    rx.stepCount = static_cast<uint8_t>(rxSteps);
    for (unsigned i = 0; i < rxSteps; ++i) {
        rx.bothBothPower.push_back(-50.0f - i);
        rx.berCheck.push_back(i % 4 != 0);
        rx.rsrpCheck.push_back(true);
        rx.rsrqCheck.push_back(false);
        rx.rssiCheck.push_back(true);
    }
    return c;
}

TEST(LteNsftSegments, StepsAreCutIntoRequestsOfEightTxAndFiveRx) {
    struct Case {
        unsigned tx, rx;
        std::vector<unsigned> txLengths, rxLengths;
    };
    const Case cases[] = {
        {20, 7, {8, 8, 4}, {5, 2, 0}}, {8, 5, {8}, {5}}, {9, 0, {8, 1}, {0, 0}},
        {0, 12, {0, 0, 0}, {5, 5, 2}}, {0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const LteNsftTestCase whole = Record(c.tx, c.rx);
        const std::vector<LteNsftTestCase> segments = SplitTestCase(kNoLog, whole);
        ASSERT_EQ(segments.size(), c.txLengths.size()) << c.tx << "/" << c.rx;
        unsigned txAt = 0;
        unsigned rxAt = 0;
        for (size_t k = 0; k < segments.size(); ++k) {
            const LteNsftTestCase& s = segments[k];
            SCOPED_TRACE(testing::Message() << c.tx << "/" << c.rx << " segment " << k);
            EXPECT_EQ(s.segment, k);
            EXPECT_EQ(s.testCaseIndex, 4);
            EXPECT_EQ(s.rx.snrCheck, k == 0) << "SNR is judged in the first segment only";
            EXPECT_EQ(s.tx.step.stepCount, c.txLengths[k]);
            ASSERT_EQ(s.tx.step.power.size(), c.txLengths[k]);
            for (unsigned i = 0; i < c.txLengths[k]; ++i) {
                EXPECT_EQ(s.tx.step.power[i], static_cast<float>(txAt + i));
                EXPECT_EQ(s.tx.step.rbLength[i], 10 + txAt + i);
                EXPECT_EQ(s.tx.step.evmCheck[i], (txAt + i) % 2 == 0);
                EXPECT_EQ(s.tx.step.powerDeltaLow[i], 2.0f + txAt + i);
            }
            EXPECT_EQ(s.tx.step.obwCheck, whole.tx.step.obwCheck) << "the OBW map is not cut";
            EXPECT_EQ(s.rx.step.stepCount, c.rxLengths[k]);
            ASSERT_EQ(s.rx.step.bothBothPower.size(), c.rxLengths[k]);
            for (unsigned i = 0; i < c.rxLengths[k]; ++i) {
                EXPECT_EQ(s.rx.step.bothBothPower[i], -50.0f - (rxAt + i));
                EXPECT_EQ(s.rx.step.berCheck[i], (rxAt + i) % 4 != 0);
            }
            txAt += c.txLengths[k];
            rxAt += c.rxLengths[k];
        }
    }
}

TEST(LteNsftSegments, SeparatedLayoutsCutTheirListsInLayoutOrder) {
    // BER/RSSI: RSSI first, then BER.
    LteNsftTestCase kinds;
    kinds.rx.step.rssiBothPower = {-60, -70, -80};
    kinds.rx.step.rssiBothCount = 3;
    kinds.rx.step.berBothPower = {-90, -91, -92, -93};
    kinds.rx.step.berBothCount = 4;
    kinds.rx.step.stepCount = 7;
    std::vector<LteNsftTestCase> segments = SplitTestCase(kNoLog, kinds);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].rx.step.rssiBothPower, (std::vector<float>{-60, -70, -80}));
    EXPECT_EQ(segments[0].rx.step.berBothPower, (std::vector<float>{-90, -91}));
    EXPECT_EQ(segments[1].rx.step.rssiBothCount, 0);
    EXPECT_EQ(segments[1].rx.step.berBothPower, (std::vector<float>{-92, -93}));
    EXPECT_EQ(segments[1].rx.step.berBothCount, 2);
    for (const LteNsftTestCase& s : segments) {
        EXPECT_EQ(s.rx.step.stepCount, 0) << "separated layouts count in their lists";
        EXPECT_EQ(RxStepLayoutOf(s.rx.step), LteNsftRxStepLayout::kSeparateBerRssi);
    }

    // Main/diversity with BER/RSSI: RSSI main, BER main, RSSI div, BER div.
    LteNsftTestCase paths;
    LteNsftRxStepCommand& p = paths.rx.step;
    p.rssiRxmPower = {-1, -2};
    p.rssiRxmCount = 2;
    p.berRxmPower = {-3};
    p.berRxmCount = 1;
    p.rssiRxdPower = {-4, -5};
    p.rssiRxdCount = 2;
    p.berRxdPower = {-6, -7};
    p.berRxdCount = 2;
    p.stepCount = 7;
    segments = SplitTestCase(kNoLog, paths);
    ASSERT_EQ(segments.size(), 2u);
    const LteNsftRxStepCommand& first = segments[0].rx.step;
    EXPECT_EQ(first.rssiRxmPower, (std::vector<float>{-1, -2}));
    EXPECT_EQ(first.berRxmPower, (std::vector<float>{-3}));
    EXPECT_EQ(first.rssiRxdPower, (std::vector<float>{-4, -5}));
    EXPECT_TRUE(first.berRxdPower.empty());
    const LteNsftRxStepCommand& second = segments[1].rx.step;
    EXPECT_EQ(second.rssiRxmCount + second.berRxmCount + second.rssiRxdCount, 0);
    EXPECT_EQ(second.berRxdPower, (std::vector<float>{-6, -7}));
    EXPECT_EQ(second.berRxdCount, 2);
    EXPECT_EQ(RxStepLayoutOf(second), LteNsftRxStepLayout::kSeparateRxmRxdSeparateBerRssi);
}

TEST(LteNsftSegments, LayoutFollowsTheFirstNonZeroCountGroup) {
    LteNsftRxStepCommand c;
    EXPECT_EQ(RxStepLayoutOf(c), LteNsftRxStepLayout::kOldVersionBitMap);
    c.rssiBothCount = 1;
    EXPECT_EQ(RxStepLayoutOf(c), LteNsftRxStepLayout::kSeparateBerRssi);
    c.bothRxdCount = 1;
    EXPECT_EQ(RxStepLayoutOf(c), LteNsftRxStepLayout::kSeparateRxmRxd);
    c.berRxdCount = 1;
    EXPECT_EQ(RxStepLayoutOf(c), LteNsftRxStepLayout::kSeparateRxmRxdSeparateBerRssi);
}

// The log names each cut: "1" while both directions still have steps at the segment's start,
// "2" once one of them is done, then the number of segments pushed.
class LteNsftSegmentLog : public mmrf_testing::MmrfPhoneTest {
  protected:
    // The logged lines that are one of `wanted` after the log's time stamp, in log order.
    static std::vector<std::string> LoggedAmong(const std::vector<std::string>& wanted) {
        std::vector<std::string> seen;
        for (const std::string& line : mmrf_testing::g_lines) {
            for (const std::string& w : wanted) {
                const size_t at = line.size() - std::min(line.size(), w.size());
                if (line.compare(at, std::string::npos, w) == 0 &&
                    (at == 0 || line[at - 1] == ' ')) {
                    seen.push_back(w);
                    break;
                }
            }
        }
        return seen;
    }
};

TEST_F(LteNsftSegmentLog, EachCutIsLoggedWithItsStartsAndLengths) {
    struct Case {
        unsigned tx, rx;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {20,
         7,
         {"=== 0: Split Testcase:(4), TX Step Count:(20), RX Step Count:(7) ===",
          "=== 1: Split TX Start:(0), TX Length:(8), RX Start:(0), RX Length:(5) ===",
          "=== 1: Split TX Start:(8), TX Length:(8), RX Start:(5), RX Length:(2) ===",
          "=== 2: Split TX Start:(16), TX Length:(4), RX Start:(7), RX Length:(0) ===",
          "=== 3: Push Back Testcase:(4), Segment Count:(3) ==="}},
        {9,
         0,
         {"=== 0: Split Testcase:(4), TX Step Count:(9), RX Step Count:(0) ===",
          "=== 2: Split TX Start:(0), TX Length:(8), RX Start:(0), RX Length:(0) ===",
          "=== 2: Split TX Start:(8), TX Length:(1), RX Start:(0), RX Length:(0) ===",
          "=== 3: Push Back Testcase:(4), Segment Count:(2) ==="}},
        {0,
         0,
         {"=== 0: Split Testcase:(4), TX Step Count:(0), RX Step Count:(0) ===",
          "=== 3: Push Back Testcase:(4), Segment Count:(0) ==="}},
    };
    for (const Case& c : cases) {
        mmrf_testing::g_lines.clear();
        SplitTestCase(id_, Record(c.tx, c.rx));
        EXPECT_EQ(LoggedAmong(c.lines), c.lines) << c.tx << "/" << c.rx;
    }
}

// The fold's log: a head per test case, a body line per later segment of the same case, and
// the dump of the merged list; an empty list logs its two lines and leaves the output alone.
TEST_F(LteNsftSegmentLog, TheMergeLogsEachHeadAndBodyAndDumpsTheMergedList) {
    LteNsftTestCase single = Record(3, 0);
    single.testCaseIndex = 2;
    std::vector<LteNsftTestCase> segmented = SplitTestCase(id_, single);
    for (const LteNsftTestCase& s : SplitTestCase(id_, Record(20, 7))) {
        segmented.push_back(s);
    }
    mmrf_testing::g_lines.clear();
    std::vector<LteNsftTestCase> merged;
    MergeSegmentedTestCase(id_, segmented, merged);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[1].tx.step.stepCount, 20u);
    EXPECT_EQ(merged[1].rx.step.stepCount, 7u);
    const std::vector<std::string> want = {
        "CLteNsftDelegator::MergeSegmentedTestCase",
        "[Merge] HeadTestCase testCaseIndex(2)",
        "[Merge] HeadTestCase testCaseIndex(4)",
        "[Merge] BodyTestCase testCaseIndex(4) segment(1)",
        "[Merge] Merge Done",
        "[Merge] BodyTestCase testCaseIndex(4) segment(2)",
        "[Merge] Merge Done",
        "[Merge] TestCase Count = 2",
        "PrintTestCaseList Start",
        "QUORCalibrationLibrary::CLteNsftDelegator::PrintTestCaseList: TestCase Count:(2)",
        "========== LTE TestCase 2, Segment 0 ==========",
        "========== LTE TestCase 4, Segment 0 ==========",
        "PrintTestCaseList Done",
    };
    EXPECT_EQ(LoggedAmong(want), want);
    // Both bodies carry Tx steps; only the first carries Rx steps (its last two), so only it
    // merges an Rx part.
    EXPECT_EQ(LinesWith("=== 0: [Merge] TX Test BitMap ==="), 2u);
    EXPECT_EQ(LinesWith("=== 0: [Merge] RX Test BitMap ==="), 1u);
    EXPECT_EQ(LinesWith("=== 0: [Merge] RX Test Report ==="), 1u);

    mmrf_testing::g_lines.clear();
    MergeSegmentedTestCase(id_, {}, merged);
    EXPECT_EQ(merged.size(), 2u);
    ASSERT_EQ(mmrf_testing::g_lines.size(), 2u);
    EXPECT_EQ(LinesWith("CLteNsftDelegator::MergeSegmentedTestCase"), 2u);
    EXPECT_EQ(LinesWith("[Merge Check] CLteNsftDelegator::MergeSegmentedTestCase Test Case List "
                        "Empty"),
              1u);
}

// Each Rx fill names the layout it cut and the counts it left.
TEST_F(LteNsftSegmentLog, EachRxFillNamesItsLayoutAndItsCounts) {
    LteNsftRxStepCommand old = Record(0, 7).rx.step;
    LteNsftRxStepCommand kinds;
    kinds.stepCount = 7;
    kinds.rssiBothPower = {-60, -70, -80};
    kinds.rssiBothCount = 3;
    kinds.berBothPower = {-90, -91, -92, -93};
    kinds.berBothCount = 4;
    LteNsftRxStepCommand paths;
    paths.bothRxmPower = {-60, -61};
    paths.bothRxmCount = 2;
    paths.bothRxdPower = {-62};
    paths.bothRxdCount = 1;
    LteNsftRxStepCommand all;
    all.rssiRxmPower = {-60};
    all.rssiRxmCount = 1;
    all.berRxdPower = {-70, -71};
    all.berRxdCount = 2;
    struct Case {
        const LteNsftRxStepCommand* whole;
        uint8_t start, length;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {&old,
         5,
         5,
         {"====== 0: Fill [RX Step Cmd] Clear All Vector ======",
          "====== 1: Fill [RX Step Cmd] Downlink Power (old version + bitmap) ======",
          "====== 2: Fill [RX Step Cmd] Downlink Power Count, Test:(2) ======"}},
        {&kinds,
         0,
         5,
         {"====== 0: Fill [RX Step Cmd] Clear All Vector ======",
          "====== 1: Fill [RX Step Cmd] Downlink Power (separate BER/RSSI) ======",
          "====== 2: Fill [RX Step Cmd] Downlink Power Count, BER:(2), RSSI:(3) ======"}},
        {&paths,
         1,
         5,
         {"====== 0: Fill [RX Step Cmd] Clear All Vector ======",
          "====== 1: Fill [RX Step Cmd] Downlink Power (separate RXM/RXD) ======",
          "====== 2: Fill [RX Step Cmd] Downlink Power Count, RXM:(1), RXD:(1) ======"}},
        {&all,
         0,
         5,
         {"====== 0: Fill [RX Step Cmd] Clear All Vector ======",
          "====== 1: Fill [RX Step Cmd] Downlink Power (separate RXM/RXD, separate BER/RSSI) "
          "======",
          "====== 2: Fill [RX Step Cmd] Downlink Power Count, BER+RXM:(0), BER+RXD:(2), "
          "RSSI+RXM:(1), RSSI+RXD:(0) ======"}},
    };
    for (const Case& c : cases) {
        mmrf_testing::g_lines.clear();
        LteNsftRxStepCommand segment;
        FillRxStepCommand(id_, c.start, c.length, *c.whole, segment);
        EXPECT_EQ(LoggedAmong(c.lines), c.lines);
    }
}

// The dump of one record, line by line as a log reader sees it: an old-layout case with two
// Tx and two Rx steps, then a separated-layout case whose old block stays empty.
TEST_F(LteNsftSegmentLog, TheDumpListsEveryBlockOfARecord) {
    LteNsftTestCase c = Record(2, 2);
    c.duplexMode = 1;
    c.mcsMode = 2;
    c.signalPath = 1;
    c.tx.ulFrequency = 17475;
    c.rx.dlFrequency = 18425;
    c.rx.desenseRssiPower = 23.5f;
    c.rx.desenseSensitivityPower = 20.25f;
    c.rx.desenseRbOffset = 3;
    c.rx.desenseRbLength = 12;
    c.rx.desenseMcs = 1;
    c.rx.sensitivity = {-90.0, -91.0, -99.5, -98.5, -95.0};
    LteNsftTestCase separated = Record(0, 0);
    separated.testCaseIndex = 6;
    separated.segment = 1;
    LteNsftRxStepCommand& rx = separated.rx.step;
    // Every list of the separated layouts holds entries: each is printed under its own label.
    rx.rssiRxmPower = {-60.5f};
    rx.rssiRxmCount = 1;
    rx.rssiRxdPower = {-61.5f};
    rx.rssiRxdCount = 1;
    rx.berRxmPower = {-62.5f};
    rx.berRxmCount = 1;
    rx.berRxdPower = {-63.5f};
    rx.berRxdCount = 1;
    rx.bothRxmPower = {-70.0f, -72.0f};
    rx.bothRxmCount = 2;
    rx.bothRxdPower = {-71.0f};
    rx.bothRxdCount = 1;
    rx.rssiBothPower = {-80.0f};
    rx.rssiBothCount = 1;
    rx.berBothPower = {-90.0f};
    rx.berBothCount = 1;
    mmrf_testing::g_lines.clear();
    PrintTestCaseList(id_, {c, separated});
    const std::vector<std::string> want = {
        "QUORCalibrationLibrary::CLteNsftDelegator::PrintTestCaseList()",
        "QUORCalibrationLibrary::CLteNsftDelegator::PrintTestCaseList: TestCase Count:(2)",
        "========== LTE TestCase 4, Segment 0 ==========",
        "=== [Common] ===",
        "Band:( 3), Duplex Mode:( 1)",
        "MCS Mode:( 2), Measurement:(0), Signal Path:(1)",
        "=== [TX Request] ===",
        "UL Freq:(  17475)",
        "=== [TX Step] ===",
        "TX Step Num:(2)",
        "TX Check Power: 1 0",
        "TX Check EVM: 1 0",
        "TX Check ACLR:  1 0",
        "TX Check SEM: 1 0",
        "TX Check Flatness: 1 0",
        "TX Check Gain Error: 1 0",
        "TX Check Phase Error: 1 0",
        "TX Test MCS Mode: 0 1",
        "TX Test RB Offset: 0 1",
        "TX Test RB Length: 10 11",
        "TX Test Power: 0 1",
        "TX Test Power Delta High: 1 2",
        "TX Test Power Delta Low: 2 3",
        "=== [RX Request] ===",
        "DL Freq:(  18425)",
        "Desense RSSI Power:(23.500000), Desense Sensitivity Power:(20.250000), Desense RB "
        "Offset:(  3), Desense RB Length:( 12), Desense MCS Mode:(1)",
        "Sense Power:(-95.000000)",
        "Sense Max:(-90.000000, -91.000000)",
        "Sense Min:(-99.500000, -98.500000)",
        "=== [RX Step] ===",
        "Separate RXM/RXD, Separate BER/RSSI",
        "RSSI + RXM Step Num:(0)",
        "RSSI + RXD Step Num:(0)",
        "BER + RXM Step Num:(0)",
        "BER + RXD Step Num:(0)",
        "Separate RXM/RXD",
        "Both + RXM Step Num:(0)",
        "Both + RXD Step Num:(0)",
        "Separate BER/RSSI",
        "RSSI + Both Step Num:(0)",
        "BER + Both Step Num:(0)",
        "Old Version + Bit Map",
        "Both + Both Step Num:(2)",
        "Both + Both: -50 -51",
        "RX Check BER: 0 1",
        "RX Check RSRP: 1 1",
        "RX Check RSRQ: 0 0",
        "RX Check RSSI: 1 1",
        "=================================================",
        "========== LTE TestCase 6, Segment 1 ==========",
        "=== [Common] ===",
        "Band:( 3), Duplex Mode:( 0)",
        "MCS Mode:( 0), Measurement:(0), Signal Path:(0)",
        "=== [TX Request] ===",
        "UL Freq:(      0)",
        "=== [TX Step] ===",
        "TX Step Num:(0)",
        "=== [RX Request] ===",
        "DL Freq:(      0)",
        "Desense RSSI Power:(0.000000), Desense Sensitivity Power:(0.000000), Desense RB "
        "Offset:(  0), Desense RB Length:(  0), Desense MCS Mode:(0)",
        "Sense Power:(0.000000)",
        "Sense Max:(0.000000, 0.000000)",
        "Sense Min:(0.000000, 0.000000)",
        "=== [RX Step] ===",
        "Separate RXM/RXD, Separate BER/RSSI",
        "RSSI + RXM Step Num:(1)",
        "RSSI + RXM: -60.5",
        "RSSI + RXD Step Num:(1)",
        "RSSI + RXD: -61.5",
        "BER + RXM Step Num:(1)",
        "BER + RXM: -62.5",
        "BER + RXD Step Num:(1)",
        "BER + RXD: -63.5",
        "Separate RXM/RXD",
        "Both + RXM Step Num:(2)",
        "Both + RXM: -70 -72",
        "Both + RXD Step Num:(1)",
        "Both + RXD: -71",
        "Separate BER/RSSI",
        "RSSI + Both Step Num:(1)",
        "RSSI + Both: -80",
        "BER + Both Step Num:(1)",
        "BER + Both: -90",
        "Old Version + Bit Map",
        "Both + Both Step Num:(0)",
        "=================================================",
    };
    EXPECT_EQ(LoggedAmong(want), want);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
