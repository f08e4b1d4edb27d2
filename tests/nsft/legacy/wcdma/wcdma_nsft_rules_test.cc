// The rules of the WCDMA step and HSPA tests, without the bench: TPC step codes and the
// letters measured, the positions a long segment string keeps, the PRACH preamble's open-loop
// power and its byte range, the phone's BER from its counters, the BER row's name, the readable
// powers of a segment, and the HSPA gain table.

#include <gtest/gtest.h>

#include <string>

#include "nsft/legacy/wcdma/wcdma_nsft_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(WcdmaNsftRules, LettersGiveTheirStepCodeAndOnlyAToHWithoutDAreMeasured) {
    struct Case {
        char letter;
        uint8_t code;
        bool measured;
    };
    for (const Case& c :
         {Case{'A', 0, true}, Case{'B', 0, true}, Case{'C', 0, true}, Case{'D', 1, false},
          Case{'E', 1, true}, Case{'F', 1, true}, Case{'G', 2, true}, Case{'H', 2, true},
          Case{'I', 0, false}, Case{'e', 0, false}, Case{'@', 0, false}}) {
        EXPECT_EQ(WcdmaIlpcStepCode(c.letter), c.code) << c.letter;
        EXPECT_EQ(IsMeasuredIlpcLetter(c.letter), c.measured) << c.letter;
    }
    // Positions past the record's eight segment results are not used.
    EXPECT_EQ(IlpcPositions("DEF"), 3u);
    EXPECT_EQ(IlpcPositions("ABCEFGHABC"), 8u);
    EXPECT_EQ(IlpcPositions(""), 0u);
}

TEST(WcdmaNsftRules, ThePreambleTakesTheOpenLoopPowerTruncatedAndRefusesWhatAByteCannotHold) {
    WcdmaNsftLimits limits;
    limits.prachCellDbm = -70.0;
    limits.prachCpichOffsetDb = -3.3;
    limits.prachCpichDbm = 30.0;
    limits.prachInterferenceDbm = -70.0;
    limits.prachConstantDb = -10.0;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(23)) << "int(-50 + 73.3)";
    limits.prachCellDbm = -50.0;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(3)) << "3.3 toward zero";
    limits.prachCellDbm = 0.0;
    limits.prachConstantDb = -60.0;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(-96)) << "-96.7 toward zero";
    limits.prachCpichDbm = 300.0;
    EXPECT_FALSE(PrachPreambleInitialDbm(limits)) << "173.3 dBm";
    limits.prachCpichDbm = -100.0;
    EXPECT_FALSE(PrachPreambleInitialDbm(limits)) << "-226.7 dBm";
    // The byte's own ends are kept; one step beyond either is refused.
    limits.prachCpichDbm = 254.5;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(127)) << "127.8 dBm";
    limits.prachCpichDbm = 255.5;
    EXPECT_FALSE(PrachPreambleInitialDbm(limits)) << "128.8 dBm";
    limits.prachCpichDbm = -1.5;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(-128)) << "-128.2 dBm";
    limits.prachCpichDbm = -2.5;
    EXPECT_FALSE(PrachPreambleInitialDbm(limits)) << "-129.2 dBm";
}

TEST(WcdmaNsftRules, ThePhoneBerNeedsAValidCountOfTenThousandBits) {
    EXPECT_FALSE(PhoneBerPct({1, {}, 9999, 0}));
    EXPECT_FALSE(PhoneBerPct({0, {}, 12000, 6}));
    EXPECT_DOUBLE_EQ(*PhoneBerPct({1, {}, 12000, 6}), 0.05);
    EXPECT_DOUBLE_EQ(*PhoneBerPct({1, {}, 10000, 19}), 0.19);
    // Counts above 2^31 stay unsigned.
    EXPECT_DOUBLE_EQ(*PhoneBerPct({1, {}, 4000000000u, 40000000u}), 1.0);
}

TEST(WcdmaNsftRules, TheBerRowNamesTheLevelInTheStreamsDefaultForm) {
    EXPECT_EQ(WcdmaBerItemName(-70.0), "BER[-70]");
    EXPECT_EQ(WcdmaBerItemName(-105.5), "BER[-105.5]");
    EXPECT_EQ(WcdmaBerItemName(-106.123456), "BER[-106.123]");
}

TEST(WcdmaNsftRules, ASegmentsPowersAreReadOnlyWithinIt) {
    WcdmaNsftIlpcSegment segment{};
    segment.powerCount = 10;
    EXPECT_EQ(IlpcReadablePowers(segment), 10u);
    segment.powerCount = 381;
    EXPECT_EQ(IlpcReadablePowers(segment), 381u);
    segment.powerCount = 382;
    EXPECT_EQ(IlpcReadablePowers(segment), 381u);
    segment.powerCount = 0xFFFFFFFFu;
    EXPECT_EQ(IlpcReadablePowers(segment), 381u);
}

TEST(WcdmaNsftRules, HspaSubTestsGiveTheirGainsAndTesterCodes) {
    struct Case {
        bool hsupa;
        uint32_t subTest;
        bool allowed;
        uint8_t betaC, betaD;
        uint32_t code;
    };
    const Case cases[] = {
        {false, 1, true, 2, 15, 5}, {false, 2, true, 12, 15, 5}, {false, 3, true, 15, 8, 5},
        {false, 4, true, 15, 4, 5}, {false, 5, false, 8, 15, 0}, {false, 0, true, 8, 15, 0},
        {false, 6, true, 8, 15, 0}, {true, 1, true, 11, 15, 7},  {true, 2, true, 6, 15, 15},
        {true, 3, true, 15, 9, 8},  {true, 4, true, 2, 15, 19},  {true, 5, true, 15, 15, 13},
        {true, 0, true, 8, 15, 0},  {true, 6, true, 8, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hsupa ? "HSUPA " : "HSDPA ") + std::to_string(c.subTest));
        const HspaSubTestGains gains = HspaGainsOf(c.hsupa, c.subTest);
        EXPECT_EQ(gains.allowed, c.allowed);
        EXPECT_EQ(gains.betaC, c.betaC);
        EXPECT_EQ(gains.betaD, c.betaD);
        EXPECT_EQ(gains.testerCode, c.code);
    }
}

TEST(WcdmaNsftRules, TextFlagsSelectWhenTheyHoldAY) {
    EXPECT_TRUE(WcdmaNsftTextFlag("Y"));
    EXPECT_TRUE(WcdmaNsftTextFlag("YES"));
    EXPECT_TRUE(WcdmaNsftTextFlag("NY"));
    EXPECT_FALSE(WcdmaNsftTextFlag("N"));
    EXPECT_FALSE(WcdmaNsftTextFlag("y"));
    EXPECT_FALSE(WcdmaNsftTextFlag(""));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
