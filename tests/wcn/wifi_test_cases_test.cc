// The WiFi cases of one CFG read by the three items: every expected figure below is written
// from the CFG text of the fixture.

#include "wcn/wifi_test_cases.h"

#include <gtest/gtest.h>

#include "foundation/ini/ini_test_support.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace {

using wifi::WifiDialect;
// One-letter names keep each expectation row narrow enough to compare across dialects.
constexpr WifiDialect O = WifiDialect::Older;
constexpr WifiDialect S = WifiDialect::RvxStep;
constexpr WifiDialect L = WifiDialect::RvxList;
// The expected Tx rates carry this top bit in their second code: MCS9 is 9 in the first and
// 0x80000009 in the second. The Rx rows, at rate 54, expect plain codes without it.
constexpr uint32_t kMcs = 0x80000000u;

// One text serves several tests, so changing a value here moves expectations in all of them. Case
// 1 names only its standard and so shows the defaults. Case 3 carries the odd inputs: a 2.4 GHz
// channel in a 5G list, two register offsets for one value, and times that do not fit together.
const char kCfg[] =
    "[WIFI TX Test Case_1]\n"
    "WIFI TEST Condition=11B\n"
    "[WIFI RX Test Case_2]\n"
    "WIFI TEST Condition=11AC\n"
    "WIFI TEST Channel Type=5G\n"
    "WIFI TEST Channel=36,40\n"
    "WIFI Rate=54\n"
    "WIFI Preamble=VHT\n"
    "WIFI CBW=BW40\n"
    "WIFI DBW=BW40\n"
    "Segment Time(ms)=50\n"
    "VSG power level=-65.5\n"
    "[WIFI TX Test Case_3]\n"
    "WIFI TEST Condition=11AX\n"
    "WIFI TEST Channel Type=5G\n"
    "WIFI TEST Channel=36,1,149\n"
    "WIFI Rate=MCS9\n"
    "WIFI Bandwidth=80MHz\n"
    "WIFI Preamble=HE_SU\n"
    "WIFI Guard Interval=2xLTF+0.8us GI\n"
    "WIFI CBW=BW80\n"
    "WIFI DBW=BW80\n"
    "WIFI TX Power=15.75\n"
    "NSS=1\n"
    "DBDC band=1\n"
    "Register Write Enable=1\n"
    "Register Write WFSel=0,1\n"
    "Register Write Offset=4A0,0x4A4\n"
    "Register Write Value=1\n"
    "Spectral Mask Bandwidth(MHz)=-10,>10\n"
    "Spectral Mask Spec(dBr)=-20,-30\n"
    "TX Peak Power Check=0\n"
    "TX LO Leakage Check=1\n"
    "Segment Time(ms)=100\n"
    "Measure Offset Time(ms)=120\n"
    "Measurement Time(ms)=40\n"
    "[WIFI TX Test Case_101]\n"
    "WIFI TEST Condition=11AG\n";

// GoogleTest builds a new fixture for each test, so the folder and log are not shared between
// tests. Several readings inside one test do share them.
class WifiTestCasesTest : public ::testing::Test {
  protected:
    // Writes the text to a file and reads it back through the INI class, so file parsing is
    // covered as well as the case reader. An exception from the reader passes through to the test.
    wifi::WifiTestCases Read(WifiDialect dialect, const std::string& text = kCfg) {
        const std::string path = folder_.File("wifi.cfg");
        testing_ini::WriteBytes(path, text);
        TIniFile cfg(path.c_str());
        // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile
        // in a function that returns one.
        EXPECT_EQ(cfg.EnsureLoaded(), E_INI_FILE_OK);
        // Cleared before each reading, so the lines a test compares come from its latest Read
        // alone.
        log_ = wifi::WifiConfigLog{};
        return wifi::ReadWifiTestCases(cfg, dialect, log_);
    }
    testing_ini::ScratchFolder folder_;
    // A member rather than part of the result, so what was logged before a throw can still be
    // checked after the exception is caught.
    wifi::WifiConfigLog log_;
};

// One setting in the two encodings a case holds side by side. They can differ: Rx rate 54 is 7 and
// 11 in the RVX dialects, but 11 and 11 in the older one.
struct Coded {
    int32_t dll;
    uint32_t quor;
};

