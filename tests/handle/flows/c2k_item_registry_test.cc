// The C2K item rows of the run flows: which class each slot's rows choose for each command set
// and start flags, which rows name a class this library does not build yet, and that every row
// that builds an item builds the class it names, holding the instrument as the row says.

#include "handle/flows/c2k_item_registry.h"
#include "items/base/tas_interface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "items/base/c2k/c2k_agc_interface.h"
#include "items/base/c2k/c2k_apc_interface.h"
#include "items/base/c2k/c2k_fhc_interface.h"
#include "items/c2k/c2k_agc_class.h"
#include "items/c2k/c2k_apc_class.h"
#include "items/c2k/mmc2k_item_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

// Makes the choice for one slot without a phone or handle: a fresh start configuration gets just
// the given flags, the facts get the legacy word and keep their other defaults, and ChooseItemRow
// picks from the rows. The result is the chosen row's class name, or an empty string when no row
// applies, so a test can expect "" for a slot that stays closed.
template <typename Row>
std::string Chosen(const ItemRows<Row>& rows, uint32_t legacyWord,
                   std::initializer_list<E_START_CONFIG_FLAG> flags = {}) {
    StartConfigImage start;
    for (E_START_CONFIG_FLAG flag : flags) {
        start.SetFlag(flag, 1);
    }
    C2kChoiceFacts facts;
    facts.legacyItemWord = legacyWord;
    const Row* row = ChooseItemRow(rows, start, facts);
    return row == nullptr ? "" : row->itemClass;
}

TEST(C2kItemRows, TheCrystalFollowsTheFlagsTheDcxoItemFirst) {
    const struct {
        std::initializer_list<E_START_CONFIG_FLAG> flags;
        const char* multiMode;
        const char* legacy;
    } cases[] = {
        {{}, "", ""},
        {{START_FLAG_C2K_AFC}, "CMMC2kAfcClass", "CC2kAfcClass"},
        {{START_FLAG_C2K_DCXO_AFC}, "CMMC2kCapIdClass", "CC2kDcxoAfcClass"},
        {{START_FLAG_C2K_DCXO_AFC, START_FLAG_C2K_AFC}, "CMMC2kCapIdClass", "CC2kDcxoAfcClass"},
    };
    // The last case sets both flags and is the one that pins the precedence: the single-flag cases
    // would pass with the rows in either order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiMode);
        EXPECT_EQ(Chosen(MmC2kCrystalRows(), 0, c.flags), c.multiMode);
        EXPECT_EQ(Chosen(LegacyC2kCrystalRows(), 3, c.flags), c.legacy);
    }
}

// The legacy capability's word 4: 3 the base classes, every other value the Quassa classes.
TEST(C2kItemRows, LegacyClassesFollowWordFourOfTheCapability) {
    // The values on both sides of 3 (2 and 5) expect the Quassa classes, so the rule tested is
    // equality with 3, not a threshold.
    for (const uint32_t word : {0u, 2u, 3u, 5u}) {
        SCOPED_TRACE(word);
        const std::string suffix = word == 3 ? "" : "Quassa";
        EXPECT_EQ(Chosen(LegacyC2kAgcRows(), word), "CC2kAgcClass" + suffix);
        EXPECT_EQ(Chosen(LegacyC2kApcRows(), word), "CC2kApcClass" + suffix);
        EXPECT_EQ(Chosen(LegacyC2kFhcRows(), word), "CC2kFhcClass" + suffix);
        // The multi-mode row must ignore the legacy word, hence the same class for all four
        // values.
        EXPECT_EQ(Chosen(MmC2kAgcRows(), word), "CMMC2kAgcClass");
    }
}

