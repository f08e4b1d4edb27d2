// The route table of a generation-6 phone: SX-list units, Rx type-2 units and the one Rx
// attribute with its type-2 twin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "caldata/cal_data_handler_v8.h"
#include "calibration_plan_test_support.h"
#include "calibration_unit_test_support.h"
#include "data_unit_test_support.h"
#include "fhc/calibration_delegator.h"
#include "fhc/calibration_plan_arrangement.h"
#include "fhc/calibration_unit.h"
#include "fhc/rx_data_unit_sources.h"
#include "fhc/tx_data_unit_sources.h"
#include "handle/handle_test_support.h"
#include "platform/quor_core_mmrf_caldata_v8_records.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_caldata_v8.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;
using fhc_testing::GainRecord;
using fhc_testing::TestDelegator;
using fhc_testing::V8GainTruth;
using fhc_testing::V8Step;
using target_testing::LinesWith;

class CalibrationUnitV8Test : public target_testing::DynamicPhoneTest {
  public:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        delegator_.calibrationBands = {{0, 1}};
    }

    // The stand-in's generation-6 phone (Tx CID 30 on band 1 with two SX entries of three
    // bandwidths, Rx type-1 CID 40 with two entries, type-2 CID 50 with six) with the carkit
    // map and gain records of the test.
    void Describe(bool mapRx = true) {
        quorsim::dynamic::UseDornPhone(Id());
        quorsim::dynamic::DynamicProfile p = quorsim::dynamic::Profile(Id());
        p.lists[0][7].clear();
        p.lists[0][8].clear();
        MMTST_RX_GM_INFO_V8_T hpm = GainRecord(hpm_);
        // Type-2 used entry (c, a, b) sits at 81 + 4 x (9c + 3a + b).
        for (const uint8_t n : hpmUsedType2_) {
            hpm.bytes[81 + 4 * n] = 1;
        }
        quorsim::dynamic::Append(&p.lists[0][7], hpm);
        MMTST_RX_GM_INFO_V8_T lpm = GainRecord(lpm_);
        for (const uint8_t n : lpmUsedType2_) {
            lpm.bytes[81 + 4 * n] = 1;
        }
        quorsim::dynamic::Append(&p.lists[0][8], lpm);
        quorsim::dynamic::SetProfile(Id(), p);
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[0] = {{10, 1, 1, 0}, {11, 1, 2, 0}};
        if (mapRx) {
            carkits.routes[1] = {{0, 1, 3, 4}};
        }
        quorsim::capability::Describe(Id(), carkits);
    }

    std::unique_ptr<CCalibrationUnit> Build(uint32_t rat = 0) {
        auto unit = std::make_unique<CCalibrationUnit>(Handle(), Handle().GetHandleId(), rat, 6);
        unit->SetDelegator(&delegator_);
        unit->SetErrorStatus(&status_);
        return unit;
    }

    V8GainTruth hpm_{{{-1600, 1, 0, 0}, {-1920, 2, 1, 0}, {-2240, 3, 2, 0}},
                     {{-1700, 0, 1, 2}, {-2100, 1, 2, 0}},
                     {1},
                     {0},
                     {3, 7}};
    V8GainTruth lpm_{{{-2600, 0, 1, 0}}, {}, {}, {}, {1, 5, 8}};
    std::vector<uint8_t> hpmUsedType2_;  // gain mode numbers 9c + 3a + b
    std::vector<uint8_t> lpmUsedType2_;
    TestDelegator delegator_;
    CQuorErrorStatus status_;
};

TEST_F(CalibrationUnitV8Test, SxEntriesBandwidthsAndTypeTwoUnitsAreNumberedInOrder) {
    Describe();
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    struct Expected {
        uint32_t type;
        uint16_t number, cid, sxListIndex;
        std::vector<uint8_t> carkits;
    };
    std::vector<Expected> expected;
    // CID 31 (band 3) is not a calibration band of the run.
    for (uint16_t sx = 0; sx < 2; ++sx) {
        for (uint16_t bw = 0; bw < 3; ++bw) {
            expected.push_back({CAL_DATA_TX,
                                static_cast<uint16_t>(sx * 3 + bw),
                                30,
                                sx,
                                {static_cast<uint8_t>(sx + 1)}});
        }
    }
    expected.push_back({CAL_DATA_RX_TYPE1, 0, 40, 0, {3, 4}});
    expected.push_back({CAL_DATA_RX_TYPE1_ANCHOR, 1, 40, 1, {3, 4}});
    for (uint16_t j = 0; j < 6; ++j) {
        expected.push_back({j == 0 ? CAL_DATA_RX_TYPE2 : CAL_DATA_RX_TYPE2_ANCHOR,
                            static_cast<uint16_t>(2 + j),
                            50,
                            j,
                            {3, 4}});
    }
    ASSERT_EQ(table->Units().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const CalUnitRouteKey& k = table->Units()[i]->RouteKey();
        EXPECT_EQ(k.type, expected[i].type);
        EXPECT_EQ(k.unitNumber, expected[i].number);
        EXPECT_EQ(k.calIndex, expected[i].cid);
        EXPECT_EQ(k.sxListIndex, expected[i].sxListIndex);
        EXPECT_EQ(k.carkits, expected[i].carkits);
        EXPECT_EQ(k.tasState, 0);
    }
    const auto* t2 = dynamic_cast<const CRxCalibrationUnit*>(table->Units().back());
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->m_attrIdxList, (std::vector<uint16_t>{62, 64}));
    EXPECT_EQ(t2->RouteKey().nvramBlockCount, 6);
    EXPECT_EQ(LinesWith("Add TX unit LTE Band: 1, CalIndex: 30, FE Unit: 11, sxListIndex = 1"), 3u);
    EXPECT_EQ(LinesWith("Add Rx T2 unit Type: Anchor, LTE Band: 1, CalIndex: 50"), 5u);
}

// The phone splits band 1: its split-band rows give calibration index 40 four sub-bands, of
// two frequencies each, which the route table keeps for the index's routes. The fixture's V8
// handler holds the index's anchor route (its second entry); the calibration-data file holds
// the base route's frequency list and no path loss of the anchor route.
class SplitBandAnchorV8Test : public CalibrationUnitV8Test {
  protected:
    void SetUp() override {
        CalibrationUnitV8Test::SetUp();
        Describe();
        quorsim::dynamic::UseDornSplitBands(Id(), kSubbands);
        table = Build();
        table->InitRouteTable(true, true, false, false);
        for (CBasicCalibrationUnit* unit : table->Units()) {
            if (unit->RouteKey().type == CAL_DATA_RX_TYPE1_ANCHOR &&
                unit->RouteKey().calIndex == 40) {
                anchorRoute = unit;
            }
        }
        ASSERT_NE(anchorRoute, nullptr);
        delegator = std::make_unique<CCalibrationDelegator>(Handle(), Handle().GetHandleId(), 0);
        delegator->SetErrorStatus(&status_);
        delegator->SetModemGeneration(6);
        delegator->AssignCalibrationBands(0, {1});
        ini = fhc_testing::WrittenIniFile(
            folder.File("calibration.ini"),
            "[LTE BAND1 CID40 RX loss]\n"
            "DL Frequency(1KHz)=2112500,2117500,2120000,2127500,2132500,2142500,2147500,2152500,"
            "2157500,2167500\n"
            "[LTE BAND1 CID40 RXD loss]\nCalibration Idx=40\n");
    }

