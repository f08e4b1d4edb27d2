// The value rules of the LTE traditional NSFT V7 test without the bench: the step's records
// byte by byte from a test case the CFG would give, the step and bandwidth filters, the first
// tolerated error, the sync marker, the summary's test mode and the rows of the test's keys.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "items/base/config_row_table_test_support.h"
#include "nsft/lte/lte_record_bytes.h"
#include "nsft/lte/lte_trad_nsft_v7_rows.h"
#include "nsft/lte/lte_trad_nsft_v7_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v7 {
namespace {

using lte_record_bytes::Bytes;
// Joins two bytes low byte first, with no bounds check, so at + 1 must lie inside b. The result is
// unsigned, so signed fields need the caller's int16_t cast: bytes 80 F5 (hex) give 62848, which
// the cast turns into -2688.
unsigned U16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// Band 1 FDD (UL 1950, DL 2140 MHz), two steps: 16QAM 12 RBs from 3, QPSK 25 RBs from 0.
LteNsftTestCase Band1() {
    // Frequencies are in units of 100 kHz, so 19500 is 1950.0 MHz.
    LteNsftTestCase c;
    c.testCaseIndex = 4;
    c.segment = 1;
    c.band = 1;
    c.duplexMode = 1;
    c.tx.ulFrequency = 19500;
    c.rx.dlFrequency = 21400;
    // The lists below run in parallel, indexed by step from 0, so a further step needs an entry in
    // each of them as well as a higher count. The two steps differ in everything but the power
    // check, so a record filled from the wrong step shows up in the comparisons.
    c.tx.step.stepCount = 2;
    c.tx.step.rbOffset = {3, 0};
    c.tx.step.rbLength = {12, 25};
    c.tx.step.mcsMode = {1, 0};
    c.tx.step.power = {10.0f, 23.0f};
    c.tx.step.txPowerCheck = {true, true};
    c.tx.step.aclrCheck = {false, true};
    c.tx.step.obwCheck = {true, false};
    return c;
}

TEST(LteTradNsftV7Records, ThePuschCarriesTheStepAtItsOffsets) {
    const LteNsftTestCase c = Band1();
    DutTxSettings dut;
    dut.cellId = 3;
    dut.mprMode = 1;
    // The two passes expect the same bytes except byte 29, so the sync-free switch must not
    // disturb any other field checked here.
    for (const bool syncFree : {false, true}) {
        const TxStepContext s{0, 3, 205, -10.5f, syncFree};
        const std::optional<LteTxPuschV5Form> r = FillDutTxParam(c, s, dut);
        ASSERT_TRUE(r);
        const std::vector<uint8_t> b = Bytes(*r);
        ASSERT_EQ(b.size(), 84u);
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(U16(b, 2), 4096u);
        EXPECT_EQ(b[4], 1);
        EXPECT_EQ(b[6], 1);  // band
        EXPECT_EQ(b[7], 1);  // FDD
        // An FDD case leaves both TDD bytes at zero; the OR is zero only if each of them is. The
        // TDD test below finds 3 and 7 in the same places.
        EXPECT_EQ(b[8] | b[9], 0);
        EXPECT_EQ(U16(b, 10), 19500u);
        EXPECT_EQ(U16(b, 12), 3u);
        EXPECT_EQ(b[14], 3);                                 // 10 MHz
        EXPECT_EQ(b[15], 3);                                 // RB offset
        EXPECT_EQ(b[16], 12);                                // RB length
        EXPECT_EQ(b[17], 1);                                 // 16QAM
        EXPECT_EQ(static_cast<int16_t>(U16(b, 18)), -2688);  // -10.5 dBm x 256
        EXPECT_EQ(b[22], 1);                                 // MPR mode
        EXPECT_EQ(U16(b, 24), 205u);
        EXPECT_EQ(b[29], syncFree ? 2 : 1);
        EXPECT_EQ(U16(b, 30), 21400u);
    }
}

TEST(LteTradNsftV7Records, ATddCaseCarriesItsConfigurationsAndPowersTruncateTowardZero) {
    LteNsftTestCase c = Band1();
    c.duplexMode = 0;
    DutTxSettings dut;
    dut.tddConfig = 3;
    // Step index 1 picks the second entries of the lists, hence RB offset 0 and length 25 below.
    // The power comes from the context, not from the case's own 23 dBm.
    const std::optional<LteTxPuschV5Form> r = FillDutTxParam(c, {1, 5, 7, 20.999f, false}, dut);
    ASSERT_TRUE(r);
    const std::vector<uint8_t> b = Bytes(*r);
    EXPECT_EQ(b[8], 3);
    EXPECT_EQ(b[9], 7);
    // Rounding to nearest would give 5376, so this value pins the truncation.
    EXPECT_EQ(static_cast<int16_t>(U16(b, 18)), 5375);  // 20.999 x 256 = 5375.74
    EXPECT_EQ(b[15], 0);
    EXPECT_EQ(b[16], 25);
}

// The field is a signed 16-bit count of 1/256 dBm. 999 dBm would be 255744, whose low 16 bits read
// as -6400, a plausible -25 dBm; -200 dBm would be -51200 and read as +56 dBm. Each of the three
// fill functions has to return no record instead.
TEST(LteTradNsftV7Records, APowerPastTheFieldIsNoRequest) {
    const LteNsftTestCase c = Band1();
    // "Max" unresolved (999 dBm) would wrap to another level in 1/256 dBm.
    EXPECT_FALSE(FillDutTxParam(c, {0, 3, 205, 999.0f, false}, {}));
    EXPECT_FALSE(FillDutSfftTxParam(c, {0, 3, 205, 999.0f, true}, {}, {}));
    EXPECT_FALSE(FillDutTxCfgUpdateParam(c, {0, 3, 205, -200.0f, false}));
    // The field's own ends are levels like any other; 1/256 dB beyond either is none.
    const struct {
        // Each level is a whole multiple of 1/256, which a float holds exactly, so the limits are
        // tested without rounding error. x256 counts only where sent is true; the refused rows
        // carry a 0 that is never compared.
        float dbm;
        bool sent;
        int16_t x256;
    } ends[] = {
        {-128.0f, true, -32768},
        {32767.0f / 256.0f, true, 32767},
        {-32769.0f / 256.0f, false, 0},
        {128.0f, false, 0},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.dbm);
        const std::optional<LteTxPuschV5Form> r = FillDutTxParam(c, {0, 3, 205, e.dbm, false}, {});
        // The assertion stops the test on a mismatch, and the check after it keeps an empty
        // optional from being dereferenced on the refused rows.
        ASSERT_EQ(r.has_value(), e.sent);
        if (r) {
            EXPECT_EQ(static_cast<int16_t>(U16(Bytes(*r), 18)), e.x256);
        }
    }
}

