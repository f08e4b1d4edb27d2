// The GPS test's configuration rows as a table, and the codes the case texts give.

#include "wcn/gps_test_config.h"

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "wcn/gps_sentences.h"

namespace QUORCalibrationLibrary {
namespace {

using config_row_testing::RowTableChecker;

TEST(GpsConfigRows, EveryRowRefusesWhatItCannotTakeWithTheCfgCode) {
    RowTableChecker(gps::kCommonSection, "", RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(gps::kGpsCommonRows);
    RowTableChecker("GPS TEST Case_1", "", RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(gps::kGpsCaseRows);
}

TEST(GpsConfigRows, EveryRowReadsItsDefaultAndRangeEnds) {
    RowTableChecker(gps::kCommonSection, "", RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(gps::kGpsCommonRows);
    RowTableChecker("GPS TEST Case_1", "", RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(gps::kGpsCaseRows);
}

// Case-sensitive substrings, tested in order: "CW" before "CNR", "L1" before "L5", "GPS"
// before "GLO" before "BDS"; what holds none is mode none, L1, GPS.
TEST(GpsCaseTexts, CodesComeFromTheFirstMatchingWord) {
    struct Case {
        const char* text;
        int32_t mode, type, system;
    };
    const Case cases[] = {
        {"GPS CNR Test Mode", gps::kModeCnr, gps::kTypeL1, gps::kSystemGps},
        {"CW CNR", gps::kModeCw, gps::kTypeL1, gps::kSystemGps},
        {"Coclk L5", gps::kModeCoclk, gps::kTypeL5, gps::kSystemGps},
        {"cw l5 glo", gps::kModeNone, gps::kTypeL1, gps::kSystemGps},
        {"L5 L1 BDS GLO", gps::kModeNone, gps::kTypeL1, gps::kSystemGlonass},
        {"BDS", gps::kModeNone, gps::kTypeL1, gps::kSystemBds},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gps::GpsModeOfText(c.text), c.mode) << c.text;
        EXPECT_EQ(gps::GpsTypeOfText(c.text), c.type) << c.text;
        EXPECT_EQ(gps::GpsSystemOfText(c.text), c.system) << c.text;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
