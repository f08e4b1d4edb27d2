// The V9r2 ET smart characterisation's configuration on the bench's ET phone: the band list
// from the CFG's band and route lists and the phone's ET route records, the phone's ET data
// commands, the CID sets with their search settings, the refusals of the CFG and of the phone,
// the start data from the INI file and the refresh of a route's records from the phone.
// Expected values come from the CFG and INI text written here and from the bench's truth (its
// route records, access table, verify rows and ET store).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../../handle/handle_test_support.h"
#include "../../items/lte/lte_item_test_support.h"
#include "../../items/mmrf/mmrf_et_v9_test_sections.h"
#include "../../support/each_call_fails.h"
#include "et_smart_v9r2_test_sections.h"
#include "handle/library_handle.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "mmrf_et_smart_char_v9r2_bench_fixture.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/sibling_calls.h"
#include "portable/text_conversion.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/dynamic.h"
#include "quorsim/et_v9.h"
#include "quorsim/etdpd.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_smart_v9r2_bench;

TEST_F(MmrfEtSmartCharV9r2SetupTest, PhoneAndCfgGiveTheBandListCommandsAndCidSets) {
    UseCfg(GcCfg());
    CMmrfEtSmartCharV9r2& item = Item(gc_);
    ASSERT_EQ(Code([&] { item.ParseCalibrationConfig(); }), 0) << detail_;
    const std::vector<EtTestBand>& bands = item.TestBands();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].band, 1);
    EXPECT_EQ(bands[0].gcSearchResult, -1);
    ASSERT_EQ(bands[0].routes.size(), 1u);
    EXPECT_EQ(bands[0].routes[0].route, 3u);
    ASSERT_EQ(bands[0].routes[0].bandwidths.size(), 1u);
    const EtTestBw& bw = Bw(0);
    EXPECT_EQ(bw.feBw, 0);
    EXPECT_EQ(bw.blkNum, 2);
    EXPECT_EQ(bw.bwBoundaryKhz, 20000u);
    EXPECT_EQ(bw.lowerBwKhz, 0u);
    // The bench's phone answers no per-route maximum: the default power.
    EXPECT_FLOAT_EQ(bw.maxTxPower, 23.0f);
    EXPECT_EQ(bands[1].band, 3);
    EXPECT_EQ(bands[1].routes[0].route, 5u);
    EXPECT_EQ(Bw(1).blkNum, 1);

    // 19 of the phone's access entries, the upper half of each bitmap word cleared.
    ASSERT_EQ(item.AllDataInfo().size(), 19u);
    for (size_t i = 0; i < 19; ++i) {
        const uint16_t want = i == 11 || i == 12 ? 0x0801 : i == 17 || i == 18 ? 0x7001 : 0;
        EXPECT_EQ(item.AllDataInfo()[i].bitmap, want) << i;
        EXPECT_EQ(item.AllDataInfo()[i].reserved, 0) << i;
    }
    EXPECT_EQ(item.TxCalIdxToVerifyIdxMap(), (std::map<uint16_t, uint16_t>{{3, 12}, {5, 14}}));
    EXPECT_EQ(item.PerformanceCheckSwitch(), 1);
    EXPECT_EQ(item.VpaLutTempCompTimeout(), 100000u);
    EXPECT_EQ(item.GcDecisionRule(), 0);
    EXPECT_FALSE(item.IsGcFactoryTuning());
    EXPECT_FALSE(item.IsInitDataFromTarget());

    // CID sets 1 and 3 of CID 3, none of CID 5.
    const auto& sets = bands[0].routes[0].cidSets;
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].setNumber, 1);
    EXPECT_EQ(sets[0].settingName, "SetA");
    EXPECT_EQ(sets[0].gcTrialNumber, 4u);
    EXPECT_DOUBLE_EQ(sets[0].gcInitial[0], 0.5);
    EXPECT_DOUBLE_EQ(sets[0].gcDelta[0], 0.5);
    EXPECT_DOUBLE_EQ(sets[0].gcInitial[1], 0.0);
    EXPECT_EQ(sets[0].startCalTimeoutMs, 40000u);
    EXPECT_EQ(sets[0].gdRangeTrial, (std::array<uint16_t, 6>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(sets[0].gdRangeStep, (std::array<uint16_t, 6>{5, 4, 3, 3, 3, 3}));
    ASSERT_EQ(sets[0].testCases.size(), 1u);
    EXPECT_EQ(sets[0].testCases[0].record.band, 1);
    EXPECT_EQ(sets[0].testCases[0].feBw, 0);
    EXPECT_EQ(sets[1].setNumber, 3);
    EXPECT_EQ(sets[1].gcTrialNumber, 1u);
    EXPECT_EQ(sets[1].startCalTimeoutMs, 360000u);
    EXPECT_TRUE(sets[1].testCases.empty());
    EXPECT_TRUE(bands[1].routes[0].cidSets.empty());

    // The start data: the SET command of the smart characterisation, each segment's records.
    ASSERT_EQ(Code([&] { item.PopulateInitialValues(); }), 0) << detail_;
    EXPECT_EQ(item.CurrentSetDataInfo().bitmap, 0x0801u);
    EXPECT_EQ(item.CurrentSetDataInfo().kind, 0x40 + 11);
    EXPECT_EQ(Bw(0).etData[11].size(), 2u);
    EXPECT_EQ(Bw(1).etData[11].size(), 1u);
}

TEST_F(MmrfEtSmartCharV9r2SetupTest, RefusalsOfTheCfgAndThePhone) {
    struct Case {
        const char* what;
        std::string cfg;
        EtSmartV9r2Items items;
        std::map<size_t, uint16_t> access;  // replaces the phone's entries
        int32_t code;
        const char* detail;
    };
    EtSmartV9r2Items ht;
    ht.vpaLutTempCompHt = true;
    EtSmartV9r2Items factory;
    factory.factoryGcSearch = true;
    const std::map<size_t, uint16_t> ok = {{11, 0x0801}, {12, 0x0801}, {17, 0x7001}, {18, 0x7001}};
    const std::string noBands = "[LTE ET Lab Tool General Settings]\nBW0_ETK_ROUTE = 3\n";
    const std::string noRoutes = "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1\n";
    const std::string noMatch =
        "[LTE ET Lab Tool General Settings]\nLTE_BAND = 7\nBW0_ETK_ROUTE = 3\n";
    const std::string wrongSegment =
        "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1\nBW1_ETK_ROUTE = 3\n";
    const Case cases[] = {
        {"no band list", noBands, gc_, ok, 1002, "LTE_BAND"},
        {"no route list", noRoutes, gc_, ok, 1002, "BWx_ETK_ROUTE"},
        {"no band of the phone", noMatch, gc_, ok, 1002, "No any band or route"},
        {"route in another segment", wrongSegment, gc_, ok, 1002, "No any band or route"},
        {"set bitmap", GcCfg(), gc_, {{11, 0x0803}, {12, 0x0801}}, 4004, "0x0801, 0x4001"},
        {"get bitmap", GcCfg(), gc_, {{11, 0x4001}, {12, 0x7001}}, 4004, "MMET_SMART_CHAR_GET"},
        {"temperature bitmap",
         kGeneral,
         ht,
         {{17, 0x7001}, {18, 0x4001}},
         4004,
         "MMET_VPA_LUT_TEMP_COMP_GET"},
        {"missing setting section",
         std::string(kGeneral) + "[LTE ET Lab Tool General Settings GC search]\nCID3_1 = Nope\n",
         gc_, ok, 1000, "LTE ET Lab Tool GC Search Settings_Nope"},
        // The fourth value, -1.0 + 3 x 3 = 8.0 dB, would reach the phone as -8 dB.
        {"sweep past the GC code",
         GcCfg("GC_VpaLUT1_Comp_Route_Default_Initial = -1.0\n"
               "GC_VpaLUT1_Comp_Route_Default_Delta = 3\n"),
         gc_, ok, 1002, "GC_VpaLUT1_Comp_Route_Default_Delta"},
        // Four steps from 1.0 dB by 1.75 dB end on 8.0 dB, the fifth value the sweep tests.
        {"sweep's last value past the GC code",
         GcCfg("GC_VpaLUT1_Comp_Route_Default_Initial = 1.0\n"
               "GC_VpaLUT1_Comp_Route_Default_Delta = 1.75\n"),
         gc_, ok, 1002, "GC_VpaLUT1_Comp_Route_Default_Delta"},
        {"sweep start past the GC code", GcCfg("GC_VpaLUT2_Comp_Route_Default_Initial = -8.5\n"),
         factory, ok, 1002, "GC_VpaLUT2_Comp_Route_Default_Initial"},
        {"CID without a verify index",
         "[Lab Tool Common Settings]\nRead_Initial_Tuning_Data_from_Device = 0\n"
         "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1,3\nBW0_ETK_ROUTE = 3,5\n",
         gc_, ok, 4004, "CID(3)"},
    };
    for (const Case& c : cases) {
        etdpd::EtV9Truth truth = WpPhone(Id());
        truth.access = c.access;
        UsePhone(truth);
        if (std::string(c.what) == "CID without a verify index") {
            quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
            profile.lists[0][1].clear();
            quorsim::dynamic::SetProfile(Id(), profile);
        }
        UseCfg(c.cfg);
        detail_.clear();
        EXPECT_EQ(Code([&] { Item(c.items).ParseCalibrationConfig(); }), c.code)
            << c.what << ": " << detail_;
        EXPECT_NE(detail_.find(c.detail), std::string::npos) << c.what << ": " << detail_;
    }
}

// A CID set's RF KPI settings: the values of the CFG per LUT, the table's defaults for the
// keys left out; a limit list short of six values is 1002 with its line, a short de-sense
// limit list's count is not checked (no line), its missing values 0.
TEST_F(MmrfEtSmartCharV9r2SetupTest, KpiSettingsOfACidSet) {
    std::string kpi = KpiBlock({{"EUTRA Spec(dBc)", "-41.5"}, {"De-sense Spec(dB)", "3"}});
    kpi += "Test_Average_Count = 4\ntx_iteration_count = 3\nTDD Config = 2\n";
    UseCfg(GcCfg("", kpi));
    ASSERT_EQ(Code([&] { Item(gc_).ParseCalibrationConfig(); }), 0) << detail_;
    const et_smart_v9r2::KpiSettings& k = item_->TestBands()[0].routes[0].cidSets[0].kpi;
    EXPECT_EQ(k.testAverageCount, 4);
    EXPECT_EQ(k.txIterationCount, 3);
    EXPECT_EQ(k.tddConfig, 2);
    EXPECT_EQ(k.tddSfConfig, 7);
    EXPECT_EQ(k.desenseDelay, 500);
    EXPECT_DOUBLE_EQ(k.desenseBerCriterion, 0.03);
    EXPECT_EQ(k.currentMeasureCount, 1);
    for (size_t l = 0; l < 6; ++l) {
        EXPECT_DOUBLE_EQ(k.eutraSpec[l], -41.5);
        EXPECT_DOUBLE_EQ(k.desenseSpec[l], 3.0);
    }

    const auto shortened = [](const char* key, const char* values) {
        std::string text = KpiBlock();
        const size_t at = text.find(std::string(key) + " = ");
        const size_t end = text.find('\n', at);
        return text.replace(at, end - at, std::string(key) + " = " + values);
    };
    UseCfg(GcCfg("", shortened("UTRA2 Spec(dBc)", "-40,-40,-40,-40,-40")));
    EXPECT_EQ(Code([&] { Item(gc_).ParseCalibrationConfig(); }), 1002);
    EXPECT_NE(detail_.find("Keyword:UTRA2 Spec(dBc)"), std::string::npos) << detail_;
    EXPECT_EQ(mmrf_testing::LinesWith("Cfg's [LTE ET Lab Tool RF KPI Meas NSFT Common "
                                      "Settings_SetA] (UTRA2 Spec(dBc)) value is invalid, need "
                                      "6 items"),
              1u);
    UseCfg(GcCfg("", shortened("De-sense Spec(dB)", "3,2")));
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Code([&] { Item(gc_).ParseCalibrationConfig(); }), 0) << detail_;
    EXPECT_EQ(mmrf_testing::LinesWith("(De-sense Spec(dB)) value is invalid"), 0u);
    const et_smart_v9r2::KpiSettings& partial = item_->TestBands()[0].routes[0].cidSets[0].kpi;
    EXPECT_DOUBLE_EQ(partial.desenseSpec[0], 3.0);
    EXPECT_DOUBLE_EQ(partial.desenseSpec[1], 2.0);
    EXPECT_DOUBLE_EQ(partial.desenseSpec[5], 0.0);
}

