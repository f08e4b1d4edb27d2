// The TD-SCDMA item rows of the run flows: which class each slot's rows choose for the
// target's TD-SCDMA capability, and that every row builds the class it names, holding the
// instrument as the row says.

#include "handle/flows/tdscdma_item_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "items/base/tdscdma/tdscdma_fhc_interface.h"
#include "items/tdscdma/tdscdma_agc_class.h"
#include "items/tdscdma/tdscdma_apc_class.h"
#include "items/tdscdma/tdscdma_item_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

template <typename Row>
std::string Chosen(const ItemRows<Row>& rows, const TdscdmaChoiceFacts& facts) {
    const Row* row = ChooseItemRow(rows, StartConfigImage{}, facts);
    return row == nullptr ? "" : row->itemClass;
}

// The capability record as the phone reports it, reduced to the facts.
TdscdmaChoiceFacts FactsOf(uint16_t rfChip, uint16_t capability, uint32_t nvramWord,
                           uint32_t elna) {
    S_TDSCDMA_UE_CAPABILITY record{};
    record.rfChipId = rfChip;
    record.capability = capability;
    record.calibrationItems[7] = nvramWord;
    record.calibrationItems[8] = elna;
    return TdscdmaChoiceFactsOf(record);
}

TEST(TdscdmaItemRows, RxGainClassFollowsTheEightModeBitAndTheExternalLna) {
    const struct {
        uint16_t capability;
        uint32_t elna;
        const char* expected;
    } cases[] = {
        {0x0000, 0x0, "CTdscdmaAgcClass"},
        {0x0013, 0x0, "CTdscdmaAgcClass"},
        {0x0100, 0x0, "CTdscdmaAgcClass"},  // four modes is not the eight-mode bit
        {0x0000, 0x1, "CTdscdmaAgcElnaClass"},
        {0x0000, 0x2, "CTdscdmaAgcClass"},  // only bit 0 says the phone has one
        {0x0200, 0x0, "CTdscdmaAgcV3Class"},
        {0x0213, 0x1, "CTdscdmaAgcElnaV3Class"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Chosen(TdscdmaAgcRows(), FactsOf(1, c.capability, 0, c.elna)), c.expected)
            << std::hex << c.capability << " elna " << c.elna;
    }
}

TEST(TdscdmaItemRows, TxPowerClassFollowsTheNvramVersionThenTheTransceiver) {
    const struct {
        uint16_t rfChip;
        uint32_t nvramWord;
        const char* expected;
    } cases[] = {
        {1, 0x0, "CTdscdmaApcClass"},
        {1, 0x5, "CTdscdmaApcClass"},  // NVRAM version 1
        {2, 0x0, "CTdscdmaApcDorvanClass"},
        {0, 0x0, "CTdscdmaApcDorvanClass"},
        {1, 0x8, "CTdscdmaApcV3Class"},  // NVRAM version 2, whatever its low bits
        {2, 0xB, "CTdscdmaApcV3Class"},
        {1, 0xC, "CTdscdmaApcClass"},  // version 3 is not version 2
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Chosen(TdscdmaApcRows(), FactsOf(c.rfChip, 0, c.nvramWord, 0)), c.expected)
            << "chip " << c.rfChip << " word " << c.nvramWord;
    }
    EXPECT_EQ(Chosen(TdscdmaFhcRows(), FactsOf(1, 0, 0, 0)), "CTdscdmaFhcClass");
}

class TdscdmaItemRowFactoryTest : public tdscdma_testing::TdscdmaItemTest {
  protected:
    template <typename Row, typename... Args>
    void ExpectBuiltRowsBuildTheirClass(const ItemRows<Row>& rows, Args... args) {
        for (const Row& row : rows) {
            EXPECT_EQ(row.rat, RAT_INDEX_TDSCDMA) << row.itemClass;
            ASSERT_NE(row.make, nullptr) << row.itemClass;
            const auto item = row.make(*handle_, "test", args...);
            ASSERT_NE(item, nullptr) << row.itemClass;
            EXPECT_STREQ(item->GetClassName(), row.itemClass);
            EXPECT_EQ(item->GetInstrumentLockScope(), row.lockScope) << row.itemClass;
        }
    }
};

TEST_F(TdscdmaItemRowFactoryTest, EveryRowBuildsTheClassItNames) {
    ExpectBuiltRowsBuildTheirClass(TdscdmaAgcRows());
    ExpectBuiltRowsBuildTheirClass(TdscdmaApcRows());
    ExpectBuiltRowsBuildTheirClass(TdscdmaFhcRows(), static_cast<CTdscdmaAgcClass*>(nullptr),
                                   static_cast<CTdscdmaApcClass*>(nullptr));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
