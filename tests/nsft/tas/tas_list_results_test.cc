// The instrument's entries of a TAS list-mode command turned into Tx reports: the entries
// are written here at the list result's offsets.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_list_results.h"

namespace QUORCalibrationLibrary {
namespace {

// Builds a nine-step command in which three steps, at indexes 1, 2 and 6 (sync, Tx update, dummy
// sync), each take one instrument entry. The tests pass it to the reader with hand-written entry
// bytes and check which step each entry lands on. The step order matters: the expected indexes,
// routes and entry count of 3 all follow from it.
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
        // The route encodes the position, so a report shows which step it was built from: the sync
        // at index 1 gets route 11, the Tx update at index 2 gets route 12.
        info.fr1Param.route = 10u + step;
        info.txState = 1;
        ++step;
        command.listModeStepInfoVec.push_back(info);
    }
    return command;
}

// Lays out one entry of `width` bytes per power, back to back, with everything not written here
// left zero. Power goes at offset 0 and EVM at 8; memcpy places the doubles in the byte buffer
// without relying on its alignment.
std::vector<uint8_t> Entries(size_t width, const std::vector<double>& powers, double evm) {
    std::vector<uint8_t> out(width * powers.size(), 0);
    for (size_t k = 0; k < powers.size(); ++k) {
        std::memcpy(&out[width * k], &powers[k], 8);
        std::memcpy(&out[width * k + 8], &evm, 8);
        const double obw = 4.5;
        // The last double sits at a different place per layout: 280 in the 288-byte entry, 288 in
        // the 296-byte one.
        std::memcpy(&out[width * k + (width == 288 ? 280 : 288)], &obw, 8);
        // Second of the four ripple bytes that start at offset 48. Stored as 255, it must come
        // back as -1, so the reader has to treat it as signed.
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
        // The third power, -3.0, belongs to the dummy sync: its entry has to be supplied and
        // counted, yet it must yield no report.
        const std::vector<uint8_t> entries = Entries(c.width, {21.25, 18.5, -3.0}, 1.75);
        const TasListTxResults read = ReadTasListTxResults(c.rat, Command(), entries.data(), 3);
        ASSERT_EQ(read.error, 0u) << c.name;
        // Stops the test on a wrong size, since the lines below index both results.
        ASSERT_EQ(read.results.size(), 2u) << c.name;
        // The index is the step's position in the command, not the entry's position in the buffer:
        // the first entry maps to step 1.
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

// Every double of an entry holds its own offset plus a half, so a field read from the wrong
// place shows; the flags and the byte after the ACLR values are bytes of their own.
TEST(TasListResults, EachReportFieldComesFromItsOffset) {
    struct Case {
        const char* name;
        const TasListRatRow& rat;
        size_t width, obwAt;
    };
    const Case cases[] = {{"LTE", LteTasListRow(), 288, 280}, {"NR", NrTasListRow(), 296, 288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first and third entries stay zero, so a report built from the wrong entry reads 0
        // instead of an offset value.
        std::vector<uint8_t> entries(3 * c.width, 0);
        uint8_t* e = &entries[c.width];  // the Tx update's entry, after the sync's
        for (size_t at = 0; at + 8 <= c.width; at += 8) {
            // These two slots hold single bytes, not doubles: four ripple flags at 48 and one byte
            // at 144, right after the six ACLR doubles (96 + 6 * 8).
            if (at == 48 || at == 144) {
                continue;
            }
            const double v = static_cast<double>(at) + 0.5;
            std::memcpy(e + at, &v, 8);
        }
        const int8_t ripple[4] = {1, 0, -1, 1};
        std::memcpy(e + 48, ripple, 4);
        e[144] = 7;
        const TasListTxResults read = ReadTasListTxResults(c.rat, Command(), entries.data(), 3);
        ASSERT_EQ(read.error, 0u);
        ASSERT_EQ(read.results.size(), 2u);
        const TasTxStepReport& r = read.results[1].report;
        EXPECT_DOUBLE_EQ(r.txPowerDbm, 0.5);
        EXPECT_DOUBLE_EQ(r.quality.evm, 8.5);
        EXPECT_DOUBLE_EQ(r.quality.frequencyError, 16.5);
        EXPECT_DOUBLE_EQ(r.quality.magnitudeError, 24.5);
        EXPECT_DOUBLE_EQ(r.quality.phaseError, 32.5);
        EXPECT_DOUBLE_EQ(r.quality.iqOffset, 40.5);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(r.quality.ripple[k], ripple[k]) << k;
            EXPECT_DOUBLE_EQ(r.quality.flatness[k], 56.5 + 8.0 * k) << k;
            EXPECT_DOUBLE_EQ(r.quality.semPeak[k], 152.5 + 8.0 * k) << k;
            // The eight peaks are contiguous, so the second half starts at 152 + 4 * 8 = 184; the
            // deltas follow at 216 in the same way.
            EXPECT_DOUBLE_EQ(r.quality.semPeak[4 + k], 184.5 + 8.0 * k) << k;
            EXPECT_DOUBLE_EQ(r.quality.semDelta[k], 216.5 + 8.0 * k) << k;
            EXPECT_DOUBLE_EQ(r.quality.semDelta[4 + k], 248.5 + 8.0 * k) << k;
        }
        EXPECT_DOUBLE_EQ(r.quality.afterFlatness, 88.5);
        for (size_t k = 0; k < 6; ++k) {
            EXPECT_DOUBLE_EQ(r.quality.aclr[k], 96.5 + 8.0 * k) << k;
        }
        EXPECT_EQ(r.quality.afterAclr, 7);
        EXPECT_DOUBLE_EQ(r.quality.obwMhz, c.obwAt + 0.5);
        // The LTE entry has no carrier leakage, so its report stays 0. The NR entry holds it at
        // 280, which moves the bandwidth value on to 288.
        if (c.rat.lte) {
            EXPECT_DOUBLE_EQ(r.quality.carrierLeakageDb, 0.0);
        } else {
            EXPECT_DOUBLE_EQ(r.quality.carrierLeakageDb, 280.5);
        }
    }
}

TEST(TasListResults, AnotherNumberOfEntriesFailsTheFetch) {
    // Four entries are written so that the largest count tried below still lies within the buffer.
    const std::vector<uint8_t> entries = Entries(288, {1, 2, 3, 4}, 0);
    // The command needs exactly three entries: one too few, one too many and none at all each give
    // 5004, with no partial results.
    for (uint32_t count : {2u, 4u, 0u}) {
        const TasListTxResults read =
            ReadTasListTxResults(LteTasListRow(), Command(), entries.data(), count);
        EXPECT_EQ(read.error, 5004u) << count;
        EXPECT_TRUE(read.results.empty()) << count;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
