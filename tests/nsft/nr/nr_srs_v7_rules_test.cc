// The NR SRS test's value rules without the bench: the allocation held to the channel, the
// verify list without repeated paths, how a multi-port bench connects an entry, and the
// records one entry sends.

#include "nsft/nr/nr_srs_v7_rules.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

// The offset is held first and the length then gets what is left behind it. For 270/10 in 273
// blocks the offset stays, as the last block is 272, and the length becomes 273 - 270 = 3. Held
// the other way round, 60/10 in 51 blocks would measure its length from an offset outside the
// channel.
TEST(NrSrsV7RulesTest, AllocationIsHeldInsideTheChannel) {
    struct Case {
        uint16_t offset, length;
        uint32_t maxRbs;
        SrsAllocation expected;
    };
    const Case cases[] = {
        {10, 10, 51, {10, 10, false, false}},
        {60, 10, 51, {50, 1, true, true}},      // offset to the last block, then one block left
        {40, 20, 51, {40, 11, false, true}},    // the length to what the offset leaves
        {0, 273, 273, {0, 273, false, false}},  // a full 100 MHz channel is not cut to a byte
        {270, 10, 273, {270, 3, false, true}},
    };
    for (const Case& c : cases) {
        const SrsAllocation got = ClampSrsAllocation(c.offset, c.length, c.maxRbs);
        EXPECT_EQ(got.rbOffset, c.expected.rbOffset) << c.offset << "/" << c.length;
        EXPECT_EQ(got.rbLength, c.expected.rbLength) << c.offset << "/" << c.length;
        EXPECT_EQ(got.offsetChanged, c.expected.offsetChanged) << c.offset << "/" << c.length;
        EXPECT_EQ(got.lengthChanged, c.expected.lengthChanged) << c.offset << "/" << c.length;
    }
}

// Fields not named here stay zero. The list test does not depend on the Rx car kits, so they have
// defaults; the connection test passes its own.
NrTasVerifyEntry Entry(uint16_t band, uint16_t route, uint8_t txCarkit, uint8_t txState,
                       uint8_t rxm = 2, uint8_t rxd = 3) {
    NrTasVerifyEntry entry{};
    entry.band = band;
    entry.txRoute = route;
    entry.txCarkit = txCarkit;
    entry.txTasState = txState;
    entry.rxmCarkit = rxm;
    entry.rxdCarkit = rxd;
    return entry;
}

