// The WCDMA fast-hopping rows as a table: every row reads its default and the ends of its
// range, and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/base/wcdma/wcdma_fhc_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// The name part of the per-instrument keys.
constexpr char kInstrument[] = "CMW500";

TEST(WcdmaFhcConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(kWcdmaFhcFactorySection, kInstrument,
                                        config_row_testing::RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(wcdma_fhc_rows::kAllRows);
}

TEST(WcdmaFhcConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(kWcdmaFhcFactorySection, kInstrument,
                                        config_row_testing::RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(wcdma_fhc_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
