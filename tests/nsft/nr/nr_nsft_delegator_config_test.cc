// The NR NSFT delegator reading a CFG file: the common settings, bypass lists, bandwidths,
// the filter, and the test-case sections with their refusals. Expected values are the CFG
// text's, the defaults the settings are documented with, and the 3GPP band edges.

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/report/report_property.h"
#include "items/base/config_row_table_test_support.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "nsft/nr/nr_nsft_delegator_rows.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

// The MMRF capability word that announces per-route maximum powers.
constexpr size_t kPerRouteMaxPrfItem = 45;

// Fixture for the delegator tests. Make turns CFG text into a wired delegator, and Refusal turns
// the error a parse throws into a value, so a test can check the code, the detail and whatever the
// parse had already written to its output.
class NrNsftDelegatorConfigTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // Everything one delegator works with, kept together for as long as the delegator lives.
    // Members are built in declaration order and destroyed in reverse: status comes first because
    // both agents take its address while they are constructed, and the delegator comes last so
    // that it goes before the objects it was given pointers to.
    struct Owner {
        explicit Owner(NrNsftDelegatorConfigTest& t)
            : compatibility(t.Handle(), t.id_, &status),
              power(t.Handle(), t.id_, 1, &status),
              delegator(t.Handle(), t.id_) {
            // The delegator's constructor takes only the handle and the id, so the error status
            // and both agents are handed over here, before any test calls a parse method.
            delegator.SetErrorStatus(&status);
            delegator.SetCfgCompatibilityAgent(&compatibility);
            delegator.SetAdjustedTxPowerAgent(&power);
        }
        CQuorErrorStatus status;
        CNrNsftCfgCompatibilityAgent compatibility;
        CMmrfAdjustedTxPowerAgent power;
        CNrNsftDelegatorClass delegator;
    };
    // The phone and the CFG text are put in place before the Owner is built on them. Both belong
    // to the fixture rather than to the Owner, so a test that calls Make several times finishes
    // reading one delegator before it makes the next.
    std::unique_ptr<Owner> Make(const std::string& cfg) {
        UseCormPhone();
        UseCfg(cfg);
        return std::make_unique<Owner>(*this);
    }
    // The refusal a call throws; none when it passes.
    template <class Call>
    static std::optional<CQuorErrorStatus> Refusal(Call&& call) {
        // Only a CQuorErrorStatus is turned into a value. Any other exception passes through and
        // fails the test, so an unexpected kind of error cannot look like a refusal.
        try {
            call();
        } catch (const CQuorErrorStatus& status) {
            // The status is copied into the result, so its code and detail can still be read after
            // the exception object is gone.
            return status;
        }
        return std::nullopt;
    }
};

// Half of the checks cover keys present in the text, the others keys it leaves out, which must
// come back with a default even when the struct held another value before.
TEST_F(NrNsftDelegatorConfigTest, CommonSettingsReadTheFileElseTheirDefaults) {
    auto o = Make(
        "[NR NSFT Common Settings]\nDownlink Sync Power (dBm)=-62.5\nDisable RX Port Broadcast=1\n"
        "NR_NSFT_TEST_MPR_MODE=0\nNR_PHY_CELL_ID=201\nNR_NSFT_TX_STEP_WIDTH=900\n"
        "NSFT Retry Count By Step=3\nNR_NSFT_BYPASS_ROUTE_TYPE=2\nError Tolerant Mode=1\n"
        "NR NSFT bypass TX route list=5, 3, 5, 1\n");
    NrNsftCommonSettings s;
    s.dlSyncTime = 1;  // overwritten by the default
    o->delegator.ParseCommonConfig(s);
    EXPECT_DOUBLE_EQ(s.dDlSyncPowerdBm, -62.5);
    // The key says Disable and the field says Enable, so the value is inverted on the way in: 1 in
    // the text gives 0 here.
    EXPECT_EQ(s.bEnableRxPortBroadcast, 0);
    EXPECT_EQ(s.bMprMode, 0);
    EXPECT_EQ(s.phyCellId, 201);
    EXPECT_EQ(s.txStepWidth, 900);
    EXPECT_EQ(s.retryByPowerStepCount, 3u);
    EXPECT_EQ(s.bypassRouteType, 2u);
    EXPECT_EQ(s.bErrorTolerantMode, 1);
    // Defaults of the keys the file lacks.
    EXPECT_EQ(s.dlSyncTime, 350);
    EXPECT_EQ(s.rxStepWidth, 150);
    EXPECT_EQ(s.otfcTxStepOffset, 30u);
    EXPECT_EQ(s.bEnableTestCaseCombine, 1);
    EXPECT_DOUBLE_EQ(s.dSfftTxDlSyncPowerdBm, -76.0);
    // Bypass routes are kept as an ascending set, not as written: 5, 3, 5, 1 loses its second 5
    // and comes back as 1, 3, 5. The absent RX list leaves its routes empty instead of borrowing
    // the TX ones.
    EXPECT_EQ(o->delegator.BypassTxRoutes(), std::vector<uint16_t>({1, 3, 5}));
    EXPECT_TRUE(o->delegator.BypassRxRoutes().empty());
}

