// The FR2 items' CFG rows as a table: every row reads its default and the ends of its range,
// and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/mmrf/mmrf_nr_fr2_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

config_row_testing::RowTableChecker Checker() {
    return config_row_testing::RowTableChecker("Self Calibration", "",
                                               config_row_testing::RowTableChecker::kCfgCode);
}

TEST(MmrfNrFr2ConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    Checker().RefusesOutsideAndOtherKinds(fr2_rows::kCfgRows);
}

TEST(MmrfNrFr2ConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    Checker().ReadsDefaultsAndRangeEnds(fr2_rows::kCfgRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
