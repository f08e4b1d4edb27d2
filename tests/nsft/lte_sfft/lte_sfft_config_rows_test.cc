// The LTE sync-free framework's rows of fixed keys as a whole: each reads its own default and
// its range ends, and refuses a value just below its range, just above it and one that is not
// of its kind with the CFG's code, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "nsft/lte_sfft/lte_sfft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteSfftConfigRows, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("LTE NSFT Test Case_3", "", 1002)
        .RefusesOutsideAndOtherKinds(lte_sfft_rows::kScalarRows);
}

TEST(LteSfftConfigRows, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("LTE NSFT Test Case_3", "", 1002)
        .ReadsDefaultsAndRangeEnds(lte_sfft_rows::kScalarRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