// Rows fill this by position, so the field order must match the tables. A field inserted in the
// middle shifts the values after it, and one left out at the end silently becomes zero.
struct TxExpect {
    WifiDialect dialect;
    int32_t caseIndex, condition, channelType;
    std::vector<int32_t> channels;
    // Compared with the type inside the channel list, not with the case's own channel type. The
    // two can differ: the older dialect expects 0 for case 3 itself but 1 for its list.
    int32_t listType;
    Coded rate, bw, gi, preamble;
    int32_t cbw, dbw, nss, packetLength, fec, tbRuSeg, txPwr, dbdc;
    double txPower, vsaMargin;
    // A bit mask of enabled checks. Case 3 turns the default 0x1F into 0x2F: its peak power check
    // of 0 clears bit 4 and its LO leakage check of 1 sets bit 5.
    uint16_t check;
    int32_t segTime, offsetTime, measurementTime;
};

// A failure here is reported at these two lines whichever setting was compared, so the text names
// the setting and the caller's trace names the dialect and case.
void ExpectCoded(const wifi::WifiCodedValue& v, Coded want, const char* what) {
    EXPECT_EQ(v.dll_data, want.dll) << what;
    EXPECT_EQ(v.quor_data, want.quor) << what;
}

TEST_F(WifiTestCasesTest, TxCasesMatchTheCfgTextInEachDialect) {
    // Within a dialect the rows must stand in reading order, because the n-th row is compared with
    // the n-th case read.
    const TxExpect rows[] = {
        // Only the standard given: every other value is its default; 802.11b forces the
        // phone's preamble to 0.
        {S, 1,    0, 0, {1}, 0, {7, 7 | kMcs}, {0, 0}, {0, 0}, {4, 0}, 1, 1,
         1, 1024, 1, 0, 36,  0, 18.0,          5.0,    0x1F,   0,      0, 0},
        {L, 1,    0, 0, {1}, 0, {7, 7 | kMcs}, {0, 0}, {0, 0}, {4, 0}, 1,   1,
         0, 1024, 1, 1, 36,  0, 18.0,          0.0,    0x1F,   140,    100, 40},
        {O, 1, 0, 0, {1}, 0, {7, 7 | kMcs}, {0, 0}, {1, 0}, {0, 4}, 1, 1,
         0, 0, 0, 0, 0,   0, 18.0,          5.0,    0x1F,   0,      0, 0},
        // Channel 1 is not a 5 GHz channel; the older set ends its list at the band change.
        {S, 3,    5, 1, {36, 149}, 1, {9, 9 | kMcs}, {2, 2}, {1, 1}, {8, 8}, 2, 2,
         1, 1024, 1, 0, 31,        1, 15.75,         5.0,    0x2F,   0,      0, 0},
        {L, 3,    5, 1, {36, 149}, 1, {9, 9 | kMcs}, {2, 2}, {1, 1}, {8, 8}, 2,   2,
         1, 1024, 1, 1, 31,        1, 15.75,         0.0,    0x2F,   140,    120, 20},
        {O, 3, 5, 0, {36}, 1, {9, 9 | kMcs}, {2, 2}, {0, 0}, {0, 0}, 2, 2,
         1, 0, 0, 0, 0,    0, 15.75,         5.0,    0x2F,   0,      0, 0},
    };
    for (WifiDialect dialect : {S, L, O}) {
        const wifi::WifiTestCases cases = Read(dialect);
        // Pointers into the table avoid copying rows and stay valid because the table outlives the
        // loop.
        std::vector<const TxExpect*> want;
        for (const TxExpect& row : rows) {
            if (row.dialect == dialect)
                want.push_back(&row);
        }
        // Fatal, because the loop below indexes the cases by the expected count and would run past
        // the end of a shorter list.
        ASSERT_EQ(cases.tx.size(), want.size()) << "section 101 is never read";
        for (size_t i = 0; i < want.size(); ++i) {
            const TxExpect& e = *want[i];
            const wifi::WifiTxTestCase& c = cases.tx[i];
            SCOPED_TRACE("dialect " + std::to_string(static_cast<int>(dialect)) + " case " +
                         std::to_string(e.caseIndex));
            EXPECT_EQ(c.case_index, e.caseIndex);
            EXPECT_EQ(c.test_condition, e.condition);
            EXPECT_EQ(c.channel_type, e.channelType);
            EXPECT_EQ(c.channel.channels, e.channels);
            EXPECT_EQ(c.channel.channel_type, e.listType);
            ExpectCoded(c.rate, e.rate, "rate");
            ExpectCoded(c.bw, e.bw, "bandwidth");
            ExpectCoded(c.wifi_interval, e.gi, "guard interval");
            ExpectCoded(c.preamble, e.preamble, "preamble");
            EXPECT_EQ(c.cbw, e.cbw);
            EXPECT_EQ(c.dbw, e.dbw);
            EXPECT_EQ(c.nss, e.nss);
            EXPECT_EQ(c.packet_length, e.packetLength);
            EXPECT_EQ(c.fec_coding_type, e.fec);
            EXPECT_EQ(c.TB_RU_SEG, e.tbRuSeg);
            // Twice the dB power as a whole number: 18.0 gives 36, and 15.75 gives 31.5, kept as
            // 31. The older dialect leaves it at 0.
            EXPECT_EQ(c.ru.TxPwr, e.txPwr);
            EXPECT_EQ(c.DBDC_band, e.dbdc);
            EXPECT_DOUBLE_EQ(c.tx_power, e.txPower);
            EXPECT_DOUBLE_EQ(c.vsa_amplitude_margin, e.vsaMargin);
            EXPECT_EQ(c.check, e.check);
            // Only the list dialect fills the three times. In case 3, offset 120 plus measurement
            // 40 does not fit the segment of 100, so the segment becomes 140 and the measurement
            // the remaining 20. The default 140 of case 1 holds exactly 100 + 40.
            EXPECT_EQ(c.SegTime, e.segTime);
            EXPECT_EQ(c.MeasureOffsetTime, e.offsetTime);
            EXPECT_EQ(c.MeasurementTime, e.measurementTime);
            // The limits the fixture leaves at their defaults.
            EXPECT_DOUBLE_EQ(c.spec.min_power, 13.0);
            EXPECT_DOUBLE_EQ(c.spec.max_power, 17.0);
            EXPECT_DOUBLE_EQ(c.spec.evm, -25.0);
            EXPECT_DOUBLE_EQ(c.spec.freq_tolerance, 10.0);
            EXPECT_DOUBLE_EQ(c.spec.lo_leakage, -10.0);
        }
    }
}

