// The instrument's entries of a TAS list-mode command turned into Tx reports: the entries
// are written here at the list result's offsets.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_list_results.h"

namespace QUORCalibrationLibrary {
namespace {

ListModeCommand Command() {
    ListModeCommand command;
    const uint32_t actions[] = {DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE,
                                DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,
                                DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE,
                                DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
                                DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ,
                                DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT,
                                DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,
                                DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
                                DUT_LIST_MODE_ACTION_TYPE_RSSI_RX};
    uint8_t step = 0;
    for (uint32_t a : actions) {
        ListModeStepInfo info;
        info.actionType = a;
        info.powerStepIndex = step;
        info.fr1Param.route = 10u + step;
        info.txState = 1;
        ++step;
        command.listModeStepInfoVec.push_back(info);
    }
    return command;
}

std::vector<uint8_t> Entries(size_t width, const std::vector<double>& powers, double evm) {
    std::vector<uint8_t> out(width * powers.size(), 0);
    for (size_t k = 0; k < powers.size(); ++k) {
        std::memcpy(&out[width * k], &powers[k], 8);
        std::memcpy(&out[width * k + 8], &evm, 8);
        const double obw = 4.5;
        std::memcpy(&out[width * k + (width == 288 ? 280 : 288)], &obw, 8);
        out[width * k + 49] = static_cast<uint8_t>(-1);
    }
    return out;
}

TEST(TasListResults, EntriesGoToTheirTxStepsAndTheDummyIsSkipped) {
    struct Case {
        const char* name;
        const TasListRatRow& rat;
        size_t width;
    };
    const Case cases[] = {{"LTE", LteTasListRow(), 288}, {"NR", NrTasListRow(), 296}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> entries = Entries(c.width, {21.25, 18.5, -3.0}, 1.75);
        const TasListTxResults read = ReadTasListTxResults(c.rat, Command(), entries.data(), 3);
        ASSERT_EQ(read.error, 0u) << c.name;
        ASSERT_EQ(read.results.size(), 2u) << c.name;
        EXPECT_EQ(read.results[0].entryIndex, 1u) << c.name;
        EXPECT_DOUBLE_EQ(read.results[0].report.txPowerDbm, 21.25) << c.name;
        EXPECT_EQ(read.results[0].report.route, 11) << c.name;
        EXPECT_EQ(read.results[1].entryIndex, 2u) << c.name;
        EXPECT_DOUBLE_EQ(read.results[1].report.txPowerDbm, 18.5) << c.name;
        EXPECT_EQ(read.results[1].report.powerStepIndex, 2u) << c.name;
        EXPECT_EQ(read.results[1].report.txState, 1) << c.name;
        EXPECT_DOUBLE_EQ(read.results[1].report.quality.evm, 1.75) << c.name;
        EXPECT_DOUBLE_EQ(read.results[1].report.quality.obwMhz, 4.5) << c.name;
        EXPECT_EQ(read.results[1].report.quality.ripple[1], -1) << c.name;
    }
}

TEST(TasListResults, AnotherNumberOfEntriesFailsTheFetch) {
    const std::vector<uint8_t> entries = Entries(288, {1, 2, 3, 4}, 0);
    for (uint32_t count : {2u, 4u, 0u}) {
        const TasListTxResults read =
            ReadTasListTxResults(LteTasListRow(), Command(), entries.data(), count);
        EXPECT_EQ(read.error, 5004u) << count;
        EXPECT_TRUE(read.results.empty()) << count;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
