// The LTE Tx test run by arrangement on the bench: the phone syncs to each part's downlink and
// transmits every entry's steps by the tables it holds, as single steps would; the instrument's
// plan measures them in order at its port before the cable's compensation, which its
// cable-loss offset query answers (the downlink carries its own, so the Rx offsets are 0); a part
// the phone cannot sync to ends the run with its status word. Expected values come from the truth
// and the set-up of lte_nsft_fixture.h.

#include <cstring>
#include <vector>

#include "bench/nsft/lte_legacy_tx_plan.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::ErfAfcSetting;
using QUORCalibrationLibrary::LteNsftArrangement;
using QUORCalibrationLibrary::LteNsftTxPlan;
using QUORCalibrationLibrary::LteNsftTxPlanResults;
using QUORCalibrationLibrary::LteNsftTxRequest;
using QUORCalibrationLibrary::LteNsftTxResultRecord;
namespace Q = QUORCalibrationLibrary;

constexpr std::int16_t kHeldAfcDac = 4136;  // 0.4 ppm on the fixture's crystal
constexpr double kStoredGainTolerance = 1.0 / 64 + 1e-9;

struct Entry {
    std::uint16_t ul = kUl;
    std::vector<double> powers;
};

// The arrangement and the plan of entries on band 3, 13 to a part, every figure asked.
LteNsftArrangement ArrangementOf(const std::vector<Entry>& entries) {
    LteNsftArrangement arrangement{};
    arrangement.header.firstFddPart = 0;
    arrangement.header.firstTddPart = arrangement.header.lastTddPart = 255;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& part = arrangement.parts[i / 13];
        part.band = kBand;
        part.entryCount = static_cast<std::uint8_t>(i % 13 + 1);
        Q::LteNsftTxEntry& entry = part.entries[i % 13].entry;
        entry.ulFrequency = entries[i].ul;
        entry.bandwidth = 3;
        entry.list.stepCount = static_cast<std::uint8_t>(entries[i].powers.size());
        for (std::size_t s = 0; s < entries[i].powers.size(); ++s) {
            entry.list.powerQ8[s] = static_cast<std::int16_t>(entries[i].powers[s] * 256);
            entry.list.rbLength[s] = 255;
        }
        arrangement.header.partCount = static_cast<std::uint8_t>(i / 13 + 1);
        arrangement.header.lastFddPart = static_cast<std::uint8_t>(i / 13);
    }
    return arrangement;
}

LteNsftTxRequest RequestOf(const LteNsftArrangement& arrangement) {
    LteNsftTxRequest request{};
    request.header = arrangement.header;
    for (std::size_t p = 0; p < Q::kLteNsftArrangeParts; ++p) {
        request.parts[p].band = arrangement.parts[p].band;
        request.parts[p].entryCount = arrangement.parts[p].entryCount;
        for (std::size_t e = 0; e < Q::kLteNsftArrangeEntries; ++e) {
            request.parts[p].entries[e] = arrangement.parts[p].entries[e].entry;
        }
    }
    return request;
}

LteNsftTxPlan PlanOf(const std::vector<Entry>& entries, double syncDbm = -60.0) {
    LteNsftTxPlan plan{};
    plan.dlSyncPowerDbm = syncDbm;
    plan.bandwidth = 3;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Q::LteNsftPlanPart& part = plan.parts[i / 13];
        part.duplexMode = 1;
        part.band = kBand;
        part.entryCount = static_cast<std::uint8_t>(i % 13 + 1);
        Q::LteNsftPlanEntry& entry = part.entries[i % 13];
        entry.ulFrequency = entries[i].ul;
        entry.list.stepCount = static_cast<std::uint8_t>(entries[i].powers.size());
        for (std::size_t s = 0; s < entries[i].powers.size(); ++s) {
            entry.list.powerMap[s] = entry.list.evmMap[s] = entry.list.aclrMap[s] = 1;
            entry.list.semMap[s] = entry.list.flatnessMap[s] = entry.list.gainErrorMap[s] = 1;
            entry.list.rbLength[s] = 255;
            entry.list.powerDbm[s] = static_cast<float>(entries[i].powers[s]);
        }
        plan.partCount = static_cast<std::uint8_t>(i / 13 + 1);
    }
    return plan;
}

