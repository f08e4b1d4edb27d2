#include "nsft/legacy/tdscdma/tdscdma_list_plans.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QUORCalibrationLibrary {
namespace {

template <typename T>
T At(const void* record, size_t offset) {
    T value{};
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

// Cases 1, 2, 4, 7 and 9 present (indices 0, 1, 3, 6, 8), each with its own channel, loss,
// BER level and RSCP levels.
TdscdmaNsftConfig FiveCases() {
    TdscdmaNsftConfig config{};
    for (uint32_t k : {0u, 1u, 3u, 6u, 8u}) {
        config.caseEnabled[k] = true;
        config.channel[k] = static_cast<uint16_t>(10055 + k);
        config.cableLoss[k] = 0.5 * k;
        config.berLevel[k] = -100.0 - k;
        config.rscpTest1Level[k] = -60.0 - k;
        config.rscpTest2Level[k] = -70.0 - k;
        config.rscpTest3Level[k] = -80.0 - k;
    }
    return config;
}

TEST(TdscdmaListPlans, PresentCasesPairInIndexOrder) {
    const TdscdmaNsftConfig config = FiveCases();
    const auto plans = TdscdmaListPlanCases(config);
    EXPECT_EQ(plans, (std::vector<std::vector<uint32_t>>{{0, 1}, {3, 6}, {8}}));
    EXPECT_TRUE(TdscdmaListPlanCases(TdscdmaNsftConfig{}).empty());
}

TEST(TdscdmaListPlans, ThePhonesRequestHasTheFixedFieldsAndThePlansChannels) {
    const TdscdmaNsftConfig config = FiveCases();
    const TdscdmaListDutPlan pair = TdscdmaListDutRequest(config, {3, 6});
    EXPECT_EQ(At<uint32_t>(&pair, 12), 2u);
    EXPECT_EQ(At<uint16_t>(&pair, 16), 10058u);
    EXPECT_EQ(At<uint16_t>(&pair, 18), 10061u);
    EXPECT_EQ(At<uint16_t>(&pair, 38), 10058u);
    const TdscdmaListDutPlan single = TdscdmaListDutRequest(config, {8});
    EXPECT_EQ(At<uint32_t>(&single, 12), 1u);
    EXPECT_EQ(At<uint16_t>(&single, 16), 10063u);
    EXPECT_EQ(At<uint16_t>(&single, 18), 0u) << "no second frequency";
    EXPECT_EQ(At<uint16_t>(&single, 38), 10063u);
    // A sample of the fixed fields, by byte.
    EXPECT_EQ(At<uint8_t>(&single, 2), 8u);
    EXPECT_EQ(At<uint8_t>(&single, 3), 16u);
    EXPECT_EQ(At<uint16_t>(&single, 10), 4090u);
    EXPECT_EQ(At<uint32_t>(&single, 28), 20u);
    EXPECT_EQ(At<uint32_t>(&single, 52), 15u);
    EXPECT_EQ(At<uint8_t>(&single, 92), 2u);
    EXPECT_EQ(At<int32_t>(&single, 100), -20);
    EXPECT_EQ(At<uint32_t>(&single, 104), 41u);
    EXPECT_EQ(At<uint8_t>(&single, 108), 30u);
    EXPECT_EQ(At<uint32_t>(&single, 112), 1u);
    EXPECT_EQ(At<uint8_t>(&single, 23), 0u) << "bytes not listed are zero";
}

TEST(TdscdmaListPlans, TheTestersInstructionCarriesEachFrequencysLevels) {
    const TdscdmaNsftConfig config = FiveCases();
    const TdscdmaListTesterPlan plan = TdscdmaListTesterInstruction(config, {3, 6});
    EXPECT_EQ(plan.frequencyCount, 2u);
    EXPECT_EQ(plan.uarfcn[0], 10058u);
    EXPECT_EQ(plan.uarfcn[1], 10061u);
    EXPECT_DOUBLE_EQ(plan.cableLossDb, 3.0) << "the second case's loss";
    EXPECT_DOUBLE_EQ(plan.berLevelDbm[0], -103.0);
    EXPECT_DOUBLE_EQ(plan.berLevelDbm[1], -106.0);
    EXPECT_DOUBLE_EQ(plan.rscpLevelDbm[0][2], -83.0);
    EXPECT_DOUBLE_EQ(plan.rscpLevelDbm[1][0], -66.0);
    const TdscdmaListTesterPlan single = TdscdmaListTesterInstruction(config, {8});
    EXPECT_EQ(single.frequencyCount, 1u);
    EXPECT_EQ(single.uarfcn[1], 0u);
}

// The phone's BER is a percentage of its own counts; a frequency it counted no bits on fails.
TEST(TdscdmaListPlans, ThePhonesBerOfAFrequency) {
    TdscdmaListConfirm confirm{};
    confirm.berTotalBits[0] = 20000;
    confirm.berErrorBits[0] = 1000;
    confirm.berTotalBits[1] = 0;
    confirm.berErrorBits[1] = 0;
    EXPECT_DOUBLE_EQ(TdscdmaListPhoneBerPct(confirm, 0), 5.0);
    EXPECT_DOUBLE_EQ(TdscdmaListPhoneBerPct(confirm, 1), 100.0);
    EXPECT_DOUBLE_EQ(TdscdmaListPhoneBerPct(confirm, 2), 100.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
