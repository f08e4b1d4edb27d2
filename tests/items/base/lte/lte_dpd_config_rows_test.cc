// The LTE DPD row table as a whole: every row reads its own default and its range ends, and
// refuses a value just below its range, just above it and one that is not of its kind,
// naming section, key and value. (What the items do with a refusal is in the items' tests.)

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/base/lte/lte_dpd_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// The section of the rows read from a section the read names.
constexpr char kGivenSection[] = "LTE BAND3 Route CA0 FILTER DPD";

TEST(LteDpdConfigRows, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(
        kGivenSection, "3", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .RefusesOutsideAndOtherKinds(lte_dpd_rows::kAllRows);
}

TEST(LteDpdConfigRows, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(
        kGivenSection, "3", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .ReadsDefaultsAndRangeEnds(lte_dpd_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