class LteLegacyTxPlanBenchTest : public LteNsftBenchTest {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        const ErfAfcSetting held{0, 0, static_cast<std::uint16_t>(kHeldAfcDac), 0};
        ASSERT_EQ(platform::QUOR_ERf_SetAfcSetting_r(0, &held, 5000), 0);
        results_ = std::make_unique<LteNsftTxPlanResults>();
    }
    void Calibrate(double shiftDb = 0.0) {
        const LteTpcRecord record = CalibratedRecord(shiftDb);
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &record, 5000), 0);
    }
    // Runs the plan with either phone command; the phone's result and status, the fetch's result.
    struct Run {
        int phone = -1;
        unsigned int status = 99;
        int fetch = -1;
    };
    Run RunPlan(const std::vector<Entry>& entries, bool signalPath = true, double syncDbm = -60.0) {
        const LteNsftTxPlan plan = PlanOf(entries, syncDbm);
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(0, &plan), 0);
        return RunPhone(ArrangementOf(entries), plan, signalPath);
    }
    Run RunPhone(const LteNsftArrangement& arrangement, const LteNsftTxPlan& plan,
                 bool signalPath) {
        Run run;
        if (signalPath) {
            run.phone = platform::QUOR_ERf_Start_TxNsftWithSignalPath_r(0, &arrangement, 10000,
                                                                        &run.status);
        } else {
            const LteNsftTxRequest request = RequestOf(arrangement);
            run.phone = platform::QUOR_ERf_Start_TxNsft_r(0, &request, 10000, &run.status);
        }
        run.fetch = platform::VANTIX_LTE_NSFT_TxMeasure_FetchResult_r(0, &plan, results_.get());
        return run;
    }
    const LteNsftTxResultRecord& Record(std::size_t part, std::size_t entry) const {
        return results_->records[part * 13 + entry];
    }
    static double Offset(std::uint16_t ul = kUl) {
        double offset = 0.0;
        EXPECT_EQ(platform::VANTIX_LTE_GetCableLossOffset_r(0, kBand, 0, ul, &offset), 0);
        return offset;
    }

    std::unique_ptr<LteNsftTxPlanResults> results_;
};

TEST_F(LteLegacyTxPlanBenchTest, EveryStepIsMeasuredAsInStepModeByTheTablesThePhoneHolds) {
    const std::vector<Entry> entries = {
        {kUl, {kTestPowersDbm[0], kTestPowersDbm[1], kTestPowersDbm[2], kTestPowersDbm[3]}}};
    struct Case {
        bool signalPath;
        double shiftDb;  // of the stored gains after calibration
    };
    for (const Case& c : {Case{true, 0.0}, Case{false, 0.0}, Case{true, 2.0}, Case{false, 2.0}}) {
        SCOPED_TRACE(c.signalPath);
        SCOPED_TRACE(c.shiftDb);
        Calibrate(c.shiftDb);
        const Run run = RunPlan(entries, c.signalPath);
        ASSERT_EQ(run.phone, 0);
        ASSERT_EQ(run.status, 0u);
        ASSERT_EQ(run.fetch, 0);
        const LteNsftTxResultRecord& record = Record(0, 0);
        ASSERT_EQ(record.stepCount, 4);
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            const double power = kTestPowersDbm[s];
            EXPECT_NEAR(record.powerDbm[s] + Offset(), power - c.shiftDb, kStoredGainTolerance);
            // The phone's held AFC DAC 4136: 300 + 2.5 x 40 ppb; the -40 dBc leakage.
            EXPECT_NEAR(record.modulation[s].frequencyErrorPpm, 0.4, 1e-6);
            EXPECT_NEAR(record.modulation[s].iqOffsetDb, -40.0, 1e-6);
            // Step mode gives the same figures for the same phone.
            const LteNsftTxFetch single = MeasureStep(power);
            EXPECT_NEAR(record.powerDbm[s] + Offset(), single.powerDbm, 1e-9);
            EXPECT_NEAR(record.modulation[s].evmPct, single.modulation.evmPct, 1e-9);
            EXPECT_NEAR(record.aclr[s].aclrDb[0], single.aclr.aclrDb[0], 1e-9);
            EXPECT_NEAR(record.sem[s].lowerPeakDbm[0], single.sem.lowerPeakDbm[0], 1e-9);
            EXPECT_NEAR(record.flatness[s].rippleDb[0], single.flatness.rippleDb[0], 1e-9);
        }
        EXPECT_EQ(Record(0, 1).stepCount, 0) << "an entry the plan does not hold";
    }
}