TEST(LteTradNsftV7Records, TheSyncFreePuschNamesItsSyncRouteAndAntennas) {
    const LteNsftTestCase c = Band1();
    const struct {
        uint32_t antenna;
        // The record holds the antenna index plus one, so index 0 is sent as 1.
        uint8_t byte30;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}};
    for (const auto& a : cases) {
        const std::optional<ErfTxSfftPuschV7Req> r =
            FillDutSfftTxParam(c, {1, 3, 205, 23.0f, true}, {}, {301, 1, a.antenna});
        ASSERT_TRUE(r);
        const std::vector<uint8_t> b = Bytes(*r);
        ASSERT_EQ(b.size(), 92u);
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(b[1], 1);
        EXPECT_EQ(b[2], 1);
        EXPECT_EQ(U16(b, 6), 19500u);
        EXPECT_EQ(b[8], 3);
        EXPECT_EQ(b[9], 0);
        EXPECT_EQ(b[10], 25);
        EXPECT_EQ(static_cast<int16_t>(U16(b, 12)), 5888);
        EXPECT_EQ(U16(b, 18), 205u);
        // 301 does not fit in one byte, so this proves both halves of the sync route field; it
        // also differs from the Tx route 205, so swapped routes would show.
        EXPECT_EQ(U16(b, 24), 301u);
        EXPECT_EQ(b[26], 1);
        EXPECT_EQ(U16(b, 28), 21400u);  // the phone's downlink, not the instrument's
        EXPECT_EQ(b[30], a.byte30);
    }
}

