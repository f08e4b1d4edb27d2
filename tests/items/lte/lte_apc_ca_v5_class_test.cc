// The fifth-generation CA Tx power item run by a test-only driver on the simulated bench:
// band 1's routes 4 and 6 (normal and CCA tables) land on the route truth, every instrument
// entry names the car kit of its route, a route that serves only part of the band is measured
// at the part's start and not evaluated outside it, and batches hold 12 pairs, per car kit too.

#include "items/lte/lte_apc_ca_v5_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "lte_apc_ca_route_test_support.h"
#include "quorsim/lte_nr_modes.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

constexpr size_t kItemNsftPartialBand = 39;
const std::vector<CaTxRoute> kV5Routes{{4, {0, 2}}, {6, {0, 2}}};

class LteApcCaV5Test : public LteApcCaRouteTest {
  protected:
    // Generation 4: band 1 at index 0, the Tx entries and the CCA groups of the fifth layout,
    // and the car kits of the routes.
    void SetUpV5(const std::vector<CaTxRoute>& routes, uint8_t carkit6 = 2,
                 const std::string& subbands = "") {
        SetUpV5Bench(routes, carkit6);
        if (!subbands.empty()) {
            std::string ini;
            for (size_t c = 0; c < routes.size(); ++c) {
                for (const uint8_t kind : routes[c].kinds) {
                    ini += Section(routes[c].route, static_cast<uint8_t>(c), kind, "", subbands);
                }
            }
            UseIni(ini);
        }
    }
    // Route 6 serves 19350 to 19780 of band 1.
    void UsePartialRoute6() {
        SetLteItem(kItemNsftPartialBand, mmrf_testing::Capable(1));
        EditModes([](quorsim::lte_nr_modes::ModeProfile& profile) {
            profile.partialTxCount = 1;
            profile.partialTx = {{1, 6, 19350, 19780}};
        });
    }

    // The driver of the fifth generation: each band's batches as records, arranged with the
    // car kits, swept on the bench and evaluated.
    uint32_t RunV5Sweep(CLteApcCaV5Class& item) {
        try {
            item.ParseCalibrationConfig();
            item.PopulateInitialValues();
            CMmrfCarkitMappingAgent carkits(Handle(), 6);
            std::vector<std::unique_ptr<LteFhcCaV5BandPlan>> plans;
            for (const uint8_t band : item.CalibrationBands()) {
                std::vector<LteTxRouteBatch> batches;
                item.ArrangeTxCalibraitonPlanByInstrumentLimit(kPointLimit, band, batches);
                for (const LteTxRouteBatch& batch : batches) {
                    auto plan = std::make_unique<LteFhcCaV5BandPlan>();
                    std::memset(plan.get(), 0, sizeof *plan);
                    plan->bandIndex = band;
                    plan->driverByte = 1;
                    plan->txRouteCount = static_cast<uint8_t>(batch.size());
                    for (size_t i = 0; i < batch.size(); ++i) {
                        plan->txRoutes[i] = {batch[i].route, batch[i].kind, 0};
                    }
                    plans.push_back(std::move(plan));
                }
            }
            item.PreArrangeCalibrationPlan();
            for (auto& plan : plans) {
                item.ArrangeCalibrationPlan(*plan, carkits, false);
                arrangedV5_.push_back(std::make_unique<LteFhcCaV5BandPlan>(*plan));
                item.RfPortHandle().SwitchTxPortAndConfigCableLoss(0, kQueryCarkit, 0, 1);
                SweepV5(*plan);
            }
            for (auto& plan : plans) {
                item.EvaluateCalibrationResult(*plan);
            }
            item.StartCheck();
            item.WriteCalibrationData();
            return 0;
        } catch (const CQuorErrorStatus&) {
            return 1;
        }
    }
    // Every step's points at every sub-band, at the frequency its instrument entry names.
    void SweepV5(LteFhcCaV5BandPlan& plan) {
        plan.evaluationCount = plan.txStepCount;
        for (size_t j = 0; j < plan.txStepCount; ++j) {
            const LteFhcCaV3TxStep& step = plan.txStep[j];
            LteTxRouteTable table{};
            table.head = step.table.head;
            table.paControl = step.table.paControl;
            table.compensation = step.table.compensation;
            LteFhcCaV2TxResult& result = plan.txResult[j];
            result.route = step.route;
            result.band = step.band;
            result.pathKind = step.pathKind;
            result.subbandCount = plan.txStepSubbandCount[j];
            for (size_t s = 0; s < plan.subbandCount; ++s) {
                const LteFhcCaV5TxInstrumentEntry& entry = plan.txInstrumentSubband[s].entry[j];
                for (size_t p = 0; p < entry.pointCount; ++p) {
                    const auto reading = quorsim::lte_tx::MeasureCaRouteTxPoint(
                        Id(), step.route, table, entry.ulFrequency, step.paMode[p], step.paGain[p],
                        step.requestedPower[p] / 256.0);
                    result.report[s][p] = reading ? reading->report : 0;
                    const double value = reading ? reading->measuredDbm : -200.0;
                    std::memcpy(plan.txInstrumentResult + MeasuredV5TxPowerOffset(s, j, p), &value,
                                sizeof value);
                }
            }
        }
    }

