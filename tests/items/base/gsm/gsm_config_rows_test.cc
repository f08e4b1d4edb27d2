// The GSM/EDGE row table as a whole: every row reads its own default, and refuses a value
// just below its range, just above it and one that is not of its kind, naming section, key and
// value. (What each item does with a refusal is in the items' tests.)

#include <gtest/gtest.h>

#include <vector>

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

// Each band's row of a per-band setting, bands GSM850 to PCS1900, under its own key. GSM850's
// EPSK steps per dB are asked for under a key with a trailing blank that no file can give
// (its test is in the level-list table's).
TEST(GsmConfigRowsTest, EveryBandsRowRefusesOutsideItsRangeAndReadsItsEnds) {
    using BandRows = const ConfigRow(*)[kGsmBandCount];
    const BandRows lists[] = {&gsm_rows::kCorrectionLists,      &gsm_rows::kPclLists,
                              &gsm_rows::kWantedPowerLists,     &gsm_rows::kMaxPowerLists,
                              &gsm_rows::kMinPowerLists,        &gsm_rows::kFlatnessCheckPcl,
                              &gsm_rows::kFlatnessRange,        &gsm_rows::kFlatnessRangeMidLevel,
                              &gsm_rows::kEpskCorrectionLists,  &gsm_rows::kEpskPclLists,
                              &gsm_rows::kEpskWantedPowerLists, &gsm_rows::kEpskMaxPowerLists,
                              &gsm_rows::kEpskMinPowerLists};
    std::vector<const ConfigRow*> rows;
    for (const BandRows list : lists) {
        for (uint32_t band = 1; band < kGsmBandCount; ++band) {
            if (list != &gsm_rows::kEpskCorrectionLists || band != 1) {
                rows.push_back(&(*list)[band]);
            }
        }
    }
    ASSERT_EQ(rows.size(), 13u * 4u - 1u);
    config_row_testing::RowTableChecker checker(kGivenSection, "GSM900", kCfg, kIniSections);
    checker.RefusesOutsideAndOtherKinds(rows.data(), rows.size());
    checker.ReadsDefaultsAndRangeEnds(rows.data(), rows.size());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
