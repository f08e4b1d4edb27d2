// The row tables of the legacy C2K Rx gain and Tx power items (both transceivers) as a whole: every
// row reads its own default and the ends of its range, and refuses a value just below its range,
// just above it and one that is not of its kind, naming section, key and value. (What the items do
// with a refusal is in the items' tests.)

#include <gtest/gtest.h>

#include "items/base/c2k/c2k_rx_config_rows.h"
#include "items/base/c2k/c2k_tx_config_rows.h"
#include "items/base/config_row_table_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

// The section of the rows read per band class's INI section.
constexpr char kGivenSection[] = "C2K BC0 TX";

TEST(C2kLegacyConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(
        kGivenSection, "BC0", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .RefusesOutsideAndOtherKinds(c2k_rx_rows::kRows);
    config_row_testing::RowTableChecker(
        kGivenSection, "BC0", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .RefusesOutsideAndOtherKinds(c2k_tx_rows::kRows);
    config_row_testing::RowTableChecker(
        kGivenSection, "BC0", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .RefusesOutsideAndOtherKinds(c2k_quassa_rx_rows::kRows);
}

TEST(C2kLegacyConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(
        kGivenSection, "BC0", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .ReadsDefaultsAndRangeEnds(c2k_rx_rows::kRows);
    config_row_testing::RowTableChecker(
        kGivenSection, "BC0", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .ReadsDefaultsAndRangeEnds(c2k_tx_rows::kRows);
    config_row_testing::RowTableChecker(
        kGivenSection, "BC0", config_row_testing::RowTableChecker::kCfgCode, {kGivenSection})
        .ReadsDefaultsAndRangeEnds(c2k_quassa_rx_rows::kRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
