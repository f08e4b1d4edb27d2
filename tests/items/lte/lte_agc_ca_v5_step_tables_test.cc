// The fifth CA generation's step tables read from the bytes the phone's capability holds.

#include "items/lte/lte_agc_ca_v5_step_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

void PutI16(std::vector<uint8_t>* bytes, size_t at, int16_t value) {
    (*bytes)[at] = static_cast<uint8_t>(value & 0xFF);
    (*bytes)[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

std::vector<uint8_t> Type1Bytes() {
    std::vector<uint8_t> bytes(176, 0);
    bytes[1] = 3;
    bytes[2] = 2;
    PutI16(&bytes, 4 + 2 * 2, -1920);        // normal step 2: -60 dB
    PutI16(&bytes, 4 + 2 * (7 + 1), -2560);  // LPM step 1: -80 dB
    bytes[88 + 14 * 1 + 7 * 0 + 2] = 5;      // reported mode, diversity, normal, step 2
    bytes[116 + 14 * 0 + 7 * 1 + 0] = 1;     // bypass, main, LPM, step 0
    bytes[144 + 14 * 1 + 7 * 1 + 1] = 4;     // measured mode, diversity, LPM, step 1
    return bytes;
}

std::vector<uint8_t> Type2Bytes() {
    std::vector<uint8_t> bytes(566, 0);
    bytes[1] = 2;
    bytes[2] = 1;
    PutI16(&bytes, 4 + 2 * (18 + 0), -3200);  // LPM gain-by-gain step 0
    bytes[220 + 36 * 0 + 18 * 1 + 1] = 3;     // reported mode, normal, SCC, step 1
    bytes[292 + 36 * 1 + 18 * 0 + 0] = 1;     // bypass, LPM, srx 0, step 0
    bytes[364 + 0] = 1;                       // normal step 0: (1, 1)
    bytes[382 + 0] = 1;
    bytes[364 + 1] = 0;  // normal step 1: (0, 2)
    bytes[382 + 1] = 2;
    bytes[364 + 36 + 0] = 4;  // LPM step 0: (4, 4)
    bytes[382 + 36 + 0] = 4;
    bytes[436] = 1;
    bytes[437] = 1;
    PutI16(&bytes, 438 + 2 * 7, -2240);  // LPM partial-on step 0
    bytes[522 + 0] = 2;
    bytes[536 + 7] = 1;
    bytes[550 + 7] = 3;
    return bytes;
}

TEST(LteCaV5StepTablesTest, FieldsComeFromTheirOffsets) {
    LteCaV5Type1StepTable one;
    std::string why;
    ASSERT_TRUE(ReadLteCaV5Type1StepTable(Type1Bytes(), &one, &why)) << why;
    EXPECT_EQ(one.steps[0], 3);
    EXPECT_EQ(one.steps[1], 2);
    EXPECT_EQ(one.cellPower[0][2], -1920);
    EXPECT_EQ(one.cellPower[1][1], -2560);
    EXPECT_EQ(one.reportedLnaMode[1][0][2], 5);
    EXPECT_EQ(one.elnaBypass[0][1][0], 1);
    EXPECT_EQ(one.measuredLnaMode[1][1][1], 4);

    LteCaV5Type2StepTable two;
    ASSERT_TRUE(ReadLteCaV5Type2StepTable(Type2Bytes(), &two, &why)) << why;
    EXPECT_EQ(two.gbgSteps[0], 2);
    EXPECT_EQ(two.gbgCellPower[1][0], -3200);
    EXPECT_EQ(two.gbgReportedLnaMode[0][1][1], 3);
    EXPECT_EQ(two.gbgElnaBypass[1][0][0], 1);
    EXPECT_EQ(two.gbgFirstLnaMode[1][0], 4);
    EXPECT_EQ(two.gbgSecondLnaMode[1][0], 4);
    EXPECT_EQ(two.partialOnSteps[1], 1);
    EXPECT_EQ(two.partialOnCellPower[1][0], -2240);
    EXPECT_EQ(two.partialOnReportedLnaMode[0][0], 2);
    EXPECT_EQ(two.partialOnElnaBypass[1][0], 1);
    EXPECT_EQ(two.partialOnMeasuredLnaMode[1][0], 3);

    EXPECT_EQ(FindLteCaV5GainByGainStep(two, 0, 2), 1);
    EXPECT_EQ(FindLteCaV5GainByGainStep(two, 1, 1), 0);
    EXPECT_EQ(FindLteCaV5GainByGainStep(two, 4, 4), 0);  // an LPM step's pair is not searched
}

TEST(LteCaV5StepTablesTest, TablesThatPassTheirArraysAreRefused) {
    const struct {
        bool type2;
        size_t at;
        uint8_t value;
    } cases[] = {
        {false, 1, 8},    // normal steps beyond 7
        {false, 2, 8},    // LPM steps beyond 7
        {false, 151, 7},  // measured LNA mode 7 on the main path's LPM step 0
        {true, 2, 19},    // LPM gain-by-gain steps beyond 18
        {true, 437, 8},   // LPM partial-on steps beyond 7
        {true, 383, 7},   // second mode 7 of normal gain-by-gain step 1
        {true, 557, 9},   // partial-on measured mode 9 of the LPM step
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = c.type2 ? Type2Bytes() : Type1Bytes();
        bytes[c.at] = c.value;
        std::string why;
        LteCaV5Type1StepTable one;
        LteCaV5Type2StepTable two;
        const bool read = c.type2 ? ReadLteCaV5Type2StepTable(bytes, &two, &why)
                                  : ReadLteCaV5Type1StepTable(bytes, &one, &why);
        EXPECT_FALSE(read) << "byte " << c.at;
        EXPECT_NE(why.find(std::to_string(c.value)), std::string::npos) << why;
    }
    std::string why;
    LteCaV5Type2StepTable two;
    EXPECT_FALSE(ReadLteCaV5Type2StepTable(std::vector<uint8_t>(565, 0), &two, &why));
    // Counts that fill their arrays exactly are read: 18 gain-by-gain and 7 partial-on steps.
    std::vector<uint8_t> full = Type2Bytes();
    full[2] = 18;
    full[437] = 7;
    ASSERT_TRUE(ReadLteCaV5Type2StepTable(full, &two, &why)) << why;
    EXPECT_EQ(two.gbgSteps[1], 18);
    EXPECT_EQ(two.partialOnSteps[1], 7);
    // A mode above 6 on a step the table does not use is no fault.
    std::vector<uint8_t> unused = Type1Bytes();
    unused[144 + 7 + 5] = 9;
    LteCaV5Type1StepTable one;
    EXPECT_TRUE(ReadLteCaV5Type1StepTable(unused, &one, &why)) << why;
}

}  // namespace
}  // namespace QUORCalibrationLibrary
