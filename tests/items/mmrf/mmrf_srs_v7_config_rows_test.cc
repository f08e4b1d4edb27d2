// The V7 SRS calibration's rows as a table: every row reads its default and the ends of its
// range, and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/mmrf/mmrf_srs_v7_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfSrsV7ConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("EN SRS", "BAND1_cid10_prf",
                                        config_row_testing::RowTableChecker::kCfgCode, {"SRS"})
        .RefusesOutsideAndOtherKinds(srs_v7_rows::kAllRows);
}

TEST(MmrfSrsV7ConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("EN SRS", "BAND1_cid10_prf",
                                        config_row_testing::RowTableChecker::kCfgCode, {"SRS"})
        .ReadsDefaultsAndRangeEnds(srs_v7_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
