#include "foundation/report/report_manager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "report_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::FakeReportOwner;
using testing_support::RecordingLog;

constexpr uint32_t kManagerId = 3;
constexpr uint32_t kOwnerId = 7;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Pad(std::string text, size_t width) {
    if (text.size() < width) {
        text.resize(width, ' ');
    }
    return text;
}

std::vector<std::string> g_utLines;
void RecordUtLine(char* text) {
    g_utLines.emplace_back(text);
}

class ReportManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { g_utLines.clear(); }

    RecordingLog log;
    FakeReportOwner owner{kOwnerId, true};
    ReportManager manager{&owner, kManagerId};

    const S_REPORT_ITEM_T& Record() const { return manager.GetBuilder().GetRecord(); }
    // The row's log line (output 0) of the last row written.
    std::string LastLogLine() const {
        const std::vector<std::string> lines = log.TextsOf(kManagerId);
        return lines.empty() ? std::string() : lines.back();
    }
};

TEST_F(ReportManagerTest, LteTxPowerRowReachesEveryOutputAndClearsOnlyThePerRowKeys) {
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    manager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    manager.SetReportSection(RAT_INDEX_LTE, ITEM_INDEX_CALIBRATION);
    manager.SetProperty(REPORT_PROPERTY_RAT, "LTE");
    manager.SetProperty(REPORT_PROPERTY_CATEGORY, "Tx_Cal");
    manager.SetProperty(REPORT_PROPERTY_BAND, 1u);
    manager.SetProperty(REPORT_PROPERTY_UL_CHANNEL, 18000);
    manager.SetProperty(REPORT_PROPERTY_ROUTE, static_cast<unsigned short>(3));
    manager.SetProperty(REPORT_PROPERTY_BANDWIDTH, static_cast<unsigned short>(50));
    manager.SetProperty(REPORT_PROPERTY_POWER, 23.0);
    log.lines.clear();

    EXPECT_TRUE(manager.CheckAndReport("TxPower", "dBm", 22.5, 24.0, 20.0));

    const std::string header = "LTE_Tx_Cal_Band1_ULCh18000_Route3_BW50_[23.000]_TxPower";
    const std::string results = "    22.500 [    20.000,     24.000]dBm        PASS";
    const std::string line = Pad(header, 165) + " " + results;
    ASSERT_EQ(log.TextsOf(kManagerId).size(), 1u);
    EXPECT_EQ(log.lines[0].level, LOG_LEVEL_PLAIN);
    EXPECT_EQ(LastLogLine(), line);

    ASSERT_EQ(owner.firstFile.size(), 1u);
    EXPECT_EQ(owner.firstFile[0].section, "[LTE Calibration]");
    EXPECT_EQ(owner.firstFile[0].line, line);
    ASSERT_EQ(owner.secondFile.size(), 1u);
    EXPECT_EQ(owner.secondFile[0].section, "[LTE Calibration]");
    EXPECT_EQ(owner.secondFile[0].line, header + ", 20.000,22.500,24.000");

    ASSERT_EQ(owner.records.size(), 1u);
    const S_REPORT_ITEM_T& row = owner.records[0];
    EXPECT_STREQ(row.label, "Tx_Cal_LTE_B1_UlCH18000_Route3_BW10_Power[23.000]_TxPower");
    EXPECT_EQ(row.value, 22.5);
    EXPECT_EQ(row.lowerLimit, 20.0);
    EXPECT_EQ(row.upperLimit, 24.0);
    EXPECT_STREQ(row.unit, "dBm");
    EXPECT_EQ(row.result, 1);
    EXPECT_EQ(row.powerIndex, 255);
    EXPECT_EQ(row.recordMark, 2);

    for (int key : {28, 29, 30, 31, 32}) {
        EXPECT_FALSE(manager.HasProperty(key)) << key;
    }
    for (int key : {0, 2, 3, 10, 18, 22, 27, 41}) {
        EXPECT_TRUE(manager.HasProperty(key)) << key;
    }
    EXPECT_EQ(Record().value, 0.0);
    EXPECT_EQ(Record().lowerLimit, -9999.0);
    EXPECT_EQ(Record().upperLimit, 9999.0);
    EXPECT_STREQ(Record().unit, "-");
    EXPECT_EQ(Record().result, 1);
    EXPECT_STREQ(Record().category, "Tx_Cal");
    EXPECT_EQ(Record().channel, 18000);
}

