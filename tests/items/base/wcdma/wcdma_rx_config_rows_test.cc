// The WCDMA Rx row table as a whole: every default lies inside its row, so that a missing key
// never reads as a value the row refuses.

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "items/base/wcdma/wcdma_rx_config_rows.h"
#include "items/base/wcdma/wcdma_rx_v3_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(WcdmaRxConfigRows, EveryDefaultLiesInsideItsRow) {
    std::vector<const ConfigRow*> rows(std::begin(wcdma_rx_rows::kAllRows),
                                       std::end(wcdma_rx_rows::kAllRows));
    rows.insert(rows.end(), std::begin(wcdma_rx_v3_rows::kAllRows),
                std::end(wcdma_rx_v3_rows::kAllRows));
    for (const ConfigRow* row : rows) {
        SCOPED_TRACE(std::string(row->section) + ": " + row->key);
        std::stringstream elements(row->defaultText);
        std::string element;
        int count = 0;
        while (std::getline(elements, element, ',')) {
            if (element.empty()) {
                continue;
            }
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
