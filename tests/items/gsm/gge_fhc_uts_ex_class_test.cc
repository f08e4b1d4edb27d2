// The uplink fast-hopping extension and its 512-step form on the bench: the packing of the
// bands' plans into runs, the run size the phone and the tester allow, and whole runs whose
// results every band gets back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gge_fhc_uts_test_support.h"
#include "items/gsm/gge_fhc_uts_ex512p_class.h"
#include "items/gsm/gge_fhc_uts_ex_class.h"

namespace QUORCalibrationLibrary {
namespace uts_testing {
namespace {

class UtsExTest : public UtsTest {
  protected:
    // The phone's UTS step support level and the tester's limits.
    void UseLimits(uint32_t level, uint32_t testerSteps, uint32_t groupCode) {
        g_gge.calibrationItems[kGgeItemUtsBandCmb] = static_cast<uint16_t>(level << 2);
        handle_->ResetTargetInfo();
        quorsim::instrument::SetGgeUtsLimits(Id(), {testerSteps, groupCode});
    }
    template <typename Item>
    Item* MakeEx(bool gmsk, bool edge) {
        gmsk_ = gmsk ? std::make_unique<CGSMApcClass>(handle_, id_, true) : nullptr;
        edge_ = edge ? std::make_unique<CEdgeApcClass>(handle_, id_, true) : nullptr;
        auto item = std::make_unique<Item>(handle_, id_, gmsk_.get(), edge_.get(), true);
        Item* raw = item.get();
        uts_ = std::move(item);
        return raw;
    }
    // A band plan of one entry of n GSM steps on the band's C0.
    static void UseBandPlan(CGgeFhcUtsExClass* item, int32_t band, int32_t n) {
        GgeUtsPlan& plan = item->MutableBandPlan(band);
        plan.entries.clear();
        plan.entries.emplace_back();
        GgeUtsPlanEntry& entry = plan.entries.back();
        entry.request.stepCount = static_cast<uint8_t>(n);
        entry.instrument.stepCount = static_cast<uint8_t>(n);
        for (int32_t i = 0; i < n; ++i) {
            entry.request.uss[i].band = static_cast<uint32_t>(band);
            entry.request.uss[i].apc_dac_pcl_value[0] = static_cast<uint16_t>(band * 100 + i);
        }
    }
    size_t Calls(const char* function) const { return quorsim::journal::Count(function, Id()); }
};

TEST_F(UtsExTest, RunsTakeTheTesterAndPhoneStepLimitWhicheverIsSmaller) {
    struct Case {
        uint32_t level;
        uint32_t tester;
        bool ex512;
        int32_t steps;
    } const cases[] = {
        {0, 100, false, 50}, {1, 100, false, 100}, {1, 80, false, 80}, {2, 600, false, 100},
        {2, 600, true, 512}, {1, 600, true, 100},  {3, 600, true, 50},
    };
    for (const Case& c : cases) {
        UseLimits(c.level, c.tester, 1);
        UseUtsCfg("0x06");
        CGgeFhcUtsExClass* item = c.ex512 ? MakeEx<CGgeFhcUtsEx512PClass>(false, true)
                                          : MakeEx<CGgeFhcUtsExClass>(false, true);
        item->ParseCalibrationConfig();
        EXPECT_EQ(item->GetMaxUtsSteps(), c.steps)
            << "level " << c.level << " tester " << c.tester << (c.ex512 ? " 512" : "");
    }
    // Without the tester's settings: 50 steps and two bands a group.
    UseLimits(1, 100, 2);
    UseUtsCfg("0x06");
    CGgeFhcUtsExClass* item = MakeEx<CGgeFhcUtsExClass>(false, true);
    gsm_testing::InjectAlone(Id(), {"VANTIX_GGE_GET_SpecificSettings_r", 5001, 1});
    item->ParseCalibrationConfig();
    EXPECT_EQ(item->GetMaxUtsSteps(), 50);
    EXPECT_EQ(item->GetBandsPerRun(), 2);
    quorsim::failures::Clear();
}

TEST_F(UtsExTest, BandsArePackedIntoRunsOfTheLimitOnOneTxPort) {
    struct Case {
        int32_t first;   // steps of GSM850
        int32_t second;  // steps of GSM900
        uint32_t tester;
        bool samePort;
        int32_t packedSteps;  // of the run from GSM850; -1: refused with 1002
        int32_t next;         // the band the next run starts with
    } const cases[] = {
        {50, 50, 100, true, 100, 3},  // one run
        {50, 60, 100, true, 50, 2},   // the second band would exceed: the next run
        {50, 50, 100, false, 50, 2},  // another port: the next run
        {60, 10, 50, true, -1, 0},    // a first band larger than a run
    };
    for (const Case& c : cases) {
        UseLimits(1, c.tester, 1);
        // GSM900's Tx path (carkit 3, or 14 without a mapping) on port 2 or the shared port 1.
        for (int carkit : {edge_testing::kTxCarkit, 14}) {
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, 1, carkit, RF_PORT_TYPE_TX,
                                    c.samePort ? edge_testing::kTxPort : 2);
        }
        UseUtsCfg("0x06");
        CGgeFhcUtsExClass* item = MakeEx<CGgeFhcUtsExClass>(false, true);
        item->ParseCalibrationConfig();
        UseBandPlan(item, 1, c.first);
        UseBandPlan(item, 2, c.second);
        int32_t band = 1;
        if (c.packedSteps < 0) {
            try {
                item->ReArrangeCalibrationPlan(&band, 3);
                ADD_FAILURE() << c.first;
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), 1002);
            }
        } else {
            item->ReArrangeCalibrationPlan(&band, 3);
            ASSERT_EQ(item->BigPlan().sElementList512p.size(), 1u);
            const GgeUtsBigPlanEntry& run = item->BigPlan().sElementList512p.front();
            EXPECT_EQ(run.request.stepCount, c.packedSteps) << c.first << "+" << c.second;
            EXPECT_EQ(run.instrument.stepCount, c.packedSteps);
            EXPECT_EQ(band, c.next) << c.first << "+" << c.second;
            // The steps in band order: GSM850's first, then GSM900's.
            EXPECT_EQ(run.request.uss[0].apc_dac_pcl_value[0], 100);
            if (c.packedSteps > c.first) {
                EXPECT_EQ(run.request.uss[c.first].apc_dac_pcl_value[0], 200);
            }
        }
    }
}