// The NSFT test rows: the list-mode test with the ListMode flag, else the step-mode test.
TEST(C2kItemRows, TheNsftRowsFollowTheListModeFlag) {
    EXPECT_EQ(Chosen(MmC2kNsftRows(), 0), "CMMC2kNsftClass");
    EXPECT_EQ(Chosen(MmC2kNsftRows(), 0, {START_FLAG_C2K_NSFT_LIST_MODE}),
              "CMMC2kListModeNsftClass");
    EXPECT_EQ(Chosen(LegacyC2kNsftRows(), 3), "CC2kNsftClass");
    // Word 5 adds no Quassa suffix here: the legacy NSFT choice depends on the ListMode flag, not
    // on the transceiver.
    EXPECT_EQ(Chosen(LegacyC2kNsftRows(), 5, {START_FLAG_C2K_NSFT_LIST_MODE}),
              "CC2kListModeNsftClass");
    // No flag is set, yet a row is chosen: the TAS start flags are not a condition of this table.
    EXPECT_EQ(Chosen(MmC2kTasRows(), 0), "CMMC2kTasV7Class");
}

// Every C2K row builds its class.
TEST(C2kItemRows, EveryRowHasAFactory) {
    std::set<std::string> unbuilt;
    // The lambda is generic because the tables may differ in row type.
    auto collect = [&unbuilt](const auto& rows) {
        for (const auto& row : rows) {
            if (row.make == nullptr) {
                unbuilt.insert(row.itemClass);
            }
        }
    };
    // The tables are listed by hand, so a new slot's rows are checked only once they are added
    // here.
    collect(MmC2kCrystalRows());
    collect(MmC2kAgcRows());
    collect(MmC2kApcRows());
    collect(MmC2kFhcRows());
    collect(C2kDpdRows());
    collect(LegacyC2kCrystalRows());
    collect(LegacyC2kAgcRows());
    collect(LegacyC2kApcRows());
    collect(LegacyC2kFhcRows());
    collect(MmC2kNsftRows());
    collect(MmC2kTasRows());
    collect(LegacyC2kNsftRows());
    // The message is evaluated only on failure, when the set has an element, so begin() is never
    // dereferenced on an empty set.
    EXPECT_TRUE(unbuilt.empty()) << *unbuilt.begin();
}

class C2kItemRowFactoryTest : public mmc2k_testing::MmC2kItemTest {
  protected:
    // The extra arguments go to every row's factory after the handle and the name, so one call can
    // cover only rows that share a factory signature.
    template <typename Row, typename... Args>
    void ExpectBuiltRowsBuildTheirClass(const ItemRows<Row>& rows, Args... args) {
        for (const Row& row : rows) {
            EXPECT_EQ(row.rat, RAT_INDEX_C2K) << row.itemClass;
            if (row.make == nullptr) {
                continue;
            }
            const auto item = row.make(*handle_, "test", args...);
            // A null item ends this helper but not the calling test: the table's remaining rows
            // are skipped, and the next tables are still checked.
            ASSERT_NE(item, nullptr) << row.itemClass;
            EXPECT_STREQ(item->GetClassName(), row.itemClass);
            // The lock scope is stated both in the row and by the item, and the two must be
            // changed together.
            EXPECT_EQ(item->GetInstrumentLockScope(), row.lockScope) << row.itemClass;
        }
    }
};

TEST_F(C2kItemRowFactoryTest, EveryBuildingRowBuildsTheClassItNames) {
    ExpectBuiltRowsBuildTheirClass(MmC2kCrystalRows());
    ExpectBuiltRowsBuildTheirClass(MmC2kAgcRows());
    ExpectBuiltRowsBuildTheirClass(MmC2kApcRows());
    ExpectBuiltRowsBuildTheirClass(LegacyC2kCrystalRows());
    ExpectBuiltRowsBuildTheirClass(LegacyC2kAgcRows());
    ExpectBuiltRowsBuildTheirClass(LegacyC2kApcRows());
    CC2kAgcClass rx(handle_, id_);
    CC2kApcClass tx(handle_, id_);
    ExpectBuiltRowsBuildTheirClass(LegacyC2kFhcRows(), static_cast<IC2kAgcInterface*>(&rx),
                                   static_cast<IC2kApcInterface*>(&tx));
    ExpectBuiltRowsBuildTheirClass(C2kDpdRows());
    ExpectBuiltRowsBuildTheirClass(MmC2kTasRows());
    // Null Rx and Tx items are enough here, since the built items are only asked for their class
    // name and lock scope and never run.
    IC2kAgcInterface* noRx = nullptr;
    IC2kApcInterface* noTx = nullptr;
    ExpectBuiltRowsBuildTheirClass(MmC2kFhcRows(), noRx, noTx);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