struct CheckCase {
    const char* name;
    std::function<bool(ReportManager&)> check;
    bool pass;
    const char* limits;  // the "[lower, upper]" part of the row, as written
};

TEST_F(ReportManagerTest, ChecksCompareInclusivelyInTheirOwnType) {
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    using us = unsigned short;
    const CheckCase cases[] = {
        {"int 5 in 5..5", [](ReportManager& m) { return m.CheckAndReport("a", "", 5, 5, 5); }, true,
         "[         5,          5]"},
        {"int 6 above 5", [](ReportManager& m) { return m.CheckAndReport("a", "", 6, 5, 5); },
         false, "[         5,          5]"},
        {"int 4 below 5", [](ReportManager& m) { return m.CheckAndReport("a", "", 4, 5, 5); },
         false, "[         5,          5]"},
        {"int lower above upper, value at upper",
         [](ReportManager& m) { return m.CheckAndReport("a", "", 3, 3, 7); }, false,
         "[         7,          3]"},
        {"int lower above upper, value between",
         [](ReportManager& m) { return m.CheckAndReport("a", "", 5, 3, 7); }, false,
         "[         7,          3]"},
        {"int lower above upper, value at lower",
         [](ReportManager& m) { return m.CheckAndReport("a", "", 7, 3, 7); }, false,
         "[         7,          3]"},
        {"unsigned short top of range",
         [](ReportManager& m) { return m.CheckAndReport("a", "", us{65535}, us{65535}, us{0}); },
         true, "[         0,      65535]"},
        {"short negatives",
         [](ReportManager& m) {
             return m.CheckAndReport("a", "", short{-5}, short{-1}, short{-10});
         },
         true, "[       -10,         -1]"},
        {"upper form at the limit",
         [](ReportManager& m) { return m.CheckUpperAndReport("a", "", 5, 5); }, true,
         "[       NAN,          5]"},
        {"upper form above",
         [](ReportManager& m) { return m.CheckUpperAndReport("a", "", us{6}, us{5}); }, false,
         "[       NAN,          5]"},
        {"lower form at the limit",
         [](ReportManager& m) { return m.CheckLowerAndReport("a", "", short{5}, short{5}); }, true,
         "[         5,        NAN]"},
        {"lower form below", [](ReportManager& m) { return m.CheckLowerAndReport("a", "", 4, 5); },
         false, "[         5,        NAN]"},
        {"double just above",
         [](ReportManager& m) { return m.CheckAndReport("a", "", 24.0001, 24.0, 20.0); }, false,
         "[    20.000,     24.000]"},
        {"double upper form",
         [](ReportManager& m) { return m.CheckUpperAndReport("a", "", -3.0, -2.5); }, true,
         "[       NAN,     -2.500]"},
        {"double lower form",
         [](ReportManager& m) { return m.CheckLowerAndReport("a", "", -3.0, -2.5); }, false,
         "[    -2.500,        NAN]"},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(c.check(manager), c.pass) << c.name;
        const std::string line = LastLogLine();
        EXPECT_NE(line.find(c.limits), std::string::npos) << c.name << ": " << line;
        const std::string verdict = c.pass ? " PASS" : " FAIL";
        EXPECT_EQ(line.substr(line.size() - verdict.size()), verdict) << c.name;
    }
}

TEST_F(ReportManagerTest, NaNValueFailsEveryDoubleCheckWhileNaNLimitsMeanNoLimit) {
    EXPECT_FALSE(manager.CheckAndReport("a", "dB", kNaN, 1.0, -1.0));
    EXPECT_EQ(owner.records.back().result, 0);
    EXPECT_TRUE(std::isnan(owner.records.back().value));
    EXPECT_FALSE(manager.CheckUpperAndReport("a", "dB", kNaN, 1.0));
    EXPECT_FALSE(manager.CheckLowerAndReport("a", "dB", kNaN, -1.0));
    EXPECT_FALSE(manager.CheckAndReport("a", "dB", kNaN, kNaN, kNaN));

    EXPECT_TRUE(manager.CheckAndReport("a", "dB", 100.0, kNaN, kNaN));
    EXPECT_EQ(owner.records.back().result, 1);
    EXPECT_TRUE(manager.CheckAndReport("a", "dB", 0.5, kNaN, 0.0));
    EXPECT_FALSE(manager.CheckAndReport("a", "dB", -0.5, kNaN, 0.0));
    EXPECT_TRUE(manager.CheckUpperAndReport("a", "dB", 9.0, kNaN));
}

