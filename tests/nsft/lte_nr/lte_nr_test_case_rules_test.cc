#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsft/lte_nr/lte_nr_test_case_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_nr::TxCheckBits;

TEST(LteNrTestCaseRulesTest, DefaultListsAndNumberTokens) {
    EXPECT_EQ(lte_nr::RepeatValueText(1, 3), "1,1,1,");
    EXPECT_EQ(lte_nr::RepeatValueText(0, 1), "0,");
    EXPECT_EQ(lte_nr::RepeatValueText(2.5, 2), "2.5,2.5,");
    EXPECT_EQ(lte_nr::RepeatValueText(1.0 / 3.0, 1), "0.333333,");
    EXPECT_EQ(lte_nr::RepeatValueText(7, 0), "");
    EXPECT_EQ(lte_nr::RepeatValueText(7, -2), "");

    TIniFile file;
    struct Case {
        const char* text;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"10, 999;-3.5", {10, 999, -3.5}},
        {"10,MAX,20", {10, 20}},  // upper case is no number and no marker
        {"", {}},
        {"1e1 x 2", {10, 2}},
    };
    for (const Case& c : cases) {
        bool more = true;
        EXPECT_EQ(lte_nr::NumberTokens(file, c.text, 255, &more), c.values) << c.text;
        EXPECT_FALSE(more) << c.text;
    }
    bool more = false;
    EXPECT_EQ(lte_nr::NumberTokens(file, "1,2,3", 2, &more), (std::vector<double>{1, 2}));
    EXPECT_TRUE(more);
    EXPECT_EQ(lte_nr::NumberTokens(file, "1,2", 2, &more), (std::vector<double>{1, 2}));
    EXPECT_FALSE(more) << "a list that just fits";
}

TEST(LteNrTestCaseRulesTest, TxStepsAreKeptByTheirChecks) {
    enum : int32_t { kLte = 0, kNr = 1, kFr2 = 2 };
    const TxCheckBits none{};
    TxCheckBits semOnly{};
    semOnly[lte_nr::kSemBit] = true;
    TxCheckBits leakageOnly{};
    leakageOnly[lte_nr::kCarrierLeakageBit] = true;
    TxCheckBits phaseOnly{};
    phaseOnly[lte_nr::kPhaseErrorBit] = true;
    TxCheckBits evmAndSem{};
    evmAndSem[lte_nr::kEvmBit] = evmAndSem[lte_nr::kSemBit] = true;
    struct Case {
        int32_t rat;
        bool bift;
        TxCheckBits bits;
        bool kept;
    };
    const Case cases[] = {
        {kLte, false, none, false},      {kNr, false, none, false},
        {kFr2, false, none, true},       {kLte, false, leakageOnly, false},
        {kNr, false, leakageOnly, true}, {kLte, false, phaseOnly, true},
        {kLte, false, semOnly, true},    {kLte, true, semOnly, false},
        {kNr, true, leakageOnly, false}, {kLte, true, evmAndSem, true},
    };
    for (const Case& c : cases) {
        TxCheckBits bits = c.bits;
        EXPECT_EQ(lte_nr::RetainTxStep(c.rat, c.bift, bits), c.kept)
            << "rat " << c.rat << " bift " << c.bift;
        if (c.bift) {
            for (size_t i = lte_nr::kSemBit; i < lte_nr::kTxCheckBitCount; ++i) {
                EXPECT_FALSE(bits[i]) << "BIFT runs only power, EVM and ACLR: bit " << i;
            }
            EXPECT_EQ(bits[lte_nr::kEvmBit], c.bits[lte_nr::kEvmBit]);
        } else {
            EXPECT_EQ(bits, c.bits) << "without BIFT the bits stay";
        }
    }
}

TEST(LteNrTestCaseRulesTest, RxStepsAreKeptByTheirFlags) {
    struct Case {
        bool sfft, bler, rssi, kept;
    };
    const Case cases[] = {
        {false, true, false, true}, {false, false, true, true}, {false, false, false, false},
        {true, true, false, false}, {true, false, true, true},  {true, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lte_nr::RetainRxStep(c.sfft, c.bler, c.rssi), c.kept)
            << c.sfft << c.bler << c.rssi;
    }
}

TEST(LteNrTestCaseRulesTest, MarginAndTimingListsMeetTheStepCount) {
    using F = std::vector<float>;
    EXPECT_EQ(lte_nr::PadMarginList({1}, 3, 2.0f), (F{1, 1, 1}));
    EXPECT_EQ(lte_nr::PadMarginList({1, 4}, 3, 2.0f), (F{1, 4, 4}));
    EXPECT_EQ(lte_nr::PadMarginList({1, 4, 5, 6}, 3, 2.0f), (F{1, 4, 5, 6})) << "extra values stay";
    EXPECT_EQ(lte_nr::PadMarginList({}, 3, 2.0f), (F{2, 2, 2}))
        << "a key without a number takes the common margin";
    EXPECT_EQ(lte_nr::PadMarginList({}, 0, 2.0f), F{});

    EXPECT_EQ(lte_nr::TimingList({1, 2}, 5, 3, true, 3), (F{4, 5, 5}));
    EXPECT_EQ(lte_nr::TimingList({1, 2}, 5, 3, false, 3), (F{1, 2, 5}));
    EXPECT_EQ(lte_nr::TimingList({}, 5, 2, true, 3), (F{5, 5})) << "the default has no offset";
    EXPECT_EQ(lte_nr::TimingList({1, 2, 3}, 5, 1, false, 0), (F{1, 2, 3}));
}

TEST(LteNrTestCaseRulesTest, MaxUplinkPowerNeedsThePerRouteQuery) {
    EXPECT_EQ(lte_nr::ResolveMaxPowerText("10,max", true), std::optional<std::string>("10,999"));
    EXPECT_EQ(lte_nr::ResolveMaxPowerText("max,max", true), std::optional<std::string>("999,999"));
    EXPECT_EQ(lte_nr::ResolveMaxPowerText("10,max", false), std::nullopt);
    EXPECT_EQ(lte_nr::ResolveMaxPowerText("10,MAX", false), std::optional<std::string>("10,MAX"))
        << "only the lower-case form asks for the maximum";
    EXPECT_EQ(lte_nr::ResolveMaxPowerText("", false), std::optional<std::string>(""));
}

TEST(LteNrTestCaseRulesTest, LayoutTokensNameAFrontEndAndMaybeAGroup) {
    struct Case {
        const char* token;
        uint16_t fe, group;
    };
    const Case cases[] = {
        {"3-2", 3, 2}, {"3.2", 3, 2},        {"3", 3, 0},   {"-3", 3, 0},  {"3-2-1", 3, 2},
        {"", 0, 0},    {"99999", 0xFFFF, 0}, {"0.2", 0, 2}, {"9.0", 9, 0},
    };
    for (const Case& c : cases) {
        const lte_nr::FeLayoutToken token = lte_nr::ParseFeLayoutToken(c.token);
        EXPECT_EQ(token.fe, c.fe) << c.token;
        EXPECT_EQ(token.layoutGroup, c.group) << c.token;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