TEST_F(LteLegacyTxPlanBenchTest, EntriesBeyondAPartFillTheNextAndLandInTheirOwnRecords) {
    Calibrate();
    std::vector<Entry> entries;
    for (int e = 0; e < 14; ++e) {
        entries.push_back({kUl, {kTestPowersDbm[e % 4]}});
    }
    const Run run = RunPlan(entries, false);
    ASSERT_EQ(run.phone, 0);
    ASSERT_EQ(run.status, 0u);
    ASSERT_EQ(run.fetch, 0);
    for (int e = 0; e < 14; ++e) {
        SCOPED_TRACE(e);
        const LteNsftTxResultRecord& record = Record(e / 13, e % 13);
        ASSERT_EQ(record.stepCount, 1);
        EXPECT_NEAR(record.powerDbm[0] + Offset(), kTestPowersDbm[e % 4], kStoredGainTolerance);
    }
}

TEST_F(LteLegacyTxPlanBenchTest,
       TheOffsetQueryHandsBackWhatTheFiguresLeaveOutAndAWrongCompensationShows) {
    Calibrate();
    const std::vector<Entry> entries = {{kUl, {15.0}}};
    ASSERT_EQ(RunPlan(entries).fetch, 0);
    // The plan reads at the port: the compensated 3 dB cable's loss is still in it.
    EXPECT_NEAR(Record(0, 0).powerDbm[0], 15.0 - kTxCableDb, kStoredGainTolerance);
    EXPECT_NEAR(Offset(), kTxCableDb, 1e-9);
    // The downlink leaves raised by the compensated 2.5 dB: the phone hears the -60 dBm cell,
    // and the Rx offsets the caller adds to its report keep it there.
    const LtePathLossBlock calibrated = CalibratedPathLoss();
    ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &calibrated, 5000), 0);
    Downlink(-60.0);
    ASSERT_EQ(StartRx(true, true), 0);
    const LteMixRxReport held = Report();
    double main = 99.0, diversity = 99.0;
    ASSERT_EQ(platform::VANTIX_LTE_GetCableLossOffset_r(0, kBand, 1, kDl, &main), 0);
    ASSERT_EQ(platform::VANTIX_LTE_GetCableLossOffset_r(0, kBand, 2, kDl, &diversity), 0);
    EXPECT_NEAR(Mean(held.rssi[0], 10) + main, -60.0, 1.0 / 32);
    // The diversity cable is wired but never compensated: its loss stays in the sum.
    EXPECT_NEAR(Mean(held.rssi[1], 10) + diversity, -60.0 - kDiversityCableDb, 1.0 / 32);

    // The cable truly loses 4.5 dB while 3 dB is configured: the sum reads 1.5 dB low.
    quorsim::rf::SetTrueLoss(0, 3, 0, {{17000, 4.5}});
    ASSERT_EQ(RunPlan(entries).fetch, 0);
    EXPECT_NEAR(Record(0, 0).powerDbm[0] + Offset(), 15.0 - 1.5, kStoredGainTolerance);
}

TEST_F(LteLegacyTxPlanBenchTest, EachPartSyncsOnlyWhereTheInstrumentsPlanMovesItsDownlink) {
    Calibrate();
    // Part 0: 13 entries at the fixture's uplink; part 1: one entry 10 MHz higher, whose
    // downlink is 10 MHz higher too.
    std::vector<Entry> entries(13, Entry{kUl, {15.0}});
    entries.push_back({static_cast<std::uint16_t>(kUl + 100), {15.0}});
    const LteNsftTxPlan both = PlanOf(entries);
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(0, &both), 0);
    Run run = RunPhone(ArrangementOf(entries), both, true);
    EXPECT_EQ(run.phone, 0);
    EXPECT_EQ(run.status, 0u);
    ASSERT_EQ(run.fetch, 0);
    EXPECT_EQ(Record(1, 0).stepCount, 1);
    EXPECT_TRUE(std::isfinite(Record(1, 0).powerDbm[0]));

    // A plan of part 0 only leaves the downlink where part 1 cannot find it: the phone stops
    // there, part 0 having gone on air and measured.
    const LteNsftTxPlan first = PlanOf(std::vector<Entry>(entries.begin(), entries.begin() + 13));
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(0, &first), 0);
    run = RunPhone(ArrangementOf(entries), first, true);
    EXPECT_EQ(run.phone, 0);
    EXPECT_EQ(run.status, 1u) << "CELL_NOT_EXIST: a 10 MHz carrier 10 MHz away is not heard";
    ASSERT_EQ(run.fetch, 0);
    EXPECT_NEAR(Record(0, 12).powerDbm[0] + Offset(), 15.0, kStoredGainTolerance);
    EXPECT_EQ(Record(1, 0).stepCount, 0);
}

