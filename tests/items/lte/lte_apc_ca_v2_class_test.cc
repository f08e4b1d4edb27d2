// The route-list CA Tx power items (second and third generation) run by the test-only driver
// (lte_apc_ca_route_test_support.h): band 1's routes 4 and 6 with their path kinds land on the
// route truth through a compensated cable, both generations give the same tables, the tables go
// to the phone in requests of 32, batches close at the plan's Tx entries, and the bench and
// every failed call make the run fail.

#include "items/lte/lte_apc_ca_v2_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_apc_ca_v3_class.h"
#include "lte_apc_ca_route_test_support.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

class LteApcCaV2Test : public LteApcCaRouteTest {};

TEST_F(LteApcCaV2Test, EveryRouteAndPathKindLandsOnTheTruthAndReachesThePhoneAndTheFile) {
    SetUpBench(kV2);
    testing_support::CapturedLog log;
    CLteApcCaV2Class item(Handle(), id_);
    ASSERT_EQ((RunSweep<CLteApcCaV2Class, LteFhcCaV2BandPlan>(item)), 0u)
        << item.ErrorStatus().GetStatusText();
    ExpectEveryTableAtTruth(1.0);
    // The six tables went to NVRAM in one second-generation request.
    const auto stored = quorsim::lte_tx::StoredTxRouteTable(Id(), 6, 3);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->thirdForm);
    EXPECT_TRUE(stored->toNvram);
    // One batch of six pairs, each entry 11 points at each of its five sub-bands.
    ASSERT_EQ(batchSizes_, std::vector<size_t>{6});
    const LteFhcCaV2BandPlan& plan = *arranged_[0];
    EXPECT_EQ(plan.rxHeader[0].band, 1);
    EXPECT_EQ(plan.rxHeader[0].txEntryCount, 6);
    EXPECT_EQ(plan.rxHeader[0].txSubbandCount, 5);
    EXPECT_EQ(plan.txPointCount, 6 * 5 * 11);
    EXPECT_EQ(plan.txEntry[1].route, 4);
    EXPECT_EQ(plan.txEntry[1].pathKind, 2);
    // Each mode's coupler point at the middle of its PRFs, then its levels.
    const int powers[11] = {20, 23, 20, 17, 11, 14, 11, 8, 3, 5, 2};
    for (size_t p = 0; p < 11; ++p) {
        EXPECT_EQ(plan.txEntry[0].requestedPower[p], powers[p] * 256) << "point " << p;
        EXPECT_DOUBLE_EQ(plan.txInstrumentSubband[2].entry[0].expectedPowerDbm[p], powers[p]);
    }
    EXPECT_EQ(plan.txInstrumentSubband[4].entryCount, 6);
    EXPECT_EQ(plan.txInstrumentSubband[4].entry[5].ulFrequency, kSubbands[4]);
    // The file holds each route's sections with their route.
    EXPECT_EQ(CalibrationData().ReadString("LTE BAND1 Route CA0 CCA FILTER TPC", "Route", ""),
              std::string("6"));
    EXPECT_EQ(CalibrationData().ReadString("LTE BAND1 CCA TPC", "Pa control level", ""),
              std::string("8"));
    EXPECT_NE(CalibrationData().ReadString("LTE BAND1 TPC", "Pa control vm0", ""), std::string(""));
    const std::vector<std::string> lines = log.TextsOf(id_);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        " ------ Evaluate TX Mid Channel calibration result of Band: 1 Route: 6 "
                        "TxPath: Filter + CCA Path CA Start ------ "),
              lines.end());
}