TEST_F(MmrfEtSmartCharV9r2SetupTest, EachPhoneCallOfTheConfigurationFailedOnItsOwnEndsIt) {
    const auto run = [&] {
        return Code([&] {
            Item(gc_).ParseCalibrationConfig();
            item_->PopulateInitialValues();
        });
    };
    UseCfg(GcCfg());
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0) << detail_;
    // The duplex-mode band query is one a phone may lack: its refusal is an answer (no
    // duplex table), not a failure.
    const auto calls =
        testing_support::JournalCalls(Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
                                             "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] { UsePhone(WpPhone(Id())); };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function << " #" << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

TEST_F(MmrfEtSmartCharV9r2SetupTest, OnlyTheEnabledStagesAreConfigured) {
    // Only the temperature compensation: the smart-characterisation bitmaps are not the run's
    // and no CID set is read, even where its section is missing.
    etdpd::EtV9Truth truth = WpPhone(Id());
    truth.access[11] = 0x0803;
    UsePhone(truth);
    UseCfg(std::string(kGeneral) + "[LTE ET Lab Tool General Settings GC search]\nCID3_1 = Nope\n");
    EtSmartV9r2Items ht;
    ht.vpaLutTempCompHt = true;
    ht.vpaLutTempCompLt = true;
    ASSERT_EQ(Code([&] { Item(ht).ParseCalibrationConfig(); }), 0) << detail_;
    EXPECT_TRUE(item_->TestBands()[0].routes[0].cidSets.empty());
    // The temperature run reads its start data with the temperature command's bitmap.
    UseIni(SectionText(kBand1, TempOffsetSetting(2)) + SectionText(kBand3, TempOffsetSetting(1)) +
           SectionText("LTE BAND1 CID3 BW0 ET", TempCalSection(2)) +
           SectionText("LTE BAND3 CID5 BW0 ET", TempCalSection(1)));
    ASSERT_EQ(Code([&] { item_->PopulateInitialValues(); }), 0) << detail_;
    EXPECT_EQ(item_->CurrentSetDataInfo().bitmap, 0x7001u);
    EXPECT_EQ(Bw(0).etData[12].size(), 2u);
    EXPECT_EQ(Bw(1).etData[13].size(), 1u);

    // Both GC forms on: the lab form wins and the factory settings stay unread (a GC_Limit
    // that the factory form refuses passes).
    UsePhone(WpPhone(Id()));
    UseCfg(GcCfg() + "[ET Factory Tuning General Settings]\nGC_Limit = 0,9\n");
    EtSmartV9r2Items both = gc_;
    both.factoryGcSearch = true;
    EXPECT_EQ(Code([&] { Item(both).ParseCalibrationConfig(); }), 0) << detail_;
    EXPECT_FALSE(item_->IsGcFactoryTuning());
    EtSmartV9r2Items factory;
    factory.factoryGcSearch = true;
    EXPECT_EQ(Code([&] { Item(factory).ParseCalibrationConfig(); }), 1002);
    EXPECT_NE(detail_.find("ET Factory Tuning General Settings"), std::string::npos) << detail_;
}

TEST_F(MmrfEtSmartCharV9r2SetupTest, RouteRecordsRefreshFromThePhoneKeepingTheSearchAreas) {
    UseCfg(GcCfg());
    CMmrfEtSmartCharV9r2& item = Item(gc_);
    ASSERT_EQ(Code([&] { item.ParseCalibrationConfig(); }), 0) << detail_;
    ASSERT_EQ(Code([&] { item.PopulateInitialValues(); }), 0) << detail_;
    // The band's records on the phone, as the GC stage sends them.
    const et_smart_v9r2::EtBwDescriptor band1{1, 3, 2, 20000, 0};
    item.ClearEtData();
    item.AddEtDataHeader(band1);
    for (const auto& record : Bw(0).etData[11]) {
        item.AddEtDataRecord(11, record.data());
    }
    item.SetCurrentTestList({band1});
    item.SetStageDataInfo(item.CurrentSetDataInfo(), {0x40 + 12, 0x0801});
    ASSERT_EQ(Code([&] { item.WriteEtDataToTarget(0, 0); }), 0) << detail_;
    const auto held = etdpd::HeldEtV9(Id(), kLte, 1, 3, 20000);
    ASSERT_TRUE(held.has_value());
    const std::vector<std::vector<uint8_t>> phone = held->at(11);

    // The search changed its areas (delay at 184, GC at 1,000) and, wrongly, another byte.
    auto& stored = const_cast<EtTestBw&>(Bw(0)).etData[11];
    for (auto& record : stored) {
        record[184] ^= 0x5A;
        record[1000 + 2 + 6 * 3] = 0x21;
        record[10] ^= 0xFF;
    }
    const std::vector<std::vector<uint8_t>> searched = stored;
    item.SetCurrentRoute(0, 0);
    ASSERT_EQ(Code([&] { item.SetPartialData(0); }), 0) << detail_;
    ASSERT_EQ(Bw(0).etData[11].size(), 2u);
    for (size_t b = 0; b < 2; ++b) {
        const std::vector<uint8_t>& r = Bw(0).etData[11][b];
        // The phone's bytes outside the areas, the search's inside them.
        EXPECT_EQ(r[10], phone[b][10]) << b;
        EXPECT_TRUE(std::equal(r.begin() + 184, r.begin() + 1048, searched[b].begin() + 184)) << b;
        EXPECT_TRUE(std::equal(r.begin() + 1048, r.end(), phone[b].begin() + 1048)) << b;
        EXPECT_TRUE(std::equal(r.begin(), r.begin() + 184, phone[b].begin())) << b;
    }

    // A stored list shorter than the segment names the INI section.
    stored.pop_back();
    EXPECT_EQ(Code([&] { item.SetPartialData(0); }), 2002);
    EXPECT_NE(detail_.find(kBand1), std::string::npos) << detail_;
}

TEST_F(MmrfEtSmartCharV9r2RoundTest, InitialDelayRoundSendsItsRecordAndStartsFromTheFoundDelays) {
    ASSERT_EQ(Code([&] { item_->SetStage(0); }), 0);
    EXPECT_EQ(item_->CurrentStageName(), "Initial Delay");
    ASSERT_EQ(Code([&] { item_->GroupDelaySearch(0, true); }), 0) << detail_;
    // Data, candidates, start, read-back, report.
    EXPECT_EQ(Kinds().substr(0, 4), "SKCG");
    EXPECT_EQ(Last('K').bitmap, 0x10u);
    EXPECT_EQ(Last('K').count, 0u);
    EXPECT_EQ(Last('C').type, 1u);
    EXPECT_EQ(Last('C').timeoutMs, 40000u);
    // The normal initial record as the CFG gives it (the upper bound its default 2).
    const auto held = etdpd::HeldEtV9r2Candidate(Id());
    ASSERT_EQ(held.count(4), 1u);
    ASSERT_EQ(held.at(4).size(), 1u);
    const std::vector<uint8_t>& record = held.at(4)[0];
    ASSERT_EQ(record.size(), 42u);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(I16At(record, 2), -3);
    EXPECT_EQ(I16At(record, 4), 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(I16At(record, 18 + 2 * i), -10 - i) << i;
    }
    // The delays the phone found are the GC search's start data: the PA model's optimum
    // d*(s, p, c) wherever the phone searched (its sub-bands, LUTs and RB cases).
    etdpd::RouteTruth pa;
    for (const etdpd::RouteTruth& route : etdpd::Truth(Id()).routes) {
        if (route.rat == etdpd::EtRat::kLte && route.compRoute == 3) {
            pa = route;
        }
    }
    ASSERT_EQ(Bw(0).etData[11].size(), 2u);
    for (const std::vector<uint8_t>& stored : Bw(0).etData[11]) {
        for (int sub = 0; sub < etdpd::kSubBands; ++sub) {
            for (int prf = 0; prf < etdpd::kLuts; ++prf) {
                for (int c = 0; c < etdpd::kRbCases; ++c) {
                    const int d = pa.delayBase + pa.delayPerLut * prf + pa.delayPerSubBand * sub +
                                  pa.delayPerCase * c;
                    EXPECT_EQ(I16At(stored, 184 + 2 * ((sub * 3 + prf) * 17 + c)), d)
                        << sub << " " << prf << " " << c;
                }
            }
        }
    }
    // The final search keeps its own start data.
    const std::vector<std::vector<uint8_t>> before = Bw(0).etData[11];
    ASSERT_EQ(Code([&] {
                  item_->SetStage(2);
                  item_->GroupDelaySearch(0, false);
              }),
              0)
        << detail_;
    EXPECT_EQ(Last('K').bitmap, 0x20u);
    EXPECT_EQ(Last('C').type, 5u);
    EXPECT_EQ(Bw(0).etData[11], before);
}

TEST_F(MmrfEtSmartCharV9r2RoundTest, GcRoundSendsTheCellsCodesAndTheSetsDelayRecord) {
    ASSERT_EQ(Code([&] { item_->SetStage(1); }), 0);
    item_->GcSearchInfo()[2][1].gcNext = 1.5;
    item_->GcSearchInfo()[7][5].gcNext = -0.5;
    item_->SetCurrentSet(0);
    ASSERT_EQ(Code([&] { item_->RunEtCalibration(0); }), 0) << detail_;
    EXPECT_EQ(Last('K').bitmap, 0x29u);
    EXPECT_EQ(Last('K').count, 1u);
    EXPECT_EQ(Last('C').type, 4u);
    const auto held = etdpd::HeldEtV9r2Candidate(Id());
    ASSERT_EQ(held.at(0).size(), 1u);
    // The tuning CID: band 1, CID 3, two blocks, 20,000 kHz.
    EXPECT_EQ(I16At(held.at(0)[0], 0), 1);
    EXPECT_EQ(I16At(held.at(0)[0], 2), 3);
    EXPECT_EQ(I16At(held.at(0)[0], 4), 2);
    ASSERT_EQ(held.at(3).size(), 1u);
    const std::vector<uint8_t>& codes = held.at(3)[0];
    for (size_t i = 0; i < 48; ++i) {
        const int8_t want = i == 2 * 6 + 1 ? 24 : i == 7 * 6 + 5 ? -8 : 0;
        EXPECT_EQ(static_cast<int8_t>(codes[i]), want) << i;
    }
    EXPECT_EQ(item_->CurrentGcCodes()[13], 24);
    // The phone calibrated with them: its PA runs 24 (1.5 dB) at sub-band 2, LUT 1, and its ET
    // records read back every cell's code in their GC table at 1,000 + LUT + 6 x sub-band.
    EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 3, 2, 1), 24);
    ASSERT_EQ(Code([&] {
                  item_->ClearEtData();
                  item_->ReadEtDataFromTarget({{1, 3, 2, 20000, 0}});
              }),
              0)
        << detail_;
    ASSERT_EQ(item_->EtDataBuffer()[11].size(), 2u);
    for (const std::vector<uint8_t>& record : item_->EtDataBuffer()[11]) {
        for (size_t i = 0; i < 48; ++i) {
            const int8_t want = i == 2 * 6 + 1 ? 24 : i == 7 * 6 + 5 ? -8 : 0;
            EXPECT_EQ(static_cast<int8_t>(record[1000 + i]), want) << i;
        }
    }
    // SetA's steps (their defaults) then its trials "10,20,30,40,50,60".
    ASSERT_EQ(held.at(5).size(), 1u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(I16At(held.at(5)[0], 2 * i), (std::array<int, 6>{5, 4, 3, 3, 3, 3})[i]) << i;
        EXPECT_EQ(I16At(held.at(5)[0], 12 + 2 * i), 10 * (i + 1)) << i;
    }
}

