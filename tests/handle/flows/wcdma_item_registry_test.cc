// The WCDMA item rows of the run flows: which class each slot's rows choose for the phone's
// WCDMA capability record and the start flags, which rows name a class this library does not
// build yet, and that every row that builds an item builds the class it names, holding the
// instrument as the row says.

#include "handle/flows/wcdma_item_registry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "items/base/legacy_rat_test_support.h"
#include "items/base/nsft_interface.h"
#include "items/base/wcdma/wcdma_agc_interface.h"
#include "items/base/wcdma/wcdma_apc_interface.h"
#include "items/base/wcdma/wcdma_calibration_interface.h"
#include "items/base/wcdma/wcdma_fhc_interface.h"
#include "items/wcdma/wcdma_agc_v7_class.h"
#include "items/wcdma/wcdma_apc_v7_class.h"

namespace QUORCalibrationLibrary {
namespace {

// Calibration items of the WCDMA record by their byte in the record: the RF chip word (76),
// the external LNA of either path (92, 100), the generation word (108) and the DPD word (112).
constexpr size_t kRfChipWord = 9;
constexpr size_t kElnaMain = 13;
constexpr size_t kApcExtend = 14;
constexpr size_t kElnaDiversity = 15;
constexpr size_t kGenerationWord = 17;
constexpr size_t kDpdWord = 18;

constexpr uint32_t Capable(uint32_t value) {
    return 1u | (value << 2);
}
// The RF chip word with its two sub-fields.
constexpr uint32_t ChipWord(uint32_t first, uint32_t second) {
    return 1u | (first << 2) | (second << 7);
}

struct Record {
    uint32_t capability = 0;
    std::initializer_list<std::pair<size_t, uint32_t>> items;
};

S_WCDMA_UE_CAPABILITY RecordOf(const Record& r) {
    S_WCDMA_UE_CAPABILITY record{};
    record.capability = r.capability;
    for (const auto& [item, word] : r.items) {
        record.calibrationItems[item] = word;
    }
    return record;
}

template <typename Row>
std::string Chosen(const ItemRows<Row>& rows, const Record& r,
                   std::initializer_list<E_START_CONFIG_FLAG> flags = {}) {
    StartConfigImage start;
    for (E_START_CONFIG_FLAG flag : flags) {
        start.SetFlag(flag, 1);
    }
    const Row* row = ChooseItemRow(rows, start, WcdmaChoiceFactsOf(RecordOf(r), start));
    return row == nullptr ? "" : row->itemClass;
}

// A record and the class a slot's rows choose for it: without the FHC flag (or without the
// second flag the case names) and with it.
struct ChoiceCase {
    const char* name;
    Record record;
    const char* without;
    const char* with;
};

template <typename Row>
void ExpectChoices(const ItemRows<Row>& rows, std::initializer_list<ChoiceCase> cases,
                   std::initializer_list<E_START_CONFIG_FLAG> base,
                   std::initializer_list<E_START_CONFIG_FLAG> withFlags) {
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(Chosen(rows, c.record, base), c.without) << c.name;
        EXPECT_EQ(Chosen(rows, c.record, withFlags), c.with) << c.name;
    }
}

TEST(WcdmaItemRows, TheCrystalItemIsTheDcxoOneWhenBothFlagsAreSet) {
    EXPECT_EQ(Chosen(WcdmaAfcRows(), {}, {START_FLAG_WCDMA_AFC}), "CWcdmaAfcClass");
    EXPECT_EQ(Chosen(WcdmaAfcRows(), {}, {START_FLAG_WCDMA_DCXO_AFC}), "CWcdmaDcxoAfcClass");
    EXPECT_EQ(Chosen(WcdmaAfcRows(), {}, {START_FLAG_WCDMA_AFC, START_FLAG_WCDMA_DCXO_AFC}),
              "CWcdmaDcxoAfcClass");
    EXPECT_EQ(Chosen(WcdmaAfcRows(), {}), "");
}

// The Rx gain generation of the record: the multi-mode generation first, then the gain-step
// receiver and the external LNA; the sixth generation has its own item only for fast hopping.
TEST(WcdmaItemRows, RxGainClassFollowsTheGenerationAndOnlyFastHoppingHasTheSixth) {
    ExpectChoices(
        WcdmaAgcRows(),
        {
            {"plain", {}, "CWcdmaAgcClass", "CWcdmaAgcClass"},
            {"external LNA", {0, {{kElnaMain, 1}}}, "CWcdmaAgcELNAClass", "CWcdmaAgcELNAClass"},
            {"diversity LNA",
             {0, {{kElnaDiversity, 1}}},
             "CWcdmaAgcELNAClass",
             "CWcdmaAgcELNAClass"},
            {"gain steps",
             {0, {{kRfChipWord, ChipWord(6, 3)}}},
             "CWcdmaAgcV2Class",
             "CWcdmaAgcV2Class"},
            {"gain steps, other chip",
             {0, {{kRfChipWord, ChipWord(6, 2)}}},
             "CWcdmaAgcClass",
             "CWcdmaAgcClass"},
            {"gain steps, external LNA",
             {0, {{kRfChipWord, ChipWord(6, 3)}, {kElnaMain, 1}}},
             "CWcdmaAgcElnaV2Class",
             "CWcdmaAgcElnaV2Class"},
            {"generation 1",
             {0, {{kGenerationWord, Capable(1)}, {kElnaMain, 1}}},
             "CWcdmaAgcV3Class",
             "CWcdmaAgcV3Class"},
            {"generation 2",
             {0, {{kGenerationWord, Capable(2)}}},
             "CWcdmaAgcV5Class",
             "CWcdmaAgcV5Class"},
            {"generation 3",
             {0, {{kGenerationWord, Capable(3)}}},
             "CWcdmaAgcClass",
             "CWcdmaAgcV7Class"},
            {"generation word not valid",
             {0, {{kGenerationWord, 3u << 2}}},
             "CWcdmaAgcClass",
             "CWcdmaAgcClass"},
        },
        {}, {START_FLAG_WCDMA_FHC});
}

TEST(WcdmaItemRows, TxPowerClassFollowsTheGenerationAndOnlyFastHoppingHasTheSixth) {
    ExpectChoices(
        WcdmaApcRows(),
        {
            {"capability not valid", {}, "CWcdmaApcKeltraClass", "CWcdmaApcKeltraClass"},
            {"capable", {1, {}}, "CWcdmaApcClass", "CWcdmaApcClass"},
            {"APC extension", {1, {{kApcExtend, 1}}}, "CWcdmaApcV2Class", "CWcdmaApcV2Class"},
            {"generation 1",
             {1, {{kGenerationWord, Capable(1)}}},
             "CWcdmaApcV3Class",
             "CWcdmaApcV3Class"},
            {"generation 2",
             {0, {{kGenerationWord, Capable(2)}}},
             "CWcdmaApcV5Class",
             "CWcdmaApcV5Class"},
            {"generation 3",
             {1, {{kGenerationWord, Capable(3)}}},
             "CWcdmaApcClass",
             "CWcdmaApcV7Class"},
        },
        {}, {START_FLAG_WCDMA_FHC});
}

TEST(WcdmaItemRows, FastHoppingClassFollowsItsGenerationAndTheTwoPortFlag) {
    ExpectChoices(WcdmaFhcRows(),
                  {
                      {"plain", {}, "CWcdmaFhcClass", "CWcdmaFhcClass"},
                      {"external LNA",
                       {0, {{kElnaMain, 1}}},
                       "CWcdmaFhcV2Class",
                       "CWcdmaFhcV2MultiPortClass"},
                      {"generation 1",
                       {0, {{kGenerationWord, Capable(1)}}},
                       "CWcdmaFhcV3Class",
                       "CWcdmaFhcV3MultiPortClass"},
                      {"generation 2",
                       {0, {{kGenerationWord, Capable(2)}}},
                       "CWcdmaFhcV5Class",
                       "CWcdmaFhcV5MultiPortClass"},
                      {"generation 3",
                       {0, {{kGenerationWord, Capable(3)}}},
                       "CWcdmaFhcV7Class",
                       "CWcdmaFhcV7Class"},
                  },
                  {START_FLAG_WCDMA_FHC}, {START_FLAG_WCDMA_FHC, START_FLAG_WCDMA_RXD_TWO_PORT});
}

// The diversity path: the first multi-mode generation's own item, else by external LNA and
// the RF chip word; a fast-hopping run leaves the first generation's and the gain-step
// receiver's external-LNA form to the fast-hopping item.
TEST(WcdmaItemRows, DiversityClassFollowsTheGenerationTheLnaAndTheRfChip) {
    ExpectChoices(
        WcdmaRxdRows(),
        {
            {"plain", {}, "CWcdmaAgcRxDClass", "CWcdmaAgcRxDClass"},
            {"gain steps",
             {0, {{kRfChipWord, ChipWord(6, 3)}}},
             "CWcdmaAgc2PortCalV2Class",
             "CWcdmaAgc2PortCalV2Class"},
            {"chip word not valid",
             {0, {{kRfChipWord, ChipWord(6, 3) & ~1u}}},
             "CWcdmaAgcRxDClass",
             "CWcdmaAgcRxDClass"},
            {"external LNA",
             {0, {{kElnaDiversity, 1}}},
             "CWcdmaAgcRxDELNAClass",
             "CWcdmaAgcRxDELNAClass"},
            {"gain steps, external LNA",
             {0, {{kRfChipWord, ChipWord(6, 3)}, {kElnaMain, 1}}},
             "CWcdmaAgcRXDElnaV2Class",
             ""},
            {"generation 1", {0, {{kGenerationWord, Capable(1)}}}, "CWcdmaAgcRxdV3Class", ""},
            {"generation 1, other low bits",
             {0, {{kGenerationWord, Capable(1) | 0x2}}},
             "CWcdmaAgcRxdV3Class",
             ""},
            {"generation 2",
             {0, {{kGenerationWord, Capable(2)}}},
             "CWcdmaAgcRxDClass",
             "CWcdmaAgcRxDClass"},
        },
        {}, {START_FLAG_WCDMA_FHC});
}

TEST(WcdmaItemRows, DpdClassFollowsTheValidVersionWord) {
    EXPECT_EQ(Chosen(WcdmaDpdRows(), {}), "");
    EXPECT_EQ(Chosen(WcdmaDpdRows(), {0, {{kDpdWord, 1u << 2}}}), "") << "word not valid";
    EXPECT_EQ(Chosen(WcdmaDpdRows(), {0, {{kDpdWord, Capable(1)}}}), "CWcdmaDpdV2Class");
    EXPECT_EQ(Chosen(WcdmaDpdRows(), {0, {{kDpdWord, Capable(2)}}}), "CWcdmaDpdV3Class");
    EXPECT_EQ(Chosen(WcdmaDpdRows(), {0, {{kDpdWord, Capable(3)}}}), "CWcdmaDpdV5Class");
    EXPECT_EQ(Chosen(WcdmaDpdRows(), {0, {{kDpdWord, Capable(4)}}}), "");
}

template <typename Row>
void CollectUnbuilt(const ItemRows<Row>& rows, std::set<std::string>& unbuilt) {
    for (const Row& row : rows) {
        if (row.make == nullptr) {
            unbuilt.insert(row.itemClass);
        }
    }
}

// Every row of the WCDMA flows has a factory: none is refused by name.
TEST(WcdmaItemRows, EveryRowHasAFactory) {
    std::set<std::string> unbuilt;
    CollectUnbuilt(WcdmaAfcRows(), unbuilt);
    CollectUnbuilt(WcdmaSelfCalRows(), unbuilt);
    CollectUnbuilt(WcdmaAgcRows(), unbuilt);
    CollectUnbuilt(WcdmaApcRows(), unbuilt);
    CollectUnbuilt(WcdmaFhcRows(), unbuilt);
    CollectUnbuilt(WcdmaRxdRows(), unbuilt);
    CollectUnbuilt(WcdmaDpdRows(), unbuilt);
    EXPECT_EQ(unbuilt, std::set<std::string>{});
}

// The step test by generation (the external LNA names the second, the generation word the
// later ones); list mode only with its flag.
TEST(WcdmaItemRows, NonSignallingClassFollowsTheGenerationAndTheListModeFlag) {
    struct Case {
        const char* name;
        Record record;
        const char* step;
        const char* list;
    };
    for (const Case& c : {Case{"plain", {}, "CWcdmaNsftClass", "CWcdmaListModeNsftClass"},
                          Case{"external LNA",
                               {0, {{kElnaMain, Capable(1)}}},
                               "CWcdmaNsftV2Class",
                               "CWcdmaListModeNsftV2Class"},
                          Case{"generation 1",
                               {0, {{kGenerationWord, Capable(1)}}},
                               "CWcdmaNsftV3Class",
                               "CWcdmaListModeNsftV3Class"},
                          Case{"generation 3",
                               {0, {{kGenerationWord, Capable(3)}}},
                               "CWcdmaNsftV7Class",
                               "CWcdmaListModeNsftV7Class"}}) {
        EXPECT_EQ(Chosen(WcdmaR99NsftRows(), c.record), c.step) << c.name;
        EXPECT_EQ(Chosen(WcdmaListModeNsftRows(), c.record), "") << c.name;
        EXPECT_EQ(Chosen(WcdmaListModeNsftRows(), c.record, {START_FLAG_WCDMA_NSFT_LIST_MODE}),
                  c.list)
            << c.name;
    }
    std::set<std::string> unbuilt;
    CollectUnbuilt(WcdmaR99NsftRows(), unbuilt);
    CollectUnbuilt(WcdmaListModeNsftRows(), unbuilt);
    CollectUnbuilt(WcdmaHspaNsftRows(), unbuilt);
    EXPECT_EQ(unbuilt, std::set<std::string>{});
}

class WcdmaItemRowFactoryTest : public wcdma_testing::WcdmaHandleTest {
  protected:
    template <typename Row, typename... Args>
    void ExpectBuiltRowsBuildTheirClass(const ItemRows<Row>& rows, Args... args) {
        for (const Row& row : rows) {
            EXPECT_EQ(row.rat, RAT_INDEX_WCDMA) << row.itemClass;
            if (row.make == nullptr) {
                continue;
            }
            const auto item = row.make(*handle_, "test", args...);
            ASSERT_NE(item, nullptr) << row.itemClass;
            EXPECT_STREQ(item->GetClassName(), row.itemClass);
            EXPECT_EQ(item->GetInstrumentLockScope(), row.lockScope) << row.itemClass;
        }
    }
};

TEST_F(WcdmaItemRowFactoryTest, EveryBuildingRowBuildsTheClassItNames) {
    ExpectBuiltRowsBuildTheirClass(WcdmaAfcRows());
    ExpectBuiltRowsBuildTheirClass(WcdmaSelfCalRows(), uint16_t{0});
    ExpectBuiltRowsBuildTheirClass(WcdmaAgcRows());
    ExpectBuiltRowsBuildTheirClass(WcdmaApcRows());
    // The fast-hopping items drive the Rx and Tx items of their generation; the V7 items are
    // V5 and V3 items as well.
    CWcdmaAgcV7Class rx(handle_, handle_->GetHandleId(), true);
    CWcdmaApcV7Class tx(handle_, handle_->GetHandleId(), true);
    ExpectBuiltRowsBuildTheirClass(WcdmaFhcRows(), static_cast<IWcdmaAgcInterface*>(&rx),
                                   static_cast<IWcdmaApcInterface*>(&tx));
    ExpectBuiltRowsBuildTheirClass(WcdmaRxdRows());
    ExpectBuiltRowsBuildTheirClass(WcdmaDpdRows());
    ExpectBuiltRowsBuildTheirClass(WcdmaR99NsftRows());
    ExpectBuiltRowsBuildTheirClass(WcdmaHspaNsftRows(), uint8_t{1});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
