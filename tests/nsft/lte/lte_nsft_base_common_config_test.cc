// The LTE NSFT base's common configuration read from the CFG: defaults, the limits that default
// to one another, the measurement bandwidths, the per-band margins that must come in pairs, the
// two-port RX paths, the instrument's timing record and the user's own timing.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "items/base/config_row_table_test_support.h"
#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"
#include "quorsim/control.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

// These tests hand the reader small CFG texts and compare the settings that come back, or the text
// of the refusal, with fixed expectations. Read puts a body under the common section's header,
// builds a fresh agent and reader on the phone's CFG and returns the struct; Refusal wraps Read
// and turns the thrown status into its text. The CFG is installed before the reader is built,
// because the reader is given the CFG at construction. The timing tests skip Read: they decode a
// hand-made byte record, or call the timing functions with a reader of their own, once against a
// simulated instrument whose settings query fails.
constexpr char kHead[] = "[LTE NSFT Common Settings]\n";

// Bands 1, 3 and 40 at the phone's band indexes 0, 2 and 39.
uint16_t BandOfIndex(uint8_t index) {
    // An index is the band number less one, so 39 gives band 40. 65535 marks an index without a
    // band; the keys of such a band are then not looked up, which is why the BAND7 line in the
    // margin test goes unread.
    switch (index) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 39:
            return 40;
        default:
            return 65535;
    }
}

// GoogleTest builds a new fixture for each test, but several Read calls inside one test share
// status_ and replace agent_.
class LteNsftBaseCommonConfigTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // With twoPort left false the RX paths come back as configured; true applies the split of the
    // both-path test.
    LteNsftCommonConfig Read(const std::string& body, bool twoPort = false) {
        // The body follows the header directly, so its keys belong to the common section until the
        // body opens a section of its own, as the [LTE Common] line in a later test does.
        UseCfg(kHead + body);
        agent_ = std::make_unique<CLteNsftCfgCompatibilityAgent>(Handle(), id_, &status_);
        // 1002 is the code the reader's refusals of a bad value carry; a missing partner key fails
        // with 1001 instead.
        ConfigReader reader(Handle()->GetCfg(), status_, 1002);
        return ReadLteNsftCommonConfig(
            reader, {Handle()->GetCfg(), agent_.get(), &BandOfIndex, twoPort, id_}, status_);
    }
    // The status text of the refusal of `body`, which must fail with `code`.
    std::string Refusal(const std::string& body, int32_t code) {
        // Catches only CQuorErrorStatus; an exception of another type leaves the helper and fails
        // the test through GoogleTest.
        try {
            Read(body);
            // ADD_FAILURE records the failure and goes on. FAIL would not compile here, since it
            // returns without a value and this method returns a string.
            ADD_FAILURE() << "passed: " << body;
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), code) << body;
            return e.GetStatusText();
        }
        // Reached only when Read did not throw. The empty text also makes the caller's search for
        // the key fail, so the case is reported there as well.
        return "";
    }
    // Declared before agent_, which holds its address: members are destroyed in reverse order, so
    // the agent goes first.
    CQuorErrorStatus status_;
    std::unique_ptr<CLteNsftCfgCompatibilityAgent> agent_;
};

