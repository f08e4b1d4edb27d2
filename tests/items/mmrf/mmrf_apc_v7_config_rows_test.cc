// The V7 Tx power item's rows as a table: every row reads its default and the ends of its
// range, and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/mmrf/mmrf_apc_v7_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfApcV7ConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("LTE BAND1 BW0 TPC", "1",
                                        config_row_testing::RowTableChecker::kCfgCode,
                                        {"LTE BAND1 BW0 TPC"})
        .RefusesOutsideAndOtherKinds(apc_v7_rows::kAllRows);
}

TEST(MmrfApcV7ConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("LTE BAND1 BW0 TPC", "1",
                                        config_row_testing::RowTableChecker::kCfgCode,
                                        {"LTE BAND1 BW0 TPC"})
        .ReadsDefaultsAndRangeEnds(apc_v7_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