TEST_F(UtsExTest, OneRunCalibratesTwoBandsAndEachGetsItsOwnResultsBack) {
    struct Case {
        uint32_t level;
        int slots;
        size_t bigRuns;    // middle channel and check with the 100-step command
        size_t fiftyRuns;  // with the 50-step command
    } const cases[] = {
        {1, 1, 2, 0},  // 50 + 50 steps, then 15 + 15: one run each
        {1, 2, 2, 0},  // two slots: 50 + 50 steps of 100 bursts each band
        {0, 1, 0, 3},  // 50 steps a run: one band a run, the check's 30 together
    };
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);
    for (const Case& c : cases) {
        UseLimits(c.level, 100, 1);
        UseUtsCfg("0x06",
                  "FHC_UTS_SLOT_NUM=" + std::to_string(c.slots) +
                      "\nFHC_UTS_EPSK_GSM850_MEASURE_SAMPLES=" + std::to_string(50 * c.slots) +
                      "\nFHC_UTS_EPSK_GSM900_MEASURE_SAMPLES=" + std::to_string(50 * c.slots) +
                      "\n");
        UseEdgeIni();
        CGgeFhcUtsExClass* item = MakeEx<CGgeFhcUtsExClass>(false, true);
        quorsim::journal::Clear();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
        EXPECT_EQ(Calls("QUOR_Rf_StartFdtUL_Big_r"), c.bigRuns) << c.level << "/" << c.slots;
        EXPECT_EQ(Calls("QUOR_Rf_StartFdtUL_r"), c.fiftyRuns) << c.level << "/" << c.slots;
        for (uint32_t band = 1; band <= 2; ++band) {
            for (int i = 0; i < 15; ++i) {
                const uint16_t dac = edge_->RampTable(band).powerLevel[i];
                EXPECT_NEAR(ModelOutputDbm(band, dac, CfgC0(band)),
                            TrueEpskTarget(band, static_cast<size_t>(i)), 0.2)
                    << c.level << "/" << c.slots << " band " << band << " level " << i;
            }
        }
    }
}

// The last run is the check's, of PCS1900's 16 PCLs: the execution gives every step record
// of the run the block's repeat count, those past its steps too.
TEST_F(UtsExTest, EveryStepRecordOfARunTakesTheBlocksRepeatCount) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);
    UseLimits(1, 100, 1);
    UseUtsCfg("0x10");
    UseEdgeIni();
    CGgeFhcUtsExClass* item = MakeEx<CGgeFhcUtsExClass>(false, true);
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    ASSERT_EQ(item->BigPlan().sElementList512p.size(), 1u);
    const GgeUtsBigPlanEntry& run = item->BigPlan().sElementList512p.front();
    EXPECT_EQ(run.request.stepCount, 16);
    EXPECT_EQ(run.instrument.repeat_cnt, 1u);
    for (size_t i = 0; i < sizeof run.request.uss / sizeof run.request.uss[0]; ++i) {
        ASSERT_EQ(run.request.uss[i].repeat_cnt, 1u) << i;
    }
}