TEST_F(LteLegacyTxPlanBenchTest, PowerNoiseScattersEachStepAroundTheModel) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.0, 0.0});
    Calibrate();
    constexpr int kRuns = 40;
    double mean = 0.0, spread = 0.0;
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_EQ(RunPlan({{kUl, {15.0}}}).fetch, 0);
        const double power = Record(0, 0).powerDbm[0] + Offset();
        mean += power / kRuns;
        spread += std::fabs(power - 15.0) / kRuns;
    }
    EXPECT_NEAR(mean, 15.0, 4 * 0.1 / std::sqrt(kRuns) + 1.0 / 64);
    EXPECT_GT(spread, 0.03);
}

TEST_F(LteLegacyTxPlanBenchTest, APartThePhoneCannotSyncToEndsTheRunWithItsStatus) {
    Calibrate();
    const std::vector<Entry> entries = {{kUl, {15.0}}};
    struct Case {
        const char* what;
        std::optional<unsigned int> forced;
        double syncDbm;
        int planBand;
        unsigned int status;
    };
    // Band 3's sensitivity truth sits near -100 dBm at 10 MHz; -140 dBm is far below it.
    for (const Case& c : {Case{"forced status 2", 2u, -60.0, kBand, 2u},
                          Case{"forced status 3", 3u, -60.0, kBand, 3u},
                          Case{"downlink below sensitivity", std::nullopt, -140.0, kBand, 2u},
                          Case{"the plan's downlink on band 1", std::nullopt, -60.0, 1, 1u}}) {
        SCOPED_TRACE(c.what);
        quorsim::NsftFaults faults;
        faults.txStartStatus = c.forced;
        quorsim::nsft::SetFaults(0, faults);
        LteNsftTxPlan plan = PlanOf(entries, c.syncDbm);
        plan.parts[0].band = static_cast<std::uint8_t>(c.planBand);
        plan.parts[0].entries[0].ulFrequency = c.planBand == kBand ? kUl : 19500;
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(0, &plan), 0);
        const Run run = RunPhone(ArrangementOf(entries), plan, true);
        EXPECT_EQ(run.phone, 0) << "the phone answers; its status says why it did not sync";
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.fetch, 0) << "nothing went on air";
        EXPECT_EQ(Record(0, 0).stepCount, 0);
        EXPECT_TRUE(std::isnan(Record(0, 0).powerDbm[0]));
    }
}

