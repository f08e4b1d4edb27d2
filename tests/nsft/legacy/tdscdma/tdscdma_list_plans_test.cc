#include "nsft/legacy/tdscdma/tdscdma_list_plans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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
    // Every fixed field by byte (size 1, 2 or 4), and every other byte zero.
    const struct {
        size_t at, size;
        int64_t value;
    } fixed[] = {{0, 2, 0},    {2, 1, 8},   {3, 1, 16}, {4, 4, 1},   {8, 1, 0},     {10, 2, 4090},
                 {20, 1, 1},   {21, 1, 1},  {22, 1, 1}, {24, 4, 1},  {28, 4, 20},   {32, 4, 1},
                 {36, 1, 1},   {40, 4, 8},  {44, 4, 1}, {48, 4, 16}, {52, 4, 15},   {56, 4, 2},
                 {60, 4, 1},   {64, 4, 24}, {68, 4, 4}, {72, 4, 1},  {76, 4, 1},    {80, 4, 1},
                 {84, 4, 1},   {88, 4, 3},  {92, 1, 2}, {96, 4, 1},  {100, 4, -20}, {104, 4, 41},
                 {108, 1, 30}, {112, 4, 1}};
    ASSERT_EQ(sizeof single, 116u);
    std::vector<bool> listed(sizeof single, false);
    for (const size_t at : {12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 38u, 39u}) {
        listed[at] = true;  // the count and the UARFCNs, checked above
    }
    for (const auto& f : fixed) {
        int64_t value = 0;
        if (f.size == 1) {
            value = At<uint8_t>(&single, f.at);
        } else if (f.size == 2) {
            value = At<uint16_t>(&single, f.at);
        } else {
            value = At<int32_t>(&single, f.at);
        }
        EXPECT_EQ(value, f.value) << "byte " << f.at;
        for (size_t b = 0; b < f.size; ++b) {
            listed[f.at + b] = true;
        }
    }
    for (size_t at = 0; at < sizeof single; ++at) {
        if (!listed[at]) {
            EXPECT_EQ(At<uint8_t>(&single, at), 0u) << "byte " << at << " is not listed";
        }
    }
}

TEST(TdscdmaListPlans, TheTestersInstructionCarriesEachFrequencysLevels) {
    const TdscdmaNsftConfig config = FiveCases();
    const TdscdmaListTesterPlan plan = TdscdmaListTesterInstruction(config, {3, 6});
    ASSERT_EQ(sizeof plan, 80u);
    EXPECT_EQ(At<uint16_t>(&plan, 0), 2u);
    EXPECT_EQ(At<uint16_t>(&plan, 2), 10058u);
    EXPECT_EQ(At<uint16_t>(&plan, 4), 10061u);
    EXPECT_EQ(At<uint16_t>(&plan, 6), 0u);
    EXPECT_DOUBLE_EQ(At<double>(&plan, 8), 3.0) << "the second case's loss";
    EXPECT_DOUBLE_EQ(At<double>(&plan, 16), -103.0);
    EXPECT_DOUBLE_EQ(At<double>(&plan, 24), -106.0);
    // RSCP levels of frequency 0 (case 4) at 32, 40, 48, of frequency 1 (case 7) at 56, 64, 72.
    const double rscp[6] = {-63.0, -73.0, -83.0, -66.0, -76.0, -86.0};
    for (size_t j = 0; j < 6; ++j) {
        EXPECT_DOUBLE_EQ(At<double>(&plan, 32 + 8 * j), rscp[j]) << j;
    }
    const TdscdmaListTesterPlan single = TdscdmaListTesterInstruction(config, {8});
    EXPECT_EQ(At<uint16_t>(&single, 0), 1u);
    EXPECT_EQ(At<uint16_t>(&single, 4), 0u) << "no second frequency";
}

// The phone's confirm: bit counts at 0 + 4s, error counts at 8 + 4s, RSCP of frequency s and
// level j as an i16 at 16 + 6s + 2j.
TEST(TdscdmaListPlans, ThePhonesConfirmLiesAtItsOffsets) {
    unsigned char bytes[28] = {};
    const auto put16 = [&](size_t at, int16_t v) { std::memcpy(bytes + at, &v, sizeof v); };
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(bytes + at, &v, sizeof v); };
    put32(0, 20000);
    put32(4, 30000);
    put32(8, 1000);
    put32(12, 600);
    const int16_t levels[6] = {-61, -71, -81, -62, -72, -82};
    for (size_t i = 0; i < 6; ++i) {
        put16(16 + 2 * i, levels[i]);
    }
    TdscdmaListConfirm confirm{};
    ASSERT_EQ(sizeof confirm, sizeof bytes);
    std::memcpy(&confirm, bytes, sizeof bytes);
    EXPECT_DOUBLE_EQ(TdscdmaListPhoneBerPct(confirm, 0), 5.0);
    EXPECT_DOUBLE_EQ(TdscdmaListPhoneBerPct(confirm, 1), 2.0);
    EXPECT_EQ(confirm.rscpDbm[1][2], -82);
    EXPECT_EQ(confirm.rscpDbm[0][1], -71);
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
