// The third CA generation's fast-hopping sweep on the bench: the instrument arms a plan after
// the sweep's pre-setting, the phone's command runs the request on it, the fetch hands out
// what it measured once; the step-limit query answers its knob, and a plan above the support
// steps is refused when that knob is set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "quorsim/lte_fhc_ca_v3.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "sim_test_support.h"

namespace quorsim_test {
namespace {

class LteFhcCaV3BenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        plan_ = std::make_unique<LteFhcCaV3InstrumentPlan>();
        std::memset(plan_.get(), 0, sizeof *plan_);
        request_ = std::make_unique<LteFhcCaV3Request>();
        std::memset(request_.get(), 0, sizeof *request_);
        confirm_ = std::make_unique<LteFhcCaV3Confirm>();
        result_ = std::make_unique<LteFhcCaV3InstrumentResult>();
        // One band plan of band 1: two Tx entries of three points at one Tx frequency.
        plan_->bandCount = 1;
        plan_->txEnabled = 1;
        LteFhcCaV3InstrumentBandPlan& band = plan_->band[0];
        band.band = 1;
        band.txSubbandCount = 1;
        band.txSubband[0].entryCount = 2;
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
    int Command() {
        return platform::QUOR_ERf_FHC_CaModeV3_r(0, request_.get(), 12000, confirm_.get());
    }
    int Fetch() {
        return platform::VANTIX_LTE_FHC_CA_V3_FetchResult_r(0, plan_.get(), result_.get());
    }

    std::unique_ptr<LteFhcCaV3InstrumentPlan> plan_;
    std::unique_ptr<LteFhcCaV3Request> request_;
    std::unique_ptr<LteFhcCaV3Confirm> confirm_;
    std::unique_ptr<LteFhcCaV3InstrumentResult> result_;
};

TEST_F(LteFhcCaV3BenchTest, TheCommandRunsOnTheArmedPlanAndTheFetchHandsItOutOnce) {
    EXPECT_NE(platform::VANTIX_LTE_FHC_CA_V3_StartIteration_r(0, plan_.get()), 0)
        << "a start before the pre-setting";
    ASSERT_EQ(PreSet(), 0);
    EXPECT_NE(Command(), 0) << "a command without an armed plan";
    EXPECT_NE(Fetch(), 0) << "a fetch without a command";
    ASSERT_EQ(platform::VANTIX_LTE_FHC_CA_V3_StartIteration_r(0, plan_.get()), 0);
    ASSERT_EQ(Command(), 0);
    // The phone answers each Tx entry with the header's band, the instrument counts the part
    // and its steps.
    EXPECT_EQ(confirm_->txCount, 2u);
    EXPECT_EQ(confirm_->tx[1].band, 1u);
    ASSERT_EQ(Fetch(), 0);
    uint32_t parts = 0;
    std::memcpy(&parts, result_->band[0].bytes + kLteCaV3ResultPartCountAt, sizeof parts);
    EXPECT_EQ(parts, 1u);
    EXPECT_EQ(result_->band[0].bytes[kLteCaV3ResultPartsAt], 2u);
    EXPECT_NE(Fetch(), 0) << "a second fetch";
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(0);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].txSteps, 6u);
    EXPECT_EQ(commands[0].timeoutMs, 12000u);
}

// The instrument keeps what it was started with: the caller's record may be cleared or reused
// for the next plan before the phone runs. The fetch fills the whole result record, so band
// slots past the plan's bands hold zeros, not what the caller's buffer held before.
TEST_F(LteFhcCaV3BenchTest, TheRunUsesThePlanAsStartedAndTheFetchClearsTheOtherBandSlots) {
    ASSERT_EQ(PreSet(), 0);
    ASSERT_EQ(platform::VANTIX_LTE_FHC_CA_V3_StartIteration_r(0, plan_.get()), 0);
    std::memset(plan_.get(), 0xFF, sizeof *plan_);
    ASSERT_EQ(Command(), 0);
    EXPECT_EQ(confirm_->txCount, 2u);
    std::memset(result_.get(), 0xAB, sizeof *result_);
    ASSERT_EQ(Fetch(), 0);
    uint32_t parts = 0;
    std::memcpy(&parts, result_->band[0].bytes + kLteCaV3ResultPartCountAt, sizeof parts);
    EXPECT_EQ(parts, 1u);
    EXPECT_EQ(result_->band[0].bytes[kLteCaV3ResultPartsAt], 2u);
    for (size_t b = 1; b < std::size(result_->band); ++b) {
        const auto& slot = result_->band[b].bytes;
        EXPECT_EQ(std::count(std::begin(slot), std::end(slot), 0),
                  static_cast<std::ptrdiff_t>(std::size(slot)))
            << "band " << b;
    }
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(0);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].bandPlans, 1u);
    EXPECT_EQ(commands[0].txSteps, 6u);
}

TEST_F(LteFhcCaV3BenchTest, PlansOutsideTheInstrumentsRoomOrSupportStepsAreRefused) {
    ASSERT_EQ(PreSet(), 0);
    plan_->bandCount = 16;
    EXPECT_NE(platform::VANTIX_LTE_FHC_CA_V3_StartIteration_r(0, plan_.get()), 0);
    plan_->bandCount = 1;
    quorsim::mmrf_fhc_v7::InstrumentSettings settings;
    settings.maxTxSteps = 5;
    quorsim::mmrf_fhc_v7::SetInstrumentSettings(0, settings);
    EXPECT_EQ(platform::VANTIX_LTE_FHC_CA_V3_StartIteration_r(0, plan_.get()), 0)
        << "the knob is off";
    quorsim::lte_fhc_ca_v3::Faults faults;
    faults.refuseAboveSupport = true;
    faults.extraRxSteps = 7;
    quorsim::lte_fhc_ca_v3::SetFaults(0, faults);
    EXPECT_NE(platform::VANTIX_LTE_FHC_CA_V3_StartIteration_r(0, plan_.get()), 0);
    EXPECT_NE(Command(), 0) << "the refused plan is not armed";
    unsigned int extra = 0;
    ASSERT_EQ(platform::VANTIX_LTE_FHC_CA_V3_GetStepLimit_r(0, &plan_->band[0], &extra), 0);
    EXPECT_EQ(extra, 7u);
}

}  // namespace
}  // namespace quorsim_test
