// The bypassed test paths of a TAS run: which verify entries a band's FE / FE-LG text removes,
// written out from the text and the paths' attributes given to the rule.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "nsft/tas/tas_path_bypass.h"

namespace QUORCalibrationLibrary {
namespace {

MMTST_TAS_VERIFY_INFO_T Entry(uint16_t band, uint16_t txIndex, uint16_t rxIndex, uint8_t txKit,
                              uint8_t rxmKit = 1, uint8_t rxdKit = 2) {
    MMTST_TAS_VERIFY_INFO_T e{};
    e.band = band;
    e.txVerifyIndex = txIndex;
    e.rxVerifyIndex = rxIndex;
    e.txGroup[2] = txKit;
    e.rxGroup1[2] = rxmKit;
    e.rxGroup2[2] = rxdKit;
    return e;
}

// Band 1's Tx paths: index 10 FE 5 / FE-LG 1, 11 FE 5 / 2, 12 FE 6 / 2; index 13 has no Tx
// path (car kit 255). Band 3's index 20 is FE 5 / 2 as well.
const std::map<uint16_t, TasFePair> kAttributes = {
    {10, {5, 1}}, {11, {5, 2}}, {12, {6, 2}}, {13, {5, 2}}, {20, {5, 2}}};

std::vector<uint16_t> KeptTx(const std::string& band1Text) {
    std::vector<MMTST_TAS_VERIFY_INFO_T> list = {Entry(1, 10, 30, 0), Entry(1, 11, 31, 1),
                                                 Entry(1, 12, 32, 2), Entry(1, 13, 33, 255),
                                                 Entry(3, 20, 40, 4)};
    TasPathBypassLookups lookups;
    lookups.text = [&](uint16_t band) { return band == 1 ? band1Text : std::string(); };
    lookups.attributes = [](uint16_t index) -> std::optional<TasFePair> {
        const auto found = kAttributes.find(index);
        return found != kAttributes.end() ? std::optional<TasFePair>(found->second) : std::nullopt;
    };
    std::vector<std::string> log;
    uint16_t failed = 0;
    EXPECT_TRUE(BypassTasTestPaths(list, true, lookups, log, failed));
    std::vector<uint16_t> kept;
    for (const MMTST_TAS_VERIFY_INFO_T& e : list) {
        kept.push_back(e.txVerifyIndex);
    }
    return kept;
}

TEST(TasPathBypass, BandTextRemovesItsPairsOnly) {
    struct Case {
        const char* text;
        std::vector<uint16_t> kept;
    } const cases[] = {
        {"", {10, 11, 12, 13, 20}},
        {"5.0", {12, 13, 20}},      // FE 5, every FE-LG; band 3 keeps its own
        {"5.2", {10, 12, 13, 20}},  // only FE 5 with FE-LG 2
        {"5", {12, 13, 20}},        // one number: that FE with every FE-LG
        {"6.2, 5.1", {11, 13, 20}},
        {"x,.", {10, 11, 12, 13, 20}},  // no digits, no pair
        {"7.7", {10, 11, 12, 13, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeptTx(c.text), c.kept) << c.text;
    }
}

TEST(TasPathBypass, UnreadableAttributeLeavesTheListAsItWas) {
    std::vector<MMTST_TAS_VERIFY_INFO_T> list = {Entry(1, 10, 30, 0), Entry(1, 99, 31, 1)};
    TasPathBypassLookups lookups;
    lookups.text = [](uint16_t) { return std::string("5.1"); };
    lookups.attributes = [](uint16_t index) -> std::optional<TasFePair> {
        return index == 10 ? std::optional<TasFePair>(TasFePair{5, 1}) : std::nullopt;
    };
    std::vector<std::string> log;
    uint16_t failed = 0;
    EXPECT_FALSE(BypassTasTestPaths(list, true, lookups, log, failed));
    EXPECT_EQ(failed, 99);
    EXPECT_EQ(list.size(), 2u);
}

TEST(TasPathBypass, RxPathsGoByTheirRxIndex) {
    std::vector<MMTST_TAS_VERIFY_INFO_T> list = {Entry(1, 10, 30, 0), Entry(1, 11, 31, 1),
                                                 Entry(1, 12, 32, 2, 255, 2)};
    TasPathBypassLookups lookups;
    lookups.text = [](uint16_t) { return std::string("8.3"); };
    lookups.attributes = [](uint16_t index) -> std::optional<TasFePair> {
        return TasFePair{index == 31 ? 8u : 9u, 3};
    };
    std::vector<std::string> log;
    uint16_t failed = 0;
    ASSERT_TRUE(BypassTasTestPaths(list, false, lookups, log, failed));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].rxVerifyIndex, 30);
    EXPECT_EQ(list[1].rxVerifyIndex, 32) << "an entry without both Rx paths is kept";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "[Bypass]RX Verify Index:( 31), Band:( 1), FE:(  8), FELG:(  3)");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