    std::unique_ptr<CCalDataHandlerV8> NewHandler() {
        auto handler = std::make_unique<CCalDataHandlerV8>(Handle(), Handle().GetHandleId(), 0);
        handler->SetErrorStatus(&status_);
        handler->SetDelegator(delegator.get());
        handler->SetCalibrationUnit(table.get());
        EXPECT_TRUE(handler->InitialRouteList({anchorRoute}));
        EXPECT_EQ(handler->Units().size(), 1u);
        return handler;
    }
    static CRxT1CalibrationDataUnit& AnchorOf(CCalDataHandlerV8& handler) {
        return static_cast<CRxT1CalibrationDataUnit&>(*handler.Units().at(0));
    }
    // What the evaluation would store for the anchor step, HPM (eLNA 2, iLNA 1), per path.
    static int16_t Loss(size_t position, int antenna) {
        return static_cast<int16_t>(-1900 - 37 * static_cast<int>(position) - 320 * antenna);
    }
    static void Evaluate(CRxT1CalibrationDataUnit* anchor) {
        for (uint8_t antenna = 0; antenna < 2; ++antenna) {
            for (uint8_t f = 0; f < anchor->m_freqKhzList.size(); ++f) {
                anchor->SetScPathLoss(&anchor->m_pathLoss[antenna], 0, f, 2, 1, Loss(f, antenna));
            }
        }
    }
    // The records the phone holds for the index, in the order they came.
    std::vector<MmrfRxType1AnchorRecordV8> Held() {
        std::vector<MmrfRxType1AnchorRecordV8> records;
        for (const auto& bytes : quorsim::mmrf_caldata_v8::HeldAnchorRecords(Id(), 0, 1, 40)) {
            MmrfRxType1AnchorRecordV8 record;
            EXPECT_EQ(bytes.size(), sizeof record);
            std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
            records.push_back(record);
        }
        return records;
    }

    const std::vector<std::pair<uint32_t, uint32_t>> kSubbands = {
        {2112500, 2117500}, {2127500, 2132500}, {2142500, 2147500}, {2157500, 2167500}};
    // The sub-bands' frequencies, more than one record holds.
    const std::vector<uint32_t> kAnchors = {2112500, 2117500, 2127500, 2132500,
                                            2142500, 2147500, 2157500, 2167500};
    std::unique_ptr<CCalibrationUnit> table;
    CBasicCalibrationUnit* anchorRoute = nullptr;
    std::unique_ptr<CCalibrationDelegator> delegator;
    testing_support::TemporaryFolder folder;
    std::unique_ptr<TIniFile> ini;
};

// The anchor route reads the base route's list from the file reduced to the sub-bands'
// frequencies, and its write sends one record per sub-band, in one request, each with that
// sub-band's frequencies and the anchor step's path losses there; the phone holds the four
// records as sent.
TEST_F(SplitBandAnchorV8Test, AnAnchorRouteOfASplitBandWritesOneRecordPerSubBand) {
    const auto splits = table->GetSplitBands(false, 40);
    ASSERT_TRUE(splits.has_value());
    ASSERT_EQ(splits->size(), kSubbands.size());
    for (size_t k = 0; k < kSubbands.size(); ++k) {
        EXPECT_EQ((*splits)[k], (std::vector<uint32_t>{kSubbands[k].first, kSubbands[k].second}));
    }
    EXPECT_FALSE(table->GetSplitBands(true, 40).has_value());
    auto handler = NewHandler();
    CRxT1CalibrationDataUnit& anchor = AnchorOf(*handler);
    ASSERT_EQ(anchor.ReadInitialDataFromFile(ini.get(), 0, 0), 0)
        << anchor.m_status.GetStatusText();
    ASSERT_EQ(anchor.m_freqKhzList, kAnchors);
    Evaluate(&anchor);
    anchor.ResetReadWriteNvramDoneFlag(false);
    ASSERT_NO_THROW(handler->WriteNvramAnchorCalData(CAL_DATA_RX_TYPE1_ANCHOR))
        << status_.GetStatusText();

    namespace v8 = quorsim::mmrf_caldata_v8;
    const std::vector<v8::AnchorRequest> requests = v8::AnchorRequests(Id());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, 1);
    EXPECT_EQ(requests[0].calIndexes, (std::vector<uint16_t>{40, 40, 40, 40}));
    EXPECT_EQ(requests[0].stepCounts, (std::vector<uint16_t>{1, 0}));
    const std::vector<MmrfRxType1AnchorRecordV8> held = Held();
    ASSERT_EQ(held.size(), kSubbands.size());
    for (size_t k = 0; k < held.size(); ++k) {
        SCOPED_TRACE(k);
        const MmrfRxType1AnchorRecordV8& record = held[k];
        EXPECT_EQ(record.band, 1u);
        EXPECT_EQ(record.calIdx, 40u);
        ASSERT_EQ(record.frequencyCount, 2u);
        const uint32_t frequencies[2] = {kSubbands[k].first, kSubbands[k].second};
        for (uint8_t f = 0; f < 2; ++f) {
            EXPECT_EQ(record.item[f].frequencyKhz, frequencies[f]);
            for (int antenna = 0; antenna < 2; ++antenna) {
                const MmrfRxAnchorEntryV8& entry = record.item[f].entry[0][0][antenna];
                EXPECT_EQ(entry.pathLoss, Loss(2 * k + f, antenna));
                EXPECT_EQ(entry.gainName[0], 2);
                EXPECT_EQ(entry.gainName[1], 1);
            }
        }
    }
    EXPECT_TRUE(anchor.IsAllReadWriteNvramDone());
}

// The anchor route's check reads the anchor step the route table calibrated: its losses, some
// 60 dB, are outside the default limits on both paths and fail the check.
TEST_F(SplitBandAnchorV8Test, TheAnchorStepsLossesOutsideTheirLimitsFailTheCheck) {
    auto handler = NewHandler();
    CRxT1CalibrationDataUnit& anchor = AnchorOf(*handler);
    ASSERT_EQ(anchor.ReadInitialDataFromFile(ini.get(), 0, 0), 0)
        << anchor.m_status.GetStatusText();
    Evaluate(&anchor);
    delegator->SetCalibrationUnit(table.get());
    delegator->SetUnitList(table->Units());
    delegator->ParseCommonConfig();
    target_testing::g_lines.clear();
    EXPECT_EQ(delegator->CheckRxScResult(&anchor), 2709u);
    EXPECT_EQ(LinesWith("Result: FAIL (RXM,RXD)"), 1u);
}