TEST_F(LteApcCaV2Test, TheThirdGenerationGivesTheSameTablesInItsOwnForm) {
    SetUpBench(kV2);
    std::map<std::pair<uint16_t, uint8_t>, LteTxRouteTable> second;
    {
        CLteApcCaV2Class item(Handle(), id_);
        ASSERT_EQ((RunSweep<CLteApcCaV2Class, LteFhcCaV2BandPlan>(item)), 0u)
            << item.ErrorStatus().GetStatusText();
        for (const CaTxRoute& r : kRoutes) {
            for (const uint8_t kind : r.kinds) {
                second[{r.route, kind}] = PhoneTable(r.route, kind);
            }
        }
    }
    TearDown();
    SetUp();
    SetUpBench(kV3);
    CLteApcCaV3Class item(Handle(), id_);
    ASSERT_EQ((RunSweep<CLteApcCaV3Class, LteFhcCaV3BandPlan>(item)), 0u)
        << item.ErrorStatus().GetStatusText();
    ExpectEveryTableAtTruth(1.0);
    for (const auto& [key, table] : second) {
        SCOPED_TRACE("route " + std::to_string(key.first) + " kind " + std::to_string(key.second));
        const auto stored = quorsim::lte_tx::StoredTxRouteTable(Id(), key.first, key.second);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->thirdForm);
        const LteTxRouteTableV3 expected = ToV3RouteTable(table);
        const LteTxRouteTableV3 got = ToV3RouteTable(stored->table);
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0);
    }
}

TEST_F(LteApcCaV2Test, NoiseAndTheHighPaLevelStayWithinTheirScatter) {
    SetUpBench(kV2);
    quorsim::rf::SetNoise({0.05, 0.0, 0.05, 0.0});
    CLteApcCaV2Class item(Handle(), id_);
    ASSERT_EQ((RunSweep<CLteApcCaV2Class, LteFhcCaV2BandPlan>(item)), 0u)
        << item.ErrorStatus().GetStatusText();
    ExpectEveryTableAtTruth(2 * 4 * 32 * 0.05 + 1);
}

// With the additional PA level every entry carries the two PGA points of PA mode low, whose
// gains are calibrated at the last low level's power.
TEST_F(LteApcCaV2Test, TheAdditionalPaLevelAddsTheTwoPgaPoints) {
    SetUpBench(kV2);
    SetLteItem(kItemAdditionalPaLevel, 1);
    CLteApcCaV2Class item(Handle(), id_);
    ASSERT_EQ((RunSweep<CLteApcCaV2Class, LteFhcCaV2BandPlan>(item)), 0u)
        << item.ErrorStatus().GetStatusText();
    const LteFhcCaV2BandPlan& plan = *arranged_[0];
    EXPECT_EQ(plan.txEntry[0].pointCount[0], 13);
    EXPECT_EQ(plan.txEntry[0].requestedPower[12], 2 * 256);
    const LteTxRouteTable table = PhoneTable(4, 0);
    // The PGA points use level 7's truth.
    EXPECT_NEAR(table.compensation.pgaG12aPaGain, TrueCode(4, 7), 1.0);
    EXPECT_NEAR(table.compensation.pgaG12bPaGain, TrueCode(4, 7), 1.0);
}

