// The GSM/EDGE row table as a whole: every row reads its own default, and refuses a value
// just below its range, just above it and one that is not of its kind, naming section, key and
// value. (What each item does with a refusal is in the items' tests.)

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// A section for the rows whose section the caller gives (the band's ramp section and such).
constexpr char kGivenSection[] = "Band section";
constexpr int32_t kCfg = config_row_testing::RowTableChecker::kCfgCode;
// The sections of initial values, read from the INI with its code; the others are the CFG's.
const std::vector<std::string> kIniSections = {kGivenSection, "AFC control", "Crystal AFC control",
                                               "DCXO low power mode data"};

TEST(GsmConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker(kGivenSection, "GSM900", kCfg, kIniSections)
        .RefusesOutsideAndOtherKinds(gsm_rows::kAllRows);
}

TEST(GsmConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker(kGivenSection, "GSM900", kCfg, kIniSections)
        .ReadsDefaultsAndRangeEnds(gsm_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