// The phone's full GC answer after a GC round: one row per sub-group sent, naming the segment
// the round calibrated (band 1, CID 3, 20,000 kHz, two blocks) and the LUT of its first group,
// with the sent codes at their block and sub-band; the PA then holds them, so a later answer
// gives them where nothing new is sent. Without a tuning run of the RAT the phone refuses.
TEST_F(MmrfEtSmartCharV9r2RoundTest, FullGcAnswerNamesTheRoundsSegmentWithTheSentCodes) {
    EtGcFullOptReq request{0, 1, 0};
    std::vector<EtV8GcUpdateEntry> updates(kEtV8GcUpdateEntries);
    std::vector<EtV8GcUpdateResult> results(kEtV8GcUpdateEntries);
    EtGcFullOptCnf confirm{};
    const auto ask = [&] {
        return platform::QUOR_MMRf_GetEtFullGcOptResult_V8_r(
            static_cast<int>(Id()), 10000, &request, updates.data(), &confirm, results.data());
    };
    updates[0].gcNum = 2;
    updates[0].gc[0] = 20;
    updates[0].groupIdx[0] = (0u << 24) | (2u << 16) | 1u;
    updates[0].gc[1] = -16;
    updates[0].groupIdx[1] = (1u << 24) | (0u << 16) | 1u;
    ASSERT_EQ(ask(), 0);
    EXPECT_EQ(confirm.setStatus, 0);  // no tuning run yet
    EXPECT_EQ(confirm.gcDataNum, 0);

    ASSERT_EQ(Code([&] {
                  item_->SetStage(1);
                  item_->SetCurrentSet(0);
                  item_->RunEtCalibration(0);
              }),
              0)
        << detail_;
    ASSERT_EQ(ask(), 0);
    ASSERT_EQ(confirm.setStatus, 1);
    ASSERT_EQ(confirm.gcDataNum, 1);
    const EtV8GcUpdateResult& r = results[0];
    EXPECT_EQ(r.compRoute, 3);
    EXPECT_EQ(r.band, 1);
    EXPECT_EQ(r.aggBwKhz, 20000u);
    EXPECT_EQ(r.blkNum, 2);
    EXPECT_EQ(r.lutIdx, 1);
    EXPECT_EQ(r.gcByBlock[0][2], 20);
    EXPECT_EQ(r.gcByBlock[1][0], -16);
    // Another sub-group of LUT 1: block 0 sub-band 2 now reads what the PA holds.
    updates[0].gcNum = 1;
    updates[0].gc[0] = 4;
    updates[0].groupIdx[0] = (0u << 24) | (3u << 16) | 1u;
    ASSERT_EQ(ask(), 0);
    EXPECT_EQ(results[0].gcByBlock[0][3], 4);
    EXPECT_EQ(results[0].gcByBlock[0][2], 20);
    // Nine groups in a row are refused, and so is every row with the knob.
    updates[0].gcNum = 9;
    ASSERT_EQ(ask(), 0);
    EXPECT_EQ(confirm.setStatus, 0);
    updates[0].gcNum = 1;
    etdpd::EtV9Knobs knobs = etdpd::EtV9TruthOf(Id()).knobs;
    knobs.fullGcRefused = true;
    etdpd::SetEtV9Knobs(Id(), knobs);
    ASSERT_EQ(ask(), 0);
    EXPECT_EQ(confirm.setStatus, 0);
    EXPECT_EQ(confirm.gcDataNum, 0);
}

constexpr size_t kAdjustedTxPowerQueryItem = 87;

// The GC stage's end on the bench: after a GC round of band 1, CID 3 (two blocks up to
// 20,000 kHz), the decision's optima go to the phone and its full GC answer lands in the GC
// table of the segment's type 11 records (the GET bitmap 0x0801): the optimum's codes at their
// block and sub-band of LUT 1, the codes the PA holds at the other sub-bands, LUT 0 and the
// type 14 records untouched. With rule 1 the last passing candidate is the optimum.
class MmrfEtSmartCharV9r2GcResultTest : public MmrfEtSmartCharV9r2RoundTest {
  protected:
    static constexpr uint32_t kBlock0Sb2 = (0u << 24) | (2u << 16) | 1u;
    static constexpr uint32_t kBlock1Sb0 = (1u << 24) | (0u << 16) | 1u;
    // One RF KPI record of CID 3, numbered as the item numbers its stored results.
    static et_smart_v9r2::KpiResult Record(size_t index, int candidate, uint32_t group,
                                           uint32_t subGroup, int code, bool pass) {
        et_smart_v9r2::KpiResult r;
        r.index = static_cast<int32_t>(index);
        r.candidateIdx = static_cast<uint16_t>(candidate);
        r.groupBitmap = group;
        r.subGroupBitmap = subGroup;
        r.gcCode = static_cast<int8_t>(code);
        r.pass = pass ? 1 : 0;
        r.cid = 3;
        return r;
    }
    void Round(int rule) {
        std::string cfg = GcCfg() + kInitialDelay;
        const std::string key = "gc_decision_rule_parameter = 0";
        cfg.replace(cfg.find(key), key.size(),
                    "gc_decision_rule_parameter = " + std::to_string(rule));
        UseCfg(cfg);
        Configure();
        ASSERT_EQ(Code([&] {
                      item_->SetStage(1);
                      item_->SetCurrentSet(0);
                      item_->RunEtCalibration(0);
                  }),
                  0)
            << detail_;
        // Group 1: candidate 0 fails at 12, candidate 1 passes at 20 (1.25 dB); group 2:
        // candidate 0 passes at -16.
        std::vector<et_smart_v9r2::KpiResult> records;
        for (const auto& [candidate, group, code, pass] :
             {std::tuple<int, uint32_t, int, bool>{0, kBlock0Sb2, 12, false},
              {1, kBlock0Sb2, 20, true},
              {0, kBlock1Sb0, -16, true}}) {
            records.push_back(Record(records.size(), candidate, group, 0x10, code, pass));
        }
        item_->SetKpiResults(records);
    }
    int32_t Decide(bool* result) {
        return Code([&] {
            item_->DetermineResult(1);
            *result = item_->GetGcSearchResult(0);
        });
    }
    const std::vector<std::vector<uint8_t>>& Stored(unsigned type) {
        return item_->TestBands().at(0).routes.at(0).bandwidths.at(0).etData[type];
    }
};