// A route table's level PRF is read through the route accessor, which logs route, path kind,
// level and PRF in whole dBm, where the walks read one: arranging route 4's normal table
// ("Pa control prf=23,20,17,14,11,8,5,2", modes H,H,H,M,M,M,L,L) each mode's coupler point
// looks from level 0 for the first PRF at its middle power (level 0 for each), then each of its
// levels gives its point's power, and the two PGA points take the last low level's; the
// middle-channel evaluation reads each level's target and the PGA target; the sub-band pass
// reads none.
TEST_F(LteApcCaV2Test, TheRouteLevelAccessorLogsWhereTheWalksReadAPrf) {
    SetUpBench(kV2);
    SetLteItem(kItemAdditionalPaLevel, 1);
    testing_support::CapturedLog log;
    CLteApcCaV2Class item(Handle(), id_);
    ASSERT_EQ((RunSweep<CLteApcCaV2Class, LteFhcCaV2BandPlan>(item)), 0u)
        << item.ErrorStatus().GetStatusText();
    const std::string head = "CLteApcCaV2Class::GetPrfByPaOctLevelControlIndex(): Route: ";
    const auto line = [&](int level, int prf) {
        return head + "4, TxPath: 0, PA Control Index: " + std::to_string(level) +
               ", PRF: " + std::to_string(prf);
    };
    // The accessor lines after the first line starting with `start`, up to the next line
    // starting with `until`.
    const std::vector<std::string> texts = log.TextsOf(id_);
    const auto linesBetween = [&](const std::string& start, const std::string& until) {
        std::vector<std::string> found;
        bool in = false;
        for (const std::string& text : texts) {
            if (!in) {
                in = text.rfind(start, 0) == 0;
                continue;
            }
            if (text.rfind(until, 0) == 0) {
                break;
            }
            if (text.rfind(head, 0) == 0) {
                found.push_back(text);
            }
        }
        return found;
    };
    const std::vector<std::string> arranged = {line(0, 23), line(0, 23), line(1, 20), line(2, 17),
                                               line(0, 23), line(3, 14), line(4, 11), line(5, 8),
                                               line(0, 23), line(6, 5),  line(7, 2),  line(7, 2)};
    EXPECT_EQ(linesBetween("CLteApcCaV2Class::ArrangeDutTPCCalibrationPlan()",
                           "CLteApcCaV2Class::ArrangeDutTPCCalibrationPlan()"),
              arranged);
    const std::vector<std::string> evaluated =
        linesBetween("CLteApcCaV2Class::EvaluateCalibrationResult()",
                     "CLteApcCaV2Class::EvaluateSubbandDutCalibrationPlanByRoute()");
    const std::vector<std::string> entry0 = {line(0, 23), line(1, 20), line(2, 17),
                                             line(3, 14), line(4, 11), line(5, 8),
                                             line(6, 5),  line(7, 2),  line(7, 2)};
    ASSERT_EQ(evaluated.size(), 6u * entry0.size()) << "six tables, nine reads each";
    EXPECT_EQ(std::vector<std::string>(evaluated.begin(), evaluated.begin() + 9), entry0);
    EXPECT_EQ(evaluated[9].rfind(head + "4, TxPath: 2, PA Control Index: 0, PRF: 23", 0), 0u);
    EXPECT_TRUE(linesBetween("CLteApcCaV2Class::EvaluateSubbandDutCalibrationPlanByRoute()",
                             "CLteApcCaV2Class::WriteCalibrationData()")
                    .empty());
    // Past the table's eight levels, and past a table's own count.
    EXPECT_EQ(item.GetPrfByPaOctLevelControlIndex(uint16_t{4}, uint8_t{0}, uint8_t{7}), 2);
    EXPECT_EQ(item.GetPrfByPaOctLevelControlIndex(uint16_t{4}, uint8_t{0}, uint8_t{8}), -1);
    item.GetTpcTableReferenceByRouteIndex(4, 0).paControl.levelCount = 5;
    EXPECT_EQ(item.GetPrfByPaOctLevelControlIndex(uint16_t{4}, uint8_t{0}, uint8_t{4}), 11);
    EXPECT_EQ(item.GetPrfByPaOctLevelControlIndex(uint16_t{4}, uint8_t{0}, uint8_t{5}), -1);
    EXPECT_EQ(log.TextsOf(id_).back(), line(5, -1));
    // A count past the eight levels a table holds still stops at eight.
    item.GetTpcTableReferenceByRouteIndex(4, 0).paControl.levelCount = 9;
    EXPECT_EQ(item.GetPrfByPaOctLevelControlIndex(uint16_t{4}, uint8_t{0}, uint8_t{8}), -1);
}

