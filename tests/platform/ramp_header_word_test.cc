// The packed word of the GSM and EPSK ramp tables: each field in its bits, only the bits it
// has, and the fields read back from a word the phone answered.

#include <gtest/gtest.h>

#include "platform/quor_core_gsm_tx_records.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(RampHeaderWord, PacksEachFieldIntoItsBitsAndReadsThemBack) {
    const struct {
        RampHeaderWord fields;
        uint32_t word;
    } cases[] = {
        {{5, 200, 20}, (20u << 10 | 200u) << 8 | 5u},  // an EPSK header in compose form
        {{0, 0x3FF, 0}, 0x3FFu << 8},
        {{0, 0, 0x3FF}, 0x3FFu << 18},
        {{0xFF, 0, 0}, 0xFFu},
        {{12, 301, 102}, (102u << 10 | 301u) << 8 | 12u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.fields.Pack(), c.word) << std::hex << c.word;
        const RampHeaderWord read = RampHeaderWord::Unpack(c.word);
        EXPECT_EQ(read.lowest, c.fields.lowest) << std::hex << c.word;
        EXPECT_EQ(read.apcDcOffset, c.fields.apcDcOffset) << std::hex << c.word;
        EXPECT_EQ(read.upper, c.fields.upper) << std::hex << c.word;
    }
}

TEST(RampHeaderWord, AFieldWiderThanItsBitsLosesTheRestAndLeavesItsNeighboursAlone) {
    EXPECT_EQ((RampHeaderWord{0x1FF, 0, 0}.Pack()), 0xFFu);
    EXPECT_EQ((RampHeaderWord{0, 0x7FF, 0}.Pack()), 0x3FFu << 8);
    EXPECT_EQ((RampHeaderWord{0, 0, 0x7FF}.Pack()), 0x3FFu << 18);
    // The phone's bits above bit 27 belong to no field.
    const RampHeaderWord read = RampHeaderWord::Unpack(0xF0000000u | 0x3FFu << 18 | 7u);
    EXPECT_EQ(read.upper, 0x3FFu);
    EXPECT_EQ(read.apcDcOffset, 0u);
    EXPECT_EQ(read.lowest, 7u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