// The calibration-data operator's import, then its write of the Rx data: the file gives the
// anchor route its sub-bands' frequencies and no path loss, so the write sends no anchor record
// (the line says why) and the phone keeps the records a calibration wrote, the write still a
// success. A carkit bypassed on one path gives that path the no-data mark but leaves the other
// without path losses: still no record. Both bypassed, the no-data mark is the route's data and
// is written.
TEST_F(SplitBandAnchorV8Test, AnImportedAnchorRouteWritesNoRecordOverThePhonesAnchors) {
    auto calibrated = NewHandler();
    ASSERT_EQ(AnchorOf(*calibrated).ReadInitialDataFromFile(ini.get(), 0, 0), 0);
    Evaluate(&AnchorOf(*calibrated));
    ASSERT_TRUE(calibrated->WriteNvramData(kNvramRxBase)) << status_.GetStatusText();
    const std::vector<MmrfRxType1AnchorRecordV8> good = Held();
    ASSERT_EQ(good.size(), kSubbands.size());
    ASSERT_EQ(good[3].item[1].entry[0][0][1].pathLoss, Loss(7, 1));

    struct Case {
        const char* name;
        bool bypassRxm, bypassRxd, written;
    };
    const Case cases[] = {{"nothing bypassed", false, false, false},
                          {"main path bypassed", true, false, false},
                          {"diversity path bypassed", false, true, false},
                          {"both bypassed", true, true, true}};
    const std::string line = "holds no calibrated path loss on both paths, not written";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t requests = quorsim::mmrf_caldata_v8::AnchorRequests(Id()).size();
        const size_t lines = LinesWith(line);
        auto imported = NewHandler();
        CRxT1CalibrationDataUnit& anchor = AnchorOf(*imported);
        anchor.m_bypassRxmCal = c.bypassRxm;
        anchor.m_bypassRxdCal = c.bypassRxd;
        ASSERT_TRUE(imported->ReadInitialDataFromFile(ini.get(), kNvramRxBase))
            << status_.GetStatusText();
        EXPECT_TRUE(anchor.m_isLoaded);
        EXPECT_EQ(anchor.m_freqKhzList, kAnchors);
        ASSERT_TRUE(imported->WriteNvramData(kNvramRxBase)) << status_.GetStatusText();
        EXPECT_TRUE(anchor.IsAllReadWriteNvramDone());
        const std::vector<MmrfRxType1AnchorRecordV8> held = Held();
        ASSERT_EQ(held.size(), kSubbands.size());
        EXPECT_EQ(quorsim::mmrf_caldata_v8::AnchorRequests(Id()).size(),
                  requests + (c.written ? 1 : 0));
        EXPECT_EQ(LinesWith(line), lines + (c.written ? 0 : 1));
        for (size_t k = 0; k < held.size(); ++k) {
            for (uint8_t f = 0; f < 2; ++f) {
                for (int antenna = 0; antenna < 2; ++antenna) {
                    EXPECT_EQ(held[k].item[f].entry[0][0][antenna].pathLoss,
                              c.written ? 0x7FFF : Loss(2 * k + f, antenna))
                        << k << " " << int{f} << " " << antenna;
                }
            }
        }
    }
}