// Route 4's normal table with PRFs rising with the level (2, 5, 8, 11, 14, 17, 20, 23 dBm,
// modes high, high, high, middle, middle, middle, low, low; gains 10 to 17 dB): the high
// mode's middle power (2 + 8) / 2 = 5 dBm and the middle mode's (11 + 17) / 2 = 14 dBm equal a
// level's own PRF, so their coupler points take that level, the first whose PRF is at least
// the middle, not the next one above; the low mode's 21 dBm takes level 7. Read from the
// table's Tx entry: each point's PA mode at +1597, power (dBm x 256) at +1610 and PA gain at
// +1636. Each PA gain the walk takes is read through the route accessor, whose line names
// route, kind, level and gain: per mode the coupler level's, then each level's of the mode.
TEST_F(LteApcCaV2Test, ARisingTableTakesTheFirstLevelReachingTheMiddleAndLogsEachGain) {
    SetUpBench(kV2);
    testing_support::CapturedLog log;
    CLteApcCaV2Class item(Handle(), id_);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    item.PreArrangeCalibrationPlan();
    LteTxRoutePaControl& pa = item.GetTpcTableReferenceByRouteIndex(4, 0).paControl;
    pa.levelCount = 8;
    const uint8_t modes[8] = {0, 0, 0, 1, 1, 1, 2, 2};
    for (int level = 0; level < 8; ++level) {
        pa.paMode[level] = modes[level];
        pa.prf[level] = static_cast<int16_t>(10 * (2 + 3 * level));
        pa.paGain[level] = static_cast<uint16_t>(32 * (10 + level));
    }
    auto plan = std::make_unique<LteFhcCaV2BandPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    plan->bandIndex = 0;
    plan->driverByte = 1;
    plan->txStepCount = 1;
    plan->txSteps[0] = {4, 0, 0};
    item.ArrangeCalibrationPlan(*plan);
    const auto* entry = reinterpret_cast<const uint8_t*>(&plan->txEntry[0]);
    const auto word = [&](size_t at) { return static_cast<int>(entry[at] | (entry[at + 1] << 8)); };
    struct Coupler {
        int mode;
        int power;
        int gain;
    };
    // Each mode's points: its coupler point, then one per level of the mode.
    const Coupler expected[] = {{0, 5, 352}, {1, 14, 448}, {2, 21, 544}};
    const size_t firstOfMode[] = {0, 4, 8};
    for (size_t m = 0; m < 3; ++m) {
        SCOPED_TRACE("mode " + std::to_string(m));
        const size_t k = firstOfMode[m];
        EXPECT_EQ(entry[1597 + k], expected[m].mode);
        EXPECT_EQ(word(1610 + 2 * k), expected[m].power * 256);
        EXPECT_EQ(word(1636 + 2 * k), expected[m].gain);
    }
    const std::string head = "CLteApcCaV2Class::GetPaGainByPaOctLevelControlIndex(): Route: ";
    const auto line = [&](int level) {
        return head + "4, TxPath: 0, PA Control Index: " + std::to_string(level) +
               ", PA Gain: " + std::to_string(32 * (10 + level));
    };
    std::vector<std::string> read;
    for (const std::string& text : log.TextsOf(id_)) {
        if (text.rfind(head, 0) == 0) {
            read.push_back(text);
        }
    }
    EXPECT_EQ(read, (std::vector<std::string>{line(1), line(0), line(1), line(2), line(4), line(3),
                                              line(4), line(5), line(7), line(6), line(7)}));
    // Past the table's own count and past its eight levels.
    pa.levelCount = 5;
    EXPECT_EQ(item.GetPaGainByPaOctLevelControlIndex(uint16_t{4}, uint8_t{0}, uint8_t{4}), 448);
    EXPECT_EQ(item.GetPaGainByPaOctLevelControlIndex(uint16_t{4}, uint8_t{0}, uint8_t{5}), 65535);
    EXPECT_EQ(log.TextsOf(id_).back(), head + "4, TxPath: 0, PA Control Index: 5, PA Gain: 65535");
    pa.levelCount = 9;
    EXPECT_EQ(item.GetPaGainByPaOctLevelControlIndex(uint16_t{4}, uint8_t{0}, uint8_t{8}), 65535);
}

TEST_F(LteApcCaV2Test, TheDcDcLevelsGoOutOnlyWhenThePhoneKeepsThem) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "not kept");
        TearDown();
        SetUp();
        SetUpBench(kV2);
        SetLteItem(kItemHlTempDc2dc, kept ? 1 : 0);
        CLteApcCaV2Class item(Handle(), id_);
        ASSERT_EQ((RunSweep<CLteApcCaV2Class, LteFhcCaV2BandPlan>(item)), 0u)
            << item.ErrorStatus().GetStatusText();
        const auto record = quorsim::lte_tx::StoredHlTempDc2dc(Id(), 6, 1);
        EXPECT_EQ(record.has_value(), kept);
        EXPECT_EQ(CalibrationData().KeyExists("LTE BAND1 Route CA0 FILTER TPC",
                                              "Pa control dc2dc level HT"),
                  kept);
        if (record) {
            EXPECT_EQ(record->band, 1);
            EXPECT_EQ(record->route, 6u);
            EXPECT_EQ(record->notNormalPath, 1);
            // 3.4 V is a higher level index than 0.9 V, the low-temperature default.
            EXPECT_GT(record->highTemperatureLevel[0], record->highTemperatureLevel[7]);
            EXPECT_EQ(record->lowTemperatureLevel[0], record->highTemperatureLevel[7]);
        }
    }
}