TEST_F(ReportManagerTest, ErrorTextFollowsTheVerdictAndTheSwitch) {
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    const std::string mark = " (DUT - RF performance check failed) ";

    EXPECT_FALSE(manager.CheckAndReport("a", "", 9, 5, 0));
    EXPECT_FALSE(manager.HasProperty(REPORT_PROPERTY_ERROR_INFO));
    EXPECT_EQ(LastLogLine().find(mark), std::string::npos);

    manager.SetErrorInfoEnable(true);
    EXPECT_FALSE(manager.CheckAndReport("a", "", 9, 5, 0));
    EXPECT_EQ(LastLogLine().substr(LastLogLine().size() - mark.size() - 4), "FAIL" + mark);
    EXPECT_TRUE(manager.HasProperty(REPORT_PROPERTY_ERROR_INFO));

    manager.SetProperty(REPORT_PROPERTY_ERROR_INFO, "Own text");
    EXPECT_FALSE(manager.CheckAndReport("a", "", 9, 5, 0));
    EXPECT_NE(LastLogLine().find(" (Own text) "), std::string::npos);

    EXPECT_TRUE(manager.CheckAndReport("a", "", 1, 5, 0));
    EXPECT_FALSE(manager.HasProperty(REPORT_PROPERTY_ERROR_INFO));
    EXPECT_EQ(LastLogLine().find("(Own text)"), std::string::npos);
}

