// The Gemmix EDGE Tx power item: one burst per PCL at its current DAC, and each DAC corrected
// once by the power error it measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "edge_apc_test_support.h"
#include "items/gsm/edge_apc_gemmix_class.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "uts_plan_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

using uts_testing::ExpectRefused;
using uts_testing::PlanOf;

class EdgeGemmixTest : public EdgeApcTest {
  protected:
    std::unique_ptr<CEdgeApcGemmixClass> Prepared(const std::string& ini = "") {
        UseEdgeCfg("0x1E");
        UseEdgeIni(ini);
        auto item = std::make_unique<CEdgeApcGemmixClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        item->ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
        return item;
    }
    // The item as the uplink item's EPSK companion, GSM900 only, with the phone holding the
    // initial tables.
    std::unique_ptr<CGgeFhcUtsClass> UplinkWith(std::unique_ptr<CEdgeApcGemmixClass>* item,
                                                const std::string& table) {
        UseEdgeCfg("0x04", table);
        UseEdgeIni();
        LoadInitialTablesIntoPhone();
        *item = std::make_unique<CEdgeApcGemmixClass>(handle_, id_, true);
        auto uts = std::make_unique<CGgeFhcUtsClass>(handle_, id_, nullptr, item->get(), true);
        uts->ParseCalibrationConfig();
        (*item)->PopulateInitialValues();
        uts->ParseGsmCalibrationConfig(Id(), handle_->GetCfg());
        return uts;
    }
};

TEST_F(EdgeGemmixTest, ThePlanSendsEveryPclOnceAtC0FromTheBandsLowestPclNumber) {
    struct Case {
        uint32_t band;
        int steps;
        int firstPcl;
    } const cases[] = {{1, 15, 5}, {2, 15, 5}, {3, 16, 0}, {4, 16, 0}};
    for (const Case& c : cases) {
        auto item = Prepared();
        GgeUtsPlan plan = PlanOf(int32_t(c.band), 1, 1, 50, 2, 3);
        item->ArrangeCalibrationPlan(plan);
        EXPECT_EQ(plan.stepCount, c.steps);
        EXPECT_EQ(plan.repeatCount, 1);
        ASSERT_EQ(plan.entries.size(), 1u);
        const GgeUtsPlanEntry& entry = plan.entries[0];
        EXPECT_EQ(entry.request.stepCount, c.steps);
        EXPECT_EQ(entry.request.apcDcOffset[c.band], 0);
        EXPECT_EQ(entry.instrument.stepCount, c.steps);
        EXPECT_EQ(entry.instrument.stepCount2, c.steps);
        EXPECT_EQ(entry.instrument.modulation, 1);
        EXPECT_EQ(entry.instrument.channelSweep, 1);
        EXPECT_DOUBLE_EQ(entry.instrument.targetPower, 28.0);
        EXPECT_EQ(entry.instrument.repeat_cnt, 1u);
        for (int j = 0; j < c.steps; ++j) {
            const USS& step = entry.request.uss[j];
            EXPECT_EQ(step.arfcn, CfgC0(c.band));
            EXPECT_EQ(step.slots, 1);
            EXPECT_EQ(step.dacSweep, 0) << "PCL numbers, not DACs";
            EXPECT_EQ(step.apc_dac_pcl_value[0], c.firstPcl + j);
            EXPECT_EQ(step.apc_dac_pcl_value[1], 0);
            EXPECT_EQ(step.modulationCode[0], 11u);
            EXPECT_EQ(step.modulationCode[1], 0u);
            EXPECT_EQ(step.paVbias[0], 0);
            EXPECT_EQ(step.itcFlag[0], 0);
            EXPECT_EQ(entry.instrument.step[j].arfcn, CfgC0(c.band));
            EXPECT_EQ(entry.instrument.step[j].slots, 1);
        }
        EXPECT_EQ(entry.request.uss[c.steps].arfcn, 0);
    }
}