// The section header is there but holds no key, so each value below is a default and none may be
// refused as missing.
TEST_F(LteNsftBaseCommonConfigTest, AnEmptySectionReadsTheDefaults) {
    const LteNsftCommonConfig c = Read("");
    EXPECT_EQ(c.coexistenceTestMode, 0u);
    // The settings hold bandwidth indexes, not MHz: index 2 is 5 MHz, or 25 RBs.
    EXPECT_EQ(c.txMeasurementBandwidths, (std::vector<uint8_t>{2}));
    EXPECT_EQ(c.rxMeasurementBandwidth, 2);
    EXPECT_DOUBLE_EQ(c.downlinkSyncPowerDbm, -50.0);
    // The slots are the both-path, the main-path and the diversity-path limit, in that order.
    EXPECT_EQ(c.berLimit, (std::array<double, 3>{5.0, 5.0, 5.0}));
    EXPECT_DOUBLE_EQ(c.rsrqMax, -3.0);
    EXPECT_DOUBLE_EQ(c.rsrqMin, -500.0);
    EXPECT_DOUBLE_EQ(c.rsrpDeltaRange, 3.0);
    EXPECT_DOUBLE_EQ(c.rssiDeltaRange, 5.0);
    EXPECT_EQ(c.rxMeasurementCount, 10u);
    EXPECT_EQ(c.berTestBlocks, 250u);
    EXPECT_TRUE(c.sortTestCases);
    EXPECT_FALSE(c.skipAllChecks);
    EXPECT_TRUE(c.rxPaths.both);
    EXPECT_FALSE(c.rxPaths.main || c.rxPaths.diversity);
    // One limit per modulation; slot 2 is 64QAM's. These four differ only while the general EVM
    // key is absent, since that key replaces the default of each slot without a key of its own.
    EXPECT_EQ(c.maxEvm, (std::array<double, 4>{17.5, 12.5, 8.0, 3.5}));
    EXPECT_DOUBLE_EQ(c.iqOffsetMax, -20.0);
    // ACLR, lower and upper of E-UTRA, UTRA1 and UTRA2: at most -30 dB, at least -500 dB.
    EXPECT_EQ(c.aclrMax, (std::array<double, 6>{-30.0, -30.0, -30.0, -30.0, -30.0, -30.0}));
    EXPECT_EQ(c.aclrMin, (std::array<double, 6>{-500.0, -500.0, -500.0, -500.0, -500.0, -500.0}));
    EXPECT_EQ(c.semMax, (std::array<double, 4>{-13.5, -8.5, -11.5, -23.5}));
    EXPECT_EQ(c.flatnessMin, (std::array<double, 4>{0.0, 0.0, -6.4, -8.4}));
    EXPECT_DOUBLE_EQ(c.txPowerDeltaRange, 1.0);
    // The flag says whether a band's high and low margins were given. It must be false for each
    // index here, or a case would take an unset margin instead of the common range.
    for (bool present : c.bandDeltaPresent) {
        EXPECT_FALSE(present);
    }
}

// Twelve different numbers make a swapped or doubly read key show up. Lower and upper alternate,
// so -34, the upper Utra1 maximum, must land in slot 3.
TEST_F(LteNsftBaseCommonConfigTest, EachAclrLimitIsReadFromItsOwnKey) {
    const LteNsftCommonConfig c = Read(
        "MAX Lower Offset EUtra - relative power=-31\n"
        "MAX Upper Offset EUtra - relative power=-32\n"
        "MAX Lower Offset Utra1 - relative power=-33\n"
        "MAX Upper Offset Utra1 - relative power=-34\n"
        "MAX Lower Offset Utra2 - relative power=-35\n"
        "MAX Upper Offset Utra2 - relative power=-36\n"
        "MIN Lower Offset EUtra - relative power=-41\n"
        "MIN Upper Offset EUtra - relative power=-42\n"
        "MIN Lower Offset Utra1 - relative power=-43\n"
        "MIN Upper Offset Utra1 - relative power=-44\n"
        "MIN Lower Offset Utra2 - relative power=-45\n"
        "MIN Upper Offset Utra2 - relative power=-46\n");
    EXPECT_EQ(c.aclrMax, (std::array<double, 6>{-31.0, -32.0, -33.0, -34.0, -35.0, -36.0}));
    EXPECT_EQ(c.aclrMin, (std::array<double, 6>{-41.0, -42.0, -43.0, -44.0, -45.0, -46.0}));
}

TEST_F(LteNsftBaseCommonConfigTest, LimitsDefaultToTheirGeneralKeyAndBandwidthsAreCut) {
    const LteNsftCommonConfig c = Read(
        "MAX EVM (%rms)=4\nMAX EVM (%rms) 64QAM=2.5\nBER Limit (%)=2\n"
        "Div Path BER Limit (%)=1\nTX Measurement Bandwidth(MHz)=1.4,3,5,10\n"
        "RX Measurement Bandwidth(RB)=50,100\nTX Power Delta Range (dBm)=1.5\n"
        "SORT_TEST_CASE=0\n[LTE Common]\nCO_EXISTANCE_TEST_MODE=1\n");
    // The general key's 4 fills slots 0, 1 and 3, while 64QAM keeps the 2.5 from its own key.
    EXPECT_EQ(c.maxEvm, (std::array<double, 4>{4.0, 4.0, 2.5, 4.0}));
    // The main path has no key here and follows the general 2; the diversity path has its own 1.
    EXPECT_EQ(c.berLimit, (std::array<double, 3>{2.0, 2.0, 1.0}));
    // Of 1.4, 3, 5 and 10 MHz only the first three are kept, as indexes 0, 1 and 2; the fourth is
    // dropped without an error.
    EXPECT_EQ(c.txMeasurementBandwidths, (std::vector<uint8_t>{0, 1, 2}));
    // Only the first number counts for RX: 50 RBs is index 3, and the 100 is ignored.
    EXPECT_EQ(c.rxMeasurementBandwidth, 3);
    EXPECT_DOUBLE_EQ(c.txPowerDeltaRange, 1.5);
    EXPECT_FALSE(c.sortTestCases);
    EXPECT_EQ(c.coexistenceTestMode, 1u);
}