TEST_F(ReportManagerTest, FailFlagRows) {
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    const struct {
        signed char flag;
        bool pass;
        const char* results;
    } cases[] = {
        {-1, true, "        -1 [       NAN,        NAN]--         NoCheck"},
        {1, false, "         1 [         0,          0]--         FAIL"},
        {0, true, "         0 [         0,          0]--         PASS"},
        {2, true, "         2 [         0,          0]--         PASS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager.ReportFailFlag("Flag", c.flag), c.pass) << int{c.flag};
        EXPECT_EQ(LastLogLine(), Pad("Flag", 165) + " " + c.results) << int{c.flag};
    }
}

TEST_F(ReportManagerTest, ReportValueHasNoLimitsAndNoVerdict) {
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    manager.SetErrorInfoEnable(true);
    manager.SetProperty(REPORT_PROPERTY_ERROR_INFO, "stale");
    manager.ReportValue("Temp", "C", 41.25);
    EXPECT_EQ(LastLogLine(),
              Pad("Temp", 165) + " " + "    41.250 [       NAN,        NAN]C          NoCheck");
    EXPECT_FALSE(manager.HasProperty(REPORT_PROPERTY_VALUE));
    EXPECT_FALSE(manager.HasProperty(REPORT_PROPERTY_ERROR_INFO));
}

TEST(ReportManagerOutputs, ANewManagerFeedsOnlyTheRecordAndStoresNothingWithoutACallback) {
    FakeReportOwner owner(kOwnerId, false);
    ReportManager manager(&owner, kManagerId);
    EXPECT_FALSE(manager.IsReportTypeEnabled(REPORT_TYPE_QYX_LOG));
    EXPECT_FALSE(manager.IsReportTypeEnabled(REPORT_TYPE_REPORT));
    EXPECT_TRUE(manager.IsReportTypeEnabled(REPORT_TYPE_EXT_CB));
    EXPECT_FALSE(manager.IsReportTypeEnabled(REPORT_TYPE_UT_REPORT));
    EXPECT_FALSE(manager.IsReportTypeEnabled(static_cast<E_REPORT_TYPE>(4)));
    EXPECT_FALSE(manager.IsAnyReportEnabled());
    manager.SetProperty(REPORT_PROPERTY_BAND, 3);
    EXPECT_FALSE(manager.HasProperty(REPORT_PROPERTY_BAND));

    manager.SetPropertyWithPrecision(REPORT_PROPERTY_ITEM, 1.5f, 2);
    EXPECT_EQ(manager.FormatHeaderColumns(), "1.50");

    owner.hasCallback = true;
    EXPECT_TRUE(manager.IsAnyReportEnabled());
    owner.hasCallback = false;
    manager.SetUtReportCallback(&RecordUtLine);
    EXPECT_FALSE(manager.IsAnyReportEnabled());
    manager.SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    EXPECT_TRUE(manager.IsAnyReportEnabled());
}

TEST_F(ReportManagerTest, PropertyValuesBecomeTexts) {
    const struct {
        const char* name;
        std::function<void(ReportManager&)> set;
        const char* text;
    } cases[] = {
        {"int", [](ReportManager& m) { m.SetProperty(27, -1234567); }, "-1234567"},
        {"unsigned", [](ReportManager& m) { m.SetProperty(27, 4000000000u); }, "4000000000"},
        {"short", [](ReportManager& m) { m.SetProperty(27, short{-3}); }, "-3"},
        {"unsigned short",
         [](ReportManager& m) { m.SetProperty(27, static_cast<unsigned short>(65535)); }, "65535"},
        {"unsigned char",
         [](ReportManager& m) { m.SetProperty(27, static_cast<unsigned char>(200)); }, "200"},
        {"char zero", [](ReportManager& m) { m.SetProperty(27, '\0'); }, "0"},
        {"char with the high bit", [](ReportManager& m) { m.SetProperty(27, '\xff'); }, "255"},
        {"bool", [](ReportManager& m) { m.SetProperty(27, true); }, "1"},
        {"float", [](ReportManager& m) { m.SetProperty(27, 23.0f); }, "23.000"},
        {"double", [](ReportManager& m) { m.SetProperty(27, -9999.0); }, "-9999.000"},
        {"double rounding", [](ReportManager& m) { m.SetProperty(27, 0.0005); }, "0.001"},
        {"precision", [](ReportManager& m) { m.SetPropertyWithPrecision(27, 2.0f, 1); }, "2.0"},
        {"null text keeps the last",
         [](ReportManager& m) {
             m.SetProperty(27, "kept");
             m.SetProperty(27, static_cast<const char*>(nullptr));
         },
         "kept"},
    };
    for (const auto& c : cases) {
        c.set(manager);
        EXPECT_EQ(manager.FormatHeaderColumns(), c.text) << c.name;
    }
}

TEST_F(ReportManagerTest, PropertyTextsFillTheRecordFields) {
    const struct {
        const char* name;
        int key;
        const char* text;
        std::function<double(const S_REPORT_ITEM_T&)> field;
        double expected;
    } cases[] = {
        {"test case", 1, "12", [](const S_REPORT_ITEM_T& r) { return r.testCase; }, 12},
        {"band beyond 32 bits saturates", 2, "5000000000",
         [](const S_REPORT_ITEM_T& r) { return r.band; }, 4294967295.0},
        {"band minus one wraps in 32 bits", 2, "-1",
         [](const S_REPORT_ITEM_T& r) { return r.band; }, 4294967295.0},
        {"band minus two wraps in 32 bits", 2, "-2",
         [](const S_REPORT_ITEM_T& r) { return r.band; }, 4294967294.0},
        {"band without digits", 2, "x7", [](const S_REPORT_ITEM_T& r) { return r.band; }, 0},
        {"uplink channel made positive", 3, "-18000",
         [](const S_REPORT_ITEM_T& r) { return r.channel; }, 18000},
        {"downlink channel negated", 4, "600", [](const S_REPORT_ITEM_T& r) { return r.channel; },
         -600},
        {"downlink none kept", 4, "2147483647", [](const S_REPORT_ITEM_T& r) { return r.channel; },
         2147483647.0},
        {"uplink frequency", 5, "-1950.5", [](const S_REPORT_ITEM_T& r) { return r.frequency; },
         1950.5},
        {"downlink frequency", 6, "2140.5", [](const S_REPORT_ITEM_T& r) { return r.frequency; },
         -2140.5},
        {"route keeps the low 16 bits", 10, "65539",
         [](const S_REPORT_ITEM_T& r) { return r.route; }, 3},
        {"path", 12, "2", [](const S_REPORT_ITEM_T& r) { return r.path; }, 2},
        {"rb offset", 19, "7", [](const S_REPORT_ITEM_T& r) { return r.rbOffset; }, 7},
        {"rb length", 20, "9", [](const S_REPORT_ITEM_T& r) { return r.rbLength; }, 9},
        {"power", 22, "23.5", [](const S_REPORT_ITEM_T& r) { return r.power; }, 23.5},
        {"power index", 22, "1", [](const S_REPORT_ITEM_T& r) { return r.powerIndex; }, 255},
        {"upper", 29, "4.25", [](const S_REPORT_ITEM_T& r) { return r.upperLimit; }, 4.25},
        {"lower", 30, "-4.25", [](const S_REPORT_ITEM_T& r) { return r.lowerLimit; }, -4.25},
        {"value", 31, "1e3", [](const S_REPORT_ITEM_T& r) { return r.value; }, 1000},
        {"result 1", 32, "1", [](const S_REPORT_ITEM_T& r) { return r.result; }, 1},
        {"result other text", 32, "true", [](const S_REPORT_ITEM_T& r) { return r.result; }, 0},
        {"anchor", 44, "1", [](const S_REPORT_ITEM_T& r) { return r.anchor; }, 1},
        {"anchor not exactly 1", 44, "01", [](const S_REPORT_ITEM_T& r) { return r.anchor; }, 0},
        {"rx power mode", 48, "1", [](const S_REPORT_ITEM_T& r) { return r.rxPowerMode; }, 1},
        {"a key without a field", 7, "5", [](const S_REPORT_ITEM_T& r) { return r.testCase; },
         4294967295.0},
    };
    for (const auto& c : cases) {
        manager.ResetProperties();
        manager.SetProperty(c.key, c.text);
        EXPECT_EQ(c.field(Record()), c.expected) << c.name;
    }

    manager.SetProperty(REPORT_PROPERTY_UNIT, "%");
    EXPECT_STREQ(Record().unit, "PERCENT");
    manager.SetProperty(REPORT_PROPERTY_ITEM, "%d%s");  // a text, never a format
    EXPECT_STREQ(Record().item, "%d%s");
    manager.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, "0");
    EXPECT_FALSE(manager.GetBuilder().IsEnabled());
}

