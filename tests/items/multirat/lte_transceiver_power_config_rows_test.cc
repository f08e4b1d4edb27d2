// The LTE transceiver power test's rows as a table: every row reads its default and the ends
// of its range, and refuses a value below, above or of another kind, naming section, key and
// value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/multirat/lte_transceiver_power_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kTestCase[] = "LTE Transceiver Power Test Case_1";

TEST(LteTransceiverPowerConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(kTestCase, "",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(lte_transceiver_power_rows::kAllRows);
}

TEST(LteTransceiverPowerConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(kTestCase, "",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(lte_transceiver_power_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
