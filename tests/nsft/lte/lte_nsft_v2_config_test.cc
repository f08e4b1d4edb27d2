// The LTE NSFT V2 test's configuration: the V2 keys over the instrument's limits (which of the
// two wins, the combine switch under list mode), the instrument's 48-byte record and the
// per-band route counts.

#include <gtest/gtest.h>

#include <string>

#include "items/base/config_row_table_test_support.h"
#include "nsft/lte/lte_nsft_v2_config.h"
#include "nsft/lte/lte_nsft_v2_config_rows.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

// Goes in front of every body Read gets, so the bodies hold bare key lines; the refusal test
// expects this same section name in its error text.
constexpr char kHead[] = "[LTE NSFT Common Settings]\n";

class LteNsftV2ConfigTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // Installs the text as the phone's configuration and parses it again on each call, so one test
    // can read several bodies in turn.
    LteNsftV2Config Read(const std::string& body, const LteNsftV2InstLimits& inst,
                         bool listMode = true) {
        // Must come before the reader is built, because the reader takes the configuration from
        // the handle.
        UseCfg(kHead + body);
        // 1002 is the code a refused value must carry; OutOfRangeValuesAreRefusedNamingTheKey
        // checks for it.
        ConfigReader reader(Handle()->GetCfg(), status_, 1002);
        return ReadLteNsftV2Config(reader, inst, listMode);
    }
    CQuorErrorStatus status_;
};

// The instrument answers 100 Tx steps and combining on.
LteNsftV2InstLimits Instrument() {
    // Both values differ from what the file's keys default to (1000 steps, combining off), so a
    // result shows which source it came from.
    LteNsftV2InstLimits inst;
    inst.maxTxSteps = 100;
    inst.combine = true;
    return inst;
}

TEST_F(LteNsftV2ConfigTest, WhoseStepLimitAndCombineSwitchStand) {
    struct Case {
        const char* body;
        bool listMode;
        uint32_t maxTxSteps;
        bool combine;
    };
    // Example: with the user switch at 1 and no other key, the limit is 1000, neither the
    // instrument's 100 nor 0. A combine value of 2 still counts as on, but list mode off forces
    // the result to false.
    const Case cases[] = {
        // Without the user's configuration the file's keys are not read.
        {"LTE_NSFT_TX MAX STEP COUNT=7\nLTE_NSFT_TEST_CASE_COMBINE=0\n", true, 100, true},
        {"USE_USER_INSTRUMENT_CONFIG=0\nLTE_NSFT_TX MAX STEP COUNT=7\n", false, 100, true},
        // With it the file's keys stand, their defaults when missing.
        {"USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_TX MAX STEP COUNT=7\n", true, 7, false},
        {"USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_TX MAX STEP COUNT=0\n", true, 0, false},
        {"USE_USER_INSTRUMENT_CONFIG=1\n", true, 1000, false},
        {"USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_TEST_CASE_COMBINE=2\n", true, 1000, true},
        // Combining needs list mode.
        {"USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_TEST_CASE_COMBINE=1\n", false, 1000, false},
    };
    for (const Case& c : cases) {
        const LteNsftV2Config config = Read(c.body, Instrument(), c.listMode);
        EXPECT_EQ(config.maxTxSteps, c.maxTxSteps) << c.body;
        EXPECT_EQ(config.combine, c.combine) << c.body << " list mode " << c.listMode;
    }
}

TEST_F(LteNsftV2ConfigTest, RxStepWidthsAndTheCloseLoopByte) {
    // An empty body leaves just the section header, so these are the defaults of missing keys.
    LteNsftV2Config config = Read("", Instrument());
    for (uint16_t width : config.rxStepWidth)
        EXPECT_EQ(width, 100);
    EXPECT_EQ(config.disableCloseLoop, 0);

    config = Read(
        "LTE_NSFT_RX_STEP1_WIDTH=3\nLTE_NSFT_RX_STEP3_WIDTH=65535\nLTE_NSFT_RX_STEP5_WIDTH=0\n"
        "LTE_NSFT_Disable Close Loop=1\n",
        Instrument());
    // Steps 2 and 4 have no key and keep 100; 65535 and 0 are the two ends of the 16-bit range and
    // both are accepted.
    const std::array<uint16_t, 5> expected{3, 100, 65535, 100, 0};
    EXPECT_EQ(config.rxStepWidth, expected);
    EXPECT_EQ(config.disableCloseLoop, 1);
}