TEST_F(ReportManagerTest, RemovePropertyTextResetsTheFieldItFilled) {
    const struct {
        int key;
        const char* text;
    } cases[] = {
        {0, "LTE"},  {14, "SX1"},  {17, "EPSK"}, {27, "Item"}, {41, "Tx_Cal"}, {1, "3"},
        {2, "7"},    {3, "100"},   {4, "100"},   {5, "1.5"},   {6, "1.5"},     {10, "1"},
        {12, "1"},   {13, "1"},    {18, "50"},   {23, "2"},    {42, "1"},      {43, "1"},
        {45, "1"},   {46, "1"},    {47, "1"},    {48, "0"},    {22, "20.0"},   {28, "dB"},
        {29, "5.0"}, {30, "-5.0"}, {31, "2.5"},  {36, "K1"},
    };
    const ReportBuilder fresh(nullptr);
    for (const auto& c : cases) {
        manager.ResetProperties();
        manager.SetProperty(c.key, c.text);
        EXPECT_NE(std::memcmp(&Record(), &fresh.GetRecord(), sizeof(S_REPORT_ITEM_T)), 0) << c.key;
        manager.SetProperty(c.key, "REMOVEPROPERTY");
        EXPECT_TRUE(manager.HasProperty(c.key)) << c.key;
        EXPECT_EQ(std::memcmp(&Record(), &fresh.GetRecord(), sizeof(S_REPORT_ITEM_T)), 0) << c.key;
        manager.SetProperty(c.key, c.text);
        manager.RemoveProperty(c.key);
        EXPECT_FALSE(manager.HasProperty(c.key)) << c.key;
        EXPECT_EQ(std::memcmp(&Record(), &fresh.GetRecord(), sizeof(S_REPORT_ITEM_T)), 0) << c.key;
    }

    manager.SetProperty(REPORT_PROPERTY_RESULT, "0");
    manager.RemoveProperty(REPORT_PROPERTY_RESULT);
    EXPECT_EQ(Record().result, 1);
    manager.SetProperty(REPORT_PROPERTY_ANCHOR, "1");
    manager.RemoveProperty(REPORT_PROPERTY_ANCHOR);
    EXPECT_EQ(Record().anchor, 0);

    manager.SetProperty(REPORT_PROPERTY_RB_OFFSET, "4");
    manager.SetProperty(REPORT_PROPERTY_RB_LENGTH, "6");
    manager.RemoveProperty(REPORT_PROPERTY_RB_OFFSET);
    manager.RemoveProperty(REPORT_PROPERTY_RB_LENGTH);
    EXPECT_EQ(Record().rbOffset, 4);
    EXPECT_EQ(Record().rbLength, 6);
    manager.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, "0");
    manager.RemoveProperty(REPORT_PROPERTY_RECORD_DELIVERY);
    EXPECT_FALSE(manager.GetBuilder().IsEnabled());
}