// The item with the run's results in reach.
class CollectingUtsEx : public CGgeFhcUtsExClass {
  public:
    using CGgeFhcUtsExClass::CGgeFhcUtsExClass;
    using CGgeFhcUtsExClass::m_sGgeCalibrationBigV2Plan;
};

TEST_F(UtsExTest, EachBandTakesItsOwnStepsOfEverySlotFromTheRun) {
    UseUtsCfg("0x06", "FHC_UTS_SLOT_NUM=2\n");
    UseEdgeIni();
    CollectingUtsEx* item = MakeEx<CollectingUtsEx>(false, true);
    item->ParseCalibrationConfig();
    UseBandPlan(item, 1, 3);
    UseBandPlan(item, 2, 4);
    // One run of both bands' 7 steps: its results slot after slot, each burst numbered.
    item->m_sGgeCalibrationBigV2Plan.sElementList512p.clear();
    item->m_sGgeCalibrationBigV2Plan.sElementList512p.emplace_back();
    GgeUtsBigPlanEntry& run = item->m_sGgeCalibrationBigV2Plan.sElementList512p.front();
    run.request.stepCount = 7;
    for (int k = 0; k < 14; ++k) {
        run.dac[k] = static_cast<uint16_t>(500 + k);
        run.power[k] = 0.5 * k;
    }
    item->CollectEvaluateCalibrationResult(1, 3, kUtsEpsk);
    struct Expected {
        int32_t band;
        int32_t steps;
        int32_t first;  // the band's first step in the run
    } const bands[] = {{1, 3, 0}, {2, 4, 3}};
    for (const Expected& b : bands) {
        const GgeUtsPlanEntry& entry = item->MutableBandPlan(b.band).entries.front();
        for (int32_t s = 0; s < 2; ++s) {
            for (int32_t i = 0; i < b.steps; ++i) {
                const int32_t burst = s * 7 + b.first + i;
                EXPECT_EQ(entry.dac[s * b.steps + i], 500 + burst)
                    << "band " << b.band << " slot " << s << " step " << i;
                EXPECT_EQ(entry.power[s * b.steps + i], 0.5 * burst)
                    << "band " << b.band << " slot " << s << " step " << i;
            }
        }
    }
}

TEST_F(UtsExTest, FourBandsOfOnePortRunAsOne512StepRun) {
    UseLimits(2, 600, 2);  // four bands a group
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);
    UseUtsCfg("0x1E");
    UseEdgeIni();
    CGgeFhcUtsEx512PClass* item = MakeEx<CGgeFhcUtsEx512PClass>(false, true);
    quorsim::journal::Clear();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(item->GetMaxUtsSteps(), 512);
    // 4 x 50 middle-channel steps, then 15 + 15 + 16 + 16 check steps.
    std::vector<std::string> runs;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_Rf_StartFdtUL_512p_r") {
            runs.push_back(entry.fields.substr(entry.fields.find("steps=")));
        }
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"steps=200", "steps=62"}));
    // The check's run: every step record carries the block's repeat count, the unused too.
    ASSERT_EQ(item->BigPlan().sElementList512p.size(), 1u);
    for (const USS& step : item->BigPlan().sElementList512p.front().request.uss) {
        ASSERT_EQ(step.repeat_cnt, 1u);
    }
    for (uint32_t band = 1; band <= 4; ++band) {
        const int n = band <= 2 ? 15 : 16;
        for (int i = 0; i < n; ++i) {
            const uint16_t dac = edge_->RampTable(band).powerLevel[i];
            EXPECT_NEAR(ModelOutputDbm(band, dac, CfgC0(band)),
                        TrueEpskTarget(band, static_cast<size_t>(i)), 0.2)
                << "band " << band << " level " << i;
        }
    }
}

TEST_F(UtsExTest, TheGsmTemperatureIsLoggedBeforeAndAfterEveryRunWhenAsked) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);
    g_gge.capability = kGgeCapabilityBsiTempAdc;  // the sensor reads the TXPC temperature
    for (int log : {0, 1}) {
        UseLimits(1, 100, 1);
        UseUtsCfg("0x06", "", "[tweaks]\nGGE Temperature Log=" + std::to_string(log) + "\n");
        UseEdgeIni();
        CGgeFhcUtsExClass* item = MakeEx<CGgeFhcUtsExClass>(false, true);
        driver_testing::g_lines.clear();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
        // Two runs: the middle channel of both bands, then the check's sweep of both.
        EXPECT_EQ(driver_testing::LinesWith(
                      "CGgeTemperatureSensorClass::DerivedSampleTemperature() TADC:")
                      .size(),
                  log == 1 ? 4u : 0u);
    }
}