TEST_F(CalibrationUnitV8Test, TheAttributeHoldsTheStepsAnchorsAndDerivedGains) {
    Describe();
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    for (uint16_t mode = 0; mode < 2; ++mode) {
        const V8GainTruth& t = mode == 0 ? hpm_ : lpm_;
        ASSERT_EQ(table->GetScBaseGainStepCount(mode, 0), t.type1.size());
        ASSERT_EQ(table->GetGbgBaseGainStepCount(mode, 0), t.type2.size());
        for (uint8_t s = 0; s < t.type1.size(); ++s) {
            EXPECT_EQ(table->GetScBaseDlPowerByStep(mode, s, 40, 0), t.type1[s].power);
            EXPECT_EQ(table->GetScBaseGainByStep(mode, s, 0, true),
                      (ScGainStep{t.type1[s].eLna, t.type1[s].iLna, 0, 0}));
            EXPECT_TRUE(table->IsScBaseGainCalibrated(mode, t.type1[s].eLna, t.type1[s].iLna, 0) ==
                        (std::find(t.usedType1.begin(), t.usedType1.end(),
                                   t.type1[s].eLna * 3 + t.type1[s].iLna) != t.usedType1.end()));
        }
        for (uint8_t s = 0; s < t.type2.size(); ++s) {
            EXPECT_EQ(table->GetGbgBaseGainByStep(mode, s, 0),
                      (GbgGainStep{t.type2[s].eLna, t.type2[s].iLna, t.type2[s].i1Lna}));
        }
        std::vector<int16_t> anchors;
        table->GetRxAttributeList(&anchors, true, mode, 40, 0);
        std::vector<uint16_t> anchorSteps;
        table->GetRxAttributeStepList(&anchorSteps, true, mode, 0);
        ASSERT_EQ(anchors.size(), t.type1Anchors.size());
        for (size_t j = 0; j < t.type1Anchors.size(); ++j) {
            EXPECT_EQ(anchors[j], t.type1[t.type1Anchors[j]].power);
            EXPECT_EQ(anchorSteps[j], t.type1Anchors[j]);
        }
    }
    // LPM gain modes 5 (1, 2) and 8 (2, 2) are used but not calibrated; mode 1 is step 0.
    EXPECT_EQ(table->RxAttributes()[0].m_lpmDerivedGain,
              (std::vector<ScGainStep>{{1, 2, 0, 0}, {2, 2, 0, 0}}));
    EXPECT_EQ(table->GetGainNameCountByType(CAL_DATA_RX_TYPE2, 0, 0), 8u);
    EXPECT_FALSE(table->IsScBaseGainCalibrated(0, 9, 0, 0));
    const auto [code, detail] = Failure([&] { table->GetScBaseGainStepCount(0, 1); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Index out of range:attrIdx");
}

// The fixed-format tables of the attribute, row for row from the description.
TEST_F(CalibrationUnitV8Test, TheAttributeTablesArePrintedFromTheDescription) {
    Describe();
    target_testing::g_lines.clear();
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    const auto row = [](const char* format, auto... values) {
        char text[256];
        std::snprintf(text, sizeof text, format, values...);
        return std::string(text);
    };
    for (uint16_t mode = 0; mode < 2; ++mode) {
        const V8GainTruth& t = mode == 0 ? hpm_ : lpm_;
        const char* pm = mode == 0 ? "HPM" : "LPM";
        EXPECT_EQ(LinesWith(row("[RX Type1 %s Base Gain Power Info]", pm)), 1u);
        for (size_t s = 0; s < t.type1.size(); ++s) {
            EXPECT_EQ(LinesWith(row("%10s,%10s,%10d,%5d,%5d,%10d(%5.3f)", "T1_Base", pm,
                                    static_cast<int>(s), t.type1[s].eLna, t.type1[s].iLna,
                                    t.type1[s].power, t.type1[s].power * 0.03125)),
                      1u);
        }
        for (size_t s = 0; s < t.type2.size(); ++s) {
            EXPECT_EQ(
                LinesWith(row("%10s,%10s,%10d,%5d,%5d,%5d,%10d(%5.3f)", "T2_Base", pm,
                              static_cast<int>(s), t.type2[s].eLna, t.type2[s].iLna,
                              t.type2[s].i1Lna, t.type2[s].power, t.type2[s].power * 0.03125)),
                1u);
        }
        for (size_t j = 0; j < t.type1Anchors.size(); ++j) {
            const V8Step& b = t.type1[t.type1Anchors[j]];
            EXPECT_EQ(LinesWith(row("%10s,%10s,%10d,%10d,%5d,%5d,%10d(%5.3f)", "T1_Anchor", pm,
                                    t.type1Anchors[j], static_cast<int>(j), b.eLna, b.iLna, b.power,
                                    b.power * 0.03125)),
                      1u);
        }
        // Every one of the 27 and 72 gain modes gets a row, a used one its name indexes (the
        // LPM derived table adds its three rows of the same prefix).
        EXPECT_EQ(LinesWith(row("%10s,%10s,", "T1", pm)), 27u + (mode == 1 ? 3u : 0u));
        for (const uint8_t k : t.usedType1) {
            EXPECT_EQ(
                LinesWith(row("%10s,%10s,%10d,%10s,%15d,%15d", "T1", pm, k, "True", k / 3, k % 3)),
                1u);
        }
        EXPECT_EQ(LinesWith(row("%10s,%10s,%10d,%10s,%15s,%15s,%15s", "T2", pm, 71, "False", "-",
                                "-", "-")),
                  1u);
    }
    // LPM: step 0 (0, 1) is calibrated; used modes 5 (1, 2) and 8 (2, 2) are derived.
    EXPECT_EQ(LinesWith(row("%10s,%10s,%5d,%5d,%5d,%12s", "T1", "LPM", 0, 0, 1, "Cal")), 1u);
    EXPECT_EQ(LinesWith(row("%10s,%10s,%5d,%5d,%5d,%12s", "T1", "LPM", 0, 1, 2, "Derived")), 1u);
    EXPECT_EQ(LinesWith(row("%10s,%10s,%5d,%5d,%5d,%12s", "T1", "LPM", 1, 2, 2, "Derived")), 1u);
    EXPECT_EQ(LinesWith("[RX Type2 LPM Derived Info]"), 1u);
}

// LPM gain modes are walked from mode 0: a used mode 0 (0, 0) that no LPM step calibrates
// is the first derived gain.
TEST_F(CalibrationUnitV8Test, TheLpmDerivedWalkStartsAtGainModeZero) {
    lpm_.usedType1 = {0, 1, 5, 8};
    Describe();
    target_testing::g_lines.clear();
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    EXPECT_EQ(table->RxAttributes()[0].m_lpmDerivedGain,
              (std::vector<ScGainStep>{{0, 0, 0, 0}, {1, 2, 0, 0}, {2, 2, 0, 0}}));
    char line[96];
    std::snprintf(line, sizeof line, "%10s,%10s,%5d,%5d,%5d,%12s", "T1", "LPM", 0, 0, 0, "Derived");
    EXPECT_EQ(LinesWith(line), 1u);
}

// A used LPM type-2 combination is derived unless an LPM type-2 step calibrates all three of
// its indexes: with step (2, 1, 0) calibrated, the used (2, 1, 0) is not derived, while
// (2, 1, 2), (2, 0, 0) and (0, 1, 0), each sharing some indexes with it, are.
TEST_F(CalibrationUnitV8Test, AnLpmTypeTwoCombinationIsDerivedUnlessAStepMatchesAllIndexes) {
    lpm_.type2 = {{-2700, 2, 1, 0}};
    lpmUsedType2_ = {3, 18, 21, 23};  // (0, 1, 0), (2, 0, 0), (2, 1, 0), (2, 1, 2)
    Describe();
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    ASSERT_EQ(table->GbgAttributes().size(), 1u);
    const std::vector<GbgGainStep>& derived = table->GbgAttributes()[0].m_lpmDerivedGain;
    ASSERT_EQ(derived.size(), 3u);
    const uint8_t expected[3][3] = {{0, 1, 0}, {2, 0, 0}, {2, 1, 2}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(derived[k].eLna, expected[k][0]);
        EXPECT_EQ(derived[k].i0Lna, expected[k][1]);
        EXPECT_EQ(derived[k].i1Lna, expected[k][2]);
    }
}

// A type-2 combination (eLNA c, i0LNA a, i1LNA b) is calibrated when its used entry
// 9c + 3a + b is set, and only then.
TEST_F(CalibrationUnitV8Test, AGbgCombinationIsCalibratedByItsOwnUsedEntry) {
    hpmUsedType2_ = {9, 23};  // (1, 0, 0) and (2, 1, 2)
    Describe();
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    struct Case {
        uint8_t e, i0, i1;
        bool calibrated;
    };
    const Case cases[] = {{1, 0, 0, true},  {2, 1, 2, true},  {0, 0, 0, false},
                          {1, 0, 1, false}, {0, 1, 0, false}, {2, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.e} << "," << int{c.i0} << "," << int{c.i1});
        EXPECT_EQ(table->IsGbgBaseGainCalibrated(0, c.e, c.i0, c.i1, 0), c.calibrated);
    }
}

TEST_F(CalibrationUnitV8Test, TypeTwoAnchorAndDerivedGettersReadTheDescribedSteps) {
    Describe();
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    for (uint8_t s = 0; s < hpm_.type2.size(); ++s) {
        EXPECT_EQ(table->GetGbgBaseDlPowerByStep(0, s), hpm_.type2[s].power);
    }
    const V8Step& anchor2 = hpm_.type2[hpm_.type2Anchors[0]];
    EXPECT_EQ(table->GetGbgAnchorDlPowerByStep(0, 0), anchor2.power);
    EXPECT_EQ(table->GetGbgAnchorGainByStep(0, 0, 0),
              (GbgGainStep{anchor2.eLna, anchor2.iLna, anchor2.i1Lna}));
    EXPECT_TRUE(table->IsGbgAnchorGainCalibrated(0, anchor2.eLna, anchor2.iLna, anchor2.i1Lna, 0));
    const V8Step& anchor1 = hpm_.type1[hpm_.type1Anchors[0]];
    EXPECT_TRUE(table->IsScAnchorGainCalibrated(0, anchor1.eLna, anchor1.iLna, 0));
    EXPECT_FALSE(table->IsScAnchorGainCalibrated(0, hpm_.type1[0].eLna, hpm_.type1[0].iLna, 0));
    EXPECT_EQ(table->GetScLpmCalcGainByStep(1, 0), (ScGainStep{2, 2, 0, 0}));
    std::vector<uint16_t> used;
    table->GetGbgAnchorUsedStepList(&used, 0, 0);
    EXPECT_EQ(used, std::vector<uint16_t>{hpm_.type2Anchors[0]});
    // Gain mode 7 is eLNA 2, iLNA 1; the phone names it by those numbers.
    uint8_t eName = 99;
    uint8_t iName = 99;
    table->GetScGainNameIdx(0, 2, 1, &eName, &iName, 0);
    EXPECT_EQ(eName, 2);
    EXPECT_EQ(iName, 1);
    eName = 99;
    table->GetScGainNameIdx(0, 9, 0, &eName, &iName, 0);
    EXPECT_EQ(eName, 99);
    std::string e;
    std::string i;
    table->GetScGainName(7, 3, &e, &i);
    EXPECT_EQ(e + "/" + i, "4HL/HL");
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* detail;
    };
    for (const Case& c : std::vector<Case>{
             {"type-2 step", [&] { table->GetGbgBaseDlPowerByStep(0, 2); },
              "Index out of range:rxStepIndex"},
             {"derived step", [&] { table->GetScLpmCalcGainByStep(2, 0); },
              "QUORCalibrationLibrary::CCalibrationUnit::GetScLpmCalcGainByStep"},
             {"gain name", [&] { table->GetScGainName(9, 0, &e, &i); },
              "Index out of range:elnaGainNameIdx or ilnaGainNameIdx"},
             {"type-2 gain name", [&] { table->GetGbgGainName(0, 4, 0, &e, &i, &i); },
              "Index out of range:elnaGainNameIdx or ilnaP0GainNameIdx or ilnaP1GainNameIdx"},
         }) {
        const auto [code, detail] = Failure(c.call);
        EXPECT_EQ(code, 3000) << c.name;
        EXPECT_EQ(detail, c.detail) << c.name;
    }
}