TEST_F(LteLegacyTxPlanBenchTest, MalformedRequestsAndPlansAreRefused) {
    const std::vector<Entry> entries = {{kUl, {15.0}}};
    unsigned int status = 99;
    struct Case {
        const char* what;
        void (*spoil)(LteNsftArrangement&);
    };
    for (const Case& c : {
             Case{"no part", [](LteNsftArrangement& a) { a.header.partCount = 0; }},
             Case{"eleven parts", [](LteNsftArrangement& a) { a.header.partCount = 11; }},
             Case{"fourteen entries", [](LteNsftArrangement& a) { a.parts[0].entryCount = 14; }},
             Case{"nine steps",
                  [](LteNsftArrangement& a) { a.parts[0].entries[0].entry.list.stepCount = 9; }},
             Case{"an unknown option",
                  [](LteNsftArrangement& a) { a.parts[0].entries[0].entry.requestOption = 2; }},
             Case{"an unknown bandwidth",
                  [](LteNsftArrangement& a) { a.parts[0].entries[0].entry.bandwidth = 9; }},
         }) {
        SCOPED_TRACE(c.what);
        LteNsftArrangement arrangement = ArrangementOf(entries);
        c.spoil(arrangement);
        EXPECT_NE(platform::QUOR_ERf_Start_TxNsftWithSignalPath_r(0, &arrangement, 10000, &status),
                  0);
        const LteNsftTxRequest request = RequestOf(arrangement);
        EXPECT_NE(platform::QUOR_ERf_Start_TxNsft_r(0, &request, 10000, &status), 0);
    }
    // A fetch without a plan, a plan of nine steps or no part, an offset of no port: refused.
    LteNsftTxPlan plan = PlanOf(entries);
    EXPECT_NE(platform::VANTIX_LTE_NSFT_TxMeasure_FetchResult_r(0, &plan, results_.get()), 0);
    EXPECT_TRUE(std::isnan(Record(0, 0).powerDbm[0]));
    plan.parts[0].entries[0].list.stepCount = 9;
    EXPECT_NE(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(0, &plan), 0);
    plan = PlanOf(entries);
    plan.partCount = 0;
    EXPECT_NE(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(0, &plan), 0);
    double offset = 0.0;
    EXPECT_NE(platform::VANTIX_LTE_GetCableLossOffset_r(0, kBand, 3, kUl, &offset), 0);
    EXPECT_TRUE(std::isnan(offset));
}

TEST_F(LteLegacyTxPlanBenchTest, ASweepEntrySendsItsPowersStepByStep) {
    Calibrate();
    LteNsftArrangement arrangement = ArrangementOf({{kUl, {}}});
    Q::LteNsftTxEntry& entry = arrangement.parts[0].entries[0].entry;
    entry.requestOption = Q::kLteNsftRequestSweep;
    // From 23 dBm down 8 dB a step, two steps: 23 and 15 dBm, levels the table holds.
    entry.sweep.startQ8 = 23 * 256;
    entry.sweep.stepQ8 = -8 * 256;
    entry.sweep.stepCount = 2;
    entry.sweep.rbLength1 = entry.sweep.rbLength2 = 255;
    entry.sweep.rbChangeStep = 1;
    LteNsftTxPlan plan = PlanOf({{kUl, {}}});
    Q::LteNsftPlanEntry& planned = plan.parts[0].entries[0];
    planned.requestOption = Q::kLteNsftRequestSweep;
    planned.sweep.powerMap = 1;
    planned.sweep.stepCount = 2;
    planned.sweep.startDbm = 23.0f;
    planned.sweep.stepDb = -8.0f;
    planned.sweep.endDbm = 15.0f;
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_TxMeasure_Config_r(0, &plan), 0);
    const Run run = RunPhone(arrangement, plan, true);
    ASSERT_EQ(run.phone, 0);
    ASSERT_EQ(run.fetch, 0);
    const LteNsftTxResultRecord& record = Record(0, 0);
    ASSERT_EQ(record.stepCount, 2);
    EXPECT_NEAR(record.powerDbm[0] + Offset(), 23.0, kStoredGainTolerance);
    EXPECT_NEAR(record.powerDbm[1] + Offset(), 15.0, kStoredGainTolerance);
    EXPECT_TRUE(std::isnan(record.modulation[0].evmPct)) << "a sweep asks the power only";
}

TEST(LteLegacyDownlink, FddBandsPairByTheirDuplexDistanceAndTddBandsShareTheUplink) {
    struct Case {
        int band;
        bool fdd;
        std::uint16_t ul;
        std::optional<std::uint16_t> dl;
    };
    // 100 kHz: band 7 at 2510 MHz hears 2630 MHz; band 20's downlink lies below its uplink;
    // band 14 has no distance the bench knows; a TDD band hears its own frequency.
    for (const Case& c : {Case{7, true, 25100, 26300}, Case{3, true, 17475, 18425},
                          Case{20, true, 8470, 8060}, Case{1, true, 19500, 21400},
                          Case{14, true, 7930, std::nullopt}, Case{40, false, 23500, 23500}}) {
        SCOPED_TRACE(c.band);
        EXPECT_EQ(quorsim::LegacyDownlinkOf(c.band, c.fdd, c.ul), c.dl);
    }
}

}  // namespace
}  // namespace quorsim_test