TEST_F(LteNsftBaseCommonConfigTest, BandMarginsComeInPairsOrFail1001NamingTheMissingKey) {
    const LteNsftCommonConfig c = Read(
        "BAND40 TX Power Delta High Range (dBm)=1.25\n"
        "BAND40 TX Power Delta Low Range (dBm)=0.75\n"
        "BAND7 TX Power Delta High Range (dBm)=9\n");  // band 7 is not the phone's: unread
    // The margins are stored by band index, so band 40 is found at 39.
    EXPECT_TRUE(c.bandDeltaPresent[39]);
    EXPECT_DOUBLE_EQ(c.bandDeltaHigh[39], 1.25);
    EXPECT_DOUBLE_EQ(c.bandDeltaLow[39], 0.75);
    // Band 1 has neither key. That is allowed and leaves its flag false; only half a pair is
    // refused.
    EXPECT_FALSE(c.bandDeltaPresent[0]);

    // Both halves are tried, a high margin without its low one and the reverse. The text must name
    // the key that is absent, not the one that was given.
    const std::pair<const char*, const char*> incomplete[] = {
        {"BAND3 TX Power Delta High Range (dBm)=2\n", "BAND3 TX Power Delta Low Range (dBm)"},
        {"BAND1 TX Power Delta Low Range (dBm)=2\n", "BAND1 TX Power Delta High Range (dBm)"},
    };
    for (const auto& [body, missing] : incomplete) {
        const std::string text = Refusal(body, 1001);
        EXPECT_NE(text.find(std::string("Section:[LTE NSFT Common Settings], Keyword:") + missing),
                  std::string::npos)
            << text;
    }
}

TEST_F(LteNsftBaseCommonConfigTest, TwoPortTestsSplitTheBothPathTest) {
    // The default is the both-path test alone; with two ports it becomes a main test and a
    // diversity test.
    const LteNsftCommonConfig split = Read("", true);
    EXPECT_FALSE(split.rxPaths.both);
    EXPECT_TRUE(split.rxPaths.main && split.rxPaths.diversity);
    // Asking for the main path by name still drops the both-path test, but diversity is not added
    // on top.
    const LteNsftCommonConfig mainOnly = Read("Single RX Main Path Enabled=1\n", true);
    EXPECT_FALSE(mainOnly.rxPaths.both || mainOnly.rxPaths.diversity);
    EXPECT_TRUE(mainOnly.rxPaths.main);
}

TEST_F(LteNsftBaseCommonConfigTest, AValueOutsideItsRowIsRefusedByName) {
    // One value below its range, one above, and one that is no number. All three are refused with
    // 1002 and the text quotes the value as written.
    const std::pair<const char*, const char*> cases[] = {
        {"BER Test Blocks=0\n", "Keyword:BER Test Blocks, value:0"},
        {"LTE_FHC_PHY_CELL_ID=256\n", "Keyword:LTE_FHC_PHY_CELL_ID, value:256"},
        {"RSRP Delta Range (dBm)=wide\n", "Keyword:RSRP Delta Range (dBm), value:wide"},
    };
    for (const auto& [body, detail] : cases) {
        const std::string text = Refusal(body, 1002);
        EXPECT_NE(text.find(std::string("Section:[LTE NSFT Common Settings], ") + detail),
                  std::string::npos)
            << text;
    }
}