TEST(LteTradNsftV7Records, TheUpdateNamesTheRouteOnlyAtTheFirstStep) {
    const LteNsftTestCase c = Band1();
    for (const uint8_t k : {0, 1}) {
        const std::optional<ErfTxCfgUpdateV7Req> r =
            FillDutTxCfgUpdateParam(c, {k, 3, 205, c.tx.step.power[k], false});
        ASSERT_TRUE(r);
        const std::vector<uint8_t> b = Bytes(*r);
        ASSERT_EQ(b.size(), 10u);
        // The two masks differ in bit 0 alone, the route's bit. The route number itself is still
        // filled in at the second step, as the next check shows.
        EXPECT_EQ(b[0], k == 0 ? 0x0F : 0x0E);
        EXPECT_EQ(U16(b, 2), 205u);
        EXPECT_EQ(static_cast<int16_t>(U16(b, 4)), k == 0 ? 2560 : 5888);
        EXPECT_EQ(b[6], c.tx.step.rbOffset[k]);
        EXPECT_EQ(b[7], c.tx.step.rbLength[k]);
        EXPECT_EQ(b[8], c.tx.step.mcsMode[k]);
    }
}

TEST(LteTradNsftV7Records, TheInstrumentSetUpFollowsTheSyncFreeSwitch) {
    const LteNsftTestCase c = Band1();
    InstrumentTxSettings settings;
    settings.downlinkSyncPowerDbm = -50.0f;
    settings.sfftDownlinkSyncPowerDbm = -76.0f;
    settings.sfftDownlinkOffThresholdDbm = -20.0f;
    settings.ratCapability = 1;
    settings.evmType = 1;
    for (const bool syncFree : {false, true}) {
        // Unlike the phone's records, this one keeps its levels as float dBm. The two sync powers
        // are set to different values so that picking the wrong one is noticed.
        const LteNsftTxMeasureConfig r = FillInstTxParam(c, {0, 3, 205, 10.0f, syncFree}, settings);
        const std::vector<uint8_t> b = Bytes(r);
        ASSERT_EQ(b.size(), 36u);
        EXPECT_EQ(b[0], 1);  // Tx power
        EXPECT_EQ(b[2], 0);  // ACLR off at step 1
        EXPECT_EQ(b[4], 1);  // OBW
        EXPECT_EQ(b[8], 3);
        EXPECT_EQ(b[9], 12);
        EXPECT_EQ(r.ulPowerDbm, 10.0f);
        EXPECT_EQ(U16(b, 16), 1u);
        EXPECT_EQ(U16(b, 18), 19500u);
        EXPECT_EQ(U16(b, 20), syncFree ? 21406u : 21400u);
        EXPECT_EQ(b[22], 1);
        EXPECT_EQ(b[23], syncFree ? 1 : 0);
        EXPECT_EQ(r.dlSyncPowerDbm, syncFree ? -76.0f : -50.0f);
        // The threshold belongs to sync-free runs only: a synchronised run must carry 0 even
        // though the settings hold -20.
        EXPECT_EQ(r.syncFreeDlOffThresholdDbm, syncFree ? -20.0f : 0.0f);
        EXPECT_EQ(b[32], 1);
        EXPECT_EQ(b[33], 1);  // 16QAM
        EXPECT_EQ(b[34], 1);
    }
    // The shift is 6 units of 100 kHz: 2140.0 MHz becomes 2140.6 MHz when the second argument is
    // 1, and stays put when it is 0.
    EXPECT_EQ(GetSfftDlFrequency(21400, 0), 21400u);
    EXPECT_EQ(GetSfftDlFrequency(21400, 1), 21406u);
}

TEST(LteTradNsftV7Rules, StepsAndBandwidthsRunUnlessTheirListLeavesThemOut) {
    // Each route maps to flags by step index, and only an explicit false bypasses a step. Index 2
    // lies past the two flags of route 205 and therefore runs.
    const std::map<uint16_t, std::vector<bool>> map = {{205, {true, false}}, {206, {}}};
    // Three steps, "1,0" on route 205: steps 1 and 3 run, step 2 is bypassed.
    EXPECT_TRUE(IsTxStepEnabledForRoute(map, 205, 0));
    EXPECT_FALSE(IsTxStepEnabledForRoute(map, 205, 1));
    EXPECT_TRUE(IsTxStepEnabledForRoute(map, 205, 2));
    EXPECT_TRUE(IsTxStepEnabledForRoute(map, 206, 1));  // an empty list
    EXPECT_TRUE(IsTxStepEnabledForRoute(map, 207, 1));  // no entry
    // An empty list filters nothing, while a filled one admits only the bandwidth codes it names.
    EXPECT_TRUE(CheckTestcaseBandWidth({}, 5));
    EXPECT_TRUE(CheckTestcaseBandWidth({3, 5}, 5));
    EXPECT_FALSE(CheckTestcaseBandWidth({3}, 5));
}