TEST_F(LteNsftV2ConfigTest, OutOfRangeValuesAreRefusedNamingTheKey) {
    // The numbers lie one step outside their ranges: -1 below zero, 65536 above 16 bits, 256 above
    // one byte. The step count and combine cases also need the user switch on, since without it
    // those keys are not read and nothing would be refused.
    const std::pair<const char*, const char*> cases[] = {
        {"USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_TX MAX STEP COUNT=-1\n",
         "Keyword:LTE_NSFT_TX MAX STEP COUNT, value:-1"},
        {"LTE_NSFT_RX_STEP2_WIDTH=65536\n", "Keyword:LTE_NSFT_RX_STEP2_WIDTH, value:65536"},
        {"LTE_NSFT_RX_STEP4_WIDTH=-1\n", "Keyword:LTE_NSFT_RX_STEP4_WIDTH, value:-1"},
        {"LTE_NSFT_Disable Close Loop=256\n", "Keyword:LTE_NSFT_Disable Close Loop, value:256"},
        {"USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_TEST_CASE_COMBINE=yes\n",
         "Keyword:LTE_NSFT_TEST_CASE_COMBINE, value:yes"},
    };
    for (const auto& [body, detail] : cases) {
        try {
            Read(body, Instrument());
            // Reached only when Read returns, so a value wrongly accepted fails the test instead
            // of passing silently.
            ADD_FAILURE() << "passed: " << body;
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 1002) << body;
            EXPECT_NE(std::string(e.GetStatusText())
                          .find(std::string("Section:[LTE NSFT Common Settings], ") + detail),
                      std::string::npos)
                << e.GetStatusText();
        }
    }
}

TEST(LteNsftV2ConfigRows, EveryRowReadsItsDefaultAndRangeEndsAndRefusesBeyond) {
    // Both checks take the row table itself rather than a copied list of keys, so the expectations
    // follow the table when a row changes.
    config_row_testing::RowTableChecker("", "3", 1002)
        .ReadsDefaultsAndRangeEnds(lte_nsft_v2_rows::kRows);
    config_row_testing::RowTableChecker("", "3", 1002)
        .RefusesOutsideAndOtherKinds(lte_nsft_v2_rows::kRows);
}

