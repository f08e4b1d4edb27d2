// The LTE CIM3 and ET row table as a whole: every row reads its own default and its range
// ends, and refuses a value just below its range, just above it and one that is not of its
// kind, naming section, key and value. (What the items do with a refusal is in their tests.)

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/base/lte/lte_cim3_et_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// The section of the rows read from a section the read names.
constexpr char kGivenSection[] = "LTE BAND3 Route CA0 CCA ET";

TEST(LteCim3EtConfigRows, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(
        kGivenSection, "3", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .RefusesOutsideAndOtherKinds(lte_cim3_et_rows::kAllRows);
}

TEST(LteCim3EtConfigRows, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(
        kGivenSection, "3", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .ReadsDefaultsAndRangeEnds(lte_cim3_et_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