    std::vector<std::unique_ptr<LteFhcCaV5BandPlan>> arrangedV5_;
};

TEST_F(LteApcCaV5Test, TheRoutesLandOnTheTruthWithTheirCarkitsAndTheirPartialBands) {
    SetUpV5(kV5Routes);
    UsePartialRoute6();
    CLteApcCaV5Class item(Handle(), id_);
    testing_support::CapturedLog log;
    ASSERT_EQ(RunV5Sweep(item), 0u) << item.ErrorStatus().GetStatusText();
    // Each of the four entries arranges its points, a coupler point for each of its three
    // PA modes.
    const std::vector<std::string> lines = log.TextsOf(id_);
    const auto count = [&](const char* text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    EXPECT_EQ(count("CLteApcCaV5Class::ArrangeDutTPCCalibrationPlan()"), 4);
    EXPECT_EQ(count("CLteApcCaV5Class::ArrangeDutCouplerLossCalibrationPlan()"), 12);
    ExpectTableAtTruth(4, 0, 1.0);
    ExpectTableAtTruth(4, 2, 1.0);
    ASSERT_EQ(arrangedV5_.size(), 1u);
    const LteFhcCaV5BandPlan& plan = *arrangedV5_[0];
    ASSERT_EQ(plan.txStepCount, 4);
    EXPECT_EQ(plan.band, 1);
    EXPECT_EQ(plan.subbandCount, 5);
    // No PGA points: 11 points an entry.
    EXPECT_EQ(plan.txStep[0].pointCount[0], 11);
    for (size_t j = 0; j < 4; ++j) {
        const uint16_t route = plan.txStep[j].route;
        EXPECT_EQ(plan.txInstrumentSubband[0].entry[j].carkit, route == 6 ? 2u : 1u);
        // Route 6's first sub-band lies below its part: it is measured at the start.
        EXPECT_EQ(plan.txInstrumentSubband[0].entry[j].ulFrequency,
                  route == 6 ? 19350 : kSubbands[0]);
    }
    // Route 6 is not evaluated at the sub-band it does not serve: its compensation there is
    // the initial one, the others follow the truth.
    for (const uint8_t kind : {uint8_t{0}, uint8_t{2}}) {
        const LteTxRouteTable table = PhoneTable(6, kind);
        EXPECT_EQ(table.compensation.paCompensation[0][3][0], 0);
        EXPECT_NEAR(table.compensation.paCompensation[0][3][4], TruePaCompensation(6, 4), 1.0);
        EXPECT_NEAR(table.paControl.paGain[0], TrueCode(6, 0) - 32.0 * WantedOffset(6, kind), 1.0);
    }
    // The file sections carry no VM and PGA keys.
    EXPECT_TRUE(CalibrationData().KeyExists("LTE BAND1 TPC", "Pa control vbias dac"));
    EXPECT_FALSE(CalibrationData().KeyExists("LTE BAND1 TPC", "Pa control vm0"));
    EXPECT_FALSE(CalibrationData().KeyExists("LTE BAND1 TPC", "Pa control pga-g12a pa gain"));
}

// A band takes twelve entries: a thirteenth is refused (its table would be written
// unmeasured) with the arrangement's line naming the band and the route.
TEST_F(LteApcCaV5Test, AThirteenthEntryOfABandIsRefusedNamingItsRoute) {
    SetUpV5(kV5Routes);
    CLteApcCaV5Class item(Handle(), id_);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    item.PreArrangeCalibrationPlan();
    CMmrfCarkitMappingAgent carkits(Handle(), 6);
    auto plan = std::make_unique<LteFhcCaV5BandPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    plan->driverByte = 1;
    plan->txRouteCount = 13;
    const uint16_t routes[] = {4, 4, 6, 6};
    for (size_t i = 0; i < 13; ++i) {
        plan->txRoutes[i] = {routes[i % 4], static_cast<uint8_t>(i % 2 == 0 ? 0 : 2), 0};
    }
    plan->txRoutes[12].route = 6;
    testing_support::CapturedLog log;
    EXPECT_THROW(item.ArrangeCalibrationPlan(*plan, carkits, false), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    const std::vector<std::string> lines = log.TextsOf(id_);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "CLteApcCaV5Class::ArrangeDutCalibrationPlan(): Band: 1, Route: 6 has "
                         "exceed the max TX FHC command number in one band!"),
              1);
}