TEST_F(CalibrationUnitV8Test, FailurePaths) {
    struct Case {
        const char* name;
        bool mapRx;
        uint32_t rat;
        std::vector<std::array<uint16_t, 4>> shares;
        std::function<void(CCalibrationUnit&)> run;
        int32_t code;
        const char* detail;
        size_t unitsLeft;
    };
    const std::vector<Case> cases = {
        {"an Rx route the carkit map lacks",
         false,
         0,
         {},
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); },
         3000,
         "QUORCalibrationLibrary::CCalibrationUnit::CheckIfCarkitValid",
         14},
        {"TAS on generation 6",
         true,
         0,
         {},
         [](CCalibrationUnit& u) { u.InitRouteTable(false, false, true, false); },
         4005,
         "Failed to query carkit information for tas calibration. Flow is not yet implement.",
         0},
        {"NR sharing before LTE ran",
         true,
         1,
         {{1, 40, 41, 0}},
         [](CCalibrationUnit& u) { u.UpdateCrossRatShareTable(false); },
         6000,
         "Cross-Rat Share verification failed, please run LTE FHC before NR FHC!",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        delegator_.calibrationBands = {{0, 1}, {1, 1}};
        Describe(c.mapRx);
        if (!c.shares.empty()) {
            quorsim::capability::DescribeShareRoutes(Id(), c.shares);
        }
        auto table = Build(c.rat);
        const auto [code, detail] = Failure([&] { c.run(*table); });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(table->Units().size(), c.unitsLeft);
    }
}

TEST_F(CalibrationUnitV8Test, CalibrationIndexSharesKeepTheLaterRow) {
    Describe();
    quorsim::capability::DescribeShareRoutes(
        Id(), {{1, 40, 41, 2}, {1, 40, 42, 2}, {3, 45, 46, 2}, {1, 0xFFFF, 47, 2}});
    delegator_.calibrationBands = {{1, 1}};
    auto table = Build(1);
    table->UpdateCrossRatShareTable(false);
    EXPECT_EQ(table->LteToNrCalIdx(), (std::map<uint16_t, uint16_t>{{40, 42}}));
    EXPECT_EQ(table->NrToLteCalIdx(), (std::map<uint16_t, uint16_t>{{41, 40}, {42, 40}}));
    EXPECT_EQ(LinesWith("NR Share Info Band3 skipped"), 1u);
}

TEST_F(CalibrationUnitV8Test, DummyTxAndRxTriggerRuns) {
    Describe();
    // Without Tx calibration the first calibration-band Tx route of the dummy carkit keeps the
    // transmitter running, and nothing else is made of the Tx routes.
    struct Case {
        uint32_t dummyCarkit;
        bool rxTrigger;
        std::vector<uint8_t> dummyCarkits;  // empty: no Tx unit
    };
    for (const Case& c :
         {Case{0xFFFFFFFFu, false, {1}}, Case{2, false, {2}}, Case{0xFFFFFFFFu, true, {}}}) {
        delegator_.rxTrigger = c.rxTrigger;
        auto table = Build();
        table->SetDummyTxUseCarkit(c.dummyCarkit);
        table->InitRouteTable(false, true, false, false);
        std::vector<uint8_t> dummies;
        for (const CBasicCalibrationUnit* unit : table->Units()) {
            if (const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(unit)) {
                EXPECT_EQ(tx->m_isDummy, 1);
                dummies.push_back(tx->RouteKey().carkits.front());
            }
        }
        EXPECT_EQ(dummies, c.dummyCarkits) << c.dummyCarkit;
    }
    EXPECT_EQ(LinesWith("Do not add because isTxCalSelected = 0, m_dummyTxUseCarkit = 2 != "
                        "txCarkit = 1"),
              3u);
    // A carkit no route has.
    delegator_.rxTrigger = false;
    auto table = Build();
    table->SetDummyTxUseCarkit(9);
    const auto [code, detail] = Failure([&] { table->InitRouteTable(false, true, false, false); });
    EXPECT_EQ(code, 1002);
    EXPECT_EQ(detail, "Section: [LTE Common], Keyword: \"LTE_BAND\"");
}