TEST_F(ReportManagerTest, RecordFollowsPropertiesOnlyWhileItsOutputCanDeliver) {
    manager.SetProperty(REPORT_PROPERTY_BAND, 3);
    manager.SetProperty(REPORT_PROPERTY_VALUE, 5.0);
    owner.hasCallback = false;
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    manager.SetProperty(REPORT_PROPERTY_BAND, 8);
    EXPECT_EQ(Record().band, 3u);

    manager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, false);
    manager.ClearItemProperties();
    EXPECT_EQ(Record().value, 0.0);
    EXPECT_EQ(Record().result, 1);
    manager.ResetProperties();
    EXPECT_FALSE(manager.HasProperty(REPORT_PROPERTY_BAND));
    EXPECT_EQ(Record().band, 3u);  // the record is reset only while its output is on

    owner.hasCallback = true;
    manager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    manager.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, false);
    manager.ResetProperties();
    EXPECT_EQ(Record().band, 0xFFFFFFFFu);
    EXPECT_TRUE(manager.GetBuilder().IsEnabled());
}

TEST_F(ReportManagerTest, DisabledDeliveryStillWritesTheOtherOutputs) {
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    manager.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, "0");
    log.lines.clear();
    EXPECT_TRUE(manager.CheckAndReport("Gain", "dB", 1, 2, 0));
    EXPECT_TRUE(owner.records.empty());
    EXPECT_EQ(log.TextsOf(kManagerId).size(), 1u);
}

TEST_F(ReportManagerTest, SwitchAndSectionLogLines) {
    manager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    manager.SetReportTypeEnable(static_cast<E_REPORT_TYPE>(4), true);
    manager.SetErrorInfoEnable(false);
    manager.SetReportSection(std::string("[Custom]"));
    manager.PrintReportTypeInformation();
    const std::vector<std::string> expected = {
        "QUORCalibrationLibrary::ReportManager::SetReportTypeEnable() REPORT_TYPE_REPORT is "
        "enabled",
        "QUORCalibrationLibrary::ReportManager::SetErrorInfoEnable() m_errorInfoEnable is "
        "disabled",
        "QUORCalibrationLibrary::ReportManager::SetReportSection() m_reportSection is [Custom]",
        "--------------- Report Manager: Report Type Information ---------------",
        "REPORT_TYPE_QYX_LOG : disable",
        "REPORT_TYPE_REPORT : enable",
        "REPORT_TYPE_EXT_CB : enable",
        "REPORT_TYPE_UT_REPORT : disable",
        std::string(70, '-'),
    };
    EXPECT_EQ(log.TextsOf(kManagerId), expected);
    EXPECT_STREQ(manager.GetReportSection(), "[Custom]");

    manager.SetReportSection(RAT_INDEX_NR, ITEM_INDEX_TAS_NSFT);
    EXPECT_STREQ(manager.GetReportSection(), "[NR TAS NSFT]");
    const std::vector<std::string> ownerLines = log.TextsOf(kOwnerId);
    ASSERT_EQ(ownerLines.size(), 1u);
    EXPECT_EQ(ownerLines[0],
              "QUORCalibrationLibrary::ReportManager::SetReportSection() m_reportSection is [NR "
              "TAS NSFT]");
    manager.SetReportSection(static_cast<E_RAT_INDEX_T>(40), static_cast<E_ITEM_INDEX_T>(-1));
    EXPECT_STREQ(manager.GetReportSection(), "[ ]");
}