TEST_F(LteApcCaV5Test, APartialBandWhoseEndsAreNoSubbandsIsRefused) {
    SetUpV5(kV5Routes);
    SetLteItem(kItemNsftPartialBand, mmrf_testing::Capable(1));
    EditModes([](quorsim::lte_nr_modes::ModeProfile& profile) {
        profile.partialTxCount = 1;
        profile.partialTx = {{1, 6, 19300, 19780}};
    });
    CLteApcCaV5Class item(Handle(), id_);
    EXPECT_EQ(RunV5Sweep(item), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 2002);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "Start or end frequency not in subband list");
}

// Thirteen one-sub-band pairs of 11 points stay within a limit of 200 but fill a batch at 12;
// per car kit the same rule holds for each kit, and a car kit the instrument lacks fails.
TEST_F(LteApcCaV5Test, BatchesHoldTwelvePairsAlsoPerCarkit) {
    std::vector<CaTxRoute> routes;
    for (uint16_t r = 0; r < 13; ++r) {
        routes.push_back({static_cast<uint16_t>(r == 12 ? 6 : 30 + r), {0}});
    }
    SetUpV5(routes, 2, "19500");
    CLteApcCaV5Class item(Handle(), id_);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    std::vector<LteTxRouteBatch> batches;
    {
        testing_support::CapturedLog log;
        item.ArrangeTxCalibraitonPlanByInstrumentLimit(200, 0, batches);
        const std::vector<std::string> lines = log.TextsOf(id_);
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "CLteApcCaV5Class::ArrangeTxCalibraitonPlanByInstrumentLimit(200)"),
                  lines.end());
    }
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 12u);
    EXPECT_EQ(batches[1].size(), 1u);
    CMmrfCarkitMappingAgent carkits(Handle(), 6);
    std::vector<LteTxRouteBatch> byPort[CLteApcCaV5Class::kCarkits];
    item.ArrangeTxCalibraitonPlanByInstrumentLimitByPort(200, 0, byPort, carkits, false);
    ASSERT_EQ(byPort[1].size(), 1u);
    EXPECT_EQ(byPort[1][0].size(), 12u);
    ASSERT_EQ(byPort[2].size(), 1u);
    EXPECT_EQ(byPort[2][0][0].route, 6);

    TearDown();
    SetUp();
    SetUpV5(routes, 7, "19500");
    CLteApcCaV5Class wrong(Handle(), id_);
    wrong.ParseCalibrationConfig();
    wrong.PopulateInitialValues();
    CMmrfCarkitMappingAgent agent(Handle(), 6);
    EXPECT_THROW(
        wrong.ArrangeTxCalibraitonPlanByInstrumentLimitByPort(200, 0, byPort, agent, false),
        CQuorErrorStatus);
    EXPECT_EQ(wrong.ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(wrong.ErrorStatus().GetDetail(), "Invalid ENUM:ucCarkit");
}

TEST_F(LteApcCaV5Test, AWeakPaFailsTheCheck) {
    SetUpV5(kV5Routes);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (auto& [key, route] : truth.mmrf.tx) {
        route.saturationDbm = 20.0;
    }
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg("BAND1_LTE_TPC_PA_HIGH_GAIN_MIN=544\n"));
    CLteApcCaV5Class item(Handle(), id_);
    EXPECT_EQ(RunV5Sweep(item), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "PA Gain");
}

TEST_F(LteApcCaV5Test, EveryPhoneAndInstrumentCallFailingOnItsOwnFailsTheRun) {
    ExpectEachCallFailingFailsTheRunOf<CLteApcCaV5Class>(
        [this] {
            SetUpV5(kV5Routes);
            UsePartialRoute6();
        },
        [this](CLteApcCaV5Class& item) { return RunV5Sweep(item); });
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
