// The WCDMA Tx power rows as a table: every row reads its default and the ends of its range,
// and refuses a value below, above or of another kind, naming section, key and value.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// The section of the rows whose section the read gives: a band's data section.
constexpr char kBandSection[] = "WCDMA BAND1 TPC";

TEST(WcdmaTxConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(
        kBandSection, "PA high mode", config_row_testing::RowTableChecker::kCfgCode, {kBandSection})
        .RefusesOutsideAndOtherKinds(wcdma_tx_rows::kAllRows, wcdma_tx_rows::kAllRowCount);
}

TEST(WcdmaTxConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(
        kBandSection, "PA high mode", config_row_testing::RowTableChecker::kCfgCode, {kBandSection})
        .ReadsDefaultsAndRangeEnds(wcdma_tx_rows::kAllRows, wcdma_tx_rows::kAllRowCount);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