// A BER limit is only compared with the measured rate: any number is taken as given (one below
// 0 fails every phone, one above 100 passes any); what is no number is refused with the key.
TEST_F(LteNsftBaseCommonConfigTest, EachBerLimitIsAnyNumber) {
    // The position of a key here is also its slot in berLimit, so the order must match that array.
    const char* const keys[] = {"BER Limit (%)", "Main Path BER Limit (%)",
                                "Div Path BER Limit (%)"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(keys[k]);
        // The usual number parsers accept "nan" as a number, so it needs a refusal of its own;
        // "abc" fails as plain text.
        for (const char* value : {"nan", "abc"}) {
            SCOPED_TRACE(value);
            const std::string text = Refusal(std::string(keys[k]) + "=" + value + "\n", 1002);
            EXPECT_NE(text.find(std::string("Section:[LTE NSFT Common Settings], Keyword:") +
                                keys[k] + ", value:" + value),
                      std::string::npos)
                << text;
        }
        // 1e300 lies beyond the range of a float, so it only survives if the limit stays a double
        // all the way.
        for (const char* value : {"-1", "0", "100.5", "1e300"}) {
            SCOPED_TRACE(value);
            EXPECT_DOUBLE_EQ(Read(std::string(keys[k]) + "=" + value + "\n").berLimit[k],
                             std::stod(value));
        }
    }
}

// The expectations come from the row table itself, so a row added to kRows is covered without a
// change here.
TEST(LteNsftBaseConfigRows, EveryRowReadsItsDefaultAndRangeEndsAndRefusesBeyond) {
    config_row_testing::RowTableChecker("", "3", 1002)
        .ReadsDefaultsAndRangeEnds(lte_nsft_base_rows::kRows);
    config_row_testing::RowTableChecker("", "3", 1002)
        .RefusesOutsideAndOtherKinds(lte_nsft_base_rows::kRows);
}

TEST(LteNsftInstrumentSettings, TheRecordsBytesFillTheTimingAndThreeMhzServesFive) {
    uint8_t record[kLteNsftInstrumentRecordSize];
    for (size_t i = 0; i < sizeof record; ++i) {
        // Byte i holds 100 + i, so an expected value names its source: 147 below means byte 47.
        // The cast keeps the low eight bits, so values would repeat from byte 156 on.
        record[i] = static_cast<uint8_t>(100 + i);  // every byte its own value
    }
    record[52] = 0x5E;  // FDD sync 350 = 0x015E, low byte first
    record[53] = 0x01;
    // The two flag bytes would otherwise hold 156 and 157, both nonzero, and could not show that a
    // flag also reads as false.
    record[56] = 1;
    record[57] = 0;
    const LteNsftInstrumentTiming t = DecodeLteNsftInstrumentSettings(record);
    // Five record bytes fill six bandwidth slots: byte 38 serves both slot 1 (3 MHz) and slot 2 (5
    // MHz), so 138 appears twice. The TDD widths do the same with byte 43.
    EXPECT_EQ(t.fddTxStepWidth, (std::array<uint8_t, 6>{137, 138, 138, 139, 140, 141}));
    EXPECT_EQ(t.tddTxStepWidth, (std::array<uint8_t, 6>{142, 143, 143, 144, 145, 146}));
    EXPECT_EQ(t.fddToTddSwitchTime, 147);
    EXPECT_EQ(t.fddFrequencySwitchTime, 148);
    EXPECT_EQ(t.tddFrequencySwitchTime, 149);
    EXPECT_EQ(t.fddBandSwitchTime, 150);
    EXPECT_EQ(t.tddBandSwitchTime, 151);
    EXPECT_EQ(t.fddDownlinkSyncTime, 350);
    // Bytes 54 and 55 keep their filled-in values; low byte first gives 154 + 155 * 256 = 39834.
    EXPECT_EQ(t.tddDownlinkSyncTime, 154 + 155 * 256);
    EXPECT_TRUE(t.listModeSupport);
    EXPECT_FALSE(t.mixedMcsPerBandSupport);
}