TEST(LteTradNsftV7Rules, AnInvalidatedStepReadsNotMeasured) {
    // The block starts at zero, so a 999 read back can only come from the invalidation.
    LteNsftTxResultBlock block{};
    block.powerDbm[1] = 21.3;
    block.powerDbm[0] = 9.8;
    InvalidateTxStepResult(block, 1);
    const LteNsftTxStepReport step = TxStepReportOf(block, 1);
    EXPECT_EQ(step.txPower, 999.0);
    for (double v : step.modulation) {
        EXPECT_EQ(v, 999.0);
    }
    // Entry 0 is left out of this check and of the sem check below.
    for (size_t i = 1; i < step.aclr.size(); ++i) {
        EXPECT_EQ(step.aclr[i], 999.0);
    }
    for (size_t i = 1; i < step.sem.size(); ++i) {
        EXPECT_EQ(step.sem[i], 999.0);
    }
    // 999 does not fit an int8_t, so the flags use that type's largest value as their mark.
    for (int8_t flag : step.flatnessFlags) {
        EXPECT_EQ(flag, 127);
    }
    EXPECT_EQ(TxStepReportOf(block, 0).txPower, 9.8);  // the other step is kept
    // A step past the block's eight is none of its steps: nothing changes.
    const LteNsftTxResultBlock before = block;
    InvalidateTxStepResult(block, 8);
    // Comparing the whole block also catches a stray write into a field the step report does not
    // read.
    EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

TEST(LteTradNsftV7Rules, TheFirstToleratedErrorIsKeptUntilAReset) {
    CQuorErrorStatus like;
    DeferredError deferred(like);
    EXPECT_FALSE(deferred.Holds());
    // An empty holder still answers with code 999, so Holds() and not the code tells whether an
    // error was kept.
    EXPECT_EQ(deferred.Error().GetCode(), 999);
    deferred.Keep(4008, "Testcase:1");
    deferred.Keep(5002, "Testcase:2");
    EXPECT_TRUE(deferred.Holds());
    EXPECT_EQ(deferred.Error().GetCode(), 4008);
    EXPECT_STREQ(deferred.Error().GetDetail(), "Testcase:1");
    deferred.Reset();
    EXPECT_FALSE(deferred.Holds());
}

TEST(LteTradNsftV7Rules, TheSyncMarkerNamesOneCaseAndSegment) {
    SyncMarker marker;
    LteNsftTestCase c = Band1();
    EXPECT_FALSE(marker.Is(c));
    marker.Set(c);
    EXPECT_TRUE(marker.Is(c));
    LteNsftTestCase other = c;
    // The case index stays the same, so the segment alone must be enough to break the match.
    other.segment = 2;
    EXPECT_FALSE(marker.Is(other));
    marker.Reset();
    EXPECT_FALSE(marker.Is(c));
}

TEST(LteTradNsftV7Rules, TheTestModeNamesThePartsThatRun) {
    EXPECT_EQ(TestModeText(true, false, false, false), "Tx Trad.");
    EXPECT_EQ(TestModeText(true, true, false, true), "Tx Trad. + Rx SFFT");
    // The first two flags say whether Tx and Rx run, the last two whether each is sync-free. Here
    // the Tx sync-free flag is set while Tx does not run, and it must leave the text unchanged.
    EXPECT_EQ(TestModeText(false, true, true, false), "Rx Trad.");
    EXPECT_EQ(TestModeText(true, false, true, false), "Tx SFFT");
}

TEST(LteTradNsftV7Rows, RowsReadTheirDefaultsAndRangeEndsAndRefuseBeyond) {
    // The row table is handed over whole to both checks, so no key is named here.
    config_row_testing::RowTableChecker("", "3", 1002)
        .ReadsDefaultsAndRangeEnds(lte_trad_nsft_v7_rows::kRows);
    config_row_testing::RowTableChecker("", "3", 1002)
        .RefusesOutsideAndOtherKinds(lte_trad_nsft_v7_rows::kRows);
}

}  // namespace
}  // namespace lte_trad_nsft_v7
}  // namespace QUORCalibrationLibrary
