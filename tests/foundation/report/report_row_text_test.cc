#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/report/report_manager.h"
#include "foundation/report/report_summary_line.h"
#include "report_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::FakeReportOwner;
using Properties = std::vector<std::pair<int, const char*>>;

class ReportRowTextTest : public ::testing::Test {
  protected:
    FakeReportOwner owner{1, true};
    ReportManager manager{&owner, 1};

    ReportManager& With(const Properties& properties) {
        manager.ResetProperties();
        for (const auto& [key, text] : properties) {
            manager.SetProperty(key, text);
        }
        return manager;
    }
};

TEST_F(ReportRowTextTest, LabelColumnsOfTheLteExample) {
    With({{0, "LTE"}, {41, "Tx_Cal"}, {2, "1"}, {3, "18000"}, {10, "3"}, {27, "TxPower"}});
    EXPECT_EQ(manager.FormatHeaderColumns(), "LTE_Tx_Cal_Band1_ULCh18000_Route3_TxPower");
}

TEST_F(ReportRowTextTest, LabelColumnsInTableOrder) {
    // Set in reverse so that only the column order can put them in place.
    With({{27, "It"},     {22, "5.0"},      {26, "p"},   {25, "w"},  {24, "m"},  {23, "s"},
          {48, "1"},      {47, "pm"},       {45, "an"},  {46, "t2"}, {39, "pl"}, {38, "rt"},
          {37, "tt"},     {36, "ck"},       {19, "o"},   {20, "l"},  {43, "bi"}, {18, "bw"},
          {17, "QPSK"},   {49, "RX_Type1"}, {44, "1"},   {15, "rf"}, {16, "fg"}, {14, "sx"},
          {13, "fe"},     {12, "pa"},       {11, "vi"},  {10, "ro"}, {9, "gg"},  {8, "rs"},
          {7, "cc"},      {6, "dl"},        {5, "ul"},   {4, "dc"},  {3, "uc"},  {42, "ci"},
          {35, "ch"},     {2, "b"},         {41, "cat"}, {1, "tc"},  {0, "NR"},  {21, "unused"},
          {60, "outside"}});
    EXPECT_EQ(manager.FormatHeaderColumns(),
              "NR_Casetc_cat_Bandb_CHch_CalIdxci_ULChuc_DLChdc_ULul_DLdl_CAL_CIDcc_RSE_CIDrs_"
              "GDN_GIDgg_Routero_VerIdxvi_Pathpa_FEfe_SXsx_FELGfg_RF-Routerf_ANCHOR_RX_Type1_"
              "MCS-QPSK_BWbw_BWIdxbi_RBl@o_Carkitck_TxTasStatett_RxTasStatert_PathLogicpl_"
              "Type2Patht2_Antennaan_PowerModepm_LPM_PowerSteps_MPRm_WPOw_PCmaxp_[5.0]_It");
}

