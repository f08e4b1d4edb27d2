// The V7 ET item's rows as a table: every row reads its default and the ends of its range,
// and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/mmrf/mmrf_et_v7_class_rows.h"

namespace QUORCalibrationLibrary {
namespace {

config_row_testing::RowTableChecker Checker() {
    return config_row_testing::RowTableChecker(
        "LTE ET", "BW0_ETK_ROUTE", config_row_testing::RowTableChecker::kCfgCode, {"ET"});
}

TEST(MmrfEtV7ConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    Checker().RefusesOutsideAndOtherKinds(et_v7_rows::kAllRows);
}

TEST(MmrfEtV7ConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    Checker().ReadsDefaultsAndRangeEnds(et_v7_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
