// The V7 DPD item's rows as a table: every row reads its default and the ends of its range,
// and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/mmrf/mmrf_dpd_v7_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

config_row_testing::RowTableChecker Checker() {
    return config_row_testing::RowTableChecker(
        "LTE DPD", "BW0_DPDK_ROUTE", config_row_testing::RowTableChecker::kCfgCode, {"DPD", "TPC"});
}

TEST(MmrfDpdV7ConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    Checker().RefusesOutsideAndOtherKinds(dpd_v7_rows::kAllRows);
}

TEST(MmrfDpdV7ConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    Checker().ReadsDefaultsAndRangeEnds(dpd_v7_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