TEST_F(LteNsftBaseCommonConfigTest, TheUsersTimingReplacesTheInstrumentsOnlyWhenAsked) {
    // The 77 and the true flag play the part of values the instrument has already reported.
    LteNsftInstrumentTiming t;
    t.fddBandSwitchTime = 77;
    t.mixedMcsPerBandSupport = true;
    UseCfg(std::string(kHead) + "LTE_NSFT_FDD_BAND_SWITCH_TIME=9\n");
    ConfigReader off(Handle()->GetCfg(), status_, 1002);
    // The band switch key is present but the master switch is not, so the call returns false and
    // leaves t as it was.
    EXPECT_FALSE(ReadUserInstrumentTiming(off, t));
    EXPECT_EQ(t.fddBandSwitchTime, 77);

    UseCfg(std::string(kHead) +
           "USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_FDD_BAND_SWITCH_TIME=9\n"
           "LTE_NSFT_TDD_TX_STEP_WIDTH=7\nLTE_NSFT_TDD_TX_STEP_WIDTH_10MB=3\n"
           "LTE_NSFT_LIST_MODE_SUPPORT=2\n");
    ConfigReader on(Handle()->GetCfg(), status_, 1002);
    EXPECT_TRUE(ReadUserInstrumentTiming(on, t));
    EXPECT_EQ(t.fddBandSwitchTime, 9);
    // With the switch on, a field without a key takes its row's default: 2 here, then 5 and 350.
    EXPECT_EQ(t.fddToTddSwitchTime, 2);
    EXPECT_EQ(t.tddBandSwitchTime, 5);
    EXPECT_EQ(t.fddDownlinkSyncTime, 350);
    EXPECT_EQ(t.fddTxStepWidth, (std::array<uint8_t, 6>{2, 2, 2, 2, 2, 2}));
    // The general TDD width 7 goes to all six slots, then the 10MB key puts 3 into slot 3.
    EXPECT_EQ(t.tddTxStepWidth, (std::array<uint8_t, 6>{7, 7, 7, 3, 7, 7}));
    // The key's value is 2: the flag is true for more than just 1.
    EXPECT_TRUE(t.listModeSupport);
    EXPECT_TRUE(t.mixedMcsPerBandSupport);  // only the instrument knows it
}

// The settings query needs an ICommonInterface to send through and to report errors on; this is
// the least that can be instantiated.
class TimingProbe : public ICommonInterface {
  public:
    using ICommonInterface::ICommonInterface;
    void StartCheck() override {}
    const char* GetClassName() const override { return "TimingProbe"; }
};

TEST_F(LteNsftBaseCommonConfigTest, AFailedInstrumentQueryFailsUnlessTheUsersTimingStands) {
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_GET_SpecificSettings_r";
    spec.times = 0;
    spec.handle = Id();
    spec.errorText = "settings lost";
    spec.errorCode = 5207;
    quorsim::failures::Inject(spec);

    UseCfg(kHead);
    TimingProbe probe(Handle(), id_);
    // The reader reports into the probe's own status, the same one the query uses.
    ConfigReader instrumentOnly(Handle()->GetCfg(), probe.ErrorStatus(), 1002);
    try {
        QueryLteNsftInstrumentTiming(probe, instrumentOnly);
        FAIL() << "a failed settings query passed";
    } catch (const CQuorErrorStatus& e) {
        // The instrument's own error, as its record gives it.
        EXPECT_EQ(e.GetCode(), 5207);
        EXPECT_NE(std::string(e.GetStatusText()).find("settings lost"), std::string::npos)
            << e.GetStatusText();
    }

    UseCfg(std::string(kHead) + "USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_LIST_MODE_SUPPORT=1\n");
    // A new probe starts with a status of its own, free of the 5207 left from the first half.
    TimingProbe user(Handle(), id_);
    ConfigReader withUser(Handle()->GetCfg(), user.ErrorStatus(), 1002);
    const LteNsftInstrumentTiming t = QueryLteNsftInstrumentTiming(user, withUser);
    EXPECT_TRUE(t.listModeSupport);
    // Neither this time nor the next has a key, so both are defaults of the user's timing rather
    // than instrument values.
    EXPECT_EQ(t.tddFrequencySwitchTime, 5);
    EXPECT_EQ(t.tddDownlinkSyncTime, 350);
    // No CFG key sets this flag, and the instrument's answer was lost, so it stays false.
    EXPECT_FALSE(t.mixedMcsPerBandSupport);
    // Counted over both halves: the user's timing does not spare the instrument its query. The
    // bound is a minimum, so further sends are allowed.
    EXPECT_GE(Sent("VANTIX_LTE_GET_SpecificSettings_r"), 2u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
