// The TD-SCDMA row table as a whole: every row reads its own default, and refuses a value just
// below its range, just above it and one that is not of its kind, naming section, key and
// value. (What each item does with a refusal is in the items' tests.)

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/base/tdscdma/tdscdma_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// The section of the rows read per NV band's INI section.
constexpr char kGivenSection[] = "TDSCDMA 2010-2025MHz RX loss";

TEST(TdscdmaConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(kGivenSection, "2010-2025MHz",
                                        config_row_testing::RowTableChecker::kCfgCode,
                                        {kGivenSection, "TDSCDMA AFC control"})
        .RefusesOutsideAndOtherKinds(tdscdma_rows::kAllRows);
}

TEST(TdscdmaConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(kGivenSection, "2010-2025MHz",
                                        config_row_testing::RowTableChecker::kCfgCode,
                                        {kGivenSection, "TDSCDMA AFC control"})
        .ReadsDefaultsAndRangeEnds(tdscdma_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
