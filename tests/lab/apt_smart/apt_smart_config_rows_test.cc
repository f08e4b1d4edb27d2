// The APT row table as a whole: every numeric default lies inside its row, so that a missing
// key never reads as a value the row refuses; the list rows' defaults hold their ten entries.

#include "lab/apt_smart/apt_smart_config_rows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace QUORCalibrationLibrary {
namespace {

TEST(AptSmartConfigRows, EveryDefaultLiesInsideItsRow) {
    for (const ConfigRow* row : apt_smart_rows::kNumberRows) {
        SCOPED_TRACE(row->key);
        double value = 0.0;
        ASSERT_TRUE(ParseConfigReal(row->defaultText, &value)) << row->defaultText;
        if (row->kind == ConfigKind::kInteger || row->kind == ConfigKind::kReal) {
            EXPECT_GE(value, row->min);
            EXPECT_LE(value, row->max);
        }
    }
    for (const ConfigRow* row : {&apt_smart_rows::kTuningPrf, &apt_smart_rows::kQam256Usage,
                                 &apt_smart_rows::kVpaSearchMin, &apt_smart_rows::kVpaSearchMax,
                                 &apt_smart_rows::kIniPaModeMap, &apt_smart_rows::kIniDc2dcLevel,
                                 &apt_smart_rows::kIniQam256Usage}) {
        SCOPED_TRACE(row->key);
        std::stringstream entries(row->defaultText);
        std::string entry;
        int count = 0;
        while (std::getline(entries, entry, ',')) {
            EXPECT_FALSE(entry.empty());
            ++count;
        }
        EXPECT_EQ(count, 10);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
