// The functionality checks' rows as a table: every row reads its default and the ends of its
// range, and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "lab/func_check/func_check_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(FuncCheckConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("FUNC", "Key",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(func_check_rows::kAllRows);
}

TEST(FuncCheckConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("FUNC", "Key",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(func_check_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
