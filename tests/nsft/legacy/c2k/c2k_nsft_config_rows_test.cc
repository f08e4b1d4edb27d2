// The legacy C2K tests' rows as a table: every row reads its default and the ends of its range,
// and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "nsft/legacy/c2k/c2k_nsft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

config_row_testing::RowTableChecker Checker() {
    return config_row_testing::RowTableChecker("C2K NSFT Test Case_1", "1",
                                               config_row_testing::RowTableChecker::kCfgCode);
}

TEST(C2kNsftConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    Checker().RefusesOutsideAndOtherKinds(c2k_nsft_rows::kRows);
}

TEST(C2kNsftConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    Checker().ReadsDefaultsAndRangeEnds(c2k_nsft_rows::kRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