TEST_F(CalibrationUnitV8Test, UpdatesFindTheirUnitAndSharedRxUnitsAreRemoved) {
    Describe();
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    const uint16_t cid = 30;
    const uint16_t unit = 4;
    const uint16_t missing = 9;
    EXPECT_TRUE(table->SetTxFreqList(CAL_DATA_TX, &cid, &unit, {1920000, 1950000}));
    EXPECT_TRUE(table->SetTxPrfByFreq(CAL_DATA_TX, &cid, &unit, {{640, 320}, {0}}));
    EXPECT_TRUE(table->SetTxMidChannelIndex(CAL_DATA_TX, &cid, &unit, 1));
    EXPECT_FALSE(table->SetTxMidChannelIndex(CAL_DATA_TX, &cid, &missing, 1));
    EXPECT_EQ(status_.GetCode(), 3000);
    std::vector<std::vector<int16_t>> prf;
    EXPECT_TRUE(table->GetTxPrfByFreq(CAL_DATA_TX, &cid, &unit, &prf));
    EXPECT_EQ(prf, (std::vector<std::vector<int16_t>>{{640, 320}, {0}}));
    EXPECT_FALSE(table->GetTxPrfByFreq(CAL_DATA_TAS_TX, &cid, &unit, &prf));
    const auto* tx =
        dynamic_cast<const CTxCalibrationUnit*>(table->FindCalUnit(CAL_DATA_TX, 30, 4));
    ASSERT_NE(tx, nullptr);
    EXPECT_EQ(tx->RouteKey().frequencies, (std::vector<uint32_t>{1920000, 1950000}));
    EXPECT_EQ(tx->m_midChannelIdx, 1);
    const uint16_t rxCid = 40;
    const uint16_t rxUnit = 0;
    EXPECT_TRUE(table->SetRxFreqIndexMap(CAL_DATA_RX_TYPE1, &rxCid, &rxUnit, {{2140000, 0}}));
    EXPECT_TRUE(table->SetRxFreqIndexMap(CAL_DATA_RX_TYPE1, &rxCid, &rxUnit, {{2150000, 1}}));
    const auto* rx =
        dynamic_cast<CRxCalibrationUnit*>(table->FindCalUnit(CAL_DATA_RX_TYPE1, 40, 0));
    ASSERT_NE(rx, nullptr);
    EXPECT_EQ(rx->m_freqIndexMap, (std::map<uint32_t, uint8_t>{{2150000, 1}}));

    // Shared type-1 units go, anchors and type-2 units stay.
    const size_t before = table->Units().size();
    for (CBasicCalibrationUnit* u : table->Units()) {
        if (auto* r = dynamic_cast<CRxCalibrationUnit*>(u)) {
            r->m_isShared = 1;
        }
    }
    table->RemoveSharedUnit();
    EXPECT_EQ(table->Units().size(), before - 1);
    EXPECT_EQ(table->FindCalUnit(CAL_DATA_RX_TYPE1, 40, 0), nullptr);
    EXPECT_NE(table->FindCalUnit(CAL_DATA_RX_TYPE1_ANCHOR, 40, 1), nullptr);
    EXPECT_EQ(LinesWith("Rx CID_40 RX_Type1 unit removed for sharing LTE cal data."), 1u);
}

// The generation-6 phone's routes arranged: 17 frequencies a route, a type-2 route measured
// as its two SC paths and its GBG path; with the type-1 route moved onto the type-2 route's
// front end and first SX, the SC paths on that SX take the type-1 data.
class V8RouteArrangementTest : public CalibrationUnitV8Test {
  public:
    void ArrangePhone(bool share) {
        Describe();
        plan_testing::SetLteGeneration(Id(), 6);
        handle_->ResetTargetInfo();
        table_ = Build();
        table_->InitRouteTable(true, true, false, false);
        std::vector<uint32_t> freqs;
        for (uint32_t i = 0; i < 17; ++i) {
            freqs.push_back(2110000 + 3500 * i);
        }
        for (CBasicCalibrationUnit* unit : table_->Units()) {
            unit->MutableRouteKey().frequencies = freqs;
            if (auto* tx = dynamic_cast<CTxCalibrationUnit*>(unit)) {
                tx->m_prfByFreq.assign(freqs.size(), {736, 320});
                handler_.tpc[unit->RouteKey().unitNumber] = TpcStepSetting{2, 0, 2};
            }
        }
        type2_ = table_->Units()[8];
        ASSERT_EQ(type2_->RouteKey().type, CAL_DATA_RX_TYPE2);
        CalUnitRouteKey& t1 = table_->Units()[6]->MutableRouteKey();
        t1.feUnit = type2_->RouteKey().feUnit;
        t1.sxOrRfRouteList = {type2_->RouteKey().sxOrRfRouteList.at(0)};
        rig_.Make(Handle(), &status_, table_.get(), table_->Units());
        ArrangementSettings settings;
        settings.instLimit = {200, 2000};
        settings.enT1RouteShare = share ? 1 : 0;
        rig_.arrangement->ArrangeCalibrationPlan(*rig_.plan, settings);
    }
    // The paths the type-2 route is measured on, in plan order.
    std::vector<uint32_t> Type2Paths() const {
        std::vector<uint32_t> paths;
        for (const ArrangementRound& round : plan_->rounds) {
            for (const CBasicArrangementUnit* unit : round) {
                if (unit->m_pCalUnit == type2_) {
                    paths.push_back(static_cast<const CRxArrangementUnit*>(unit)->pathType);
                }
            }
        }
        return paths;
    }

    plan_testing::ArrangementRig rig_;
    plan_testing::TestHandler& handler_ = rig_.handler;
    std::unique_ptr<CCalibrationUnit> table_;
    std::unique_ptr<CCalibrationPlan>& plan_ = rig_.plan;
    const CBasicCalibrationUnit* type2_ = nullptr;
};

TEST_F(V8RouteArrangementTest, TypeTwoRoutesSplitIntoPathsAndRoundsKeepTheDutBuffers) {
    ASSERT_EQ(Failure([&] { ArrangePhone(false); }).first, 0) << status_.GetStatusText();
    EXPECT_EQ(Type2Paths(), (std::vector<uint32_t>{RX_T2_P0, RX_T2_P1, RX_T2_GBG}));
    // By the DUT's layouts: 17 frequencies are 2 blocks; SC 180 request bytes a block and 86
    // confirm bytes a frequency, GBG 480 and 774, Tx 1,024 and 86; the reserve is 1,024 and
    // 1,376; a round holds 4 GBG blocks.
    for (const ArrangementRound& round : plan_->rounds) {
        uint32_t request = 0;
        uint32_t confirm = 0;
        uint32_t gbgBlocks = 0;
        for (const CBasicArrangementUnit* unit : round) {
            const uint32_t type = unit->m_pCalUnit->RouteKey().type;
            const auto* rx = dynamic_cast<const CRxArrangementUnit*>(unit);
            const uint32_t n = static_cast<uint32_t>(unit->KeyList().size());
            const uint32_t blocks = (n + 15) / 16;
            if (IsTxCalDataType(type)) {
                request += blocks * 1024;
                confirm += n * 86;
            } else if (rx->pathType == RX_T2_GBG) {
                request += blocks * 480;
                confirm += n * 774;
                gbgBlocks += blocks;
            } else {
                request += blocks * 180;
                confirm += n * 86;
            }
        }
        EXPECT_LT(request + 1024, 61440u);
        EXPECT_LT(confirm + 1376, 61440u);
        EXPECT_LE(gbgBlocks, 4u);
    }
}