// The item's stages run from 0 to 4 (the last the low-temperature VPA LUT compensation): stage
// 4 is decided (no optima outside the GC stage), stage 5 is refused with 3000.
TEST_F(MmrfEtSmartCharV9r2GcResultTest, StagesUpToFourAreDecidedAndAboveAreRefused) {
    Round(0);
    EXPECT_EQ(Code([&] { item_->DetermineResult(4); }), 0) << detail_;
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid parameter: stage("), 0u);
    EXPECT_EQ(Code([&] { item_->DetermineResult(5); }), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid parameter: stage(5), should be 0 ~ 4"), 1u);
}

// A confirm that counts fewer entries than were sent leaves the sub-group without its answer:
// 4005, and nothing of the answer is stored.
TEST_F(MmrfEtSmartCharV9r2GcResultTest, AConfirmCountingFewerEntriesIs4005) {
    Round(1);
    const auto before = Stored(11);
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.resultTableShort = true;
    etdpd::SetKnobs(Id(), knobs);
    bool result = true;
    EXPECT_EQ(Decide(&result), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("num(0) >= setCnfLocal.gc_data_num(0)"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("setCnfLocal.gc_data_num = 0"), 1u);
    EXPECT_EQ(Stored(11), before);
}

// The phone's full GC table holds 250 entries of eight groups each: a sub-group whose eight
// groups all have an optimum is sent whole, a ninth group with an optimum fails the band with
// 4005 ("valid_cnt exceeds max size(8)"); 250 complete sub-groups are sent, a 251st fails it
// with 3000 ("gc_update_tbl[] exceeds max size(250)"). Either failure comes before anything is
// sent.
TEST_F(MmrfEtSmartCharV9r2GcResultTest, TheRequestHoldsEightGroupsPerEntryAnd250Entries) {
    for (const auto& [subGroups, groups, want, line] :
         {std::tuple<int, int, int32_t, const char*>{1, 8, 0, nullptr},
          {1, 9, 4005, "valid_cnt exceeds max size(8)"},
          {250, 1, 0, nullptr},
          {251, 1, 3000, "gc_update_tbl[] exceeds max size(250)"}}) {
        SCOPED_TRACE(std::to_string(subGroups) + " x " + std::to_string(groups));
        Round(1);
        std::vector<et_smart_v9r2::KpiResult> records;
        for (int s = 0; s < subGroups; ++s) {
            for (int g = 0; g < groups; ++g) {
                const uint32_t group = (static_cast<uint32_t>(g / 4) << 24) |
                                       (static_cast<uint32_t>(g % 4) << 16) | 1u;
                records.push_back(
                    Record(records.size(), 0, group, 0x10 + static_cast<uint32_t>(s), 4 + g, true));
            }
        }
        item_->SetKpiResults(records);
        const auto before = Stored(11);
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        bool result = false;
        const int32_t code = Decide(&result);
        const bool sent = testing_support::CallsInclude(testing_support::JournalCalls(Id()),
                                                        "QUOR_MMRf_GetEtFullGcOptResult_V8_r");
        EXPECT_EQ(code, want) << detail_;
        if (line == nullptr) {
            EXPECT_TRUE(sent);
            EXPECT_EQ(mmrf_testing::LinesWith("exceeds max size("), 0u);
            continue;
        }
        EXPECT_EQ(mmrf_testing::LinesWith(line), 1u);
        EXPECT_FALSE(sent);
        EXPECT_EQ(Stored(11), before);
    }
}

// Two sub-groups: 0x10 (group 1 of block 0, sub-band 2, which passes) and 0x20, whose group of
// sub-band 1 passes at 24 while its group of sub-band 3 never passes. Only 0x10 is complete: its
// optimum reaches the phone and its table, 0x20 sends nothing (the PA keeps its code of
// sub-band 1), and the band's result is false though 0x10 succeeded.
TEST_F(MmrfEtSmartCharV9r2GcResultTest, AnIncompleteSubGroupIsNotSentAndFailsTheResult) {
    constexpr uint32_t kSb1 = (0u << 24) | (1u << 16) | 1u;
    constexpr uint32_t kSb3 = (0u << 24) | (3u << 16) | 1u;
    for (const bool incompleteFirst : {false, true}) {
        SCOPED_TRACE(incompleteFirst);
        Round(1);
        const uint32_t complete = incompleteFirst ? 0x20 : 0x10;
        const uint32_t incomplete = incompleteFirst ? 0x10 : 0x20;
        std::vector<et_smart_v9r2::KpiResult> records;
        for (const auto& [sub, group, code, pass] :
             {std::tuple<uint32_t, uint32_t, int, bool>{complete, kBlock0Sb2, 20, true},
              {incomplete, kSb1, 24, true},
              {incomplete, kSb3, 8, false},
              {incomplete, kSb3, 10, false}}) {
            records.push_back(
                Record(records.size(), static_cast<int>(records.size()), group, sub, code, pass));
        }
        item_->SetKpiResults(records);
        for (int k = 0; k < etdpd::kSubBands; ++k) {
            ASSERT_TRUE(etdpd::HoldGc(Id(), etdpd::EtRat::kLte, 3, k, 1, 5 + k));
        }
        mmrf_testing::g_lines.clear();
        bool result = true;
        ASSERT_EQ(Decide(&result), 0) << detail_;
        EXPECT_FALSE(result);
        EXPECT_EQ(mmrf_testing::LinesWith("setReqLocal.gc_data_num = 1"), 1u);
        EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 3, 2, 1), 20);
        EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 3, 1, 1), 5 + 1);
        EXPECT_EQ(static_cast<int8_t>(Stored(11).at(0).at(1000 + 1 + 6 * 2)), 20);
        EXPECT_EQ(static_cast<int8_t>(Stored(11).at(0).at(1000 + 1 + 6 * 1)), 5 + 1);
    }
}

TEST_F(MmrfEtSmartCharV9r2GcResultTest, OptimaReachThePhoneAndItsFullTableIsStored) {
    Round(1);
    const auto before11 = Stored(11);
    const auto before14 = Stored(14);
    ASSERT_EQ(before11.size(), 2u);
    // The PA's GC codes of LUT 1 before the answer; it models four sub-bands and answers 0 for
    // the others.
    std::array<int, 8> held{};
    for (int k = 0; k < etdpd::kSubBands; ++k) {
        ASSERT_TRUE(etdpd::HoldGc(Id(), etdpd::EtRat::kLte, 3, k, 1, 5 + k));
    }
    for (int k = 0; k < 8; ++k) {
        held[k] = etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 3, k, 1).value_or(0);
    }
    bool result = false;
    ASSERT_EQ(Decide(&result), 0) << detail_;
    EXPECT_TRUE(result);
    // The phone took the optima.
    EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 3, 2, 1), 20);
    EXPECT_EQ(etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 3, 0, 1), -16);
    const auto& after = Stored(11);
    for (size_t b = 0; b < 2; ++b) {
        for (int k = 0; k < 8; ++k) {
            const int8_t code = static_cast<int8_t>(after[b][1000 + 1 + 6 * k]);
            if (b == 0 && k == 2) {
                EXPECT_EQ(code, 20);
            } else if (b == 1 && k == 0) {
                EXPECT_EQ(code, -16);
            } else if (k != 0 && k != 2) {
                EXPECT_EQ(code, held[k]) << b << " " << k;
            }
            EXPECT_EQ(after[b][1000 + 6 * k], before11[b][1000 + 6 * k]) << "LUT 0 " << b << k;
        }
        // Outside the GC table nothing moved.
        EXPECT_TRUE(std::equal(after[b].begin(), after[b].begin() + 1000, before11[b].begin()));
    }
    EXPECT_EQ(Stored(14), before14);
}