// A refused setting must tell the user which section, key and value to correct, so the whole
// detail string is compared and not just the code.
TEST_F(NrNsftDelegatorConfigTest, ValuesTheirFieldCannotHoldAreRefusedByName) {
    struct Case {
        const char* line;
        const char* detail;
    };
    // The detail quotes the value as the text has it. For the route list that is the whole list,
    // "3, 70000", although only 70000 is past the 16-bit limit of 65535.
    const Case cases[] = {
        {"NR_PHY_CELL_ID=256", "Keyword:NR_PHY_CELL_ID, value:256"},
        {"NR_NSFT_RX_STEP_WIDTH=300", "Keyword:NR_NSFT_RX_STEP_WIDTH, value:300"},
        {"NR_NSFT_ROUTE_SWITCH_TIME=-1", "Keyword:NR_NSFT_ROUTE_SWITCH_TIME, value:-1"},
        {"NSFT Retry Count By Step=2147483647",
         "Keyword:NSFT Retry Count By Step, value:2147483647"},
        {"NR NSFT bypass RX route list=3, 70000",
         "Keyword:NR NSFT bypass RX route list, value:3, 70000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each row gets a new delegator, so nothing left behind by one refusal can influence the
        // next row.
        auto o = Make(std::string("[NR NSFT Common Settings]\n") + c.line + "\n");
        NrNsftCommonSettings s;
        const std::optional<CQuorErrorStatus> refused =
            Refusal([&] { o->delegator.ParseCommonConfig(s); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->GetCode(), 1002);
        EXPECT_EQ(std::string(refused->GetDetail()),
                  std::string("Section:[NR NSFT Common Settings], ") + c.detail);
    }
    // A route number's last 16-bit value is still a route.
    auto edge = Make("[NR NSFT Common Settings]\nNR NSFT bypass RX route list=65535\n");
    NrNsftCommonSettings s;
    ASSERT_FALSE(Refusal([&] { edge->delegator.ParseCommonConfig(s); }));
    EXPECT_EQ(edge->delegator.BypassRxRoutes(), std::vector<uint16_t>({65535}));
}

// Order matters to these lists: unlike the bypass routes, they are neither sorted nor stripped of
// anything. The filter therefore reads 5, 3 here, even though ParseTestCaseConfig later delivers
// the cases in ascending order.
TEST_F(NrNsftDelegatorConfigTest, BandwidthsAndFilterKeepTheFileOrder) {
    auto o = Make(
        "[NR NSFT Common Settings]\nRX Measurement Bandwidth(MHz)=100, 40\n"
        "Test Case Filter=5, 3\n");
    std::list<uint8_t> tx, rx;
    o->delegator.ParseCommonConfigTxBandwidth(tx);
    o->delegator.ParseCommonConfigRxBandwidth(rx);
    // The text has no TX bandwidth key, so this is the default list. The RX key is present and
    // replaces its own list only.
    EXPECT_EQ(tx, std::list<uint8_t>({5, 20, 30, 100}));
    EXPECT_EQ(rx, std::list<uint8_t>({100, 40}));
    std::vector<uint32_t> filter;
    o->delegator.ParseTestCaseFilter(filter);
    EXPECT_EQ(filter, std::vector<uint32_t>({5, 3}));
}

// Values every field of these reads holds and that mean something: a filter number with no
// section selects nothing, a negative block count asks for none, and a Tx power sent in
// 1/256 dB in 16 bits reaches down to -128 dBm.
TEST_F(NrNsftDelegatorConfigTest, ValuesTheirFieldsHoldAreTakenAsWritten) {
    // The powers sit at the ends of a signed 16-bit number of 1/256 dB: -128 * 256 = -32768 is the
    // lowest it holds, and 127.9 * 256 = 32742.4 is still below the highest, 32767.
    auto o = Make(
        "[NR NSFT Common Settings]\nTest Case Filter=0, 500, 3\n"
        "BER Test Blocks=-5\n"
        "[Case]\nUplink Power (dBm)=-128, -127.5, 127.9\n");
    std::vector<uint32_t> filter;
    o->delegator.ParseTestCaseFilter(filter);
    EXPECT_EQ(filter, std::vector<uint32_t>({0, 500, 3}));
    NrNsftRxCheckCriteria r;
    o->delegator.ParseRxCheckCriteria(r);
    EXPECT_EQ(r.berTestBlocks, -5);
    std::vector<float> powers;
    // The return value is the number of powers read, which has to agree with the size of the
    // vector.
    EXPECT_EQ(o->delegator.ParseUplinkPower("Case", powers), 3u);
    EXPECT_EQ(powers, std::vector<float>({-128.0f, -127.5f, 127.9f}));

    // A bandwidth is any byte, 0 among them: in the measurement lists and in a case.
    auto zero = Make(
        "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=0, 255\n"
        "RX Measurement Bandwidth(MHz)=20, 0\nTest Case Filter=3\n"
        "[NR NSFT Test Case_3]\nBAND Indicator=n78\nUplink Bandwidth(MHz)=0\n"
        "Downlink Bandwidth(MHz)=0\n");
    std::list<uint8_t> tx, rx;
    zero->delegator.ParseCommonConfigTxBandwidth(tx);
    zero->delegator.ParseCommonConfigRxBandwidth(rx);
    EXPECT_EQ(tx, std::list<uint8_t>({0, 255}));
    EXPECT_EQ(rx, std::list<uint8_t>({20, 0}));
    NrNsftTestCaseList zeroCases;
    zero->delegator.ParseTestCaseConfig(zeroCases, 300);
    ASSERT_EQ(zeroCases.size(), 1u);
    // An explicit 0 must reach the case as 0. Treating it as "not set" and putting a default in
    // its place would break this check.
    EXPECT_EQ(zeroCases.front().tx.ulBandwidthsMhz, std::list<uint8_t>({0}));
    EXPECT_EQ(zeroCases.front().rx.dlBandwidthsMhz, std::list<uint8_t>({0}));

    // A filter keeps every number it lists, however many.
    std::string many = "[NR NSFT Common Settings]\nTest Case Filter=";
    // Builds 301 entries that cycle through 2, 3, 1. The text ends in a comma, and the size check
    // below shows that this adds no empty entry. The last entry is 301 % 3 + 1 = 2.
    for (int n = 1; n <= 301; ++n) {
        many += std::to_string(n % 3 + 1) + ",";
    }
    auto repeated = Make(many + "\n");
    std::vector<uint32_t> all;
    repeated->delegator.ParseTestCaseFilter(all);
    ASSERT_EQ(all.size(), 301u);
    EXPECT_EQ(all.back(), 301u % 3 + 1);

    // A route number is the integer its token starts with.
    auto routes = Make("[NR NSFT Common Settings]\nNR NSFT bypass RX route list=3.7, 1\n");
    NrNsftCommonSettings settings;
    routes->delegator.ParseCommonConfig(settings);
    // 3.7 is read as 3, and the result is then sorted like any bypass list, so "3.7, 1" becomes 1,
    // 3.
    EXPECT_EQ(routes->delegator.BypassRxRoutes(), std::vector<uint16_t>({1, 3}));

    // Past the 16 bits the power would be cut: refused naming the key.
    for (const char* value : {"-128.5", "128"}) {
        SCOPED_TRACE(value);
        auto past = Make(std::string("[Case]\nUplink Power (dBm)=23, ") + value + "\n");
        std::vector<float> cut;
        const std::optional<CQuorErrorStatus> refused =
            Refusal([&] { past->delegator.ParseUplinkPower("Case", cut); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->GetCode(), 1002);
        EXPECT_EQ(std::string(refused->GetDetail()),
                  std::string("Section:[Case], Keyword:Uplink Power (dBm), value:") + value);
    }
}

// The modes are appended while they are checked and are not rolled back: when 9 is refused, 1 and
// 2 are already in the caller's vector. Callers must not take a non-empty vector as a sign of
// success.
TEST_F(NrNsftDelegatorConfigTest, McsOutsideTheModulationsStopsAfterTheValuesBeforeIt) {
    auto o = Make("[Case]\nUplink MCS=1, 2, 9\n");
    std::vector<uint8_t> modes;
    const std::optional<CQuorErrorStatus> refused =
        Refusal([&] { o->delegator.ParseTestCaseTxMcsMode("Case", modes, 3); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->GetCode(), 1002);
    EXPECT_STREQ(refused->GetDetail(), "Section:[Case], Keyword:Uplink MCS, value:9");
    EXPECT_EQ(modes, std::vector<uint8_t>({1, 2}));
    // The refusal is also logged exactly once, with section, key and value in the line, in
    // addition to being thrown.
    EXPECT_EQ(mmrf_testing::LinesWith("Case Uplink MCS value '9' is invalid"), 1u);
}

// A value past any integer is refused like any other outside the modulations or the block
// counts (its log line cannot show it as the integer it is not).
TEST_F(NrNsftDelegatorConfigTest, AnMcsOrRbLengthPastAnyIntegerIsRefusedNamingTheKey) {
    // The first two values are far outside every integer type. The third is 2^32 + 0.5, which
    // would come out as 0 if it were cut to 32 bits, so the range has to be checked on the
    // floating-point value before any conversion.
    for (const char* value : {"1e300", "-1e300", "4294967296.5"}) {
        SCOPED_TRACE(value);
        auto mcs = Make(std::string("[Case]\nUplink MCS=1, ") + value + "\n");
        std::vector<uint8_t> modes;
        const std::optional<CQuorErrorStatus> refusedMcs =
            Refusal([&] { mcs->delegator.ParseTestCaseTxMcsMode("Case", modes, 2); });
        ASSERT_TRUE(refusedMcs);
        EXPECT_EQ(refusedMcs->GetCode(), 1002);
        // rfind with position 0 tests whether the detail starts with this text. The printed form
        // of such a value is left open, so only the part up to "value:" is compared.
        EXPECT_EQ(std::string(refusedMcs->GetDetail())
                      .rfind("Section:[Case], Keyword:Uplink MCS, value:", 0),
                  0u)
            << refusedMcs->GetDetail();
        EXPECT_EQ(modes, std::vector<uint8_t>({1}));

        // Two powers make two steps, so the second RB length belongs to the case. With a single
        // power it would lie past the step count, where lengths are dropped, as case 5 of
        // kCaseText shows.
        auto length = Make(std::string("[NR NSFT Test Case_2]\nBAND Indicator=n78\n"
                                       "Uplink Power (dBm)=1, 2\nRB Length=12, ") +
                           value + "\n");
        NrNsftTestCaseList list;
        const std::optional<CQuorErrorStatus> refusedLength =
            Refusal([&] { length->delegator.ParseTestCaseConfig(list, 300); });
        ASSERT_TRUE(refusedLength);
        EXPECT_EQ(refusedLength->GetCode(), 1002);
        EXPECT_EQ(std::string(refusedLength->GetDetail())
                      .rfind("Section:[NR NSFT Test Case_2], Keyword:RB Length, value:", 0),
                  0u)
            << refusedLength->GetDetail();
        // A refused case leaves nothing in the list, not even the part that was read before the
        // bad length.
        EXPECT_TRUE(list.empty());
    }
}

// The word max needs a capability of the phone, while plain numbers do not. The rows cross the
// two, so both the refusal and the cases that must pass without the capability are covered.
TEST_F(NrNsftDelegatorConfigTest, MaxPowerNeedsThePerRouteMaximumOfThePhone) {
    struct Case {
        bool capable;
        const char* text;
        int32_t code;
        std::vector<float> powers;
    };
    // In the first row the vector stays empty although 23 comes before the refused word, so a
    // refused power list delivers nothing, unlike the MCS list. When the phone is capable, max is
    // stored as 999. An upper-case MAX is skipped without a refusal, which leaves a list one entry
    // shorter than the text.
    const Case cases[] = {
        {false, "23, max", 4004, {}},
        {true, "23, max", 0, {23, 999}},
        {true, "23, MAX", 0, {23}},  // only the lower-case word is the marker
        {false, "-10, 5.5", 0, {-10, 5.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The capability word is written for every row, cleared as well as set, so no row inherits
        // the state of the one before it.
        Phone().mmrf.items[kPerRouteMaxPrfItem] = c.capable ? mmrf_testing::Capable(1) : 0;
        auto o = Make(std::string("[Case]\nUplink Power (dBm)=") + c.text + "\n");
        std::vector<float> powers;
        const std::optional<CQuorErrorStatus> refused =
            Refusal([&] { o->delegator.ParseUplinkPower("Case", powers); });
        // Code 0 stands for a call that passed, which lets one table hold both outcomes.
        EXPECT_EQ(refused ? refused->GetCode() : 0, c.code);
        if (c.code == 4004) {
            EXPECT_STREQ(refused->GetDetail(), "support_per_route_max_prf_query");
        }
        EXPECT_EQ(powers, c.powers);
    }
}

// Three cases shared by two tests. Case 3 has three steps on a TDD band and relies on default
// frequencies, case 5 is an FDD case that sets its own, and case 7 is there to be left out by the
// filter. The header of case 7 also marks where the sensitivity test inserts its lines, so it has
// to stay directly behind case 5.
constexpr char kCaseText[] =
    "[NR NSFT Test Case_3]\nBAND Indicator=n78\nUplink Power (dBm)=10, 15, 20\n"
    "Uplink Power Upper Margin(dB)=1.5\nDownlink Power (dBm)=-50, -60, -70\n"
    "BER Test Bit Map=1, 0, 1\nRSSI Test Bit Map=1, 1, 0\n"
    "[NR NSFT Test Case_5]\nBAND Indicator=n1\nUplink Frequency(1KHz)=1950000\n"
    "Downlink Frequency(1KHz)=2140000\nUplink Power (dBm)=23\nRB Length=50, 12\n"
    "Main Path Downlink Power (dBm)=-80\n"
    "[NR NSFT Test Case_7]\nBAND Indicator=n41\n";

// The filter both selects and fails to order: 5, 3 yields case 3 first and case 5 second, and case
// 7 is skipped because it is not listed.
TEST_F(NrNsftDelegatorConfigTest, TestCasesReadTheirBandStepsAndPathsInFilterOrderAscending) {
    auto o = Make(std::string("[NR NSFT Common Settings]\nTest Case Filter=5, 3\n") + kCaseText);
    NrNsftTestCaseList cases;
    o->delegator.ParseTestCaseConfig(cases, 300);
    ASSERT_EQ(cases.size(), 2u);
    const NrNsftTestCase& c3 = cases.front();
    EXPECT_EQ(c3.testCaseNo, 3);
    EXPECT_EQ(c3.bandNo, 78);
    // The duplex mode follows from the band alone: 0 for n78, which is TDD, and 1 for n1, which is
    // FDD. The subcarrier spacing index checked below follows the same split.
    EXPECT_EQ(c3.duplexMode, 0);
    // n78 runs 3300 to 3800 MHz both ways: the default is its centre.
    EXPECT_EQ(c3.tx.ulFrequencyKhz, 3550000u);
    EXPECT_EQ(c3.rx.dlFrequencyKhz, 3550000u);
    EXPECT_EQ(c3.tx.ulScs, 1u);  // 30 kHz for a TDD band
    // The number of uplink powers sets the step count, and every other per-step list is brought to
    // that length. The single upper margin 1.5 is repeated three times, and keys that are absent,
    // such as RB Length, fill all three steps with their default.
    EXPECT_EQ(c3.tx.txStepCount, 3);
    EXPECT_EQ(c3.tx.rbLengths, std::vector<uint16_t>(3, 273));
    EXPECT_EQ(c3.tx.powerUpperMargins, std::vector<float>(3, 1.5f));
    EXPECT_EQ(c3.tx.powerLowerMargins, std::vector<float>(3, 1.0f));  // the common margin
    EXPECT_EQ(c3.tx.mcsModes, std::vector<uint8_t>(3, 1));
    // The two bit maps sort the downlink powers by step. Step 1 has BER 1 and RSSI 1, so -50 goes
    // to both; step 2 has 0 and 1, so -60 is for RSSI only; step 3 has 1 and 0, so -70 is for BER
    // only.
    EXPECT_EQ(c3.rx.paths[kNrRxBothPath].bothPowers, std::vector<float>({-50}));
    EXPECT_EQ(c3.rx.paths[kNrRxBothPath].berPowers, std::vector<float>({-70}));
    EXPECT_EQ(c3.rx.paths[kNrRxBothPath].rssiPowers, std::vector<float>({-60}));
    EXPECT_EQ(c3.rx.snrTest, 1);
    const NrNsftTestCase& c5 = cases.back();
    EXPECT_EQ(c5.duplexMode, 1);
    EXPECT_EQ(c5.tx.ulScs, 0u);  // 15 kHz for an FDD band
    EXPECT_EQ(c5.tx.ulFrequencyKhz, 1950000u);
    EXPECT_EQ(c5.tx.txStepCount, 1);  // one power limits the two RB lengths
    EXPECT_EQ(c5.tx.rbLengths, std::vector<uint16_t>({50}));
    // The Main Path key fills path 0, whereas the plain Downlink Power key of case 3 fills
    // kNrRxBothPath. Case 5 has no bit maps, and its power then serves both measurements.
    EXPECT_EQ(c5.rx.paths[0].bothPowers, std::vector<float>({-80}));

    // The printout names each power by its list and path.
    mmrf_testing::g_lines.clear();
    o->delegator.PrintTestCase(c5);
    EXPECT_EQ(mmrf_testing::LinesWith("MIX power [ANT 0] = -80.000000"), 1u);
    o->delegator.PrintTestCase(c3);
    EXPECT_EQ(mmrf_testing::LinesWith("===== NR Test Case_3 ====="), 1u);
    // The log still holds the printout of case 5. MIX is therefore found twice, once for each
    // case, while RSSI and BER powers exist only in case 3.
    for (const char* line : {"MIX power [ANT ", "RSSI power [ANT ", "BER power [ANT "}) {
        EXPECT_EQ(mmrf_testing::LinesWith(line), std::string(line) == "MIX power [ANT " ? 2u : 1u)
            << line;
    }
    EXPECT_EQ(mmrf_testing::LinesWith("] = -60.000000"), 1u) << "the RSSI-only power";
    EXPECT_EQ(mmrf_testing::LinesWith("] = -70.000000"), 1u) << "the BER-only power";
}

// A case's sensitivity range and search power come from the common section unless the case
// sets its own; the diversity side follows the main side it does not set.
TEST_F(NrNsftDelegatorConfigTest, CaseSensitivityLimitsFallBackToTheCommonSection) {
    // The digit at the end of a field name is the number of the case it is expected for. Case 3
    // never gets lines of its own and shows the pure fallback.
    struct Case {
        const char* common;
        const char* own;  // lines of case 5 only
        double max3, drxMax3, min3, drxMin3, sfft3;
        double max5, drxMax5;
    };
    // The first row gives the defaults: 1000 and -9999.9 as limits and -86 as search power. In the
    // third row the common DRX maximum -90 beats the main -97 in both cases, and the -95 that case
    // 5 sets for its main side leaves its diversity side at -90. The DRX minimum -110 likewise
    // does not reach the main side.
    const Case cases[] = {
        {"", "", 1000.0, 1000.0, -9999.9, -9999.9, -86.0, 1000.0, 1000.0},
        {"MAX Sensitivity Level (dBm)=-97\nMIN Sensitivity Level (dBm)=-120\n"
         "SFFT RX Downlink Sensitivity Power (dBm)=-85\n",
         "", -97.0, -97.0, -120.0, -120.0, -85.0, -97.0, -97.0},
        {"MAX Sensitivity Level (dBm)=-97\nDRX MAX Sensitivity Level (dBm)=-90\n"
         "DRX MIN Sensitivity Level (dBm)=-110\n",
         "MAX Sensitivity Level (dBm)=-95\n", -97.0, -90.0, -9999.9, -110.0, -86.0, -95.0, -90.0},
        // Without any DRX key the diversity limit is the common section's, not the case's own.
        {"MAX Sensitivity Level (dBm)=-97\n", "MAX Sensitivity Level (dBm)=-95\n", -97.0, -97.0,
         -9999.9, -9999.9, -86.0, -95.0, -97.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.common) + "|" + c.own);
        std::string text = kCaseText;
        // Inserting in front of the next header puts the lines at the end of section 5. Appending
        // them to the text would give them to case 7, which the filter leaves out.
        text.insert(text.find("[NR NSFT Test Case_7]"), c.own);
        auto o = Make(std::string("[NR NSFT Common Settings]\nTest Case Filter=3, 5\n") + c.common +
                      text);
        // This list hides the table of the same name inside the loop body; c still refers to the
        // row of the outer table.
        NrNsftTestCaseList cases;
        o->delegator.ParseTestCaseConfig(cases, 300);
        ASSERT_EQ(cases.size(), 2u);
        const NrNsftRxStepCfg& r3 = cases.front().rx;
        EXPECT_DOUBLE_EQ(r3.sensitivityMax, c.max3);
        EXPECT_DOUBLE_EQ(r3.drxSensitivityMax, c.drxMax3);
        EXPECT_DOUBLE_EQ(r3.sensitivityMin, c.min3);
        EXPECT_DOUBLE_EQ(r3.drxSensitivityMin, c.drxMin3);
        EXPECT_FLOAT_EQ(r3.sfftRxSensitivityPower, static_cast<float>(c.sfft3));
        const NrNsftRxStepCfg& r5 = cases.back().rx;
        EXPECT_DOUBLE_EQ(r5.sensitivityMax, c.max5);
        EXPECT_DOUBLE_EQ(r5.drxSensitivityMax, c.drxMax5);
    }
}

// Splitting and merging must be exact inverses. The case has more steps than one segment takes in
// both directions, with different counts, so one side runs out of steps before the other.
TEST_F(NrNsftDelegatorConfigTest, ALongCaseParsesIntoSegmentsThatMergeBackIntoIt) {
    auto o = Make(
        "[NR NSFT Test Case_9]\nBAND Indicator=n78\n"
        "Uplink Power (dBm)=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n"
        "RB offset=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19\n"
        "Downlink Power (dBm)=-50,-51,-52,-53,-54,-55,-56\n");
    NrNsftTestCaseList segments;
    o->delegator.ParseTestCaseConfig(segments, 300);
    ASSERT_EQ(segments.size(), 3u);
    // A segment takes up to 8 TX and 5 RX steps here: 20 powers split into 8, 8, 4 and 7 downlink
    // powers into 5, 2. The longer side decides the number of segments, so the third has TX steps
    // and no RX step.
    const unsigned tx[] = {8, 8, 4};
    const unsigned rx[] = {5, 2, 0};
    size_t k = 0;
    for (const NrNsftTestCase& s : segments) {
        EXPECT_EQ(s.testcaseSegmentIndex, k);
        EXPECT_EQ(s.tx.txStepCount, tx[k]);
        // Powers continue across the segments without overlap: the first of each is 1, 9 and 17.
        EXPECT_EQ(s.tx.uplinkPowers.front(), 1.0f + 8 * k);
        EXPECT_EQ(s.rx.paths[kNrRxBothPath].bothCount, rx[k]);
        // The SNR test is asked for in the first segment only, so a split case does not run it
        // once per segment.
        EXPECT_EQ(s.rx.snrTest, k == 0 ? 1 : 0);
        ++k;
    }
    NrNsftTestCaseList merged;
    // Merging joins the per-step lists in segment order. The result is one case with 20 steps
    // again, and lists filled from defaults, such as the margins, also end up with 20 entries.
    o->delegator.MergeSegmentedTestCase(segments, merged);
    ASSERT_EQ(merged.size(), 1u);
    const NrNsftTestCase& m = merged.front();
    EXPECT_EQ(m.tx.txStepCount, 20);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(m.tx.uplinkPowers[i], static_cast<float>(i + 1));
        EXPECT_EQ(m.tx.rbOffsets[i], i);
    }
    EXPECT_EQ(m.tx.powerUpperMargins, std::vector<float>(20, 1.0f));
    EXPECT_EQ(m.rx.paths[kNrRxBothPath].bothPowers,
              std::vector<float>({-50, -51, -52, -53, -54, -55, -56}));
}

// One bad case ends the whole parse with a refusal that names its section and key, and the list
// stays empty.
TEST_F(NrNsftDelegatorConfigTest, ABandOrFrequencyTheCaseCannotHaveEndsTheParse) {
    struct Case {
        const char* lines;
        const char* detail;
    };
    // A band is the letter n followed by a number, so both x5 and a bare n fail. 1950 MHz is a
    // valid uplink frequency for n1 but not a downlink one, which runs from 2110 to 2170 MHz, so
    // each direction is checked against its own range. The last row has two powers so that the
    // second RB length, 0, falls inside the step count.
    const Case cases[] = {
        {"BAND Indicator=x5\n", "Keyword:BAND Indicator, value:x5"},
        {"BAND Indicator=n\n", "Keyword:BAND Indicator, value:n"},
        // n1 sends between 1920 and 1980 MHz.
        {"BAND Indicator=n1\nUplink Frequency(1KHz)=1981000\n",
         "Keyword:Uplink Frequency(1KHz), value:1981000"},
        {"BAND Indicator=n1\nDownlink Frequency(1KHz)=1950000\n",
         "Keyword:Downlink Frequency(1KHz), value:1950000"},
        {"BAND Indicator=n78\nRB Length=12, 0\nUplink Power (dBm)=1, 2\n",
         "Keyword:RB Length, value:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto o = Make(std::string("[NR NSFT Test Case_2]\n") + c.lines);
        NrNsftTestCaseList list;
        const std::optional<CQuorErrorStatus> refused =
            Refusal([&] { o->delegator.ParseTestCaseConfig(list, 300); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->GetCode(), 1002);
        EXPECT_EQ(std::string(refused->GetDetail()),
                  std::string("Section:[NR NSFT Test Case_2], ") + c.detail);
        EXPECT_TRUE(list.empty());
    }
}

// Every key of the common section set away from its default reaches what it sets, the margin
// of both spellings among them: a test case without margins of its own is judged in the
// common window, the criteria's margin is the same one.
TEST_F(NrNsftDelegatorConfigTest, EveryCommonKeyAwayFromItsDefaultReachesWhatItSets) {
    auto o = Make(
        "[NR NSFT Common Settings]\nDownlink Sync Power (dBm)=-62.5\nDisable RX Port Broadcast=1\n"
        "NR_NSFT_TEST_CASE_COMBINE=0\nNR_NSFT_TEST_SWITCH_PORT_IN_A_SEQUENCE=1\n"
        "NR_NSFT_TEST_CHANGE_WAVEFORM_IN_A_SEQUENCE=0\nNR_NSFT_TX_RX_COMBINE=0\n"
        "Enable Check ACLR By Power Class=1\nNR_NSFT_TEST_MPR_MODE=0\n"
        "NR_NSFT_Disable Close Loop=1\nNR_PHY_CELL_ID=201\nNR_NSFT_DOWNLINK_SYNC_TIME=400\n"
        "NR_NSFT_TX_STEP_WIDTH=900\nNR_NSFT_RX_STEP_WIDTH=120\nNR_NSFT_FREQ_SWITCH_TIME=7\n"
        "NR_NSFT_ROUTE_SWITCH_TIME=25\nNSFT Retry Count By Step=3\n"
        "SFFT TX Downlink Sync Power (dBm)=-70.5\nNR_NSFT_BYPASS_ROUTE_TYPE=2\n"
        "Enable Burst Mode=1\nNR_NSFT_OTFC_TX_STEP_OFFSET=45\nEVM_Measurement_type=1\n"
        "Error Tolerant Mode=1\nUplink Power Margin(dB)=3.5\n"
        "[NR NSFT Test Case_1]\nBAND Indicator=n78\nUplink Power (dBm)=0, 10, 23\n");
    // No field is given a starting value here, as every one that is checked below has its key in
    // the text.
    NrNsftCommonSettings s;
    o->delegator.ParseCommonConfig(s);
    EXPECT_DOUBLE_EQ(s.dDlSyncPowerdBm, -62.5);
    EXPECT_EQ(s.bEnableRxPortBroadcast, 0);
    EXPECT_EQ(s.bEnableTestCaseCombine, 0);
    EXPECT_EQ(s.bEnableSwitchPortInOneSequence, 1);
    EXPECT_EQ(s.bEnableChangeWaveformInOneSequence, 0);
    EXPECT_EQ(s.bEnableTxRxCombine, 0);
    EXPECT_EQ(s.bCheckAclrByPowerClass, 1);
    EXPECT_EQ(s.bMprMode, 0);
    // This field is named after its key and takes the value unchanged, in contrast to the port
    // broadcast switch above, which is inverted.
    EXPECT_EQ(s.closeLoopDisable, 1);
    EXPECT_EQ(s.phyCellId, 201);
    EXPECT_EQ(s.dlSyncTime, 400);
    EXPECT_EQ(s.txStepWidth, 900);
    EXPECT_EQ(s.rxStepWidth, 120);
    EXPECT_EQ(s.freqSwitchTime, 7);
    EXPECT_EQ(s.routeSwitchTime, 25);
    EXPECT_EQ(s.retryByPowerStepCount, 3u);
    EXPECT_DOUBLE_EQ(s.dSfftTxDlSyncPowerdBm, -70.5);
    EXPECT_EQ(s.bypassRouteType, 2u);
    EXPECT_EQ(s.bEnableBurstMode, 1);
    EXPECT_EQ(s.otfcTxStepOffset, 45u);
    EXPECT_EQ(s.evmTestMode, 1);
    EXPECT_EQ(s.bErrorTolerantMode, 1);
    NrNsftTxCheckCriteria c;
    o->delegator.ParseTxCheckCriteria(c);
    EXPECT_DOUBLE_EQ(c.uplinkPowerMargin, 3.5);
    NrNsftTestCaseList cases;
    o->delegator.ParseTestCaseConfig(cases, 300);
    ASSERT_EQ(cases.size(), 1u);
    // One common margin serves as both the upper and the lower limit, repeated for each of the
    // three powers.
    EXPECT_EQ(cases.front().tx.powerUpperMargins, std::vector<float>(3, 3.5f));
    EXPECT_EQ(cases.front().tx.powerLowerMargins, std::vector<float>(3, 3.5f));

    // The older spelling of the margin, and no margin at all.
    const struct {
        const char* line;
        float margin;
    } spellings[] = {{"TX Power Delta Range (dBm)=2.5\n", 2.5f}, {"", 1.0f}};
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.line);
        auto other = Make(std::string("[NR NSFT Common Settings]\n") + spelling.line +
                          "[NR NSFT Test Case_1]\nBAND Indicator=n78\nUplink Power (dBm)=0, 10\n");
        NrNsftTestCaseList list;
        // The criteria are not parsed for this delegator, so the case parser has to find the
        // common margin by itself, whichever spelling the text uses.
        other->delegator.ParseTestCaseConfig(list, 300);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front().tx.powerUpperMargins, std::vector<float>(2, spelling.margin));
        EXPECT_EQ(list.front().tx.powerLowerMargins, std::vector<float>(2, spelling.margin));
    }
}

// Each key written here must change its own entry and leave the neighbours at their defaults,
// which is why set and unset entries of the same array are checked side by side.
TEST_F(NrNsftDelegatorConfigTest, TxLimitsReadTheirKeysAndTheCommonEvmStandsForEveryModulation) {
    auto o = Make(
        "[NR NSFT Common Settings]\nMAX EVM (%rms)=7\nMAX EVM (%rms) CP-256QAM=2.5\n"
        "MAX Lower Offset Utra2 - relative power - power class2=-37\n"
        "Max carrier leakage   0dBm (dBc)=-26\nMAX 100MHz OBW (MHz)=98\n"
        "MAX Flatness RP21=7.5\nUplink Power Margin(dB)=1.25\n");
    NrNsftTxCheckCriteria c;
    o->delegator.ParseTxCheckCriteria(c);
    EXPECT_DOUBLE_EQ(c.uplinkPowerMargin, 1.25);
    // The general EVM limit 7 applies to every modulation, and a key for one modulation overrides
    // it there: 2.5 for CP-256QAM.
    for (size_t m = 0; m < kNrModulationCount; ++m) {
        EXPECT_DOUBLE_EQ(c.modulation.evmMax[m], m == kNrCp256Qam ? 2.5 : 7.0) << m;
    }
    // The limits of power class 3 come first and those of class 2 start at index 12, in groups of
    // four. The entry changed is 12 + 4 * 2 = 20, and its class 3 counterpart is 8.
    EXPECT_DOUBLE_EQ(c.aclr[12 + 4 * 2], -37.0);  // class 2, lower UTRA2 maximum
    EXPECT_DOUBLE_EQ(c.aclr[4 * 2], -30.0);       // class 3 keeps its default
    EXPECT_DOUBLE_EQ(c.aclr[12], -31.0);
    EXPECT_DOUBLE_EQ(c.carrierLeakageMax[1], -26.0);
    EXPECT_DOUBLE_EQ(c.carrierLeakageMax[0], -28.0);
    EXPECT_DOUBLE_EQ(c.obwMax[14], 98.0);
    EXPECT_DOUBLE_EQ(c.obwMax[9], 50.0);
    EXPECT_DOUBLE_EQ(c.flatness[6], 7.5);
    EXPECT_DOUBLE_EQ(c.flatness[7], -8.4);
    EXPECT_DOUBLE_EQ(c.modulation.iqOffsetMax, -20.0);

    auto fresh = Make("[NR NSFT Common Settings]\n");
    // The struct is reused on purpose: it still holds 7 and 2.5 from the first parse, so the check
    // also shows that absent keys write their defaults over old values.
    fresh->delegator.ParseTxCheckCriteria(c);
    const double evm[] = {30, 17.5, 17.5, 12.5, 12.5, 8, 8, 3.5, 3.5};
    for (size_t m = 0; m < kNrModulationCount; ++m) {
        EXPECT_DOUBLE_EQ(c.modulation.evmMax[m], evm[m]) << m;
    }
}

TEST_F(NrNsftDelegatorConfigTest, RxLimitsTakeTheCommonRangeForBothSidesAndPaths) {
    struct Case {
        const char* lines;
        double high, low, drxHigh, drxLow;
    };
    // Specific keys win over general ones. In the third row the high side is 1 and the low side
    // stays at its default 3; the diversity side copies the high 1 it does not set, while its own
    // low key gives 5.
    const Case cases[] = {
        {"RSSI Delta Range (dBm)=2\n", 2, 2, 2, 2},
        {"RSSI Delta Range (dBm)=2\nDRX RSSI Delta Range (dBm)=4\n", 2, 2, 4, 4},
        {"RSSI Delta High Range (dBm)=1\nDRX RSSI Delta Low Range (dBm)=5\n", 1, 3, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto o = Make(std::string("[NR NSFT Common Settings]\nBER Limit (%)=4\n") + c.lines);
        NrNsftRxCheckCriteria r;
        o->delegator.ParseRxCheckCriteria(r);
        EXPECT_EQ(r.enabled, 1);
        // No DRX BER key is in the text, so the diversity limit follows the main one, 4.
        EXPECT_DOUBLE_EQ(r.drxBerLimit, 4.0);
        EXPECT_DOUBLE_EQ(r.rssiDeltaHigh, c.high);
        EXPECT_DOUBLE_EQ(r.rssiDeltaLow, c.low);
        EXPECT_DOUBLE_EQ(r.drxRssiDeltaHigh, c.drxHigh);
        EXPECT_DOUBLE_EQ(r.drxRssiDeltaLow, c.drxLow);
        EXPECT_EQ(r.berTestBlocks, 100);
    }
    // The report count goes to the phone in one byte: 255 is taken, 256 refused naming the key.
    auto most = Make("[NR NSFT Common Settings]\nRX Measurement Count=255\n");
    NrNsftRxCheckCriteria counted;
    most->delegator.ParseRxCheckCriteria(counted);
    EXPECT_EQ(counted.rxMeasurementCount, 255u);
    auto past = Make("[NR NSFT Common Settings]\nRX Measurement Count=256\n");
    const auto refusal = Refusal([&] { past->delegator.ParseRxCheckCriteria(counted); });
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->GetCode(), 1002);
    EXPECT_EQ(std::string(refusal->GetDetail()),
              "Section:[NR NSFT Common Settings], Keyword:RX Measurement Count, value:256");
    // A block count of 0 asks for none and is taken.
    auto none = Make("[NR NSFT Common Settings]\nBER Test Blocks=0\n");
    NrNsftRxCheckCriteria r;
    none->delegator.ParseRxCheckCriteria(r);
    EXPECT_EQ(r.berTestBlocks, 0);
}

// A BER limit is only compared with the measured rate: any number the limits take is taken;
// what is no number is refused naming the key.
TEST_F(NrNsftDelegatorConfigTest, EachBerLimitIsAnyNumber) {
    for (const char* key : {"BER Limit (%)", "DRX BER Limit (%)"}) {
        SCOPED_TRACE(key);
        for (const char* value : {"nan", "abc"}) {
            SCOPED_TRACE(value);
            auto o = Make(std::string("[NR NSFT Common Settings]\n") + key + "=" + value + "\n");
            NrNsftRxCheckCriteria r;
            const auto refusal = Refusal([&] { o->delegator.ParseRxCheckCriteria(r); });
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->GetCode(), 1002);
            EXPECT_EQ(std::string(refusal->GetDetail()),
                      std::string("Section:[NR NSFT Common Settings], Keyword:") + key +
                          ", value:" + value);
        }
        for (const char* value : {"-1", "0", "100.5", "2.5"}) {
            SCOPED_TRACE(value);
            auto o = Make(std::string("[NR NSFT Common Settings]\n") + key + "=" + value + "\n");
            NrNsftRxCheckCriteria r;
            o->delegator.ParseRxCheckCriteria(r);
            // Picks the field that belongs to the key under test; reading the other one would only
            // show a default or a copied value.
            EXPECT_DOUBLE_EQ(std::string(key) == "BER Limit (%)" ? r.berLimit : r.drxBerLimit,
                             std::stod(value));
        }
    }
}

// The phone can add carkit 254 to the bypass list. It comes after the ones from the text and is
// added even when the text names none.
TEST_F(NrNsftDelegatorConfigTest, BypassCarkitsAddTheSingleRxCarkitWhenThePhoneAsks) {
    constexpr size_t kSingleRxItem = 55;
    struct Case {
        const char* line;
        bool flag;
        std::vector<uint8_t> carkits;
    };
    const Case cases[] = {
        {"", true, {254}},
        {"BypassCarkitNumber=3, 7\n", false, {3, 7}},
        {"BypassCarkitNumber=3, 7\n", true, {3, 7, 254}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Phone().mmrf.items[kSingleRxItem] = c.flag ? 1 : 0;
        mmrf_testing::g_lines.clear();
        auto o = Make(std::string("[Bypass Setting]\n") + c.line);
        // The vector starts with an unrelated 9, which must be gone afterwards: the method
        // replaces the caller's list and does not append to it.
        std::vector<uint8_t> carkits{9};
        o->delegator.ParseBypassCarkits(carkits);
        EXPECT_EQ(carkits, c.carkits);
        // The logged count covers only the carkits from the text. The first row ends with one
        // entry, the added 254, and logs 0; the third ends with three and still logs 2.
        EXPECT_EQ(mmrf_testing::LinesWith(c.carkits.size() == 1 ? "count: 0," : "count: 2,"), 1u);
    }
}

// The numbers in the request map are test path columns. The kind in column 6 decides which report
// property the identifier in column 7 sets: 1 the RSE one, 0 the calibration one.
TEST_F(NrNsftDelegatorConfigTest, TestPathAttributesNameTheirColumnsAndTheIdentifiersKind) {
    auto o = Make("[NR NSFT Common Settings]\n");
    uint16_t fe = 2, sx = 1, isDefault = 0, kind = 1, id = 710;
    // The map holds pointers to the locals above, so assigning to kind later changes what the next
    // call reads without building the map again.
    const std::map<int32_t, uint16_t*> request{
        {2, &fe}, {3, &sx}, {6, &kind}, {7, &id}, {10, &isDefault}};
    // The description lists the columns in ascending order and leaves out the identifier and its
    // kind.
    EXPECT_EQ(CNrNsftDelegatorClass::DescribeTestPath16(request),
              "FE:(2) SX:(1) Is default path:(0) ");
    o->delegator.SetReportPathProperties16(request);
    // Bound once and read after each later call, so these checks depend on Report() giving access
    // to the live report and not to a copy of it.
    const ReportManager& report = o->delegator.Report();
    EXPECT_TRUE(report.HasProperty(REPORT_PROPERTY_FRONT_END));
    EXPECT_TRUE(report.HasProperty(REPORT_PROPERTY_SX));
    EXPECT_FALSE(report.HasProperty(REPORT_PROPERTY_FELG));
    EXPECT_TRUE(report.HasProperty(REPORT_PROPERTY_RSE_CID));
    EXPECT_FALSE(report.HasProperty(REPORT_PROPERTY_CAL_CID));
    // A calibration identifier replaces the RSE one; an unknown kind changes none.
    kind = 0;
    o->delegator.SetReportPathProperties16(request);
    EXPECT_TRUE(report.HasProperty(REPORT_PROPERTY_CAL_CID));
    EXPECT_FALSE(report.HasProperty(REPORT_PROPERTY_RSE_CID));
    kind = 7;
    o->delegator.SetReportPathProperties16(request);
    EXPECT_TRUE(report.HasProperty(REPORT_PROPERTY_CAL_CID));
    uint32_t rfRoute = 0x247;
    // Column 4 goes through the 32-bit variant of the call, which takes pointers to 32-bit values.
    o->delegator.SetReportPathProperties32({{4, &rfRoute}});
    EXPECT_TRUE(report.HasProperty(REPORT_PROPERTY_RF_ROUTE));
}

// Runs the whole table of scalar rows through the shared checker, without a phone or CFG text, so
// a row added to the table is covered without a new test. 1002 is the same refusal code that the
// parse tests above expect.
TEST(NrNsftDelegatorRows, EveryRowRefusesOutsideItsRangeAndReadsItsDefaults) {
    config_row_testing::RowTableChecker("", "3", 1002)
        .RefusesOutsideAndOtherKinds(nr_nsft_delegator_rows::kScalarRows);
    config_row_testing::RowTableChecker("", "3", 1002)
        .ReadsDefaultsAndRangeEnds(nr_nsft_delegator_rows::kScalarRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