// A band's pairs close a batch at the points the instrument takes or at the plan's Tx entries:
// 16 in the second generation, 12 in the third.
TEST_F(LteApcCaV2Test, BatchesCloseAtTheInstrumentLimitAndAtThePlansEntries) {
    // Nine routes with a normal and a CCA table each: 18 pairs of 55 points.
    std::vector<CaTxRoute> many;
    for (uint16_t r = 0; r < 9; ++r) {
        many.push_back({static_cast<uint16_t>(10 + r), {0, 2}});
    }
    struct Case {
        const char* what;
        Layout layout;
        uint16_t limit;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {
        {"16 entries", kV2, 1000, {16, 2}},
        {"12 entries", kV3, 1000, {12, 6}},
        // Four pairs reach 220 points.
        {"the point limit", kV2, 200, {3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetUpBench(c.layout, many);
        std::unique_ptr<CLteApcCaV2Class> item =
            c.layout.generation == 2 ? std::make_unique<CLteApcCaV2Class>(Handle(), id_)
                                     : std::make_unique<CLteApcCaV3Class>(Handle(), id_);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        std::vector<LteTxRouteBatch> batches;
        item->ArrangeTxCalibraitonPlanByInstrumentLimit(c.limit, 0, batches);
        std::vector<size_t> sizes;
        for (const LteTxRouteBatch& batch : batches) {
            sizes.push_back(batch.size());
        }
        EXPECT_EQ(sizes, c.sizes);
    }
    // A third-generation plan of 13 steps is refused: the 13th table would be written
    // unmeasured.
    TearDown();
    SetUp();
    SetUpBench(kV3, many);
    testing_support::CapturedLog log;
    CLteApcCaV3Class item(Handle(), id_);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    auto plan = std::make_unique<LteFhcCaV2BandPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    plan->txStepCount = 13;
    for (size_t i = 0; i < 13; ++i) {
        plan->txSteps[i] = {many[i / 2].route, static_cast<uint8_t>(i % 2 == 0 ? 0 : 2), 0};
    }
    EXPECT_THROW(item.ArrangeCalibrationPlan(*plan), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    const std::vector<std::string> lines = log.TextsOf(id_);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "CLteApcCaV2Class::ArrangeDutCalibrationPlan(): Band: 1, Route: 16 has "
                        "exceed the max TX FHC command number in one band!"),
              lines.end());
}

TEST_F(LteApcCaV2Test, FortyTablesGoOutAsThirtyTwoAndEight) {
    std::vector<CaTxRoute> routes;
    for (uint16_t r = 0; r < 10; ++r) {
        routes.push_back({static_cast<uint16_t>(20 + r), {0, 1, 2, 3}});
    }
    SetUpBench(kV3, routes);
    CLteApcCaV3Class item(Handle(), id_);
    quorsim::journal::Clear();
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    item.WriteCalibrationData();
    std::vector<std::string> requests;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_ERf_SetRxTxSettingV3_r") {
            requests.push_back(entry.fields);
        }
    }
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("tx=32"), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find("tx=8"), std::string::npos) << requests[1];
    for (const CaTxRoute& r : routes) {
        for (const uint8_t kind : r.kinds) {
            EXPECT_TRUE(quorsim::lte_tx::StoredTxRouteTable(Id(), r.route, kind));
        }
    }
}

