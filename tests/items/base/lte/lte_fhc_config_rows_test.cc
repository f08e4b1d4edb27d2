// The LTE fast-hopping driver's rows as a table: every row reads its default and the ends of
// its range, and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/base/lte/lte_fhc_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteFhcConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(kLteFhcSection, "",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(lte_fhc_rows::kAllRows);
}

TEST(LteFhcConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(kLteFhcSection, "",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(lte_fhc_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
