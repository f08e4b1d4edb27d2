// The WCDMA DCXO and DPD row tables as a whole: every numeric default lies inside its row, so
// that a missing key never reads as a value the row refuses.

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "items/base/wcdma/wcdma_dcxo_config_rows.h"
#include "items/base/wcdma/wcdma_dpd_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(WcdmaCrystalAndDpdConfigRows, EveryNumericDefaultLiesInsideItsRow) {
    std::vector<const ConfigRow*> rows(std::begin(wcdma_dcxo_rows::kAllRows),
                                       std::end(wcdma_dcxo_rows::kAllRows));
    rows.insert(rows.end(), std::begin(wcdma_dpd_rows::kAllRows),
                std::end(wcdma_dpd_rows::kAllRows));
    for (const ConfigRow* row : rows) {
        if (row->kind == ConfigKind::kText) {
            continue;
        }
        SCOPED_TRACE(std::string(row->section) + ": " + row->key);
        std::stringstream elements(row->defaultText);
        std::string element;
        int count = 0;
        while (std::getline(elements, element, ',')) {
            double value = 0.0;
            ASSERT_TRUE(ParseConfigReal(element, &value)) << element;
            EXPECT_GE(value, row->min);
            EXPECT_LE(value, row->max);
            ++count;
        }
        EXPECT_GE(count, 1);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