// Rule 0 needs a measured current: SetA's step measures none, so no group has an optimum; the
// band fails without a command and the stored table stays. The phone refusing the table
// (set_status 0) and a failed command end the run with 4001, storing nothing.
TEST_F(MmrfEtSmartCharV9r2GcResultTest, NoOptimumARefusalAndAFailedCommand) {
    Round(0);
    const auto before = Stored(11);
    quorsim::journal::Clear();
    bool result = true;
    ASSERT_EQ(Decide(&result), 0) << detail_;
    EXPECT_FALSE(result);
    EXPECT_FALSE(testing_support::CallsInclude(testing_support::JournalCalls(Id()),
                                               "QUOR_MMRf_GetEtFullGcOptResult_V8_r"));
    EXPECT_EQ(Stored(11), before);

    Round(1);
    etdpd::EtV9Knobs knobs = etdpd::EtV9TruthOf(Id()).knobs;
    knobs.fullGcRefused = true;
    etdpd::SetEtV9Knobs(Id(), knobs);
    EXPECT_EQ(Decide(&result), 4001);
    EXPECT_EQ(Stored(11), before);
    knobs.fullGcRefused = false;
    etdpd::SetEtV9Knobs(Id(), knobs);

    Round(1);
    quorsim::journal::Clear();
    ASSERT_EQ(Decide(&result), 0) << detail_;
    const auto calls = testing_support::JournalCalls(Id());
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEtFullGcOptResult_V8_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] { Round(1); };
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        EXPECT_EQ(Decide(&result), 4001);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The result rows of the band's GC stage on the bench: SetA's one power step (20 dBm at
// 1,950,000 kHz) is a blank the phone's database places on block 0, the route's sub-band
// nearest the frequency and LUT 0 (20 dBm and above); its candidate 1 passes at 20 (1.25 dB),
// candidate 2 fails after it, so only candidate 1's record is the optimum's.
// The phone's answer for both blocks of that LUT names the cell of the optimum "PASS" with the
// group the database gave and the sent code, every other cell "NO TEST" with the code the PA
// held; the rows go into "[LTE GC Parameter]" of the band's stage file and the test-result file,
// the optimum's record line under the record header into the section and the extreme-case file. An
// entry the item finds invalid (its segment of one block against the entry's two) is reported the
// same, stores nothing and fails the result.
TEST_F(MmrfEtSmartCharV9r2GcResultTest, RowsNameEachCellOfTheAnswerByTheDatabasesGroup) {
    const std::wstring cal = Utf8ToWide(folder_.Path() + "/unit1.cal");
    const std::wstring results = Utf8ToWide(folder_.Path());
    S_START_CONFIG start{};
    start.calResultPath = cal.c_str();
    start.resultFolder = results.c_str();
    handle_->StartConfig().Assign(start);
    for (const bool invalid : {false, true}) {
        SCOPED_TRACE(invalid);
        Round(1);
        Phone().mmrf.items[kAdjustedTxPowerQueryItem] = mmrf_testing::Capable(1);
        ASSERT_EQ(Code([&] {
                      item_->CreateGcSearchReport();
                      item_->OpenStageReportFile(1, 0);
                      item_->QuerySmartCharDb(0);
                  }),
                  0)
            << detail_;
        if (invalid) {
            // The item's segment of one block: the phone's entry for two is invalid.
            std::vector<EtTestBand> bands = item_->TestBands();
            bands.at(0).routes.at(0).bandwidths.at(0).blkNum = 1;
            item_->SetTestBands(bands);
        }
        const auto stored = Stored(11);
        // Where the bench's truth puts the blank.
        int subBand = 0;
        for (const etdpd::RouteTruth& route : etdpd::Truth(Id()).routes) {
            if (route.rat != etdpd::EtRat::kLte || route.compRoute != 3) {
                continue;
            }
            for (int k = 1; k < etdpd::kSubBands; ++k) {
                const auto off = [](uint32_t khz) {
                    return std::llabs(static_cast<long long>(khz) - 1950000);
                };
                subBand = off(route.subBandKhz[k]) < off(route.subBandKhz[subBand]) ? k : subBand;
            }
        }
        const int lut = 0;
        const uint32_t group = (static_cast<uint32_t>(subBand) << 16) | lut;
        ASSERT_EQ(item_->GroupInfo().size(), 1u);
        std::vector<et_smart_v9r2::KpiResult> records;
        for (const auto& [candidate, code, pass] :
             {std::tuple<int, int, bool>{0, 12, false}, {1, 20, true}, {2, 28, false}}) {
            records.push_back(Record(records.size(), candidate, item_->GroupInfo()[0].gcGroupIdx,
                                     item_->GroupInfo()[0].gcSubGroupIdx, code, pass));
        }
        item_->SetKpiResults(records);
        for (int k = 0; k < etdpd::kSubBands; ++k) {
            ASSERT_TRUE(etdpd::HoldGc(Id(), etdpd::EtRat::kLte, 3, k, lut, 5 + k));
        }
        std::array<int, 8> held{};
        for (int k = 0; k < 8; ++k) {
            held[k] = etdpd::HeldGc(Id(), etdpd::EtRat::kLte, 3, k, lut).value_or(0);
        }
        bool result = false;
        ASSERT_EQ(Decide(&result), 0) << detail_;
        EXPECT_EQ(result, !invalid);
        item_->CloseSmartCharReports();
        handle_->FlushReports(false);

        std::vector<std::string> want;
        for (int b = 0; b < 2; ++b) {
            for (int k = 0; k < 8; ++k) {
                char row[96];
                if (b == 0 && k == subBand) {
                    std::snprintf(row, sizeof row, "PASS, 0x%X, 0x%X, 3, 0, %d, 0, %d, %f", lut,
                                  group, lut, k, 20 / 16.0);
                } else {
                    std::snprintf(row, sizeof row, "NO TEST, , , 3, 0, %d, %d, %d, %f", lut, b, k,
                                  held[k] / 16.0);
                }
                want.push_back(row);
            }
        }
        const std::string folder = folder_.Path() + "/unit1_et_tuning_summary/";
        const std::vector<std::string> csv = testing_support::SplitLines(
            testing_support::ReadFile(folder + "LTE_gc_search_test_result.csv"));
        ASSERT_EQ(csv.size(), invalid ? 34u : 17u);
        EXPECT_EQ(std::vector<std::string>(csv.end() - 16, csv.end()), want);
        if (invalid) {
            EXPECT_EQ(Stored(11), stored);
            continue;
        }
        EXPECT_NE(Stored(11), stored);
        const std::vector<std::string> stage = testing_support::SplitLines(
            testing_support::ReadFile(folder_.Path() + "/unit1_LTE_band_1_gc_search.csv"));
        const auto at = std::find(stage.begin(), stage.end(), "[LTE GC Parameter]");
        ASSERT_NE(at, stage.end());
        ASSERT_GE(stage.end() - at, 22);
        EXPECT_EQ(at[1],
                  "P/F, GC SubGroup Idx, GC Group Idx, CID, FE_BW, LUT, Blk Idx, "
                  "Subband Idx, GC,");
        EXPECT_EQ(std::vector<std::string>(at + 2, at + 18), want);
        EXPECT_EQ(at[18], "");
        EXPECT_EQ(at[19].rfind("CID, Band, Setting, CandidateIdx, GC, LutIdx, ", 0), 0u) << at[19];
        // Candidate 1 of CID 3, band 1, SetA (setting 1), at 1.25 dB, on the blank's LUT and
        // sub-band.
        char record[64];
        std::snprintf(record, sizeof record, "3, 1, 1, 1,%f, %d, %d, 0x%X, 0x%X, ", 1.25, lut,
                      subBand, group, lut);
        EXPECT_EQ(at[20].rfind(record, 0), 0u) << at[20];
        EXPECT_EQ(at[21], "");

        const std::vector<std::string> extreme = testing_support::SplitLines(
            testing_support::ReadFile(folder + "LTE_gc_search_extreme_case.csv"));
        ASSERT_EQ(extreme.size(), 2u);
        EXPECT_EQ(extreme[1], at[20]);
    }
}

TEST_F(MmrfEtSmartCharV9r2RoundTest, TemperatureRunTakesNoCandidatesAndModeFollowsThePhone) {
    ASSERT_EQ(Code([&] {
                  item_->SetStage(3);
                  item_->VpaLutTempComp(1);
              }),
              0)
        << detail_;
    EXPECT_EQ(Kinds().find('K'), std::string::npos) << Kinds();
    EXPECT_EQ(Last('C').type, 7u);
    // A phone without the mode is not asked.
    ASSERT_EQ(Code([&] { item_->EtSmartCharInit(); }), 0) << detail_;
    EXPECT_EQ(Kinds().find('M'), std::string::npos);
    Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = 1;
    ASSERT_EQ(Code([&] { item_->EtSmartCharInit(); }), 0) << detail_;
    EXPECT_TRUE(etdpd::EtScModeOn(Id(), 0));
    item_->EtSmartCharDeinit();
    EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0));
    EXPECT_EQ(Last('M').type, 1u);
    EXPECT_EQ(Code([&] { item_->SetStage(5); }), 3000);
}

TEST_F(MmrfEtSmartCharV9r2RoundTest, RefusedCandidatesAndFailedCallsEndTheRound) {
    etdpd::EtV9Knobs knobs;
    knobs.candidateStatus = "BUSY";
    etdpd::SetEtV9Knobs(Id(), knobs);
    item_->SetStage(0);
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Code([&] { item_->RunEtCalibration(0); }), 4005);
    // The status line is the refusal's only line; the failure carries no detail.
    EXPECT_EQ(mmrf_testing::LinesWith("Set Initial Delay status: BUSY"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("BUSY"), 1u);
    EXPECT_EQ(detail_, "");
    EXPECT_EQ(Kinds().find('C'), std::string::npos);
    etdpd::SetEtV9Knobs(Id(), {});

    // Each phone call of a round with the mode around it, failed on its own, ends it with 4001
    // (switching the mode off only logs its failure).
    Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = 1;
    const auto run = [&] {
        return Code([&] {
            item_->EtSmartCharInit();
            item_->SetStage(0);
            item_->GroupDelaySearch(0, true);
        });
    };
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0) << detail_;
    const auto calls = testing_support::JournalCalls(Id());
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_SetEtCandidate_V9R_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_EtSCInitDeinit_V8_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] { FreshPhoneWithMode(); };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