// The GBG path counts one instrument step for each run of equal HPM cell powers (a step at the
// power of the one before it shares its instrument step), plus the LPM GBG steps (none here),
// on each of the 17 frequencies.
TEST_F(V8RouteArrangementTest, TheGbgPathCountsOneStepPerRunOfEqualPowers) {
    const struct {
        std::vector<int16_t> powers;
        uint32_t runs;
    } cases[] = {{{-1700, -1700, -1700, -2100}, 2}, {{-1700, -2100, -1700}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runs);
        hpm_.type2.clear();
        for (size_t i = 0; i < c.powers.size(); ++i) {
            hpm_.type2.push_back(
                {c.powers[i], static_cast<uint8_t>(i % 3), static_cast<uint8_t>((i + 1) % 3), 0});
        }
        ASSERT_EQ(Failure([&] { ArrangePhone(false); }).first, 0) << status_.GetStatusText();
        const CRxArrangementUnit* gbg = nullptr;
        for (const ArrangementRound& round : plan_->rounds) {
            for (const CBasicArrangementUnit* unit : round) {
                const auto* rx = dynamic_cast<const CRxArrangementUnit*>(unit);
                if (unit->m_pCalUnit == type2_ && rx != nullptr && rx->pathType == RX_T2_GBG) {
                    gbg = rx;
                }
            }
        }
        ASSERT_NE(gbg, nullptr);
        EXPECT_EQ(gbg->instStep, c.runs * 17u);
    }
}

TEST_F(V8RouteArrangementTest, ATypeOneRouteOnTheSameSxServesThosePathsOfTheTypeTwoRoute) {
    ASSERT_EQ(Failure([&] { ArrangePhone(true); }).first, 0) << status_.GetStatusText();
    // The phone's type-2 route lists one SX for both paths: both take the type-1 data.
    const std::vector<uint32_t>& sx = type2_->RouteKey().sxOrRfRouteList;
    ASSERT_EQ(sx.size(), 2u);
    ASSERT_EQ(sx[0] & 0xFFFFu, sx[1] & 0xFFFFu);
    EXPECT_EQ(Type2Paths(), std::vector<uint32_t>{RX_T2_GBG});
    EXPECT_EQ(LinesWith("[Param] totalShareRouteCount: 2"), 1u);
}

// The phone splits the type-2 calibration index 50 as well (its type-2 split-band rows): a
// type-2 anchor route's sub-bands all go into one request, which holds eight; more fail the
// write 3000 naming the count, with the filler as detail, before anything is sent.
class TypeTwoSplitBandV8Test : public CalibrationUnitV8Test {
  protected:
    struct Case {
        size_t subbands;
        int32_t code;
    };
    void Write(const Case& c) {
        Describe();
        quorsim::dynamic::UseDornSplitBands(Id(), {});
        quorsim::dynamic::DynamicProfile p = quorsim::dynamic::Profile(Id());
        MMTST_SPLIT_BAND_INFO_T row{};
        row.band = 1;
        row.calIndex = 50;
        row.subbandCount = static_cast<int16_t>(c.subbands);
        std::vector<uint32_t> frequencies;
        for (size_t k = 0; k < c.subbands; ++k) {
            row.subbands[k][0] = static_cast<uint32_t>(2112500 + 5000 * k);
            row.subbands[k][1] = static_cast<uint32_t>(2112500 + 5000 * k + 2500);
            frequencies.push_back(row.subbands[k][0]);
            frequencies.push_back(row.subbands[k][1]);
        }
        p.lists[0][26].clear();
        quorsim::dynamic::Append(&p.lists[0][26], row);
        quorsim::dynamic::SetProfile(Id(), p);
        auto table = Build();
        const auto built = Failure([&] { table->InitRouteTable(true, true, false, false); });
        ASSERT_EQ(built.first, 0) << built.second;
        const auto splits = table->GetSplitBands(true, 50);
        ASSERT_TRUE(splits.has_value());
        ASSERT_EQ(splits->size(), c.subbands);
        CBasicCalibrationUnit* route = nullptr;
        for (CBasicCalibrationUnit* unit : table->Units()) {
            if (route == nullptr && unit->RouteKey().type == CAL_DATA_RX_TYPE2_ANCHOR &&
                unit->RouteKey().calIndex == 50) {
                route = unit;
            }
        }
        ASSERT_NE(route, nullptr);
        CCalibrationDelegator delegator(Handle(), Handle().GetHandleId(), 0);
        delegator.SetErrorStatus(&status_);
        delegator.SetModemGeneration(6);
        delegator.AssignCalibrationBands(0, {1});
        CCalDataHandlerV8 handler(Handle(), Handle().GetHandleId(), 0);
        handler.SetErrorStatus(&status_);
        handler.SetDelegator(&delegator);
        handler.SetCalibrationUnit(table.get());
        ASSERT_TRUE(handler.InitialRouteList({route}));
        ASSERT_EQ(handler.Units().size(), 1u);
        auto& anchor = static_cast<CRxT2CalibrationDataUnit&>(*handler.Units()[0]);
        anchor.m_freqKhzList = frequencies;
        // Every combination holds a path loss, whichever steps the phone's records name.
        for (uint8_t antenna = 0; antenna < 2; ++antenna) {
            RxT2PathLossTable* losses = &anchor.m_pathLoss[antenna];
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < frequencies.size(); ++f) {
                    for (uint8_t t2Path = 0; t2Path < 2; ++t2Path) {
                        for (uint8_t e = 0; e < 9; ++e) {
                            for (uint8_t i0 = 0; i0 < 3; ++i0) {
                                anchor.SetScPathLoss(losses, mode, f, t2Path, e, i0, -1900);
                                for (uint8_t i1 = 0; i1 < 3 && e < 8; ++i1) {
                                    anchor.SetGbgPathLoss(losses, mode, f, t2Path, e, i0, i1,
                                                          -2000);
                                }
                            }
                        }
                    }
                }
            }
        }
        anchor.ResetReadWriteNvramDoneFlag(false);
        const size_t sent = quorsim::mmrf_caldata_v8::AnchorRequests(Id()).size();
        target_testing::g_lines.clear();
        const auto [code, detail] =
            Failure([&] { handler.WriteNvramAnchorCalData(CAL_DATA_RX_TYPE2_ANCHOR); });
        EXPECT_EQ(code, c.code) << detail;
        const auto requests = quorsim::mmrf_caldata_v8::AnchorRequests(Id());
        const std::string line = "TOO Many split band (count = " + std::to_string(c.subbands) +
                                 ") to save T2 Anchor nv.";
        if (c.code == 0) {
            ASSERT_EQ(requests.size(), sent + 1);
            EXPECT_EQ(requests.back().type, 2);
            EXPECT_EQ(requests.back().calIndexes, std::vector<uint16_t>(c.subbands, 50));
            EXPECT_EQ(LinesWith("TOO Many split band"), 0u);
        } else {
            EXPECT_EQ(detail,
                      "QUORCalibrationLibrary::CCalDataHandlerV8::FillNvramCmdRxType2AnchorData");
            EXPECT_EQ(LinesWith(line), 1u) << line;
            EXPECT_EQ(requests.size(), sent) << "nothing sent";
        }
    }
};

