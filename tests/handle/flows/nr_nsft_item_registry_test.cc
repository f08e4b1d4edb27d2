// The NR NSFT rows of the run flows: the traditional row needs its flag and the phone's
// traditional mode; the SRS row needs both the CFG switch and the phone's TAS verify list; each
// builds the class it names.

#include "handle/flows/nr_nsft_item_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "items/base/nsft_interface.h"

namespace QUORCalibrationLibrary {
namespace {

std::string Chosen(const ItemRows<NrNsftRow>& rows, bool traditionalFlag,
                   const NrNsftChoiceFacts& facts) {
    StartConfigImage start;
    start.SetFlag(START_FLAG_NR_NSFT_TRADITIONAL, traditionalFlag ? 1 : 0);
    const NrNsftRow* row = ChooseItemRow(rows, start, facts);
    return row == nullptr ? "" : row->itemClass;
}

TEST(NrNsftItemRows, EachRowNeedsAllItsConditions) {
    const struct {
        bool flag, traditional, srs, tasList;
        const char* traditionalRow;
        const char* srsRow;
    } cases[] = {
        {true, true, true, true, "CNrTradNsftV7Class", "CNrSrsTestV7Class"},
        {false, true, false, true, "", ""},
        {true, false, true, false, "", ""},
        {true, true, false, true, "CNrTradNsftV7Class", ""},
        {false, false, true, true, "", "CNrSrsTestV7Class"},
    };
    for (const auto& c : cases) {
        const NrNsftChoiceFacts facts{c.traditional, c.srs, c.tasList};
        EXPECT_EQ(Chosen(NrTraditionalNsftRows(), c.flag, facts), c.traditionalRow)
            << c.flag << c.traditional << c.srs << c.tasList;
        EXPECT_EQ(Chosen(NrSrsNsftRows(), c.flag, facts), c.srsRow)
            << c.flag << c.traditional << c.srs << c.tasList;
    }
}

class NrNsftItemBuild : public testing_support::OccupiedHandleTest {};

TEST_F(NrNsftItemBuild, EachRowBuildsTheClassItNames) {
    for (const NrNsftRow* row : {NrSrsNsftRows().begin(), NrTraditionalNsftRows().begin()}) {
        ASSERT_NE(row->make, nullptr) << row->itemClass;
        const std::unique_ptr<INsftInterface> item = row->make(*handle_, "NR NSFT");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::string(item->GetClassName()), row->itemClass);
        EXPECT_EQ(item->GetHandleId(), id_);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
