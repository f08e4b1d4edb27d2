// The V7 Rx gain item's rows as a table: every row reads its default and the ends of its
// range, and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/mmrf/mmrf_agc_v7_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfAgcV7ConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("LTE BAND1 RX loss", "1",
                                        config_row_testing::RowTableChecker::kIniCode)
        .RefusesOutsideAndOtherKinds(agc_v7_rows::kAllRows);
}

TEST(MmrfAgcV7ConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("LTE BAND1 RX loss", "1",
                                        config_row_testing::RowTableChecker::kIniCode)
        .ReadsDefaultsAndRangeEnds(agc_v7_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
