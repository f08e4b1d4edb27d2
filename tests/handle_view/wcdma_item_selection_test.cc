#include "handle_view/wcdma_item_selection.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kLpmOffsetV2 = 1u | (6u << 2) | (3u << 7);

S_WCDMA_UE_CAPABILITY Record(uint32_t capabilityWord, const std::map<size_t, uint32_t>& items) {
    S_WCDMA_UE_CAPABILITY record{};
    record.capability = capabilityWord;
    for (const auto& item : items) {
        record.calibrationItems[item.first] = item.second;
    }
    return record;
}

TEST(WcdmaItemVersions, FirstMatchingRuleDecides) {
    struct Case {
        const char* name;
        S_WCDMA_UE_CAPABILITY record;
        uint32_t agc, apc, fhc, nsft;
    };
    const Case cases[] = {
        {"generation 3 beats every other item",
         Record(1, {{kWcdmaItemMdCalGeneration, 13},
                    {kWcdmaItemRxGainLpmOffset, kLpmOffsetV2},
                    {kWcdmaItemApcExtend, 1}}),
         6, 5, 4, 4},
        {"generation 3 with bit 1 set", Record(0, {{kWcdmaItemMdCalGeneration, 15}}), 6, 5, 4, 4},
        {"generation 2", Record(0, {{kWcdmaItemMdCalGeneration, 9}}), 5, 4, 3, 3},
        {"generation 1", Record(0, {{kWcdmaItemMdCalGeneration, 5}}), 4, 3, 2, 2},
        {"12 without its valid bit is no generation", Record(0, {{kWcdmaItemMdCalGeneration, 12}}),
         0, 0, 0, 0},
        {"17 names generation 4, which is none", Record(1, {{kWcdmaItemMdCalGeneration, 17}}), 0, 1,
         0, 0},
        {"generation 0", Record(0, {{kWcdmaItemMdCalGeneration, 1}}), 0, 0, 0, 0},
        {"V2 gain offset with eLNA",
         Record(0, {{kWcdmaItemRxGainLpmOffset, kLpmOffsetV2}, {kWcdmaItemElnaAddition, 1}}), 3, 0,
         1, 1},
        {"V2 gain offset without eLNA", Record(0, {{kWcdmaItemRxGainLpmOffset, kLpmOffsetV2}}), 2,
         0, 0, 0},
        {"gain offset without its valid bit",
         Record(0, {{kWcdmaItemRxGainLpmOffset, kLpmOffsetV2 & ~1u}}), 0, 0, 0, 0},
        {"gain offset with other values",
         Record(0, {{kWcdmaItemRxGainLpmOffset, 1u | (6u << 2) | (4u << 7)}}), 0, 0, 0, 0},
        {"diversity eLNA only", Record(0, {{kWcdmaItemElnaAdditionDiversityPath, 1}}), 1, 0, 1, 1},
        {"extended APC only", Record(0, {{kWcdmaItemApcExtend, 1}}), 0, 2, 1, 0},
        {"all items zero, capability bit 0", Record(1, {}), 0, 1, 0, 0},
        {"all items zero", Record(0, {}), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WcdmaCalFlowVersionOf(c.record), c.agc);
        EXPECT_EQ(WcdmaApcVersionOf(c.record), c.apc);
        EXPECT_EQ(WcdmaFhcVersionOf(c.record), c.fhc);
        EXPECT_EQ(WcdmaNsftVersionOf(c.record), c.nsft);
    }
}

TEST(WcdmaItemSelection, CalibrationAndNsftItemsCountTadcAndRxdDoNot) {
    struct Case {
        std::initializer_list<E_START_CONFIG_FLAG> flags;
        bool calibration, nsft;
    };
    const Case cases[] = {
        {{}, false, false},
        {{START_FLAG_WCDMA_TADC, START_FLAG_WCDMA_RXD_CHECK, START_FLAG_WCDMA_RXD_TWO_PORT},
         false,
         false},
        {{START_FLAG_WCDMA_DCXO_AFC}, true, false},
        {{START_FLAG_WCDMA_AFC}, true, false},
        {{START_FLAG_WCDMA_AGC}, true, false},
        {{START_FLAG_WCDMA_APC}, true, false},
        {{START_FLAG_WCDMA_FHC}, true, false},
        {{START_FLAG_WCDMA_DPD}, true, false},
        {{START_FLAG_WCDMA_APC_OPTION}, true, false},
        {{START_FLAG_WCDMA_NSFT_TPC}, false, true},
        {{START_FLAG_WCDMA_NSFT_BER}, false, true},
        {{START_FLAG_WCDMA_NSFT_PRACH}, false, true},
        {{START_FLAG_WCDMA_NSFT_HSDPA}, false, true},
        {{START_FLAG_WCDMA_NSFT_HSUPA}, false, true},
        {{START_FLAG_WCDMA_NSFT_LIST_MODE}, false, true},
        {{START_FLAG_WCDMA_AGC, START_FLAG_WCDMA_NSFT_BER}, true, true},
        {{START_FLAG_LTE_AGC, START_FLAG_WCDMA_TAS_TEST_TX}, false, false},
    };
    for (const Case& c : cases) {
        StartConfigImage start;
        for (const E_START_CONFIG_FLAG flag : c.flags) {
            start.SetFlag(flag, 1);
        }
        SCOPED_TRACE(c.flags.size() != 0 ? static_cast<int>(*c.flags.begin()) : -1);
        EXPECT_EQ(WcdmaCalibrationSelectedIn(start), c.calibration);
        EXPECT_EQ(WcdmaNsftSelectedIn(start), c.nsft);
        EXPECT_EQ(WcdmaSelectedIn(start), c.calibration || c.nsft);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