TEST_F(UtsExTest, ARefused512StepRunFailsTheItemAndStopsThePhone) {
    struct Case {
        const char* function;
        int32_t code;
    } const cases[] = {{"QUOR_Rf_StartFdtUL_512p_r", 4001},
                       {"VANTIX_GGE_FHC_UTS_Ex512P_StartIteration_r", 5301}};
    for (const Case& c : cases) {
        UseLimits(2, 600, 2);
        UseUtsCfg("0x04");
        UseEdgeIni();
        CGgeFhcUtsEx512PClass* item = MakeEx<CGgeFhcUtsEx512PClass>(false, true);
        gsm_testing::InjectAlone(Id(), {c.function, c.code, 1});
        quorsim::journal::Clear();
        EXPECT_EQ(item->RunCalibration(), 1u) << c.function;
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code) << c.function;
        EXPECT_GE(Calls("QUOR_Rf_Stop_Ex_r"), 1u) << c.function;
        quorsim::failures::Clear();
    }
}

// GSM900's Tx car kit (5) is in the CFG's bypass list; every other path goes by car kit 3.
class TxBypassTarget : public gsm_testing::FakeGsmTarget {
  public:
    using FakeGsmTarget::FakeGsmTarget;
    void GetCarkitMapInfo(CarkitMapRecord* record) override {
        for (uint8_t band = 1; band <= 4; ++band) {
            record->gsm.push_back({band, 3, 3, static_cast<uint8_t>(band == 2 ? 5 : 3)});
        }
    }
};

TEST_F(UtsExTest, ABypassedTxBandIsPassedOverAndTheBandsAfterItKeepTheirOwnResults) {
    gsmFactory_.reset();  // the replaced factory must not come back when the old scope ends
    gsmFactory_ = std::make_unique<ScopedTargetInformationFactory>(
        [](IItemHandle& handle) -> std::unique_ptr<ITargetInformation> {
            return std::make_unique<TxBypassTarget>(handle);
        });
    g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
    UseLimits(1, 100, 1);
    UseUtsCfg("0x0E", "", "[Bypass Setting]\nBypassCarkitNumber_GSM=5\n");
    UseEdgeIni();
    CGgeFhcUtsExClass* item = MakeEx<CGgeFhcUtsExClass>(false, true);
    driver_testing::g_lines.clear();
    quorsim::journal::Clear();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_FALSE(driver_testing::LinesWith("Bypass TX of band: 2").empty());
    // GSM850 and DCS1800 share no run (two bands a group), and GSM900 has none of its own.
    std::vector<std::string> runs;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_Rf_StartFdtUL_Big_r") {
            runs.push_back(entry.fields.substr(entry.fields.find("steps=")));
        }
    }
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front(), "steps=50");
    for (uint32_t band : {1u, 3u}) {
        for (int i = 0; i < 15; ++i) {
            const uint16_t dac = edge_->RampTable(band).powerLevel[i];
            EXPECT_NEAR(ModelOutputDbm(band, dac, CfgC0(band)),
                        TrueEpskTarget(band, static_cast<size_t>(i)), 0.2)
                << "band " << band << " level " << i;
        }
    }
    // GSM900 keeps its initial table.
    CEdgeApcClass initial(handle_, id_, true);
    initial.ParseCalibrationConfig();
    initial.PopulateInitialValues();
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(edge_->RampTable(2).powerLevel[i], initial.RampTable(2).powerLevel[i]) << i;
    }
}

TEST_F(UtsExTest, AStopRequestEndsTheRunWith6002BeforeAnotherSequence) {
    int32_t stop = 0;
    handle_->SetStopFlag(&stop);
    UseLimits(1, 100, 1);
    UseUtsCfg("0x06");
    UseEdgeIni();
    CGgeFhcUtsExClass* item = MakeEx<CGgeFhcUtsExClass>(false, true);
    stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    quorsim::journal::Clear();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 6002) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(Calls("QUOR_Rf_StartFdtUL_Big_r"), 0u);
    handle_->SetStopFlag(nullptr);
}

}  // namespace
}  // namespace uts_testing
}  // namespace QUORCalibrationLibrary
