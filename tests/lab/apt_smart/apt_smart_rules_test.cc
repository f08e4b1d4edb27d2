// The APT rules without a phone: code-word parsing, the merge of a candidate into a PA blank,
// the blank list's limit, the INI write-back texts, the V9r chunks and the VPA rounds.

#include "lab/apt_smart/apt_smart_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace apt_smart {
namespace {

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + ",") {
        if (c == ',') {
            out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

TEST(AptSmartRulesTest, CodeWordsOfAGear) {
    struct Case {
        const char* text;
        CwParse expected;
    };
    const Case cases[] = {
        {"0x10,0x1,0x10,0x2,0,0,0,0,0,0", CwParse::kDuplicateAddress},
        {"0x10,0x1,0x11,0x1,0,0,0,0,0,0", CwParse::kOk},  // equal data words do not matter
        {"0,0,0,0,0,0,0,0,0,0", CwParse::kOk},            // empty pairs are no addresses
        // A pair is empty only with address and data 0: address 0 with data is a pair.
        {"0,0x5,0,0x6,0,0,0,0,0,0", CwParse::kDuplicateAddress},
        {"0x10,0,0x10,0x1,0,0,0,0,0,0", CwParse::kDuplicateAddress},
        {"0,0,0,0x5,0,0,0,0,0,0", CwParse::kOk},
        {"0x10,0x1,0x11,0x1,0,0,0,0,0", CwParse::kBadToken},
        {"0x0000010,0x1,0,0,0,0,0,0,0,0", CwParse::kOk},          // nine characters fit
        {"0x00000010,0x1,0,0,0,0,0,0,0,0", CwParse::kLongToken},  // ten do not
        {"0x10,0x1,0,0,0,0,0,0,0,0x00000001", CwParse::kLongToken},
        // Nine tokens and a long one: the count is what is wrong.
        {"0x00000010,0x1,0,0,0,0,0,0,0", CwParse::kBadToken},
    };
    for (const Case& c : cases) {
        GearCodeWords words;
        words.vpa = 12;
        words.address[0] = 0x77;
        std::string longToken = "none";
        EXPECT_EQ(ParseGearCodeWords(Tokens(c.text), &words, &longToken), c.expected) << c.text;
        EXPECT_EQ(words.vpa, 12) << c.text;
        if (c.expected == CwParse::kOk) {
            EXPECT_EQ(longToken, "none") << c.text;
            continue;
        }
        // A refused range leaves the words as they were.
        EXPECT_EQ(words.address[0], 0x77) << c.text;
        if (c.expected == CwParse::kLongToken) {
            EXPECT_EQ(longToken.size(), 10u) << c.text;
            EXPECT_NE(std::string(c.text).find(longToken), std::string::npos) << c.text;
        }
    }
    GearCodeWords words;
    ASSERT_EQ(ParseGearCodeWords(Tokens("1A,ff,0x1B,0x2,0,0,0,0,0x1C,7"), &words), CwParse::kOk);
    EXPECT_EQ(words.address[0], 0x1A);
    EXPECT_EQ(words.data[0], 0xFF);
    EXPECT_EQ(words.address[1], 0x1B);
    EXPECT_EQ(words.data[1], 0x2);
    EXPECT_EQ(words.address[4], 0x1C);
    EXPECT_EQ(words.data[4], 0x7);
    // A token is read up to its first character that is no hexadecimal digit: without digits
    // it is 0; a number past a 16-bit word keeps its low 16 bits.
    ASSERT_EQ(ParseGearCodeWords(Tokens("0x10,0xZZ,0x12345,7Q,-1,ab,0,0,0,0"), &words),
              CwParse::kOk);
    EXPECT_EQ(words.address[0], 0x10);
    EXPECT_EQ(words.data[0], 0x0);
    EXPECT_EQ(words.address[1], 0x2345);
    EXPECT_EQ(words.data[1], 0x7);
    EXPECT_EQ(words.address[2], 0xFFFF);
    EXPECT_EQ(words.data[2], 0xAB);
}

// A blank's gear as the phone answers it: the addresses given, data 1 on each register.
void Blank(PaCwSlot (&slots)[kCwPairs], std::vector<uint16_t> addresses) {
    for (size_t j = 0; j < kCwPairs; ++j) {
        slots[j] = {};
        if (j < addresses.size() && addresses[j] != 0) {
            slots[j].address = addresses[j];
            slots[j].data = 1;
        }
    }
}

TEST(AptSmartRulesTest, MergeFlagsOnlyChangedWords) {
    PaCwSlot slots[kCwPairs];
    Blank(slots, {0x21, 0x22, 0x23, 0x24, 0x25});
    GearCodeWords candidate;
    const uint16_t data[kCwPairs] = {1, 5, 1, 6, 1};  // the phone holds 1 everywhere
    for (size_t j = 0; j < kCwPairs; ++j) {
        candidate.address[j] = static_cast<uint16_t>(0x25 - j);  // in another order
        candidate.data[j] = data[j];
    }
    const CwMerge merge = MergeGearCodeWords(candidate, slots);
    EXPECT_TRUE(merge.ok);
    // Slot 0x24 took 5 and 0x22 took 6; the others keep 1 unflagged.
    const uint16_t expectedData[kCwPairs] = {1, 6, 1, 5, 1};
    const uint8_t expectedFlag[kCwPairs] = {0, 1, 0, 1, 0};
    for (size_t j = 0; j < kCwPairs; ++j) {
        EXPECT_EQ(slots[j].data, expectedData[j]) << j;
        EXPECT_EQ(slots[j].update, expectedFlag[j]) << j;
    }
}

TEST(AptSmartRulesTest, EmptyPairsMustMeetEmptySlots) {
    struct Case {
        const char* name;
        std::vector<uint16_t> blank;
        bool ok;
        int skipped, emptySlots;
    };
    // The candidate names 0x31..0x33 and leaves two pairs (0, 0).
    const Case cases[] = {
        {"two empty slots", {0x31, 0x32, 0x33, 0, 0}, true, 2, 6},
        {"one empty slot", {0x31, 0x32, 0x33, 0x34, 0}, false, 2, 3},
        {"no empty slot", {0x31, 0x32, 0x33, 0x34, 0x35}, false, 2, 0},
    };
    for (const Case& c : cases) {
        PaCwSlot slots[kCwPairs];
        Blank(slots, c.blank);
        GearCodeWords candidate;
        for (size_t j = 0; j < 3; ++j) {
            candidate.address[j] = static_cast<uint16_t>(0x31 + j);
            candidate.data[j] = 9;
        }
        const CwMerge merge = MergeGearCodeWords(candidate, slots);
        EXPECT_EQ(merge.ok, c.ok) << c.name;
        EXPECT_FALSE(merge.addressMissing) << c.name;
        EXPECT_EQ(merge.skipped, c.skipped) << c.name;
        EXPECT_EQ(merge.emptySlots, c.emptySlots) << c.name;
    }
    // An address the blank lacks stops the merge and is named.
    PaCwSlot slots[kCwPairs];
    Blank(slots, {0x31, 0x32, 0x33, 0x34, 0x35});
    GearCodeWords candidate;
    for (size_t j = 0; j < kCwPairs; ++j) {
        candidate.address[j] = static_cast<uint16_t>(0x31 + j);
        candidate.data[j] = 2;
    }
    candidate.address[2] = 0x77;
    const CwMerge merge = MergeGearCodeWords(candidate, slots);
    EXPECT_FALSE(merge.ok);
    EXPECT_TRUE(merge.addressMissing);
    EXPECT_EQ(merge.missingAddress, 0x77);
}

TEST(AptSmartRulesTest, BlanksAreDistinctAndBoundedByTheTable) {
    PaBlankList blanks;
    EXPECT_EQ(blanks.IndexOf(1, 0, 2), 0);
    EXPECT_EQ(blanks.IndexOf(1, 0, 3), 1);
    EXPECT_EQ(blanks.IndexOf(1, 0, 2), 0);  // shared
    EXPECT_EQ(blanks.IndexOf(2, 0, 2), 2);
    for (uint16_t p = 100; blanks.Count() < kPaBlankTable; ++p) {
        ASSERT_GE(blanks.IndexOf(p, 1, 0), 0);
    }
    EXPECT_EQ(blanks.Count(), 182u);
    EXPECT_EQ(blanks.IndexOf(999, 0, 0), -1);  // the 183rd
    EXPECT_EQ(blanks.IndexOf(1, 0, 3), 1);     // known ones still answer
    EXPECT_EQ(blanks.Count(), 182u);
}

TEST(AptSmartRulesTest, WriteBackTexts) {
    TpcGearRecord gears[kGears];
    for (size_t g = 0; g < kGears; ++g) {
        gears[g].dc2dcLevel = static_cast<uint8_t>(9 + g);
        gears[g].prf = static_cast<int16_t>(32 * g);
    }
    gears[0].prf = 35;
    gears[9].prf = -16;
    EXPECT_EQ(Dc2dcLevelText(gears), "0.9V,1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,1.7V,1.8V");
    EXPECT_EQ(PrfText(gears),
              "1.09375,1.00000,2.00000,3.00000,4.00000,5.00000,6.00000,7.00000,8.00000,-0.50000");
    int16_t q5 = 0;
    EXPECT_TRUE(ToQ5(1.09375, &q5));
    EXPECT_EQ(q5, 35);
    EXPECT_TRUE(ToQ5(-0.99, &q5));
    EXPECT_EQ(q5, -31);  // toward zero
    EXPECT_FALSE(ToQ5(1024.0, &q5));
    EXPECT_TRUE(ToQ5(1023.96875, &q5));
    EXPECT_EQ(q5, 32767);
    EXPECT_TRUE(ToQ5(-1024.0, &q5));  // the field's lowest value
    EXPECT_EQ(q5, -32768);
    EXPECT_FALSE(ToQ5(-1024.03125, &q5));
}

TEST(AptSmartRulesTest, TuningChunksOf465) {
    const auto chunksOf = [](size_t cids) {
        std::map<uint16_t, MmrfTxTuningRecord> entries;
        for (size_t c = 0; c < cids; ++c) {
            entries[static_cast<uint16_t>(c * 2)] = MmrfTxTuningRecord{};
        }
        std::vector<size_t> sizes;
        for (const auto& chunk : TuningChunks(entries)) {
            sizes.push_back(chunk.size());
        }
        return sizes;
    };
    EXPECT_EQ(chunksOf(0), std::vector<size_t>{});
    EXPECT_EQ(chunksOf(465), std::vector<size_t>{465});
    EXPECT_EQ(chunksOf(466), (std::vector<size_t>{465, 1}));
    EXPECT_EQ(chunksOf(931), (std::vector<size_t>{465, 465, 1}));

    TpcTuningRecord record;
    record.band = 41;
    record.paSectionNumber = 6;
    record.gears[2].dc2dcLevel = 17;
    record.gears[2].prf = -40;
    record.paGainFrequencyKhz[15] = 2690000;
    record.paModes[2].prfIdx = 4;
    const MmrfTxTuningRecord entry = TuningEntryOf(record);
    EXPECT_EQ(entry.band, 41);
    EXPECT_EQ(entry.calRoomTemperatureIndex, 3);
    EXPECT_EQ(entry.paSectionUsed, 6);
    EXPECT_EQ(entry.paModeUsed, 3);
    EXPECT_EQ(entry.dcdcLevel[2], 17);
    EXPECT_EQ(entry.prf[2], -40);
    EXPECT_EQ(entry.subbandFrequencyKhz[15], 2690000u);
    EXPECT_EQ(entry.paLevelIndex[2], 4);
}

TEST(AptSmartRulesTest, VpaRoundsBisectTheRange) {
    VpaSearchGroup group;
    group.vpaMin = 10;  // 1.0 V
    group.vpaMax = 30;  // 3.0 V
    EXPECT_EQ(VpaOfRound(1, &group), 10);
    EXPECT_EQ(group.searchLow, 10);
    EXPECT_EQ(group.searchHigh, 30);
    EXPECT_EQ(VpaOfRound(2, &group), 30);
    EXPECT_EQ(group.searchLow, 11);
    EXPECT_EQ(VpaOfRound(3, &group), 20);
    group.searchLow = 11;
    group.searchHigh = 20;
    EXPECT_EQ(VpaOfRound(4, &group), 15);  // rounded down
}

}  // namespace
}  // namespace apt_smart
}  // namespace QUORCalibrationLibrary
