// The WiFi items' rows as a table: every row reads its default and the ends of its range, and
// refuses a value below, above or of another kind, naming section, key and value; and a case
// whose frame count or power the instrument or the phone cannot take ends the reading so.

#include <gtest/gtest.h>

#include <string>

#include "items/base/config_row_table_test_support.h"
#include "items/base/driver_test_support.h"
#include "wcn/wifi_nsft_class.h"

namespace QUORCalibrationLibrary {
namespace {

config_row_testing::RowTableChecker Checker() {
    return config_row_testing::RowTableChecker("WIFI RX Test Case_2", "WIFI TB RU_INDEX",
                                               config_row_testing::RowTableChecker::kCfgCode);
}

TEST(WifiConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    Checker().RefusesOutsideAndOtherKinds(wifi_rows::kCommonRows);
    Checker().RefusesOutsideAndOtherKinds(wifi_rows::kCaseRows);
}

TEST(WifiConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    Checker().ReadsDefaultsAndRangeEnds(wifi_rows::kCommonRows);
    Checker().ReadsDefaultsAndRangeEnds(wifi_rows::kCaseRows);
}

class WifiConfigOnBench : public driver_testing::DriverTest {};

// What the run cannot use is refused before the instrument is taken, with the CFG's code and
// the section, key and value; what it can use is read as written.
TEST_F(WifiConfigOnBench, AValueTheTestCannotUseIsRefusedBeforeTheRun) {
    struct Row {
        std::string section, line, detail;
    };
    const Row rows[] = {
        {"WIFI RX Test Case_4", "Frame cnt = -1",
         "Section:[WIFI RX Test Case_4], Keyword:Frame cnt, value:-1"},
        {"WIFI TX Test Case_1", "WIFI TX Power = 2e9",
         "Section:[WIFI TX Test Case_1], Keyword:WIFI TX Power, value:2e9"},
        {"WIFI TX Test Case_1", "Delay(ms) = soon",
         "Section:[WIFI TX Test Case_1], Keyword:Delay(ms), value:soon"},
        {"WIFI TEST Common Settings", "Retry = 2147483647",
         "Section:[WIFI TEST Common Settings], Keyword:Retry, value:2147483647"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        UseCfg("[" + row.section + "]\r\n" + row.line + "\r\n");
        quorsim::journal::Clear();
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        CWifiNSFTClass item(handle_, id_, wifi::WifiDialect::Older);
        EXPECT_EQ(item.Run(), 1u);
        const CQuorErrorStatus& error = handle_->GetConnectivityOutcome().errorStatus;
        EXPECT_EQ(error.GetCode(), 1002);
        EXPECT_EQ(std::string(error.GetDetail()), row.detail);
        EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 0u);
    }
    UseCfg(
        "[WIFI RX Test Case_4]\r\nFrame cnt = 0\r\nWIFI TEST Channel = 6\r\n"
        "[WIFI TEST Common Settings]\r\nRetry = -3\r\n");
    CWifiNSFTClass item(handle_, id_, wifi::WifiDialect::Older);
    item.ParseTestConfig();
    ASSERT_EQ(item.Cases().rx.size(), 1u);
    EXPECT_EQ(item.Cases().rx[0].frame_cnt, 0);
    EXPECT_EQ(item.CommonSettings().retry, -3);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