TEST_F(MmrfEtSmartCharV9r2StagedRunTest, DelayStagesRunBandByBandInsideTheMode) {
    EtSmartV9r2Items delays;
    delays.initialGroupDelaySearch = true;
    delays.finalGroupDelaySearch = true;
    ASSERT_EQ(RunStages(delays), 0) << detail_;
    // The initial search, then the final search (no GC search ran).
    EXPECT_EQ(CalTypes(), (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(CalTimeouts(), (std::vector<uint32_t>{40000, 50000}));
    // The mode went on once before the first search and off after the last.
    const std::string kinds = RunKinds();
    EXPECT_EQ(kinds.find('M'), 0u) << kinds;
    EXPECT_EQ(kinds.rfind('M'), kinds.size() - 1) << kinds;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'M'), 2) << kinds;
    EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0));
    EXPECT_TRUE(StageFile(1, "initial_group_delay"));
    EXPECT_TRUE(StageFile(1, "final_group_delay"));
    EXPECT_EQ(item_->CurrentStageName(), "Final Delay");
    // The initial search found the delays of the PA model and the INI file has them.
    etdpd::RouteTruth pa;
    for (const etdpd::RouteTruth& route : etdpd::Truth(Id()).routes) {
        if (route.rat == etdpd::EtRat::kLte && route.compRoute == 3) {
            pa = route;
        }
    }
    EXPECT_EQ(I16At(Bw(0).etData[11][0], 184), pa.delayBase);

    // A band whose GC search failed skips its final search; the other (band 3) runs.
    FreshPhoneWithMode();
    std::vector<EtTestBand> bands = item_->TestBands();
    bands[0].gcSearchResult = 0;
    item_->SetTestBands(bands);
    EtSmartV9r2Items finalOnly;
    finalOnly.finalGroupDelaySearch = true;
    item_->SetTuningItems(finalOnly);
    ASSERT_EQ(Start(), 0) << detail_;
    EXPECT_EQ(CalTypes(), (std::vector<uint32_t>{5}));
    EXPECT_EQ(CalTimeouts(), (std::vector<uint32_t>{50000}));
}

// Both bands in one run: each band's delay report holds only the segments its own tuning run
// calibrated, so band 3 is not judged against band 1's CID, and each band stores the delays
// of its own route's PA.
TEST_F(MmrfEtSmartCharV9r2StagedRunTest, EachBandsDelayReportHoldsItsOwnRun) {
    EtSmartV9r2Items delays;
    delays.initialGroupDelaySearch = true;
    gc_ = delays;
    Configure();
    ASSERT_EQ(item_->TestBands().size(), 2u);
    ASSERT_EQ(Start(), 0) << detail_;
    EXPECT_EQ(CalTypes(), (std::vector<uint32_t>{1, 1}));
    const auto optimum = [&](uint16_t compRoute) {
        for (const etdpd::RouteTruth& route : etdpd::Truth(Id()).routes) {
            if (route.rat == etdpd::EtRat::kLte && route.compRoute == compRoute) {
                return route.delayBase;
            }
        }
        return -1;
    };
    EXPECT_EQ(I16At(Bw(0).etData[11][0], 184), optimum(3));
    EXPECT_EQ(I16At(Bw(1).etData[11][0], 184), optimum(5));
    EXPECT_NE(optimum(3), optimum(5));
    EXPECT_TRUE(StageFile(1, "initial_group_delay"));
    EXPECT_TRUE(StageFile(3, "initial_group_delay"));
}

TEST_F(MmrfEtSmartCharV9r2StagedRunTest, TemperatureRunCoversOneTemperatureInItsOwnMode) {
    UseIni(SectionText(kBand1, TempOffsetSetting(2)) + SectionText(kBand3, TempOffsetSetting(1)) +
           SectionText("LTE BAND1 CID3 BW0 ET", TempCalSection(2)) +
           SectionText("LTE BAND3 CID5 BW0 ET", TempCalSection(1)));
    struct Case {
        bool ht;
        bool lt;
        uint32_t type;
        const char* name;
    };
    for (const Case& c : {Case{true, true, 7, "VPA LUT Temperature Compensation (HT)"},
                          Case{false, true, 8, "VPA LUT Temperature Compensation (LT)"}}) {
        EtSmartV9r2Items temp;
        temp.vpaLutTempCompHt = c.ht;
        temp.vpaLutTempCompLt = c.lt;
        ASSERT_EQ(RunStages(temp), 0) << detail_;
        // One run per band, no candidate data, the temperature command's time-out.
        EXPECT_EQ(CalTypes(), (std::vector<uint32_t>{c.type})) << c.type;
        EXPECT_EQ(CalTimeouts(), (std::vector<uint32_t>{100000})) << c.type;
        EXPECT_EQ(RunKinds().find('K'), std::string::npos) << RunKinds();
        EXPECT_EQ(item_->CurrentStageName(), c.name);
        EXPECT_EQ(item_->CurrentSetDataInfo().bitmap, 0x7001u);
        EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0));
        EXPECT_EQ(Last('M').type, 1u);
        EXPECT_FALSE(StageFile(1, "initial_group_delay"));
    }
}

TEST_F(MmrfEtSmartCharV9r2StagedRunTest, StopsAndFailedCallsEndTheRunWithTheModeOff) {
    // A user stop before the first band: 6002, the mode off again.
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    handle_->SetStopFlag(&stop);
    EtSmartV9r2Items delays;
    delays.initialGroupDelaySearch = true;
    EXPECT_EQ(RunStages(delays), 6002);
    EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0));
    EXPECT_EQ(Last('M').type, 1u);
    handle_->SetStopFlag(nullptr);

    // Each phone call of the run failed on its own ends it with a failure, and the phone is
    // never left in its smart-characterisation mode.
    delays.finalGroupDelaySearch = true;
    ASSERT_EQ(RunStages(delays), 0) << detail_;
    // Switching the mode off (every second mode call) only logs its failure.
    std::vector<testing_support::JournalCall> calls;
    for (const testing_support::JournalCall& call : testing_support::JournalCalls(Id())) {
        if (call.function != "QUOR_MMRf_EtSCInitDeinit_V8_r" || call.nth % 2 == 1) {
            calls.push_back(call);
        }
    }
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_StartEtFacCal_V9_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_EtSCInitDeinit_V8_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        FreshPhoneWithMode();
        KeepFirstBand();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(Start(), 0) << call.function;
        EXPECT_FALSE(etdpd::EtScModeOn(Id(), 0)) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// At g* the ACLR passes by 4.5 dB (spec -40 dBc) and the spur by 4.5 dB (spec -20 dBm); 20
// codes away the PA reads 8 dB worse and both fail. The record holds the readings, the margins
// against the CFG's spec and the blank's bitmaps; each test leaves its "[LTE GC RF KPI]" line.
TEST_F(MmrfEtSmartCharV9r2KpiTest, TheAclrFollowsTheGcThePaRunsAt) {
    for (const int offset : {0, 20}) {
        Ready(KpiCfg(0, false), offset);
        bool pass = offset != 0;
        ASSERT_EQ(Test(&pass), 0) << detail_;
        ASSERT_EQ(item_->KpiResults().size(), 1u);
        const et_smart_v9r2::KpiResult& r = item_->KpiResults()[0];
        const bool passes = -40.0 - TrueWorstEutra(offset) > 0.0;
        EXPECT_EQ(pass, passes) << offset;
        EXPECT_EQ(r.pass, passes ? 1 : 0);
        EXPECT_EQ(r.aclrPass, passes ? 1 : 0);
        EXPECT_EQ(r.powerPass, 1);
        EXPECT_EQ(r.evmPass, 1);
        EXPECT_EQ(r.marginal, 0);
        EXPECT_NEAR(r.txPower, kKpiDbm, 0.25);
        EXPECT_NEAR(std::max(r.aclr[0], r.aclr[1]), TrueWorstEutra(offset), 0.05);
        EXPECT_NEAR(r.eutraMargin, -40.0 - TrueWorstEutra(offset), 0.05);
        EXPECT_NEAR(r.utra1Margin, -40.0 - (TrueWorstEutra(offset) - 4.0), 0.05);
        // The spur window at the carrier's edge sees the PA's leakage at the carrier's level.
        EXPECT_NEAR(r.spurMargin, -20.0 - (kKpiDbm + TrueWorstEutra(offset)), 0.1);
        EXPECT_EQ(r.spurPass, passes ? 1 : 0);
        EXPECT_EQ(r.groupBitmap, 0x01000002u);
        EXPECT_EQ(r.subGroupBitmap, 0x10u);
        EXPECT_EQ(r.cid, 3);
        EXPECT_FLOAT_EQ(r.checkPower, static_cast<float>(kKpiDbm));
        EXPECT_FLOAT_EQ(r.mpr, 1.0f);
        const std::vector<std::string> rows = ReportLines("[LTE GC RF KPI]");
        ASSERT_EQ(rows.size(), offset == 0 ? 1u : 2u);
        // CID, band, set 1, candidate 0; the marks: power, ACLR, SEM off, spur off, EVM,
        // current off, de-sense off.
        EXPECT_EQ(rows.back().rfind("3, 1, 1, 0,", 0), 0u) << rows.back();
        EXPECT_NE(rows.back().find(passes ? "pass, , ,NA, , ,NA,NA," : "fail, ,X,NA,X, ,NA,NA,"),
                  std::string::npos)
            << rows.back();
    }
}

// With the factory tuning's 1 dB ACLR tolerance, 14 codes away the ACLR still passes (by
// 0.58 dB) but not by the tolerance: a marginal pass, reported "bypass". Without the factory
// tuning the same reading is a plain pass.
TEST_F(MmrfEtSmartCharV9r2KpiTest, APassWithinTheToleranceIsMarginal) {
    for (const bool factory : {true, false}) {
        Ready(KpiCfg(0, false), 14, factory);
        bool pass = false;
        ASSERT_EQ(Test(&pass), 0) << detail_;
        const et_smart_v9r2::KpiResult& r = item_->KpiResults().at(0);
        EXPECT_TRUE(pass);
        EXPECT_EQ(item_->Marginal(), factory);
        EXPECT_EQ(r.marginal, factory ? 1 : 0);
        if (factory) {
            EXPECT_NEAR(r.eutraMarginalMargin, -41.0 - TrueWorstEutra(14), 0.05);
        }
        EXPECT_NE(ReportLines("[LTE GC RF KPI]").back().find(factory ? "bypass," : "pass,"),
                  std::string::npos);
    }
}