TEST_F(EdgeGemmixTest, EachDacMovesByThePowerErrorWithinTheDacsRange) {
    // GSM900: step j measures PCL 5 + j, level 14 - j.
    struct Case {
        int step;
        uint16_t before;
        double error;  // measured - wanted, dB
        uint16_t after;
    } const cases[] = {
        {0, 466, -0.5, 482},    // 0.5 dB short: +16
        {1, 466, 0.5, 451},     // 0.5 dB over: -15 (truncation after adding 0.5)
        {2, 466, 0.0, 466},     //
        {3, 443, -1.03, 476},   // trunc(33.46)
        {4, 1010, -1.0, 1023},  // +32 stops at the top
        {5, 20, 2.0, 0},        // -63 stops at 0
    };
    std::string levels = "[EPSK GSM900 level, ramp]\nTX power level=";
    uint16_t initial[15] = {};
    for (int k = 0; k < 15; ++k) {
        initial[k] = 300;
    }
    for (const Case& c : cases) {
        initial[14 - c.step] = c.before;
    }
    for (int k = 0; k < 15; ++k) {
        levels += std::to_string(initial[k]) + ",";
    }
    auto item = Prepared(levels + "\n");
    GgeUtsPlan plan = PlanOf(2, 1, 0, 50);
    item->ArrangeCalibrationPlan(plan);
    for (int j = 0; j < 15; ++j) {
        plan.entries[0].power[j] = CfgEpskWanted(2, size_t(14 - j));
    }
    for (const Case& c : cases) {
        plan.entries[0].power[c.step] += c.error;
    }
    item->EvaluateCalibrationResult(plan);
    for (const Case& c : cases) {
        EXPECT_EQ(item->RampTable(2).powerLevel[14 - c.step], c.after) << "step " << c.step;
    }
    EXPECT_EQ(item->RampTable(2).powerLevel[0], 300) << "a PCL at its wanted power keeps its DAC";
}

TEST_F(EdgeGemmixTest, APlanWithoutEveryPclsMeasurementIsRefused) {
    struct Case {
        const char* what;
        int32_t band;
        size_t entries;
        uint8_t steps;
        const char* detail;
    } const cases[] = {
        {"no entry", 2, 0, 15, "plan entry"},
        {"fewer steps than PCLs", 2, 1, 14, "plan entry"},
        {"no band", -1, 1, 15, "eFreqBand"},
    };
    for (const Case& c : cases) {
        auto item = Prepared();
        GgeUtsPlan plan = PlanOf(2, 1, 0, 50);
        item->ArrangeCalibrationPlan(plan);
        plan.entries.resize(c.entries);
        if (!plan.entries.empty()) {
            plan.entries[0].request.stepCount = c.steps;
        }
        plan.band = c.band;
        const EpskRampTable before = item->RampTable(2);
        ExpectRefused([&] { item->EvaluateCalibrationResult(plan); }, 3000, c.detail, c.what);
        EXPECT_EQ(
            std::memcmp(item->RampTable(2).powerLevel, before.powerLevel, sizeof before.powerLevel),
            0)
            << c.what;
    }
}

TEST_F(EdgeGemmixTest, TheSubbandPlanStaysEmpty) {
    auto item = Prepared("[EPSK GSM900 level, ramp]\nSubband max arfcn=30,70,124,-1\n");
    GgeUtsPlan plan = PlanOf(2, 1, 0, 50);
    item->ArrangeCalibrationPlan(plan);
    ASSERT_EQ(plan.entries.size(), 1u);
    item->ArrangeSubbandCalibrationPlan(plan, 50);
    EXPECT_TRUE(plan.entries.empty());
}

// The phone sends every PCL from the table it holds; the tester measures them on the PA
// model, and each DAC moves by its own error once.
TEST_F(EdgeGemmixTest, TheUplinkItemsRunCorrectsEveryDacByItsMeasuredError) {
    std::unique_ptr<CEdgeApcGemmixClass> item;
    auto uts = UplinkWith(&item, "FHC_UTS_GSM900_EPSK_POWER_COMPENSATE=0\n");
    const EpskRampTable before = item->RampTable(2);
    uts->StartMiddleChannelCalibration();

    for (int k = 0; k < 15; ++k) {
        // What the tester's sequence reads falls short of the output by its 8PSK under-read.
        const double error =
            TrueEpskTarget(2, size_t(k)) - ModelOutputDbm(2, before.powerLevel[k], CfgC0(2));
        const int expected =
            std::clamp(int(before.powerLevel[k] + std::trunc(error * 32.0 + 0.5)), 0, 1023);
        EXPECT_NEAR(item->RampTable(2).powerLevel[k], expected, 1) << "level " << k;
    }
}

TEST_F(EdgeGemmixTest, ATesterThatFailsTheRunLeavesTheTableAsItWas) {
    std::unique_ptr<CEdgeApcGemmixClass> item;
    auto uts = UplinkWith(&item, "");
    const EpskRampTable before = item->RampTable(2);
    Fail("VANTIX_GGE_FHC_UTS_StartIteration_r");
    EXPECT_THROW(uts->StartMiddleChannelCalibration(), CQuorErrorStatus);
    EXPECT_EQ(
        std::memcmp(item->RampTable(2).powerLevel, before.powerLevel, sizeof before.powerLevel), 0);
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