TEST_F(TypeTwoSplitBandV8Test, EightSubBandsGoInOneRequest) {
    Write({8, 0});
}

TEST_F(TypeTwoSplitBandV8Test, NineSubBandsFailTheWriteBeforeAnythingIsSent) {
    Write({9, 3000});
}

// The Rx data units' sources answer from the route table the phone described: the type-2
// steps, anchors and derived LPM gains of its one GBG attribute, the type-1 gains the phone leaves
// to derive, the verify index's default carkits of its Rx carkit map, and each RAT's own cross-RAT
// share.
TEST_F(CalibrationUnitV8Test, TheRxSourcesAnswerFromTheDescribedTable) {
    lpmUsedType2_ = {23};  // (2, 1, 2), which no LPM type-2 step calibrates
    Describe();
    quorsim::capability::DescribeShareRoutes(Id(), {{1, 40, 41, 2}});
    delegator_.calibrationBands = {{0, 1}, {1, 1}};
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    table->UpdateCrossRatShareTable(false);
    CCalibrationDelegator delegator(Handle(), Handle().GetHandleId(), 0);
    RxDataUnitSources sources(Handle(), *table, delegator);
    for (uint16_t mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        const V8GainTruth& t = mode == 0 ? hpm_ : lpm_;
        ASSERT_EQ(sources.GetGbgGainStepCount(false, mode), t.type2.size());
        for (uint8_t s = 0; s < t.type2.size(); ++s) {
            EXPECT_EQ(sources.GetGbgDlPowerByStep(false, mode, s), t.type2[s].power);
            EXPECT_EQ(sources.GetGbgGainByStep(false, mode, s),
                      (GbgGainStep{t.type2[s].eLna, t.type2[s].iLna, t.type2[s].i1Lna}));
        }
    }
    const V8Step& anchor = hpm_.type2[hpm_.type2Anchors[0]];
    EXPECT_EQ(sources.GetGbgGainStepCount(true, 0), hpm_.type2Anchors.size());
    EXPECT_EQ(sources.GetGbgDlPowerByStep(true, 0, 0), anchor.power);
    EXPECT_EQ(sources.GetGbgGainByStep(true, 0, 0),
              (GbgGainStep{anchor.eLna, anchor.iLna, anchor.i1Lna}));
    EXPECT_TRUE(sources.IsGbgGainCalibrated(true, 0, anchor.eLna, anchor.iLna, anchor.i1Lna));
    ASSERT_EQ(sources.GetGbgLpmCalcStepCount(), 1u);
    EXPECT_EQ(sources.GetGbgLpmCalcGainByStep(0), (GbgGainStep{2, 1, 2}));
    // LPM calibrates (0, 1) only: the used modes 5 (1, 2) and 8 (2, 2) are derived, and an
    // attribute the table does not hold derives nothing.
    EXPECT_EQ(sources.GetScLpmCalcStepCount(0), 2u);
    EXPECT_EQ(sources.GetScLpmCalcStepCount(1), 0u);
    EXPECT_EQ(sources.GetScLpmCalcGainByStep(1, 0), (ScGainStep{2, 2, 0, 0}));
    // The Rx carkit map's route 0 names carkit 3 for the main path and 4 for the diversity.
    EXPECT_EQ(sources.GetDefaultCarkit(false, 0), std::optional<uint8_t>(3));
    EXPECT_EQ(sources.GetDefaultCarkit(true, 0), std::optional<uint8_t>(4));
    // LTE CID 40 shares NR CID 41: each RAT asks its own direction.
    EXPECT_EQ(sources.GetCrossShareCalIdx(0, 40), std::optional<uint16_t>(41));
    EXPECT_EQ(sources.GetCrossShareCalIdx(1, 41), std::optional<uint16_t>(40));
    EXPECT_FALSE(sources.GetCrossShareCalIdx(1, 40));
    EXPECT_FALSE(sources.GetCrossShareCalIdx(0, 41));
}

// The Tx data units' sources hand what a unit learns to the route table's own Tx unit, and
// read its Prf table back; without a route table nothing is taken and nothing is shared.
TEST_F(CalibrationUnitV8Test, TheTxSourcesUpdateTheTablesTxUnit) {
    Describe();
    quorsim::capability::DescribeShareRoutes(Id(), {{1, 30, 31, 2}});
    delegator_.calibrationBands = {{0, 1}, {1, 1}};
    auto table = Build();
    table->InitRouteTable(true, true, false, false);
    table->UpdateCrossRatShareTable(false);
    CCalibrationDelegator delegator(Handle(), Handle().GetHandleId(), 0);
    TxDataUnitSources sources(Handle(), delegator, true, table.get());
    EXPECT_TRUE(sources.SetTxFreqList(CAL_DATA_TX, 30, 4, {1920000, 1950000}));
    EXPECT_TRUE(sources.SetTxPrfByFreq(CAL_DATA_TX, 30, 4, {{640, 320}, {0}}));
    EXPECT_TRUE(sources.SetTxMidChannelIndex(CAL_DATA_TX, 30, 4, 1));
    EXPECT_FALSE(sources.SetTxMidChannelIndex(CAL_DATA_TX, 30, 9, 1));
    std::vector<std::vector<int16_t>> prf;
    EXPECT_TRUE(sources.GetTxPrfByFreq(CAL_DATA_TX, 30, 4, &prf));
    EXPECT_EQ(prf, (std::vector<std::vector<int16_t>>{{640, 320}, {0}}));
    EXPECT_FALSE(sources.GetTxPrfByFreq(CAL_DATA_TAS_TX, 30, 4, &prf));
    const auto* tx =
        dynamic_cast<const CTxCalibrationUnit*>(table->FindCalUnit(CAL_DATA_TX, 30, 4));
    ASSERT_NE(tx, nullptr);
    EXPECT_EQ(tx->RouteKey().frequencies, (std::vector<uint32_t>{1920000, 1950000}));
    EXPECT_EQ(tx->m_midChannelIdx, 1);
    // LTE CID 30 shares NR CID 31: each RAT asks its own direction.
    EXPECT_EQ(sources.GetCrossShareCalIdx(0, 30), std::optional<uint16_t>(31));
    EXPECT_EQ(sources.GetCrossShareCalIdx(1, 31), std::optional<uint16_t>(30));
    EXPECT_FALSE(sources.GetCrossShareCalIdx(1, 30));

    TxDataUnitSources bare(Handle(), delegator, true);
    EXPECT_FALSE(bare.SetTxMidChannelIndex(CAL_DATA_TX, 30, 4, 2));
    EXPECT_FALSE(bare.GetCrossShareCalIdx(0, 30));
    std::vector<int16_t> mid = {1};
    std::vector<int16_t> other = {2};
    bare.GetTxPdGearExtensionPrf(&mid, &other);
    EXPECT_TRUE(mid.empty());
    EXPECT_TRUE(other.empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