// Noise on the readings and a lossy cable the instrument compensates: the verdicts stay the
// truth's and the power reads true. A compensation 1.5 dB short reads the power 1.5 dB low:
// past the tolerance of 1 dB the power fails while the ACLR, a ratio, still passes.
TEST_F(MmrfEtSmartCharV9r2KpiTest, NoiseALossyCompensatedCableAndAShortCompensation) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.3;
    etdpd::SetKnobs(Id(), knobs);
    LossyLink(6.0, 6.0);
    for (const int offset : {0, 20}) {
        Ready(KpiCfg(0, false), offset);
        bool pass = offset != 0;
        ASSERT_EQ(Test(&pass), 0) << detail_;
        const et_smart_v9r2::KpiResult& r = item_->KpiResults().at(0);
        EXPECT_EQ(pass, offset == 0) << offset;
        EXPECT_NEAR(r.txPower, kKpiDbm, 0.6);
        EXPECT_NEAR(r.eutraMargin, -40.0 - TrueWorstEutra(offset), 1.0);
    }
    knobs.aclrNoiseDb = 0.0;
    etdpd::SetKnobs(Id(), knobs);
    LossyLink(6.0, 4.5);
    Ready(KpiCfg(0, false), 0);
    bool pass = true;
    ASSERT_EQ(Test(&pass), 0) << detail_;
    const et_smart_v9r2::KpiResult& r = item_->KpiResults().at(0);
    EXPECT_FALSE(pass);
    EXPECT_EQ(r.powerPass, 0);
    EXPECT_EQ(r.aclrPass, 1);
    EXPECT_NEAR(r.txPower, kKpiDbm - 1.5, 0.1);
}

// The de-sense search alone (no record): with the truth's -100 dBm and 1.5 dB (1 dB
// waterfall) the reference rows fall on the search grid's last level that meets 0.03 before
// the next misses it; the TxD is their difference and passes the spec of 3 dB. A lossy
// compensated Rx cable moves nothing.
TEST_F(MmrfEtSmartCharV9r2KpiTest, TheDesenseSearchFindsTheReceiversSensitivity) {
    LossyLink(5.0, 5.0);
    Ready(KpiCfg(0, true), 0);
    bool pass = false;
    ASSERT_EQ(Test(&pass, false, true), 0) << detail_;
    EXPECT_TRUE(pass);
    EXPECT_TRUE(item_->KpiResults().empty());
    const std::vector<std::string> lines = ReportLines("[LTE GC De-sense]");
    ASSERT_EQ(lines.size(), 11u);  // ten steps and the closing empty line
    EXPECT_EQ(lines[10], "");
    // The truth's reference rows: the grid's first level meeting 0.03 whose next misses it.
    const etdpd::DesenseTruth rx = etdpd::DesenseTruthOf(Id());
    int reference[2] = {-1, -1};
    for (int pass = 0; pass < 2; ++pass) {
        const double ul = pass == 0 ? 0.0 : kKpiDbm;
        for (int i = 0; i + 1 < 10 && reference[pass] < 0; ++i) {
            if (etdpd::DesenseBer(rx, -95.0 - i, ul) <= 0.03 &&
                etdpd::DesenseBer(rx, -96.0 - i, ul) > 0.03) {
                reference[pass] = i;
            }
        }
    }
    ASSERT_GE(reference[0], 0);
    ASSERT_GT(reference[0], reference[1]);
    const double txd = (-95.0 - reference[1]) - (-95.0 - reference[0]);
    for (size_t i = 0; i < 10; ++i) {
        // Set 1, candidate 0, test case 1, band 1, CID 3.
        EXPECT_EQ(lines[i].rfind("1, 0, 1, 1, 3, ", 0), 0u) << lines[i];
    }
    const std::string quiet = lines[static_cast<size_t>(reference[0])];
    const auto fixed = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%f", value);
        return std::string(text);
    };
    // Pass 0's reference row: its level, its BER and the mark.
    EXPECT_NE(quiet.find(", " + fixed(-95.0 - reference[0]) + ", "), std::string::npos) << quiet;
    EXPECT_NE(quiet.find(", V, "), std::string::npos) << quiet;
    const std::string loud = lines[static_cast<size_t>(reference[1])];
    // Pass 1's reference row carries the TxD, below the spec of 3 dB: no "X".
    EXPECT_NE(loud.find(", V, " + fixed(txd) + ", "), std::string::npos) << loud;
    EXPECT_EQ(loud.find("X"), std::string::npos) << loud;
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_V3_InitiateBER_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id()), 2u);
}

// A receiver that counts no block finds no reference: the search fails and, without a retry,
// the test is 3000; a stage or LUT out of range is refused before any measurement.
TEST_F(MmrfEtSmartCharV9r2KpiTest, FailedSearchesAndOutOfRangeBlanksAre3000) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.desenseCrcZero = true;
    etdpd::SetKnobs(Id(), knobs);
    Ready(KpiCfg(0, true), 0);
    bool pass = true;
    EXPECT_EQ(Test(&pass, false, true), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("0dBm optimal REF_SENSE not found"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("RfKpiTest error!"), 1u);

    Ready(KpiCfg(0, false), 0);
    item_->SetBlanks({{2, 6, 0, 0}});
    quorsim::journal::Clear();
    EXPECT_EQ(Test(&pass), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid parameter: lutIdx(6), should be 0 ~ 5"), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
}

// The retries are any unsigned count: a large one only repeats a failing attempt. A negative
// one would wrap into billions of retries and is refused.
TEST_F(MmrfEtSmartCharV9r2KpiTest, AnyUnsignedRetryCountIsTaken) {
    for (const int retries : {101, 1000, 100000, 2147483647}) {
        UseCfg(KpiCfg(retries, false));
        EXPECT_EQ(Code([&] { Item(gc_).ParseCalibrationConfig(); }), 0) << retries << detail_;
    }
    UseCfg(KpiCfg(-1, false));
    EXPECT_EQ(Code([&] { Item(gc_).ParseCalibrationConfig(); }), 1002);
    EXPECT_NE(detail_.find("Keyword:Retry_Count, value:-1"), std::string::npos) << detail_;
}

// Each phone or instrument call of the Tx test and of the de-sense search failed on its own:
// retried once ("Retry_Count" 1) the test measures again and passes; without a retry it
// ends with 3000, never a pass.
TEST_F(MmrfEtSmartCharV9r2KpiTest, EachFailedCallIsRetriedOrFailsTheTest) {
    for (const int retries : {1, 0}) {
        const auto run = [&](bool* passed) {
            bool tx = false;
            bool rx = false;
            int32_t code = Test(&tx, true, false);
            if (code == 0) {
                code = Test(&rx, false, true);
            }
            *passed = tx && rx;
            return code;
        };
        Ready(KpiCfg(retries, true), 0);
        quorsim::journal::Clear();
        bool pass = false;
        ASSERT_EQ(run(&pass), 0) << detail_ << LastLines();
        ASSERT_TRUE(pass);
        const auto calls = testing_support::JournalCalls(Id());
        ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_ERf_TxPusch_V5_r"));
        ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_ERf_StartMixRx_CaMode_V5_r"));
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [&] { Ready(KpiCfg(retries, true), 0); };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            bool passed = false;
            const int32_t code = run(&passed);
            if (retries == 1) {
                EXPECT_EQ(code, 0) << call.function;
                EXPECT_TRUE(passed) << call.function;
            } else {
                EXPECT_EQ(code, 3000) << call.function;
            }
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
}

TEST(EtSmartV9r2Rules, BandListFromRouteRecords) {
    const auto record = [](uint16_t band, uint16_t cid, uint16_t count,
                           std::vector<std::array<uint32_t, 3>> segments) {
        MmrfEtV9RouteInfo r{};
        r.band = band;
        r.compRoute = cid;
        r.bwCount = count;
        for (size_t i = 0; i < segments.size() && i < 5; ++i) {
            r.blkNum[i] = static_cast<uint16_t>(segments[i][0]);
            r.bwBoundaryKhz[i] = segments[i][1];
            r.valid[i] = segments[i][2];
        }
        return r;
    };
    std::array<std::vector<uint16_t>, 5> routes;
    routes[0] = {3, 4};
    routes[1] = {3, 4};
    routes[4] = {4};
    const std::vector<MmrfEtV9RouteInfo> records = {
        // Only the second segment on: it spans 20,000 to 40,000 kHz.
        record(1, 3, 2, {{1, 20000, 0}, {2, 40000, 1}}),
        // A band that is not configured adds nothing.
        record(7, 3, 1, {{1, 20000, 1}}),
        // Seven segments claimed: five are used, the fifth's route is configured.
        record(3, 4, 7,
               {{1, 10000, 1}, {1, 20000, 0}, {1, 30000, 1}, {1, 40000, 1}, {3, 50000, 1}}),
        // Band 1 again: its route joins the first band.
        record(1, 4, 1, {{4, 20000, 1}}),
        // A route configured for no switched-on segment adds nothing.
        record(3, 9, 1, {{1, 20000, 1}}),
    };
    const std::vector<EtTestBand> bands = et_smart_v9r2::BuildTestBands(records, {1, 3}, routes);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].band, 1);
    ASSERT_EQ(bands[0].routes.size(), 2u);
    ASSERT_EQ(bands[0].routes[0].bandwidths.size(), 1u);
    const EtTestBw& second = bands[0].routes[0].bandwidths[0];
    EXPECT_EQ(second.feBw, 1);
    EXPECT_EQ(second.lowerBwKhz, 20000u);
    EXPECT_EQ(second.bwBoundaryKhz, 40000u);
    EXPECT_EQ(second.blkNum, 2);
    EXPECT_EQ(bands[0].routes[1].route, 4u);
    EXPECT_EQ(bands[0].routes[1].bandwidths[0].blkNum, 4);
    EXPECT_EQ(bands[1].band, 3);
    ASSERT_EQ(bands[1].routes.size(), 1u);
    const std::vector<EtTestBw>& band3 = bands[1].routes[0].bandwidths;
    // Segments 0 and 1 of route 4 (segment 1 off), 2 and 3 not configured, 4 configured.
    ASSERT_EQ(band3.size(), 2u);
    EXPECT_EQ(band3[0].feBw, 0);
    EXPECT_EQ(band3[1].feBw, 4);
    EXPECT_EQ(band3[1].lowerBwKhz, 40000u);
    EXPECT_EQ(band3[1].blkNum, 3);
}

