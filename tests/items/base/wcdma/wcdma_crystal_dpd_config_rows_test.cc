// The WCDMA DCXO and DPD row tables as a whole: every row reads its own default and its range
// ends, and refuses a value just below its range, just above it and one that is not of its
// kind, naming section, key and value. (What each item does with a refusal is in the items'
// tests.)

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/base/wcdma/wcdma_dcxo_config_rows.h"
#include "items/base/wcdma/wcdma_dpd_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// The section of the rows read from a section the read names.
constexpr char kGivenSection[] = "WCDMA BAND1 DPD";

TEST(WcdmaCrystalAndDpdConfigRows, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(kGivenSection, "PA high mode",
                                        config_row_testing::RowTableChecker::kCfgCode,
                                        {kGivenSection})
        .RefusesOutsideAndOtherKinds(wcdma_dcxo_rows::kAllRows);
    config_row_testing::RowTableChecker(kGivenSection, "PA high mode",
                                        config_row_testing::RowTableChecker::kCfgCode,
                                        {kGivenSection})
        .RefusesOutsideAndOtherKinds(wcdma_dpd_rows::kAllRows);
}

TEST(WcdmaCrystalAndDpdConfigRows, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(kGivenSection, "PA high mode",
                                        config_row_testing::RowTableChecker::kCfgCode,
                                        {kGivenSection})
        .ReadsDefaultsAndRangeEnds(wcdma_dcxo_rows::kAllRows);
    config_row_testing::RowTableChecker(kGivenSection, "PA high mode",
                                        config_row_testing::RowTableChecker::kCfgCode,
                                        {kGivenSection})
        .ReadsDefaultsAndRangeEnds(wcdma_dpd_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