TEST(LteNsftV2InstSettings, EachFieldAtItsOffsetLowByteFirst) {
    // The bytes below fill the first 43; the zero initializer gives the rest of the record a
    // defined value.
    uint8_t record[kLteNsftV2InstRecordSize] = {};
    // Neighbouring fields mostly hold different values, so a shifted or swapped offset shows up.
    // Low byte first, 0x2C 0x01 reads as 0x012C = 300, and 0x50 0x01 as 0x0150 = 336.
    const uint8_t head[] = {
        200,  0,    0,    0,         // total steps 200
        100,  0,    0,    0,         // Rx steps 100
        0x2C, 0x01, 0,    0,         // Tx steps 300
        1,    2,    1,    0,         // overheads A, B, duplex change
        0x40, 0x42, 0x0F, 0,         // total time 1,000,000
        0,                           // unused
        3,    2,    4,    5,    6,   // FDD widths: 1.4, 3 (and 5), 10, 15, 20 MHz
        10,   11,   12,   13,   14,  // TDD widths
        9,    7,    8,    15,   16,  // FDD->TDD, FDD/TDD frequency, FDD/TDD band switches
        50,   0,    0x50, 0x01,      // FDD sync 50, TDD sync 336
        1,    0,    1};              // list mode, no MCS bypass, combine
    std::copy(std::begin(head), std::end(head), record);
    const LteNsftV2InstLimits l = DecodeLteNsftV2InstSettings(record);
    EXPECT_EQ(l.maxTotalSteps, 200u);
    EXPECT_EQ(l.maxRxSteps, 100u);
    EXPECT_EQ(l.maxTxSteps, 300u);
    EXPECT_EQ(l.routeOverheadA, 1);
    EXPECT_EQ(l.routeOverheadB, 2);
    EXPECT_EQ(l.duplexChange, 1);
    EXPECT_EQ(l.maxTotalTime, 1000000u);
    // Five bytes become six entries: the second byte serves both 3 and 5 MHz, so 3, 2, 4, 5, 6
    // decodes to 3, 2, 2, 4, 5, 6.
    EXPECT_EQ(l.timing.fddTxStepWidth, (std::array<uint8_t, 6>{3, 2, 2, 4, 5, 6}));
    EXPECT_EQ(l.timing.tddTxStepWidth, (std::array<uint8_t, 6>{10, 11, 11, 12, 13, 14}));
    EXPECT_EQ(l.timing.fddToTddSwitchTime, 9);
    EXPECT_EQ(l.timing.fddFrequencySwitchTime, 7);
    EXPECT_EQ(l.timing.tddFrequencySwitchTime, 8);
    EXPECT_EQ(l.timing.fddBandSwitchTime, 15);
    EXPECT_EQ(l.timing.tddBandSwitchTime, 16);
    EXPECT_EQ(l.timing.fddDownlinkSyncTime, 50);
    EXPECT_EQ(l.timing.tddDownlinkSyncTime, 336);
    EXPECT_TRUE(l.timing.listModeSupport);
    EXPECT_FALSE(l.mcsCheckBypass);
    EXPECT_TRUE(l.combine);
}

TEST(LteNsftV2BandRouteCounts, SlotsHoldTheirCountsAndSixtyFourOrAboveFails3000) {
    CQuorErrorStatus status;
    // Nothing is set beforehand: the later zero for Rx slot 63 relies on counts starting at zero.
    LteNsftV2BandRouteCounts counts;
    counts.SetTx(0, 3, status);
    counts.SetRx(0, 4, status);
    // Slot 63 is the last valid one. The count must saturate: plain truncation to a byte would
    // give 300 - 256 = 44.
    counts.SetTx(63, 300, status);  // one byte holds no more than 255
    EXPECT_EQ(counts.Tx(0, status), 3);
    EXPECT_EQ(counts.Rx(0, status), 4);
    EXPECT_EQ(counts.Tx(63, status), 255);
    // Only Tx was set in this slot, so a zero here shows that the two directions are stored apart.
    EXPECT_EQ(counts.Rx(63, status), 0);
    // The first slot past the end and the largest value the index type can hold.
    for (uint8_t slot : {uint8_t{64}, uint8_t{255}}) {
        // Takes any callable, so the two getters and two setters share one check of the code and
        // text; it reads the current slot by reference.
        const auto expectOutOfRange = [&](auto call) {
            try {
                call();
                ADD_FAILURE() << "slot " << int(slot) << " passed";
            } catch (const CQuorErrorStatus& e) {
                EXPECT_EQ(e.GetCode(), 3000);
                EXPECT_NE(std::string(e.GetStatusText()).find("Index out of range:bandIndex"),
                          std::string::npos)
                    << e.GetStatusText();
            }
        };
        expectOutOfRange([&] { counts.Tx(slot, status); });
        expectOutOfRange([&] { counts.Rx(slot, status); });
        // Setters must refuse a bad slot as getters do, or the write would land outside the 64
        // slots.
        expectOutOfRange([&] { counts.SetTx(slot, 1, status); });
        expectOutOfRange([&] { counts.SetRx(slot, 1, status); });
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
