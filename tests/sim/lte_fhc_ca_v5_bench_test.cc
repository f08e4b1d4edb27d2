// The fifth CA generation's fast-hopping sweep on the bench: the instrument arms its own plan
// format for the third generation's phone command, refuses a plan whose port words are not all
// ones, hands out what the command measured once with each point at its own index, and arming
// one generation's plan disarms the other's; the step-limit and support-step knobs hold as for
// the third generation.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "quorsim/lte_fhc_ca_v3.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "sim_test_support.h"

namespace quorsim_test {
namespace {

constexpr double kSilentDbm = -200.0;

class LteFhcCaV5BenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        plan_ = std::make_unique<LteFhcCaV5InstrumentPlan>();
        std::memset(plan_.get(), 0, sizeof *plan_);
        request_ = std::make_unique<LteFhcCaV3Request>();
        std::memset(request_.get(), 0, sizeof *request_);
        confirm_ = std::make_unique<LteFhcCaV3Confirm>();
        result_ = std::make_unique<LteFhcCaV5InstrumentResult>();
        // One band plan of band 1: two Tx entries of three points at one Tx frequency, and one
        // Rx part with a type-1 step past the third generation's room.
        plan_->bandCount = 1;
        plan_->txEnabled = 1;
        plan_->rxPorts = kLteCaV5AllPorts;
        plan_->txPorts = kLteCaV5AllPorts;
        LteFhcCaV5InstrumentBandPlan& band = plan_->band[0];
        band.band = 1;
        band.txSubbandCount = 1;
        band.txSubband[0].entryCount = 2;
        band.subbandCount = 1;
        band.rxSubband[0].type1Count = 10;
        band.rxSubband[0].type1[9].count = 4;
        request_->bandHeaderCount = 1;
        request_->bandHeader[0] = {1, 0, 0, 2, 0, 1};
        for (size_t e = 0; e < 2; ++e) {
            band.txSubband[0].entry[e].ulFrequency = 19500;
            band.txSubband[0].entry[e].pointCount = 3;
            request_->txEntry[e].route = 4;
            request_->txEntry[e].pointCount[0] = 3;
            request_->txEntry[e].table.compensation.subbandFrequency[0] = 19500;
        }
    }
    int PreSet() {
        const LteFhcPreSetting setting{};
        return platform::VANTIX_LTE_FHC_PreSetting_r(0, &setting);
    }
    int Start() { return platform::VANTIX_LTE_FHC_CA_V5_StartIteration_r(0, plan_.get()); }
    int Command() {
        return platform::QUOR_ERf_FHC_CaModeV3_r(0, request_.get(), 12000, confirm_.get());
    }
    int Fetch() {
        return platform::VANTIX_LTE_FHC_CA_V5_FetchResult_r(0, plan_.get(), result_.get());
    }
    double Measured(size_t step, size_t point) const {
        double value = 0.0;
        std::memcpy(&value, result_->band[0].bytes + MeasuredV5TxPowerOffset(0, step, point),
                    sizeof value);
        return value;
    }

    std::unique_ptr<LteFhcCaV5InstrumentPlan> plan_;
    std::unique_ptr<LteFhcCaV3Request> request_;
    std::unique_ptr<LteFhcCaV3Confirm> confirm_;
    std::unique_ptr<LteFhcCaV5InstrumentResult> result_;
};

TEST_F(LteFhcCaV5BenchTest, TheCommandRunsOnTheArmedPlanAndTheFetchHandsItOutOnce) {
    EXPECT_NE(Start(), 0) << "a start before the pre-setting";
    ASSERT_EQ(PreSet(), 0);
    EXPECT_NE(Fetch(), 0) << "a fetch without a command";
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(Command(), 0);
    EXPECT_EQ(confirm_->txCount, 2u);
    EXPECT_EQ(confirm_->tx[1].band, 1u);
    ASSERT_EQ(Fetch(), 0);
    uint32_t parts = 0;
    std::memcpy(&parts, result_->band[0].bytes + kLteCaV3ResultPartCountAt, sizeof parts);
    EXPECT_EQ(parts, 1u);
    EXPECT_EQ(result_->band[0].bytes[kLteCaV3ResultPartsAt], 2u);
    // The route has no Tx table on this phone, so every point the plan names is silent; the
    // first point sits at index 0 of its step and nothing past the third is written.
    for (size_t e = 0; e < 2; ++e) {
        for (size_t p = 0; p < 3; ++p) {
            EXPECT_EQ(Measured(e, p), kSilentDbm) << "step " << e << " point " << p;
        }
        EXPECT_EQ(Measured(e, 3), 0.0) << "step " << e;
    }
    EXPECT_NE(Fetch(), 0) << "a second fetch";
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(0);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].generation, 5);
    EXPECT_EQ(commands[0].txSteps, 6u);
    EXPECT_EQ(commands[0].timeoutMs, 12000u);
}

