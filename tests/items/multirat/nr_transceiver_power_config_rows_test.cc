// The NR transceiver power test's rows as a table: every row reads its default and the ends
// of its range, and refuses a value below, above or of another kind, naming section, key and
// value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/multirat/nr_transceiver_power_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kTestCase[] = "NR Transceiver Power Test Case_1";

TEST(NrTransceiverPowerConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(kTestCase, "",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(nr_transceiver_power_rows::kAllRows);
}

TEST(NrTransceiverPowerConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(kTestCase, "",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(nr_transceiver_power_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