TEST_F(WifiTestCasesTest, RegistersMasksAndTimingCorrectionsComeFromTheCfgText) {
    const wifi::WifiTestCases step = Read(S);
    // The next lines index by position, not by case number: tx[0] is case 1 and tx[1] is case 3,
    // since case 2 is an Rx case.
    ASSERT_EQ(step.tx.size(), 2u);
    const wifi::WifiTxTestCase& c3 = step.tx[1];
    EXPECT_EQ(c3.Register_Write_Enable, 1);
    EXPECT_EQ(c3.WF_Count, 2);
    EXPECT_EQ(c3.Register_Write_WFSel[1], 1u);
    EXPECT_EQ(c3.Register_Write_Offset[0], 0x4A0u);
    // Offsets are read as hexadecimal with or without the prefix; the text writes the first as 4A0
    // and the second as 0x4A4.
    EXPECT_EQ(c3.Register_Write_Offset[1], 0x4A4u);
    EXPECT_EQ(c3.Register_Write_Value[0], 1u);
    // The count is 1, as many as the values given, although the text lists two offsets and two
    // WFSel entries.
    EXPECT_EQ(c3.Register_Write_Count, 1);
    // The single text "2xLTF+0.8us GI" is split into a multiplier and a time, in addition to its
    // code.
    EXPECT_EQ(c3.wifi_interval.ltf, 2);
    EXPECT_DOUBLE_EQ(c3.wifi_interval.gi, 0.8);
    EXPECT_EQ(step.currentPreamble, 8);  // case 3 was read last
    // Case 1 names no register writes: none are read.
    EXPECT_EQ(step.tx[0].Register_Write_Count, 0);

    // -10,>10 against -20,-30: flat, a line of -0.5 dB/MHz through (10, -30), flat.
    const wifi::WifiSpectralMask& m = c3.spec.mask;
    // Two points fill three slots: the one marked '>' ends a sloped segment and also opens the
    // flat one above it.
    EXPECT_EQ(m.count, 3u);
    // Columns are limit, end, start, slope and intercept, where a segment's limit at frequency f
    // is slope * f + intercept. In the middle row, (-30 + 20) / (10 + 10) = -0.5 and -30 + 0.5 *
    // 10 = -25, which gives -20 again at f = -10.
    const double want[3][5] = {
        {-20, -10, -99999, 0, -20}, {-30, 10, -10, -0.5, -25}, {-30, 99999, 10, 0, -30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(m.limit[i], want[i][0]) << i;
        EXPECT_DOUBLE_EQ(m.end_freq[i], want[i][1]) << i;
        EXPECT_DOUBLE_EQ(m.start_freq[i], want[i][2]) << i;
        EXPECT_DOUBLE_EQ(m.slope[i], want[i][3]) << i;
        EXPECT_DOUBLE_EQ(m.intercept[i], want[i][4]) << i;
    }
    EXPECT_DOUBLE_EQ(m.limit[3], 0.0);

    // Case 1's default texts as the 802.11b staircase: each step flat from the previous point.
    const wifi::WifiSpectralMask& cck = step.tx[0].spec.mask;
    const double points[10] = {-30, -30, -20, -11, -9, 9, 11, 20, 30, 99999};
    const double limits[10] = {-45, -45, -28, -20, 0, 0, -20, -28, -45, -45};
    // Fatal, so that slots beyond the count are not compared as if they were filled.
    ASSERT_EQ(cck.count, 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(cck.end_freq[i], points[i]) << i;
        EXPECT_DOUBLE_EQ(cck.limit[i], limits[i]) << i;
        EXPECT_DOUBLE_EQ(cck.slope[i], 0.0) << i;
        // Each slot starts where the one before it ends. Slot 1 therefore both starts and ends at
        // -30 and has no width.
        EXPECT_DOUBLE_EQ(cck.start_freq[i], i == 0 ? -99999 : (i == 9 ? 30 : points[i - 1])) << i;
    }

    // The cases are dropped here; this reading is made for the lines it logs.
    Read(L);
    // The order follows the section numbers across Tx and Rx: the first line is from Rx case 2,
    // the other two from Tx case 3. Case 1 logs nothing, as its default times already fit.
    EXPECT_EQ(log_.lines,
              (std::vector<std::string>{"SegTime = 50 ms is invalid and reset to 500 ms",
                                        "SegTime = 100 ms is invalid and reset to 140 ms",
                                        "MeasurementTime = 40 ms is invalid and reset to 20 ms"}));
}

// Filled by position like the Tx rows, so the same care with field order applies.
struct RxExpect {
    WifiDialect dialect;
    int32_t channelType;
    Coded rate, bw, gi, preamble;
    int32_t jmode, primary, nss, stationId, fec, segTime;
};

TEST_F(WifiTestCasesTest, RxCaseMatchesTheCfgTextInEachDialect) {
    // The fixture names no J mode or primary channel: the RVX dialects then hold 0 and the older
    // one -1. Only the list dialect keeps a segment time, 500 in place of the 50 in the text.
    const RxExpect rows[] = {
        {S, 1, {7, 11}, {0, 0}, {0, 0}, {4, 4}, 0, 0, 1, 1, 0, 0},
        {L, 1, {7, 11}, {0, 0}, {0, 0}, {4, 4}, 0, 0, 0, 0, 0, 500},
        {O, 0, {11, 11}, {0, 0}, {1, 0}, {0, 4}, -1, -1, 0, 0, 0, 0},
    };
    for (const RxExpect& e : rows) {
        const wifi::WifiTestCases cases = Read(e.dialect);
        ASSERT_EQ(cases.rx.size(), 1u);
        const wifi::WifiRxTestCase& c = cases.rx[0];
        SCOPED_TRACE("dialect " + std::to_string(static_cast<int>(e.dialect)));
        EXPECT_EQ(c.case_index, 2);
        EXPECT_EQ(c.test_condition, 4);
        EXPECT_EQ(c.channel_type, e.channelType);
        EXPECT_EQ(c.channel.channels, (std::vector<int32_t>{36, 40}));
        ExpectCoded(c.rate, e.rate, "rate");
        ExpectCoded(c.bw, e.bw, "bandwidth");
        ExpectCoded(c.wifi_interval, e.gi, "guard interval");
        ExpectCoded(c.preamble, e.preamble, "preamble");
        EXPECT_EQ(c.wifi_quor_Jmode, e.jmode);
        EXPECT_EQ(c.primary_channel, e.primary);
        EXPECT_EQ(c.cbw, 1);
        EXPECT_EQ(c.dbw, 1);
        EXPECT_EQ(c.nss, e.nss);
        EXPECT_EQ(c.station_id, e.stationId);
        EXPECT_EQ(c.fec_coding_type, e.fec);
        EXPECT_EQ(c.SegTime, e.segTime);
        EXPECT_DOUBLE_EQ(c.vsg_power_level, -65.5);
        // The frame count, PER limit and check mask are not in the text, so these are defaults,
        // the same in the three dialects.
        EXPECT_EQ(c.frame_cnt, 1000);
        EXPECT_DOUBLE_EQ(c.per_ulimit, 0.1);
        EXPECT_EQ(c.check, 3);
    }
    // The step item's FEC default follows the standard: LDPC from 802.11ax on.
    const wifi::WifiTestCases ax =
        Read(S, "[WIFI RX Test Case_1]\nWIFI TEST Condition=11AX\nWIFI CBW=BW20\nWIFI DBW=BW20\n");
    ASSERT_EQ(ax.rx.size(), 1u);
    EXPECT_EQ(ax.rx[0].fec_coding_type, 1);
}

TEST_F(WifiTestCasesTest, AnRvxCaseThePhoneCannotRunStopsTheReadingWithTheCfgCode) {
    // The bad case stands between two good ones, so the error naming case 7 shows that case 1
    // passed first.
    const std::string cfg =
        "[WIFI TX Test Case_1]\nWIFI TEST Condition=11AG\n"
        "[WIFI TX Test Case_7]\nWIFI TEST Condition=11AG\nDBDC band=5\n"
        "[WIFI TX Test Case_9]\nWIFI TEST Condition=11AG\n";
    for (WifiDialect dialect : {S, L}) {
        try {
            Read(dialect, cfg);
            // Without this line a reading that returns normally would let the test pass with
            // nothing checked.
            ADD_FAILURE() << "case 7 was accepted";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 1002);
            EXPECT_EQ(std::string(status.GetDetail()),
                      "WIFI TX Test Case_7: incorrect DBDC band(5)");
            // This rule logs no message line; only the check's final line, naming it.
            ASSERT_EQ(log_.errors.size(), 1u);
            // rfind with position 0 tests whether the line begins with the given text, so the rest
            // of the line stays free. The class name in the prefix shows which dialect's check
            // ran.
            EXPECT_EQ(log_.errors[0].rfind(dialect == S ? "QUORCalibrationLibrary::"
                                                          "CWifiRVXNsftClass::"
                                                          "TX_NSFT_Test_Case_Check() "
                                                        : "QUORCalibrationLibrary::"
                                                          "CWifiRVXListNsftClass::"
                                                          "TX_NSFT_Test_Case_Check() ",
                                           0),
                      0u)
                << log_.errors[0];
        }
    }
    // The older set has no such check.
    EXPECT_EQ(Read(O, cfg).tx.size(), 3u);

    // No DBDC band is named, so the band is 0, which this check refuses together with ANT 4.
    const std::string rx = "[WIFI RX Test Case_4]\nWIFI TEST Condition=11AC\nANT=4\n";
    try {
        Read(S, rx);
        ADD_FAILURE() << "ANT 4 on band 0 was accepted";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(std::string(status.GetDetail()),
                  "Section:[WIFI RX Test Case_4], Keyword:incorrect band for ANT4,Parse WIFI Test "
                  "config failed, value:0");
        // Unlike the DBDC rule, this one logs its own message first and then the check's final
        // line.
        ASSERT_EQ(log_.errors.size(), 2u);
        EXPECT_EQ(log_.errors[0], "WIFI RX Test Case_4: incorrect band(0) for ANT4");
        EXPECT_EQ(log_.errors[1].rfind(
                      "QUORCalibrationLibrary::CWifiRVXNsftClass::RX_NSFT_Test_Case_Check() ", 0),
                  0u)
            << log_.errors[1];
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// The default mask texts of a case of any standard but 802.11b: flat below -30 MHz, the point
// at -30 MHz, straight lines through the points up to +30 MHz, flat above.
TEST_F(WifiTestCasesTest, TheDefaultMaskOfAnOfdmCaseIsLinesThroughItsPoints) {
    const wifi::WifiTestCases cases = Read(S, "[WIFI TX Test Case_1]\nWIFI TEST Condition=11AC\n");
    ASSERT_EQ(cases.tx.size(), 1u);
    const wifi::WifiSpectralMask& m = cases.tx[0].spec.mask;
    ASSERT_EQ(m.count, 10u);
    // limit, end, start, slope, intercept
    const double want[10][5] = {
        {-45, -30, -99999, 0, -45}, {-45, -30, -30, 0, -45},
        {-28, -20, -30, 1.7, 6},    {-20, -11, -20, 8.0 / 9, -20 + 8.0 / 9 * 11},
        {0, -9, -11, 10, 90},       {0, 9, -9, 0, 0},
        {-20, 11, 9, -10, 90},      {-28, 20, 11, -8.0 / 9, -28 + 8.0 / 9 * 20},
        {-45, 30, 20, -1.7, 6},     {-45, 99999, 30, 0, -45}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(m.limit[i], want[i][0]) << i;
        EXPECT_DOUBLE_EQ(m.end_freq[i], want[i][1]) << i;
        EXPECT_DOUBLE_EQ(m.start_freq[i], want[i][2]) << i;
        // Slopes are quotients such as 8 / 9, so a small tolerance allows for rounding. From (-30,
        // -45) to (-20, -28) the slope is 17 / 10 = 1.7, and the intercept -28 + 1.7 * 20 = 6.
        EXPECT_NEAR(m.slope[i], want[i][3], 1e-12) << i;
        EXPECT_NEAR(m.intercept[i], want[i][4], 1e-9) << i;
    }
}

// Calls the parser directly, since these texts test its slot counting without needing a whole
// case.
TEST(WifiSpectralMask, PointsBeyondTheLimitsAndPointsNotAboveThePreviousOne) {
    // Four points, three limits: the last point has no limit and is not read.
    const wifi::WifiSpectralMask extra = wifi::ParseSpectralMask("-20,-10,5,30", "-40,-30,-10", 4);
    EXPECT_EQ(extra.count, 3u);
    EXPECT_DOUBLE_EQ(extra.end_freq[2], 5.0);
    EXPECT_DOUBLE_EQ(extra.slope[2], 20.0 / 15.0);  // from (-10, -30) to (5, -10)
    EXPECT_DOUBLE_EQ(extra.end_freq[3], 0.0);

    // 0 is not above 10: its slot stays zero and the next point still counts from slot 2.
    const wifi::WifiSpectralMask back = wifi::ParseSpectralMask("<10,0,20", "-30,-20,-10", 3);
    // The count includes the zero slot, so code that walks the mask meets an empty entry between
    // two filled ones.
    EXPECT_EQ(back.count, 3u);
    EXPECT_DOUBLE_EQ(back.limit[1], 0.0);
    EXPECT_DOUBLE_EQ(back.end_freq[1], 0.0);
    EXPECT_DOUBLE_EQ(back.limit[2], -10.0);

    // A piece without a number is skipped without using a slot; '>' first leaves slot 0 zero.
    const wifi::WifiSpectralMask open = wifi::ParseSpectralMask(">5,x,<8", "-1,-2,-3", 2);
    EXPECT_EQ(open.count, 2u);
    EXPECT_DOUBLE_EQ(open.limit[0], 0.0);
    // Limits are paired by place in the text, not by slot: the skipped piece still uses up -2, so
    // "<8" takes the third limit.
    EXPECT_DOUBLE_EQ(open.limit[1], -3.0);
    EXPECT_DOUBLE_EQ(open.start_freq[1], -99999.0);

    // A rising '>' point in the last slot keeps its line; its open end has no slot left.
    const wifi::WifiSpectralMask full =
        wifi::ParseSpectralMask("<-9,-8,-7,-6,-5,-4,-3,-2,-1,>9", "0,0,0,0,0,0,0,0,0,-10", 4);
    // The ten points fill slots 0 to 9 one each, so the count stops at 10 where an open end would
    // have made it 11.
    EXPECT_EQ(full.count, 10u);
    EXPECT_DOUBLE_EQ(full.end_freq[9], 9.0);
    EXPECT_DOUBLE_EQ(full.slope[9], -1.0);  // from (-1, 0) to (9, -10)
}

}  // namespace
}  // namespace QUORCalibrationLibrary
