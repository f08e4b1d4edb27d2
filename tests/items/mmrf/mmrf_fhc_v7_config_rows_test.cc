// The V7 list-mode fast-hopping driver's rows as a table: every row reads its default and the
// ends of its range, and refuses a value below, above or of another kind, naming section, key
// and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/mmrf/mmrf_fhc_v7_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfFhcV7ConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("EN FHC", "", config_row_testing::RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(fhc_v7_rows::kAllRows);
}

TEST(MmrfFhcV7ConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("EN FHC", "", config_row_testing::RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(fhc_v7_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