TEST(NrSrsV7RulesTest, ARepeatedPathIsListedOnceAndCasesTakeTheirBandsEntries) {
    std::vector<NrTasVerifyEntry> list;
    // Two entries are the same path when band, route and Tx car kit all match; txTasState is left
    // out of the comparison. The result tells whether the entry was added.
    EXPECT_TRUE(AppendUniqueVerifyEntry(list, Entry(78, 21, 1, 0)));
    EXPECT_FALSE(AppendUniqueVerifyEntry(list, Entry(78, 21, 1, 2))) << "another state only";
    EXPECT_TRUE(AppendUniqueVerifyEntry(list, Entry(78, 21, 4, 2))) << "another car kit";
    EXPECT_TRUE(AppendUniqueVerifyEntry(list, Entry(1, 21, 1, 0))) << "another band";
    EXPECT_TRUE(AppendUniqueVerifyEntry(list, Entry(78, 22, 1, 0))) << "another route";
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].txTasState, 0) << "the first is kept";
    // The indexes count through the whole list, not within the band: band 1 sits at 2, so band 78
    // gets 0, 1 and 3.
    EXPECT_EQ(VerifyIndexesOfBand(list, 78), (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(VerifyIndexesOfBand(list, 1), (std::vector<uint32_t>{2}));
    EXPECT_TRUE(VerifyIndexesOfBand(list, 41).empty());
}

TEST(NrSrsV7RulesTest, AMultiPortBenchSkipsWhatItCannotConnect) {
    struct Case {
        bool multiPort;
        uint8_t tx, rxm, rxd;
        SrsSyncPath expected;
    };
    // Car kits 14 and 0xFF are not in this set, yet the cases below treat them on the Rx side like
    // a bypassed one.
    const std::set<uint16_t> bypassed{5, 254};
    const Case cases[] = {
        {true, 1, 2, 3, SrsSyncPath::kMain},       {true, 5, 2, 3, SrsSyncPath::kBypassTx},
        {true, 1, 5, 3, SrsSyncPath::kDiversity},   // the main car kit bypassed
        {true, 1, 14, 3, SrsSyncPath::kDiversity},  // no main car kit
        {true, 1, 5, 5, SrsSyncPath::kBypassRx},   {true, 1, 0xFF, 14, SrsSyncPath::kBypassRx},
        {false, 5, 5, 5, SrsSyncPath::kDiversity},  // a single port connects every entry
        {false, 1, 2, 3, SrsSyncPath::kMain},
    };
    for (const Case& c : cases) {
        // On a multi-port bench Rx is given up only when neither of its car kits can be connected.
        // A single port skips nothing, but a bypassed main car kit still moves the entry to
        // diversity, as 5/5/5 shows.
        EXPECT_EQ(SrsEntryConnection(c.multiPort, bypassed, Entry(78, 21, c.tx, 0, c.rxm, c.rxd)),
                  c.expected)
            << c.multiPort << " " << int(c.tx) << "/" << int(c.rxm) << "/" << int(c.rxd);
    }
}

TEST(NrSrsV7RulesTest, TheEntrysRecordsCarryTheCase) {
    NrSrsTestCase testCase;
    testCase.band = 1;
    testCase.ulFrequencyKhz = 1950000;
    testCase.bandwidthMhz = 100;
    testCase.powerDbm = -5;
    testCase.rbOffset = 0;
    testCase.rbLength = 270;
    testCase.mcs = 2;
    testCase.scsKhz = 15;
    const NrPuschNsftRequest pusch = FillSrsDutTxParams(testCase, 22, true, 273);
    EXPECT_EQ(pusch.form, 1u);
    EXPECT_EQ(pusch.band, 1);
    EXPECT_EQ(pusch.duplex, 1);
    EXPECT_EQ(pusch.ulFrequencyKhz, 1950000u);
    EXPECT_EQ(pusch.syncFreeTx, 1);
    EXPECT_EQ(pusch.bandwidthRbs, 273u);
    EXPECT_EQ(pusch.rbLength, 270) << "kept whole, not wrapped to a byte";
    EXPECT_EQ(pusch.spacing, 0u) << "15 kHz";
    EXPECT_EQ(pusch.mcs, 2);
    // The phone's record takes the power in steps of 1/256 dB, so -5 dBm is stored as -1280; the
    // instrument's record below keeps plain dBm.
    EXPECT_EQ(pusch.powerX256, -5 * 256);
    EXPECT_EQ(pusch.txRoute, 22);

    const NrTradNsftTxMeasure setup = FillSrsInstTxParams(testCase, 2140000, -50.0);
    EXPECT_EQ(setup.powerTest, 1);
    // Eight other measurement switches are summed, so a single one turned on already makes the
    // result differ from 0.
    EXPECT_EQ(setup.evmTest + setup.aclrTest + setup.semTest + setup.obwTest + setup.flatnessTest +
                  setup.gainErrorTest + setup.phaseErrorTest + setup.carrierLeakageTest,
              0)
        << "the power alone";
    EXPECT_EQ(setup.fdd, 1) << "n1 is FDD";
    EXPECT_EQ(setup.dlSyncFrequencyKhz, 2140000u);
    EXPECT_FLOAT_EQ(setup.dlSyncPowerDbm, -50.0f);
    EXPECT_FLOAT_EQ(setup.expectedPowerDbm, -5.0f);
    EXPECT_EQ(setup.rbLength, 270);
    // The instrument's record holds 2 where the phone's syncFreeTx holds 1 for the same case, so
    // the value cannot be copied between the two.
    EXPECT_EQ(setup.syncFreeTx, 2);
    EXPECT_EQ(setup.duplex, 1);
    // The case keeps n1's uplink frequency and only its band changes, so the duplex answer cannot
    // come from that frequency.
    testCase.band = 78;
    EXPECT_EQ(FillSrsInstTxParams(testCase, 0, 0.0).fdd, 0) << "n78 is TDD";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
