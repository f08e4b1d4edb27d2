// The WCDMA transceiver power test's rows as a table: every row reads its default and the
// ends of its range, and refuses a value below, above or of another kind, naming section, key
// and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/multirat/wcdma_transceiver_power_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kTestCase[] = "WCDMA Transceiver Power Test Case_1";

TEST(WcdmaTransceiverPowerConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(kTestCase, "",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(wcdma_transceiver_power_rows::kAllRows);
}

TEST(WcdmaTransceiverPowerConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(kTestCase, "",
                                        config_row_testing::RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(wcdma_transceiver_power_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