TEST_F(ReportRowTextTest, LabelColumnSpecialCases) {
    const struct {
        Properties properties;
        const char* expected;
    } cases[] = {
        {{}, "unknownItem"},
        {{{44, "0"}}, "unknownItem"},
        {{{44, "yes"}}, "ANCHOR_unknownItem"},
        {{{48, "0"}}, "HPM_unknownItem"},
        {{{48, "5"}}, "unknownRxPowMode(5)_unknownItem"},
        {{{19, "0"}}, "RB?@0_unknownItem"},
        {{{20, "12"}}, "RB12@?_unknownItem"},
        {{{27, ""}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(With(c.properties).FormatHeaderColumns(), c.expected);
    }
}

TEST_F(ReportRowTextTest, ResultColumnsByLayout) {
    const struct {
        const char* name;
        Properties properties;
        uint32_t layout;
        const char* expected;
    } cases[] = {
        {"empty row, layout 1", {}, 1, "         ? [       NAN,        NAN]--         NoCheck"},
        {"empty row, layout 2", {}, 2, "       999 [       NAN,        NAN]--         NoCheck"},
        {"empty row, comma layout", {}, 0, ",       NAN,       NAN,         ?--        ,NoCheck"},
        {"full row, layout 1",
         {{31, "1.5"}, {30, "-2"}, {29, "2"}, {28, "dB"}, {32, "1"}},
         1,
         "       1.5 [        -2,          2]dB         PASS"},
        {"full row, comma layout",
         {{31, "1.5"}, {30, "-2"}, {29, "2"}, {28, "dB"}, {32, "0"}},
         7,
         ",        -2,         2,       1.5dB        ,FAIL"},
        {"unknown result",
         {{32, "2"}},
         1,
         "         ? [       NAN,        NAN]--         unknownResult(2)"},
        {"empty unit", {{28, ""}}, 1, "         ? [       NAN,        NAN]--         NoCheck"},
        {"long value shifts the columns",
         {{31, "12345678901.5"}, {28, "unitlonger1"}},
         1,
         "12345678901.5 [       NAN,        NAN]unitlonger1 NoCheck"},
        {"marks in order",
         {{40, ""}, {34, "err"}, {33, "2"}},
         1,
         "         ? [       NAN,        NAN]--         NoCheck (retry2)  (err)  (Write NVRAM) "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(With(c.properties).FormatResultColumns(c.layout), c.expected) << c.name;
    }
}

TEST_F(ReportRowTextTest, CsvResultColumns) {
    With({});
    EXPECT_EQ(manager.FormatResultColumnsCsv(2), "NAN,?,NAN");
    With({{31, "1.5"}, {30, "-2"}, {29, "2"}, {28, "dB"}, {32, "1"}, {34, "e"}});
    for (uint32_t layout : {0u, 1u, 2u}) {
        EXPECT_EQ(manager.FormatResultColumnsCsv(layout), "-2,1.5,2 (e) ");
    }
}

TEST(ReportSummaryLine, TitledLinesAndIndentation) {
    ASSERT_EQ(kReportSummaryFieldCount, 25u);
    for (uint32_t id = 0; id < kReportSummaryFieldCount; ++id) {
        EXPECT_EQ(ReportSummaryFieldTable[id].id, id);
    }
    // Every title, looked up by its id, as callers and stored summaries read it.
    const char* const titles[] = {"Basic Information",
                                  "Test Mode",
                                  "Test Case",
                                  "RAT",
                                  "Band",
                                  "Bandwidth",
                                  "Test Path",
                                  "Frequency",
                                  "Power",
                                  "MCS",
                                  "RB",
                                  "Carkit",
                                  "Number of Tx Steps",
                                  "Number of Rx Steps",
                                  "User configure Band",
                                  "CrossRat Share Setting",
                                  "Enable band combine",
                                  "Enable carkit combine",
                                  "List mode command count",
                                  "TX Band (CID)",
                                  "RX Band (CID)",
                                  "Summary of the TX Steps",
                                  "Summary of the RX Steps",
                                  "Evaluate Result",
                                  "Check Result"};
    for (uint32_t id = 0; id < 25; ++id) {
        std::string out;
        EXPECT_EQ(FormatSummaryLine(out, id, "v", 0, ": "), std::string(titles[id]) + ": v") << id;
    }

    const struct {
        uint32_t id;
        const char* value;
        int indent;
        const char* separator;
        const char* expected;
    } cases[] = {
        {3, "LTE", 0, ": ", "RAT: LTE"},
        {3, "LTE", 2, ": ", "      RAT: LTE"},
        {12, "", 1, " = ", "   Number of Tx Steps = "},
        {24, "PASS", -1, ":", "Check Result:PASS"},
        {25, "x", 0, ": ", ""},
        {25, "x", 1, ": ", "   "},
    };
    for (const auto& c : cases) {
        std::string out = "previous";
        std::string& returned = FormatSummaryLine(out, c.id, c.value, c.indent, c.separator);
        EXPECT_EQ(&returned, &out);
        EXPECT_EQ(out, c.expected) << c.id << "/" << c.indent;
    }
    EXPECT_EQ(IndentString("x", 0), "x");
    EXPECT_EQ(IndentString("x", 3), "         x");
}

// A list line: the distinct values in the order they first come, joined by ", ", after the
// title; only the line is indented.
TEST(ReportSummaryLine, AListLineJoinsTheDistinctValuesInTheirFirstOrder) {
    std::string out = "previous";
    EXPECT_EQ(FormatSummaryItemList(&out, 4, {3, 1, 3, 7, 1}, 1), &out);
    EXPECT_EQ(out, "   Band: 3, 1, 7");
    FormatSummaryItemList(&out, 2, {5}, 0);
    EXPECT_EQ(out, "Test Case: 5");
    FormatSummaryItemList(&out, 10, {}, 2);
    EXPECT_EQ(out, "      RB: ");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
