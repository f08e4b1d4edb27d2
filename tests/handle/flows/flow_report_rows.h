#pragma once
// The report rows a flow test kept (driver_testing::KeepRow) whose item name ends with an
// item, in the order they were reported.

#include <string>
#include <vector>

#include "items/base/driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace flow_testing {

inline std::vector<S_REPORT_ITEM_T> RowsEndingWith(const std::string& item) {
    std::vector<S_REPORT_ITEM_T> rows;
    for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
        const std::string name = row.item;
        if (name.size() >= item.size() &&
            name.compare(name.size() - item.size(), item.size(), item) == 0) {
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace flow_testing
}  // namespace QUORCalibrationLibrary