TEST(EtSmartV9r2Rules, ReadBackMergeKeepsTheSearchAreas) {
    std::vector<uint8_t> stored(1884, 0x11);
    std::vector<uint8_t> phone(1884, 0x22);
    ASSERT_TRUE(et_smart_v9r2::MergeReadBackRecord(phone, &stored));
    for (size_t i = 0; i < stored.size(); ++i) {
        const bool kept = i >= 184 && i < 1048;
        ASSERT_EQ(stored[i], kept ? 0x11 : 0x22) << i;
    }
    std::vector<uint8_t> shortRecord(1000, 0x33);
    EXPECT_FALSE(et_smart_v9r2::MergeReadBackRecord(shortRecord, &stored));
    EXPECT_EQ(stored[0], 0x22);
}

// The smallest records that hold both search areas (the delay cases end at 1,000, the GC
// table at 1,048) merge; one byte less, on either side, is refused and changes nothing.
TEST(EtSmartV9r2Rules, ReadBackMergeNeedsBothAreasOnEitherSide) {
    const struct {
        size_t phoneBytes;
        size_t storedBytes;
        bool merged;
    } cases[] = {
        {1048, 1048, true},
        {1047, 1048, false},
        {1048, 1047, false},
        {1276, 1884, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phoneBytes << " onto " << c.storedBytes);
        std::vector<uint8_t> stored(c.storedBytes, 0x11);
        const std::vector<uint8_t> phone(c.phoneBytes, 0x22);
        EXPECT_EQ(et_smart_v9r2::MergeReadBackRecord(phone, &stored), c.merged);
        if (c.merged) {
            ASSERT_EQ(stored.size(), c.phoneBytes);
            EXPECT_EQ(stored[183], 0x22);
            EXPECT_EQ(stored[184], 0x11);
            EXPECT_EQ(stored[1047], 0x11);
        } else {
            EXPECT_EQ(stored, std::vector<uint8_t>(c.storedBytes, 0x11));
        }
    }
}

// A later block's record of each type loses exactly the values that only the block-0 record
// carries: in types 11 and 14 the initial PA gains (160, six i16), the ET mode threshold
// (172), the PRFs (174, three i16), the PRF number (180) and the version (type 11 at 1,880,
// type 14 at 1,272); in type 12 the done flag (0) and the PA gains (1,074, six i16); in type 13
// the done flag (576, u16). Every other byte, and every other type, stays.
TEST(EtSmartV9r2Rules, LaterBlocksLoseOnlyTheirFirstBlockValues) {
    using Range = std::pair<size_t, size_t>;  // [from, to)
    const struct {
        unsigned type;
        size_t bytes;
        std::vector<Range> cleared;
    } cases[] = {
        {11, 1884, {{160, 181}, {1880, 1884}}},
        {14, 1276, {{160, 181}, {1272, 1276}}},
        {12, 1086, {{0, 1}, {1074, 1086}}},
        {13, 580, {{576, 578}}},
        {2, 1316, {}},
        {5, 1344, {}},
        {1, 44, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<uint8_t> record(c.bytes, 0xA5);
        et_smart_v9r2::ClearFirstOnlyFields(c.type, &record);
        for (size_t i = 0; i < record.size(); ++i) {
            const bool cleared =
                std::any_of(c.cleared.begin(), c.cleared.end(),
                            [&](const Range& r) { return i >= r.first && i < r.second; });
            ASSERT_EQ(record[i], cleared ? 0 : 0xA5) << "byte " << i;
        }
    }
    // A record too short for a field keeps its bytes and is not written past.
    std::vector<uint8_t> shortRecord(1000, 0xA5);
    et_smart_v9r2::ClearFirstOnlyFields(11, &shortRecord);
    ASSERT_EQ(shortRecord.size(), 1000u);
    EXPECT_EQ(shortRecord[160], 0);
    EXPECT_EQ(shortRecord[999], 0xA5);
}

// The multi-mode RF capability item that announces the adjusted Tx power query.

// The GC stage's database query of CID 3's set: its one power step is one blank, which the
// phone carries on route 3 (gc_valid only because the query asks for GC groups), and the
// powers the query gives the step are the ones the RF KPI test then measures the PA against:
// at g* the test passes on the bench's truth.
TEST_F(MmrfEtSmartCharV9r2KpiTest, TheDatabaseQueryGivesTheStepItsBlankAndPowers) {
    Ready(KpiCfg(0, false), 0);
    Phone().mmrf.items[kAdjustedTxPowerQueryItem] = mmrf_testing::Capable(1);
    // Three PRF indices: LUTs 0 to 4 lie below the highest, where the phone is asked for the
    // power less its MPR and WTPO and the instrument expects the power less the MPR.
    std::vector<et_smart_v9r2::EtTestBand> bands = item_->TestBands();
    for (et_smart_v9r2::EtTestBw& bw : bands.at(0).routes.at(0).bandwidths) {
        bw.prfNumber = 3;
    }
    item_->SetTestBands(bands);
    ASSERT_EQ(Code([&] { item_->QuerySmartCharDb(0); }), 0) << detail_ << LastLines();
    ASSERT_EQ(item_->Blanks().size(), 1u);
    ASSERT_EQ(item_->GroupInfo().size(), 1u);
    const SmartCharDbV9Group& g = item_->GroupInfo()[0];
    EXPECT_EQ(g.gcValid, 1);
    EXPECT_EQ(g.calIdx, 3);
    EXPECT_EQ(item_->Blanks()[0].lutIdx, g.gcLutIdx);
    EXPECT_EQ(item_->Blanks()[0].subbandIdx, g.gcSubbandIdx);
    EXPECT_EQ(item_->Blanks()[0].groupBitmap, g.gcGroupIdx);
    ASSERT_EQ(item_->BlankPowerList().size(), 1u);
    const auto& p = item_->BlankPowerList()[0];
    ASSERT_LT(g.gcLutIdx, 4);
    EXPECT_DOUBLE_EQ(p.puschTxPowerDbm, kKpiDbm - p.mprDb - p.wtpoDb);
    EXPECT_DOUBLE_EQ(p.checkPowerDbm, kKpiDbm - p.mprDb);
    item_->FillPowerStep(p.mprDb, p.wtpoDb, p.checkPowerDbm, p.puschTxPowerDbm);
    bool pass = false;
    ASSERT_EQ(Test(&pass), 0) << detail_;
    EXPECT_TRUE(pass) << LastLines();
    EXPECT_EQ(item_->KpiResults().at(0).powerPass, 1);
    EXPECT_EQ(ReportLines("[Group Information]").size(), 2u);
}

// What the database answers decides: error texts and indices out of range stop the query
// (4005); a blank the phone calls invalid stops it (3000) unless the CFG's "UnitTest" is on.
TEST_F(MmrfEtSmartCharV9r2KpiTest, TheDatabaseAnswerCanStopTheQuery) {
    struct Case {
        const char* what;
        void (*knob)(etdpd::Knobs*);
        bool unitTest;
        int32_t code;
    };
    const Case cases[] = {
        {"GC error texts", [](etdpd::Knobs* k) { k->smartCharGcErrors = 2; }, false, 4005},
        {"VPA error texts", [](etdpd::Knobs* k) { k->smartCharVpaErrors = 1; }, false, 4005},
        {"LUT 6", [](etdpd::Knobs* k) { k->smartCharBadIndex = 1; }, false, 4005},
        {"sub-band 8", [](etdpd::Knobs* k) { k->smartCharBadIndex = 2; }, false, 4005},
        {"block 4", [](etdpd::Knobs* k) { k->smartCharBadIndex = 3; }, false, 4005},
        {"bandwidth 5", [](etdpd::Knobs* k) { k->smartCharBadIndex = 5; }, false, 4005},
        {"invalid blank", [](etdpd::Knobs* k) { k->smartCharInvalidBlank = 0; }, false, 3000},
        {"invalid blank, UnitTest", [](etdpd::Knobs* k) { k->smartCharInvalidBlank = 0; }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string cfg = KpiCfg(0, false);
        if (c.unitTest) {
            cfg.replace(cfg.find("Performance check switch"), 0, "UnitTest = 1\n");
        }
        Ready(cfg, 0);
        Phone().mmrf.items[kAdjustedTxPowerQueryItem] = mmrf_testing::Capable(1);
        etdpd::Knobs knobs = etdpd::KnobsOf(Id());
        const etdpd::Knobs saved = knobs;
        c.knob(&knobs);
        etdpd::SetKnobs(Id(), knobs);
        EXPECT_EQ(Code([&] { item_->QuerySmartCharDb(0); }), c.code) << detail_;
        etdpd::SetKnobs(Id(), saved);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