// Route 50 is past the third generation's route list: with no other route nothing is stored
// and no request goes out; the second generation takes it.
TEST_F(LteApcCaV2Test, RouteFiftyReachesOnlyTheSecondGenerationsList) {
    const std::vector<CaTxRoute> routes = {{50, {0, 1, 2, 3}}};
    struct Case {
        Layout layout;
        const char* command;
        size_t requests;
    };
    const Case cases[] = {{kV3, "QUOR_ERf_SetRxTxSettingV3_r", 0},
                          {kV2, "QUOR_ERf_SetRxTxSetting_r", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TearDown();
        SetUp();
        SetUpBench(c.layout, routes);
        std::unique_ptr<CLteApcCaV2Class> item =
            c.layout.generation == 2 ? std::make_unique<CLteApcCaV2Class>(Handle(), id_)
                                     : std::make_unique<CLteApcCaV3Class>(Handle(), id_);
        quorsim::journal::Clear();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        item->WriteCalibrationData();
        size_t sent = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            sent += entry.function == c.command ? 1 : 0;
        }
        EXPECT_EQ(sent, c.requests);
    }
}

// A refused store of the route tables fails 4001 naming the command, its code and its text,
// after the line with the code and the confirm's (zeroed) L1 command status; the later request
// is not sent.
TEST_F(LteApcCaV2Test, ARefusedRouteTableStoreFailsWithTheCommandsDetail) {
    std::vector<CaTxRoute> routes;
    for (uint16_t r = 0; r < 10; ++r) {
        routes.push_back({static_cast<uint16_t>(20 + r), {0, 1, 2, 3}});
    }
    SetUpBench(kV3, routes);
    CLteApcCaV3Class item(Handle(), id_);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    quorsim::journal::Clear();
    quorsim::failures::Inject({"QUOR_ERf_SetRxTxSettingV3_r", 1, 1, Id(), 7, "PHONE BUSY"});
    testing_support::CapturedLog log;
    EXPECT_THROW(item.WriteCalibrationData(), CQuorErrorStatus);
    quorsim::failures::Clear();
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(),
                 "Command:QUOR_ERf_SetRxTxSettingV3_r, ReturnCode:7, Error String: PHONE BUSY");
    const std::vector<std::string> lines = log.TextsOf(id_);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "QUOR_ERf_SetRxTxSettingV3_r failed! API return code (7) L1 Command "
                        "Status (0)"),
              lines.end());
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_SetRxTxSettingV3_r", Id()), 1u);
}

// The PA gives out at 20 dBm: the top levels of PA mode high cannot reach their powers, and
// their computed gains fall below the band's lowest PA gain. The check names the first failing
// level, the top one, with its band and the CFG's limit.
TEST_F(LteApcCaV2Test, AWeakPaFailsTheCheck) {
    SetUpBench(kV3, kRoutes, 20.0);
    UseCfg(Cfg("BAND1_LTE_TPC_PA_HIGH_GAIN_MIN=544\n"));
    testing_support::CapturedLog log;
    CLteApcCaV3Class item(Handle(), id_);
    EXPECT_EQ((RunSweep<CLteApcCaV3Class, LteFhcCaV3BandPlan>(item)), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "PA Gain");
    EXPECT_FALSE(quorsim::lte_tx::StoredTxRouteTable(Id(), 4, 0));
    const std::vector<std::string> lines = log.TextsOf(id_);
    const auto named = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("LTE band 1 level 0: PA gain ", 0) == 0;
    });
    ASSERT_NE(named, lines.end());
    EXPECT_NE(named->find(" outside the limits 544 to "), std::string::npos) << *named;
    EXPECT_NE(named->find(" of PA mode 0"), std::string::npos) << *named;
}

