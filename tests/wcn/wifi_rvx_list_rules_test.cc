// The RVX list mode's rules without a bench: batches of whole cases, the segment records of
// the phone and the instrument, the PER of 300 frames, the in-test judgement and the filing.
// Expected values are the channel plan's and the case's own figures.

#include "wcn/wifi_rvx_list_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace QUORCalibrationLibrary {
namespace wifi {
namespace {

// Reduces a plan to its segment totals so that it compares with a plain vector. The case
// boundaries inside a batch are lost, which is why the plan test checks firstCase separately.
std::vector<uint32_t> Sizes(const std::vector<RvxListBatch>& batches) {
    std::vector<uint32_t> out;
    for (const RvxListBatch& b : batches)
        out.push_back(b.SegmentCount());
    return out;
}

TEST(WifiRvxListPlan, BatchesHoldWholeCasesOfAtMostFortySegments) {
    struct Row {
        std::vector<uint32_t> cases;
        std::vector<uint32_t> batchSegments;
        std::vector<size_t> firstCases;
    };
    // The limit of 40 is inclusive and a case is never split: 15 + 20 = 35 leaves no room for 10
    // more, so case index 2 opens the second batch, while 39 + 1 fills one exactly. No cases give
    // no batch, not an empty one.
    const Row rows[] = {
        {{15, 20, 10}, {35, 10}, {0, 2}},
        {{40, 1}, {40, 1}, {0, 1}},
        {{39, 1, 1}, {40, 1}, {0, 2}},
        {{5}, {5}, {0}},
        {{}, {}, {}},
    };
    for (const Row& r : rows) {
        const std::vector<RvxListBatch> plan = PlanRvxListBatches(r.cases);
        EXPECT_EQ(Sizes(plan), r.batchSegments);
        // Fatal on purpose: the loop below indexes firstCases by the plan's size and would read
        // past its end if the sizes differed.
        ASSERT_EQ(plan.size(), r.firstCases.size());
        for (size_t i = 0; i < plan.size(); ++i)
            EXPECT_EQ(plan[i].firstCase, r.firstCases[i]);
    }
}

TEST(WifiRvxListPlan, ABatchTakesAtMostFortyCases) {
    // 41 cases of one channel each: the batch closes at 40 cases although segments fit.
    const std::vector<RvxListBatch> plan = PlanRvxListBatches(std::vector<uint32_t>(41, 1));
    ASSERT_EQ(plan.size(), 2u);
    // segments has one entry per case, so its size counts cases; SegmentCount() is the sum of the
    // entries.
    EXPECT_EQ(plan[0].segments.size(), 40u);
    EXPECT_EQ(plan[1].firstCase, 40u);
}

TEST(WifiRvxListPlan, SegmentChannelsStopAtTheFirstNonPositiveAndSkipNoFrequency) {
    WifiChannelList list;
    list.channel_type = 1;
    list.channels = {36, 197, 40, 0, 44};  // 197 has no list frequency; 0 ends the list
    // The result holds positions in list.channels, not channel numbers: 36 sits at 0 and 40 at 2.
    // Channel 44 at position 4 is valid in itself but lies behind the 0.
    EXPECT_EQ(RvxListSegmentChannels(list), (std::vector<size_t>{0, 2}));
    struct Row {
        int32_t channel, type;
        uint32_t mhz;
    };
    // 0 MHz means the pair has no frequency. 5 GHz is 5000 + 5 x channel up to 182 (5910) but 4000
    // + 5 x 184 = 4920 for 184. 6 GHz is 5950 + 5 x channel, so channel 1 gives 5955, with channel
    // 2 apart at 5935. In 2.4 GHz, channel 14 lies off the 5 MHz grid.
    const Row rows[] = {{1, 0, 2412},   {14, 0, 2484}, {15, 0, 0},   {36, 1, 5180}, {182, 1, 5910},
                        {184, 1, 4920}, {2, 2, 5935},  {1, 2, 5955}, {0, 0, 0},     {6, 3, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(RvxListFrequencyMHz(r.channel, r.type), r.mhz) << r.channel << "/" << r.type;
}

TEST(WifiRvxListPlan, RefusalsOfTheDualBandChip) {
    struct Row {
        bool dbdc;
        int32_t band, type;
        bool refused;
        const char* line;
        const char* detail;
    };
    // A refusal needs dual band on and a band that contradicts the channel type. The same pair
    // passes with dual band off, and band 2 is not refused. The band 1 row has different texts for
    // line and detail, so exchanging the two fields would show here.
    const Row rows[] = {
        {true, 0, 1, true, "DBDC_band = 0 only support 2.4G channel",
         "DBDC_band = 0 only support 2.4G channel"},
        {true, 1, 0, true, "DBDC_band = 1 do NOT support 2.4G channel",
         "DBDC_band = 1 only support 5G channel"},
        {false, 1, 0, false, "", ""},
        {true, 2, 0, false, "", ""},
        {true, 0, 0, false, "", ""},
        {true, 1, 1, false, "", ""},
    };
    for (const Row& r : rows) {
        const auto refusal = RefuseRvxListCase(r.dbdc, r.band, r.type);
        ASSERT_EQ(refusal.has_value(), r.refused) << r.band << "/" << r.type;
        if (refusal) {
            EXPECT_EQ(refusal->line, r.line);
            EXPECT_EQ(refusal->detail, r.detail);
        }
    }
    // Unlike RefuseRvxListCase, this returns the refusal itself, not an optional: the caller has
    // already found the index out of range. The detail names both limits and then the value.
    const RvxListRefusal index = RvxListSegmentIndexRefusal(0);
    EXPECT_EQ(index.line, "Error Parameter: segment_index = 0");
    EXPECT_EQ(index.detail,
              "Section:[segment_index = 0 || segment_index > MAX_LIST_SEGMENT], Keyword:Error "
              "Parameter: segment_index = 0 or segment_index > 40, value:0");
}

TEST(WifiRvxListPlan, AntennaOfThePortQueryKeepsThePreviousForBothAntennas) {
    // The first argument is the case's ANT, the second the antenna used before. 0 and 1 stand for
    // themselves; 2 gives back the second argument, since a port query names one antenna.
    EXPECT_EQ(RvxListAntMimo(0, 1), 0u);
    EXPECT_EQ(RvxListAntMimo(1, 0), 1u);
    EXPECT_EQ(RvxListAntMimo(2, 1), 1u);
    EXPECT_EQ(RvxListAntMimo(2, 0), 0u);
}

// The shared Tx case. Most fields hold different numbers so that a record maker which copies the
// wrong field is caught; keep them distinct when adding one. The judgement tests reuse it and set
// their own checks and limits.
WifiTxTestCase TxCase() {
    WifiTxTestCase c;
    c.case_index = 7;
    c.test_condition = 5;
    c.channel_type = 1;
    c.channel.channel_type = 1;
    c.channel.channels = {36, 149};
    c.DBDC_band = 1;
    c.ANT = 2;
    c.cbw = 2;
    c.dbw = 2;
    c.primary_channel = 3;
    c.packet_length = 1024;
    c.tx_power = 17.75;
    c.preamble.dll_data = 4;
    c.rate.dll_data = 11;
    c.fec_coding_type = 1;
    c.wifi_interval.dll_data = 2;
    c.wifi_interval.ltf = 3;
    c.wifi_interval.gi = 0.8;
    c.nss = 2;
    c.loss = 1.5;
    c.SegTime = 200;
    c.MeasureOffsetTime = 40;
    c.MeasurementTime = 160;
    c.modulation_statistical_length = 10;
    c.spectrum_statistical_length = 20;
    return c;
}

TEST(WifiRvxListRecords, TxSegmentAndInstrumentRecordFromTheCase) {
    const WifiTxTestCase c = TxCase();
    const RvxListCommon common{3, 1, 100, 20.0};
    // Position 1 of the channel list selects channel 149, and 6 is the running segment index
    // within the batch.
    const WifiTxListDeviceSegment s = MakeRvxListTxSegment(c, 1, 6, common);
    EXPECT_EQ(s.SegId, 6u);
    // The case's DBDC_band of 1 goes to BandIdx; this field stays 0.
    EXPECT_EQ(s.DBDC, 0u);
    EXPECT_EQ(s.BandIdx, 1u);
    // The path is a bit mask, not an antenna number: ANT 2 means both antennas, bits 0 and 1,
    // hence 3. The Rx test below has ANT 1 giving 2.
    EXPECT_EQ(s.TxPath, 3u);
    EXPECT_EQ(s.RxPath, 3u);
    EXPECT_EQ(s.Channel, 149u);
    EXPECT_EQ(s.CBW, 2u);
    EXPECT_EQ(s.PrimarySel, 3u);
    EXPECT_EQ(s.CHBand, 1u);
    EXPECT_EQ(s.PktLen, 1024u);
    EXPECT_EQ(s.PktCount, 0x8FFFFFFFu);
    // Power goes in half-dB steps, truncated: 17.75 x 2 = 35.5 becomes 35, where rounding would
    // give 36.
    EXPECT_EQ(s.Pwr, 35u);
    EXPECT_EQ(s.Preamble, 4u);
    EXPECT_EQ(s.Rate, 11u);
    EXPECT_EQ(s.LDPC, 1u);
    EXPECT_EQ(s.PktInterval, 100u);
    EXPECT_EQ(s.GI, 2u);
    EXPECT_EQ(s.NSS, 2u);
    EXPECT_EQ(s.HWTX, 1u);
    EXPECT_EQ(s.SegTime, 200u);
    WifiTxTestCase low = c;
    low.tx_power = -0.75;
    // Truncation is toward zero: -0.75 x 2 = -1.5 becomes -1, not -2. The field is unsigned, so
    // the cast is needed to read the sign back.
    EXPECT_EQ(static_cast<int32_t>(MakeRvxListTxSegment(low, 0, 0, common).Pwr), -1);

    const WifiTxInstPara p = MakeRvxListTxInstPara(c, 1, 6, 9);
    EXPECT_EQ(p.channelType, 1u);
    EXPECT_EQ(p.testCondition, 5u);
    // The instrument is told to expect 10 dB more than the case's 17.75 dBm.
    EXPECT_DOUBLE_EQ(p.expectedPowerDbm, 27.75);
    EXPECT_EQ(p.rfPort, 9u);
    EXPECT_EQ(p.frequencyMHz, 5745u);
    EXPECT_EQ(p.axMcs, 11u);
    EXPECT_EQ(p.ltf, 3u);
    EXPECT_DOUBLE_EQ(p.gi, 0.8);
    EXPECT_DOUBLE_EQ(p.lossDb, 1.5);
    // The instrument counts segments from 1 and the phone from 0, so running index 6 is segment 7
    // here and SegId 6 above.
    EXPECT_EQ(p.segmentNumber, 7u);
    EXPECT_EQ(p.modulationStatisticalLength, 10u);
    EXPECT_EQ(p.spectrumStatisticalLength, 20u);
    EXPECT_EQ(p.segTimeMs, 200u);
    EXPECT_EQ(p.measureOffsetTimeMs, 40u);
    EXPECT_EQ(p.measurementTimeMs, 160u);

    // The slot after the last channel kept is an empty one: channel 0, no frequency.
    const size_t end = c.channel.channels.size();
    // The index equals the list's size, so both makers must check it before reading the vector.
    EXPECT_EQ(MakeRvxListTxSegment(c, end, 0, common).Channel, 0u);
    EXPECT_EQ(MakeRvxListTxInstPara(c, end, 0, 9).frequencyMHz, 0u);
}

TEST(WifiRvxListRecords, RxSegmentAndPlaybackRecordFromTheCase) {
    WifiRxTestCase c;
    c.channel_type = 0;
    c.channel.channel_type = 0;
    c.channel.channels = {6};
    c.ANT = 1;
    c.station_id = 5;
    c.SegTime = 250;
    c.MeasureOffsetTime = 50;
    c.rate.dll_data = 7;
    c.bw.quor_data = 2;
    c.loss = 2.0;
    struct Row {
        double configured, sent;
    };
    // The playback level is held within -130 to 0 dBm: 5.0 is cut to 0.0, -140.0 is raised to
    // -130.0, and a level inside the range passes unchanged.
    for (const Row& r : {Row{5.0, 0.0}, Row{-140.0, -130.0}, Row{-65.5, -65.5}}) {
        c.vsg_power_level = r.configured;
        const WifiRxInstPara p = MakeRvxListRxInstPara(c, 0, 4, RvxListCommon{0, 0, 0, 18.0});
        EXPECT_DOUBLE_EQ(p.vsgPowerDbm, r.sent);
        // The third argument, 4, travels in reserved0. The arrange test shows that the RF port is
        // what is passed there.
        EXPECT_EQ(p.reserved0, 4u);
        EXPECT_EQ(p.frequencyMHz, 2437u);
        // The case sets no frame count; 300 is fixed. RvxListPer divides by the same number, so
        // the two must change together.
        EXPECT_EQ(p.frameCount, 300u);
        EXPECT_EQ(p.rate, 7u);
        EXPECT_EQ(p.bandwidth, 2u);
        EXPECT_DOUBLE_EQ(p.triggerVsa, 18.0);
        // The Rx record carries its times in seconds, 250 ms as 0.25, whereas the Tx record keeps
        // milliseconds.
        EXPECT_DOUBLE_EQ(p.segTimeS, 0.25);
        EXPECT_DOUBLE_EQ(p.measureOffsetTimeS, 0.05);
    }
    const WifiRxListDeviceSegment s = MakeRvxListRxSegment(c, 0, 3);
    EXPECT_EQ(s.SegId, 3u);
    EXPECT_EQ(s.TxPath, 2u);
    EXPECT_EQ(s.Channel, 6u);
    EXPECT_EQ(s.STAID, 5u);
    EXPECT_EQ(s.SegTime, 250u);
}

TEST(WifiRvxListRx, PerOfThreeHundredFrames) {
    // PER is the lost share of 300 frames: (300 - 285) / 300 = 0.05. A count above 300 is held at
    // 0 and does not turn negative, as the last line checks.
    EXPECT_DOUBLE_EQ(RvxListPer(285), 0.05);
    EXPECT_DOUBLE_EQ(RvxListPer(240), 0.2);
    EXPECT_DOUBLE_EQ(RvxListPer(0), 1.0);
    EXPECT_DOUBLE_EQ(RvxListPer(300), 0.0);
    EXPECT_DOUBLE_EQ(RvxListPer(310), 0.0);
}

TEST(WifiRvxListRx, AnyCountButZeroEndsTheWait) {
    WifiRxListStatus status{};
    EXPECT_FALSE(RvxListRxCounted(status));
    status.SegNumRx = 1;  // a partial count ends it too
    EXPECT_TRUE(RvxListRxCounted(status));
    // All bits set is a count like any other here, neither an error marker nor a negative number.
    status.SegNumRx = 0xFFFFFFFFu;
    EXPECT_TRUE(RvxListRxCounted(status));
    // In order: frames received, checksum errors, the RSSI of antenna 0 and that of antenna 1.
    status.segment[0] = {285, 900, -61, -63};
    status.segment[1] = {0, 0, -90, -91};
    const std::vector<WifiRxChannelResult> r = RvxListRxResults(status, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r[0].wifi_per, 0.05);  // checksum errors take no part
    EXPECT_EQ(r[0].wifi_rssi, -61);
    EXPECT_EQ(r[0].wifi_another_rssi, -63);
    EXPECT_DOUBLE_EQ(r[1].wifi_per, 1.0);
    // A request for 100 results is cut to the 40 segments a list can hold, so a larger number
    // cannot read past the status record.
    EXPECT_EQ(RvxListRxResults(status, 100).size(), 40u);
}

TEST(WifiRvxListRx, JudgementChecksAntennaOneUnlessAntZero) {
    WifiRxTestCase c;
    c.check = kCheckPer | kCheckRssi;
    c.per_ulimit = 0.1;
    c.rssi_lower_limit = -70;
    c.rssi_upper_limit = -50;
    WifiRxChannelResult r;
    r.wifi_per = 0.05;
    r.wifi_rssi = -60;
    r.wifi_another_rssi = -80;
    struct Row {
        int32_t ant;
        bool failed;
    };
    // PER 0.05 is inside its limit in each row, so the RSSI decides: ANT 0 judges -60, inside -70
    // to -50, and any other ANT judges the second reading, -80, which is below.
    for (const Row& row : {Row{0, false}, Row{1, true}, Row{2, true}, Row{3, true}}) {
        c.ANT = row.ant;
        EXPECT_EQ(JudgeRvxListRxSegment(&c, r).failed, row.failed) << row.ant;
    }
    // The loop leaves ANT at 3, so it is set back before the lines are counted.
    c.ANT = 0;
    // Each switch writes its own line: without the RSSI switch the antenna-1 RSSI that would
    // fail counts for nothing.
    EXPECT_EQ(JudgeRvxListRxSegment(&c, r).lines.size(), 2u);
    c.check = kCheckPer;
    c.ANT = 1;
    const RvxListJudgement perOnly = JudgeRvxListRxSegment(&c, r);
    EXPECT_FALSE(perOnly.failed);
    ASSERT_EQ(perOnly.lines.size(), 1u);
    EXPECT_EQ(perOnly.lines[0].rfind("PER : ", 0), 0u) << perOnly.lines[0];
    c.check = kCheckPer | kCheckRssi;
    c.ANT = 0;
    // Comparisons with NaN are false, so a plain "above the limit" test would let it pass. The
    // RSSI of antenna 0 is within limits, so only the PER can cause this failure.
    r.wifi_per = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(JudgeRvxListRxSegment(&c, r).failed);
    // Without a case there are no limits to judge against, and the segment does not count as
    // failed.
    EXPECT_FALSE(JudgeRvxListRxSegment(nullptr, r).failed);
}

TEST(WifiRvxListTx, RetryAndAnalyzerTypeDecideJudgementAndEndFlag) {
    WifiTxTestCase c = TxCase();
    c.check = kCheckPower | kCheckEvm;
    c.spec.min_power = 15;
    c.spec.max_power = 20;
    c.spec.evm = -25;
    WifiTxMeasureResult r{};
    r.outputPowerDbm = 17.0;
    r.evmDb = -20.0;  // above the spec
    struct Row {
        int32_t retry, type;
        double power;
        bool failed, endList;
        size_t lines;
    };
    // Retry and type act independently. A non-zero retry turns on judging, with one line per
    // enabled check (power and EVM, hence 2). The type alone sets endList: 2 on an EVM failure, 1
    // on a power of -9999, 3 on -9998. The last row has both effects at once.
    const Row rows[] = {
        {0, 0, 17.0, false, false, 0},     // no judging at all
        {0, 2, 17.0, false, true, 0},      // EVM failure ends the list, counts nothing
        {1, 0, 17.0, true, false, 2},      // EVM counted
        {0, 1, -9999.0, false, true, 0},   // marker ends the list
        {0, 3, -9999.0, false, false, 0},  // wrong marker for type 3
        {1, 3, -9998.0, true, true, 2},
    };
    for (const Row& row : rows) {
        r.outputPowerDbm = row.power;
        const RvxListJudgement j = JudgeRvxListTxSegment(&c, r, row.retry, row.type);
        EXPECT_EQ(j.failed, row.failed) << row.retry << "/" << row.type << "/" << row.power;
        EXPECT_EQ(j.endList, row.endList) << row.retry << "/" << row.type << "/" << row.power;
        EXPECT_EQ(j.lines.size(), row.lines);
    }
}

TEST(WifiRvxListTx, ElevenBEvmLineInPercentAndToleranceByMagnitude) {
    WifiTxTestCase c = TxCase();
    c.test_condition = 0;
    c.check = kCheckEvm | kCheckFreqError;
    c.spec.evm = -10;
    // The sign of the tolerance is ignored: 3.0 ppm lies within a magnitude of 5, while a
    // comparison with -5 itself would fail.
    c.spec.freq_tolerance = -5;
    WifiTxMeasureResult r{};
    r.evmDb = -20.0;
    r.frequencyErrorPpm = 3.0;
    const RvxListJudgement j = JudgeRvxListTxSegment(&c, r, 1, 0);
    EXPECT_FALSE(j.failed);
    ASSERT_EQ(j.lines.size(), 2u);
    // For condition 0 the line shows the EVM in percent: 100 x 10^(-20/20) = 10. The spec is
    // printed as configured, sign included. The frequency line comes first, so EVM is at index 1.
    EXPECT_EQ(j.lines[1], "EVM : 10.000000, spec:(-10.000000), Check Result: PASS");
    r.evmDb = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(JudgeRvxListTxSegment(&c, r, 1, 0).failed);
}

TEST(WifiRvxListFiling, RepeatedChannelKeepsFirstAndFiledCaseKeepsItsMap) {
    // The first three results belong to one case and the fourth to the next. Results lie in one
    // flat vector, and these counts are what divides it into cases.
    RvxListBatch batch{0, {3, 1}};
    using R = RvxListSegmentResult<WifiRxChannelResult>;
    std::vector<R> results(4);
    const int32_t channels[] = {1, 6, 1, 11};
    const int32_t cases[] = {2, 2, 2, 3};
    for (size_t i = 0; i < 4; ++i) {
        results[i].caseIndex = cases[i];
        results[i].channel = channels[i];
        results[i].result.wifi_rssi = -50 - static_cast<int32_t>(i);
    }
    std::map<int32_t, std::map<int32_t, WifiRxChannelResult>> filed;
    filed[3][11].wifi_rssi = -1;  // filed by an earlier batch
    // An empty return means the filing ran through; otherwise it holds the running index at which
    // it stopped.
    EXPECT_FALSE(FileRvxListBatch(batch, results, filed));
    ASSERT_EQ(filed[2].size(), 2u);
    // Channel 1 occurs at running indexes 0 and 2; -50 from the first stays and -52 is dropped.
    EXPECT_EQ(filed[2][1].wifi_rssi, -50);
    EXPECT_EQ(filed[2][6].wifi_rssi, -51);
    // This batch brought -53 for the same case and channel, but a case that already has a map is
    // left alone.
    EXPECT_EQ(filed[3][11].wifi_rssi, -1);
}

// A case without segments files nothing: later in a batch it is absent and the cases after it
// are filed; as the batch's first case it stops the filing at running index 0.
TEST(WifiRvxListFiling, ACaseWithoutSegmentsIsAbsentOrStopsTheFilingFirst) {
    using R = RvxListSegmentResult<WifiRxChannelResult>;
    std::vector<R> results(2);
    results[0] = {1, 6, {}};
    results[1] = {3, 11, {}};
    std::map<int32_t, std::map<int32_t, WifiRxChannelResult>> filed;
    // The empty middle case uses up no result, so the third case takes results[1].
    EXPECT_FALSE(FileRvxListBatch(RvxListBatch{0, {1, 0, 1}}, results, filed));
    ASSERT_EQ(filed.size(), 2u);
    // count() is used because operator[] would insert the case it is asked about and hide its
    // absence.
    EXPECT_EQ(filed.count(1), 1u);
    EXPECT_EQ(filed.count(3), 1u);
    EXPECT_EQ(filed[1].size(), 1u);

    filed.clear();
    // The 0 is a stop index, not an empty return. The second case has two results waiting and is
    // not filed either.
    EXPECT_EQ(FileRvxListBatch(RvxListBatch{0, {0, 2}}, results, filed), 0u);
    EXPECT_TRUE(filed.empty());
}

// Cases of n 2.4 GHz channels 1, 2, ... (repeating after 13).
std::vector<WifiTxTestCase> TxCases(const std::vector<size_t>& channelCounts) {
    std::vector<WifiTxTestCase> cases;
    for (size_t n : channelCounts) {
        WifiTxTestCase c;
        // The size before the push gives case numbers from 1, while the positions in the plan
        // count from 0.
        c.case_index = static_cast<int32_t>(cases.size() + 1);
        c.channel_type = 0;
        c.channel.channel_type = 0;
        for (size_t i = 0; i < n; ++i)
            c.channel.channels.push_back(static_cast<int32_t>(i % 13 + 1));
        cases.push_back(c);
    }
    return cases;
}

TEST(WifiRvxListArrange, FifteenTwentyTenChannelsGiveTwoBatchesInPlanningOrder) {
    std::vector<WifiTxTestCase> cases = TxCases({15, 20, 10});
    cases[1].ANT = 1;
    cases[2].ANT = 2;  // keeps the antenna of case 2
    const std::vector<RvxListBatch> plan = PlanRvxListBatches(RvxListSegmentCounts(cases));
    ASSERT_EQ(Sizes(plan), (std::vector<uint32_t>{35, 10}));
    std::vector<WifiRfPortRequest> asked;
    // The port number spells out the query, so an expected port shows what was asked: direction 0,
    // antenna 1, group 0 gives 10 + 0 + 1 = 11.
    const RvxPortLookup port = [&](const WifiRfPortRequest& q) {
        asked.push_back(q);
        return 100 * q.direction + 10 * q.antenna + q.frequencyGroup + 1;
    };
    // One planner must serve both batches in order: it carries the last antenna from case 2 over
    // to case 3.
    RvxListPlanner planner;
    const RvxListTxRecords first = ArrangeRvxListTxBatch(cases, plan[0], planner, port);
    ASSERT_FALSE(first.refusal);
    ASSERT_EQ(first.phone.size(), 35u);
    ASSERT_EQ(first.instrument.size(), 35u);
    for (uint32_t i = 0; i < 35; ++i) {
        EXPECT_EQ(first.phone[i].SegId, i);
        EXPECT_EQ(first.instrument[i].segmentNumber, i + 1);
    }
    // Case 1 on antenna 0, case 2 on antenna 1; 2.4 GHz is frequency group 0.
    EXPECT_EQ(first.instrument[0].rfPort, 1u);
    // Case 1 fills indexes 0 to 14, so index 15 is the first segment of case 2.
    EXPECT_EQ(first.instrument[15].rfPort, 11u);
    EXPECT_EQ(first.results[15].caseIndex, 2);
    EXPECT_EQ(first.results[15].channel, 1);
    EXPECT_EQ(first.results[14].channel, 2);  // the 15th channel of case 1 wraps to 2
    const RvxListTxRecords second = ArrangeRvxListTxBatch(cases, plan[1], planner, port);
    ASSERT_EQ(second.phone.size(), 10u);
    // Segment numbers start again at 0 in each batch.
    EXPECT_EQ(second.phone[0].SegId, 0u);
    // ANT 2 transmits on both antennas, path mask 3, yet the port is still looked up for antenna
    // 1, which gives 11 on the next line.
    EXPECT_EQ(second.phone[0].TxPath, 3u);
    EXPECT_EQ(second.instrument[0].rfPort, 11u);
    // The port is looked up once per segment, 35 + 10, not once per case.
    EXPECT_EQ(asked.size(), 45u);
    EXPECT_EQ(asked.back().direction, 0u);
}

TEST(WifiRvxListArrange, RefusedCaseLeavesTheBatchUnfitAndBandZeroWithoutDualBand) {
    WifiRxTestCase a, b;
    a.case_index = 1;
    a.channel_type = 1;
    a.channel.channel_type = 1;
    a.channel.channels = {36, 40};
    a.DBDC_band = 0;  // band 0 takes 2.4 GHz only on a dual-band chip
    b = a;
    b.case_index = 2;
    b.channel.channels = {};
    const std::vector<WifiRxTestCase> cases = {a, b};
    // The port is the band asked for plus 7, so it shows which band the planner used.
    const RvxPortLookup port = [](const WifiRfPortRequest& q) { return q.dbdcBand + 7u; };
    RvxListPlanner dual;
    dual.dbdcEnable = true;
    const RvxListBatch both{0, {2, 0}};
    // The refusal comes from the first case, two 5 GHz channels on band 0, and is handed back in
    // the records, so a caller must check it before using them.
    const RvxListRxRecords refused = ArrangeRvxListRxBatch(cases, both, dual, port);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->detail, "DBDC_band = 0 only support 2.4G channel");
    RvxListPlanner single;
    const RvxListRxRecords empty = ArrangeRvxListRxBatch(cases, both, single, port);
    EXPECT_FALSE(empty.refusal);  // the second case has no segment and is simply left out
    EXPECT_EQ(empty.phone.size(), 2u);
    // 7 is the port for band 0 (0 + 7).
    EXPECT_EQ(empty.instrument[1].reserved0, 7u);
    EXPECT_EQ(empty.instrument[1].frequencyMHz, 5200u);
    EXPECT_EQ(empty.instrument[1].frameCount, 300u);
}

}  // namespace
}  // namespace wifi
}  // namespace QUORCalibrationLibrary