TEST_F(LteFhcCaV5BenchTest, APlanWithoutBothPortWordsSetIsRefused) {
    ASSERT_EQ(PreSet(), 0);
    const uint32_t kept[] = {plan_->rxPorts, plan_->txPorts};
    for (uint32_t* word : {&plan_->rxPorts, &plan_->txPorts}) {
        plan_->rxPorts = kept[0];
        plan_->txPorts = kept[1];
        *word = 0xFFFFFFFEu;
        EXPECT_NE(Start(), 0);
        EXPECT_NE(Command(), 0) << "the refused plan is not armed";
    }
}

TEST_F(LteFhcCaV5BenchTest, ArmingOneGenerationsPlanDisarmsTheOthers) {
    ASSERT_EQ(PreSet(), 0);
    auto v3 = std::make_unique<LteFhcCaV3InstrumentPlan>();
    std::memset(v3.get(), 0, sizeof *v3);
    v3->bandCount = 1;
    v3->txEnabled = 1;
    v3->band[0].txSubbandCount = 1;
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(platform::VANTIX_LTE_FHC_CA_V3_StartIteration_r(0, v3.get()), 0);
    ASSERT_EQ(Command(), 0);
    EXPECT_NE(Fetch(), 0) << "the V5 plan was disarmed by the V3 start";
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(Command(), 0);
    auto v3Result = std::make_unique<LteFhcCaV3InstrumentResult>();
    EXPECT_NE(platform::VANTIX_LTE_FHC_CA_V3_FetchResult_r(0, v3.get(), v3Result.get()), 0)
        << "the V3 plan was disarmed by the V5 start";
    EXPECT_EQ(Fetch(), 0);
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(0);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].generation, 3);
    EXPECT_EQ(commands[1].generation, 5);
}

TEST_F(LteFhcCaV5BenchTest, PlansOutsideTheInstrumentsRoomOrSupportStepsAreRefused) {
    ASSERT_EQ(PreSet(), 0);
    plan_->bandCount = 16;
    EXPECT_NE(Start(), 0);
    plan_->bandCount = 1;
    // Tx 6 steps; Rx 4 steps, all on the type-1 step past the third generation's room.
    quorsim::mmrf_fhc_v7::InstrumentSettings settings;
    settings.maxTxSteps = 6;
    settings.maxRxSteps = 3;
    quorsim::mmrf_fhc_v7::SetInstrumentSettings(0, settings);
    EXPECT_EQ(Start(), 0) << "the knob is off";
    quorsim::lte_fhc_ca_v3::Faults faults;
    faults.refuseAboveSupport = true;
    faults.extraRxSteps = 7;
    quorsim::lte_fhc_ca_v3::SetFaults(0, faults);
    EXPECT_NE(Start(), 0) << "4 Rx steps above 3";
    EXPECT_NE(Command(), 0) << "the refused plan is not armed";
    settings.maxRxSteps = 4;
    quorsim::mmrf_fhc_v7::SetInstrumentSettings(0, settings);
    EXPECT_EQ(Start(), 0) << "exactly at the support steps";
    unsigned int extra = 0;
    ASSERT_EQ(platform::VANTIX_LTE_FHC_CA_V5_GetStepLimit_r(0, &plan_->band[0], &extra), 0);
    EXPECT_EQ(extra, 7u);
}

}  // namespace
}  // namespace quorsim_test