TEST_F(ReportManagerTest, UtOutputGetsTheRowOrAnEmptyTextWhenItDoesNotFit) {
    manager.SetUtReportCallback(&RecordUtLine);
    manager.SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    EXPECT_TRUE(manager.CheckAndReport("Gain", "dB", 1, 2, 0));
    ASSERT_EQ(g_utLines.size(), 1u);
    EXPECT_EQ(g_utLines[0],
              Pad("Gain", 165) + " " + "         1 [         0,          2]dB         PASS");

    const std::string longItem(9990, 'i');
    EXPECT_TRUE(manager.CheckAndReport(longItem.c_str(), "dB", 1, 2, 0));
    ASSERT_EQ(g_utLines.size(), 2u);
    EXPECT_EQ(g_utLines[1], "");
}

TEST_F(ReportManagerTest, WriteTextGoesToLogFirstFileAndUtButNotTheRecord) {
    manager.SetReportSection(std::string("[S]"));
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    manager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    manager.SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    manager.SetUtReportCallback(&RecordUtLine);
    log.lines.clear();

    manager.WriteText("Steps: %d", 12);
    EXPECT_EQ(LastLogLine(), "Steps: 12");
    ASSERT_EQ(owner.firstFile.size(), 1u);
    EXPECT_EQ(owner.firstFile[0].section, "[S]");
    EXPECT_EQ(owner.firstFile[0].line, "Steps: 12");
    EXPECT_TRUE(owner.secondFile.empty());
    EXPECT_TRUE(owner.records.empty());
    ASSERT_EQ(g_utLines.size(), 1u);
    EXPECT_EQ(g_utLines[0], "Steps: 12");

    const std::string longest(9999, 'x');
    manager.WriteText("%s", longest.c_str());
    EXPECT_EQ(LastLogLine(), longest);
    const std::string tooLong(10000, 'y');
    manager.WriteText("%s", tooLong.c_str());
    EXPECT_EQ(log.TextsOf(kManagerId).size(), 2u);
    EXPECT_EQ(owner.firstFile.size(), 2u);
    EXPECT_EQ(g_utLines.size(), 2u);

    // A short line after the longest is that line alone, nothing of the one before it; a
    // missing format writes nothing.
    manager.WriteText("%s-%d", "ab", 7);
    EXPECT_EQ(LastLogLine(), "ab-7");
    ASSERT_EQ(owner.firstFile.size(), 3u);
    EXPECT_EQ(owner.firstFile[2].line, "ab-7");
    ASSERT_EQ(g_utLines.size(), 3u);
    EXPECT_EQ(g_utLines[2], "ab-7");
    const char* const noFormat = nullptr;
    manager.WriteText(noFormat);
    EXPECT_EQ(owner.firstFile.size(), 3u);
    EXPECT_EQ(g_utLines.size(), 3u);
}

TEST_F(ReportManagerTest, SecondFileWriters) {
    manager.SetReportSection(std::string("[S]"));
    manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    manager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    manager.SetProperty(REPORT_PROPERTY_ITEM, "Gain");
    manager.SetProperty(REPORT_PROPERTY_VALUE, "1.5");
    log.lines.clear();

    manager.WriteReportFileOnly(1);
    ASSERT_EQ(owner.secondFile.size(), 1u);
    EXPECT_EQ(owner.secondFile[0].line,
              Pad("Gain", 135) + " " + "       1.5 [       NAN,        NAN]--         NoCheck");
    EXPECT_TRUE(owner.firstFile.empty());
    EXPECT_TRUE(log.lines.empty());

    manager.WriteVelmarionText("free %s", "line");
    ASSERT_EQ(owner.secondFile.size(), 2u);
    EXPECT_EQ(owner.secondFile[1].line, "free line");
    EXPECT_TRUE(owner.firstFile.empty());
    const std::vector<std::string> ownerLines = log.TextsOf(kOwnerId);
    ASSERT_EQ(ownerLines.size(), 1u);
    EXPECT_EQ(ownerLines[0], "free line");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
