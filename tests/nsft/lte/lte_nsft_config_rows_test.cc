// The LTE NSFT delegator's rows of fixed keys as a whole: each reads its own default and its
// range ends, and refuses a value just below its range, just above it and one that is not of
// its kind with the CFG's code, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "nsft/lte/lte_nsft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteNsftConfigRows, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("", "3", 1002)
        .RefusesOutsideAndOtherKinds(lte_nsft_rows::kScalarRows);
}

TEST(LteNsftConfigRows, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("", "3", 1002)
        .ReadsDefaultsAndRangeEnds(lte_nsft_rows::kScalarRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