TEST_F(LteApcCaV2Test, TheBenchAndThePhoneMakeTheEvaluationFail) {
    struct Case {
        const char* what;
        std::function<void(quorsim::PhoneTruth&)> spoil;
        std::function<void(LteFhcCaV2BandPlan&)> answer;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"a coupler loss past its limit",
         [](quorsim::PhoneTruth& t) {
             t.mmrf.tx[{0, 6}].couplerDb[1] = 40.0;
         },
         nullptr, 4000, "PD Coupler Loss"},
        {"a sub-band PA compensation past its limit",
         [](quorsim::PhoneTruth& t) {
             t.mmrf.tx[{0, 4}].gainSlopeDbPerMHz = 0.5;
         },
         nullptr, 4000, "PD offset"},
        {"a result missing", nullptr, [](LteFhcCaV2BandPlan& p) { p.txResultCount = 5; }, 4005,
         "Tx result count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetUpBench(kV2);
        if (c.spoil) {
            quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
            c.spoil(truth);
            quorsim::truth::Set(Id(), truth);
        }
        CLteApcCaV2Class item(Handle(), id_);
        EXPECT_EQ((RunSweep<CLteApcCaV2Class, LteFhcCaV2BandPlan>(item, c.answer)), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), c.code);
        EXPECT_STREQ(item.ErrorStatus().GetDetail(), c.detail);
    }
}

TEST_F(LteApcCaV2Test, AMissingSectionOrUnequalSubbandsStopTheInitialValues) {
    struct Case {
        const char* what;
        std::string ini;
        int32_t code;
    };
    const std::string band = Section(4, 0, 0) + Section(4, 0, 2) + Section(6, 1, 0) +
                             Section(6, 1, 1) + Section(6, 1, 2);
    const Case cases[] = {
        {"no filter + CCA section", band, 2000},
        {"four sub-bands on one route",
         band + "[LTE BAND1 Route CA0 CCA FILTER TPC]\nPa control level=8\n"
                "Tx compensation pa gain frequency(100KHz)=19220,19350,19500,19650\n",
         3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetUpBench(kV2);
        UseIni(c.ini);
        CLteApcCaV2Class item(Handle(), id_);
        EXPECT_EQ((RunSweep<CLteApcCaV2Class, LteFhcCaV2BandPlan>(item)), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), c.code);
    }
}

// A PGA point's gain goes to the phone as 1/32 dB in an unsigned 16-bit field: 0 to
// 65535/32 dB are taken, anything else is refused with the INI's code before a table is sent.
TEST_F(LteApcCaV2Test, APgaGainTheFieldCannotHoldIsRefused) {
    struct Case {
        const char* value;
        int32_t code;
        uint16_t held;
    };
    const Case cases[] = {
        {"1.5", 0, 48}, {"2047.96875", 0, 65535}, {"0", 0, 0}, {"-1", 2002, 0}, {"2048", 2002, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TearDown();
        SetUp();
        SetUpBench(kV2);
        UseIni(Section(4, 0, 0, std::string("Pa control pga-g12b pa gain=") + c.value + "\n") +
               Section(4, 0, 2) + Section(6, 1, 0) + Section(6, 1, 1) + Section(6, 1, 2) +
               Section(6, 1, 3));
        CLteApcCaV2Class item(Handle(), id_);
        quorsim::journal::Clear();
        item.ParseCalibrationConfig();
        if (c.code != 0) {
            EXPECT_THROW(item.PopulateInitialValues(), CQuorErrorStatus);
            EXPECT_EQ(item.ErrorStatus().GetCode(), c.code);
            EXPECT_EQ(std::string(item.ErrorStatus().GetDetail()),
                      std::string("Section:[LTE BAND1 TPC], Keyword:Pa control pga-g12b pa gain, "
                                  "value:") +
                          c.value);
            continue;
        }
        item.PopulateInitialValues();
        EXPECT_EQ(item.GetTpcTableReferenceByRouteIndex(4, 0).compensation.pgaG12bPaGain, c.held);
    }
}

TEST_F(LteApcCaV2Test, EveryPhoneAndInstrumentCallFailingOnItsOwnFailsTheRun) {
    ExpectEachCallFailingFailsTheRun<CLteApcCaV2Class, LteFhcCaV2BandPlan>([this] {
        SetUpBench(kV2);
        SetLteItem(kItemHlTempDc2dc, 1);
        SetLteItem(36, 1);
    });
}

TEST_F(LteApcCaV2Test, EveryCallOfTheThirdGenerationFailingOnItsOwnFailsTheRun) {
    ExpectEachCallFailingFailsTheRun<CLteApcCaV3Class, LteFhcCaV3BandPlan>(
        [this] { SetUpBench(kV3); });
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
