// The fifth CA generation's low-power derivations: which LNA modes and gain-by-gain pairs take
// the offset of which reference, by eLNA type and by what the phone reports.

#include "items/lte/lte_agc_ca_v5_lpm_derivation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

// "ref:derived,derived|ref:..." so that a whole table compares in one line.
std::string Text(const std::vector<LteCaV5LpmDerivation>& table) {
    std::string text;
    for (const LteCaV5LpmDerivation& entry : table) {
        text += (text.empty() ? "" : "|") + std::to_string(entry.reference) + ":";
        for (size_t i = 0; i < entry.derived.size(); ++i) {
            text += (i == 0 ? "" : ",") + std::to_string(entry.derived[i]);
        }
    }
    return text;
}

std::string PairText(const LteCaV2ModePair& pair) {
    return std::to_string(pair.first) + std::to_string(pair.second);
}

std::string Text(const std::vector<LteCaV5GbgLpmDerivation>& table, uint8_t srx) {
    std::string text;
    for (const LteCaV5GbgLpmDerivation& entry : table) {
        text += (text.empty() ? "" : "|") + PairText(entry.reference) + ":";
        const auto pairs = LteCaV5GbgDerivedPairs(entry, srx);
        for (size_t i = 0; i < pairs.size(); ++i) {
            text += (i == 0 ? "" : ",") + PairText(pairs[i]);
        }
    }
    return text;
}

TEST(LteCaV5LpmDerivationTest, SingleModesDeriveFromTheReferenceOfTheirElnaType) {
    const struct {
        int8_t elna;
        const char* table;
    } cases[] = {
        {0, "1:0,2|4:3"}, {1, "0:1|3:2"}, {2, "0:1|3:2"}, {5, "0:1|3:2"},
        {3, "1:0,2"},     {4, "1:0,2"},   {6, ""},        {-1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(LteCaV5LpmDerivationTable(c.elna)), c.table) << "eLNA " << int{c.elna};
    }
}

TEST(LteCaV5LpmDerivationTest, GainByGainPairsFollowTheRxCalVersionAndTheCapabilityWord) {
    const LteCaV5GbgDerivationPhone newPhone{false, false};
    const LteCaV5GbgDerivationPhone oldPhone{true, false};
    const LteCaV5GbgDerivationPhone newWord9{false, true};
    const LteCaV5GbgDerivationPhone oldWord9{true, true};
    const struct {
        int8_t elna;
        LteCaV5GbgDerivationPhone phone;
        const char* table;
    } cases[] = {
        {0, newPhone, "11:00,02,13,20,22,24|44:31,33,35,42,53"},
        {0, oldPhone, "11:00,02,04,15,13,20,22,24|44:31,33,35,40,51,42,53"},
        // The capability word touches only the always-on high-isolation eLNA.
        {0, oldWord9, "11:00,02,04,15,13,20,22,24|44:31,33,35,40,51,42,53"},
        {1, newPhone, "00:02,11,13|33:20,22,24,31,42"},
        {2, oldPhone, "00:02,04,11,13|33:20,22,24,31,40,42"},
        {5, oldPhone, "00:02,04,11,13|33:20,22,24,31,40,42"},
        {3, oldWord9, "11:00,02,13,20,22|33:31"},
        {4, newPhone, "11:00,02,13,20,22,24|33:31|44:42"},
        {4, oldPhone, "11:00,02,13,20,22,04,24|33:31|44:40,42"},
        {4, newWord9, "11:00,02,13,20,22|33:31|44:04,24,42"},
        {4, oldWord9, "11:00,02,13,20,22|33:31|44:04,24,40,42"},
        {6, oldWord9, ""},
        {-1, newPhone, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(LteCaV5GbgLpmDerivationTable(c.elna, c.phone), 0), c.table)
            << "eLNA " << int{c.elna} << " old " << c.phone.oldRxCalVersion << " word 9 "
            << c.phone.capabilityWordIs9;
    }
}

TEST(LteCaV5LpmDerivationTest, TheSecondaryCarrierTakesThePairsSwapped) {
    const auto table = LteCaV5GbgLpmDerivationTable(0, {true, false});
    // The reference stays as it is: the offset is read for the carrier's own (k1, k2).
    EXPECT_EQ(Text(table, 1), "11:00,20,40,51,31,02,22,42|44:13,33,53,04,15,24,35");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
