#pragma once
// What the calibration-data export tests share: a request over a list of item ids, and the
// statuses the caller received for one item.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/start_test_support.h"

namespace QUORCalibrationLibrary {
namespace start_testing {

struct CalDataRequest {
    explicit CalDataRequest(std::vector<uint8_t> itemIds, const wchar_t* log = nullptr)
        : ids(std::move(itemIds)) {
        record.logPath = log;
        record.itemCount = static_cast<uint32_t>(ids.size());
        record.itemIds = ids.data();
    }
    std::vector<uint8_t> ids;
    S_CAL_DATA_OPERATION_T record{};
};

// The statuses the caller received for one item text, as "<code>" or "<code>:<detail>".
inline std::vector<std::string> StatusesOf(const std::string& itemText) {
    std::vector<std::string> seen;
    for (const S_ERROR_STATUS_RECORD& record : g_received.errors) {
        if (itemText == record.itemText) {
            seen.push_back(std::to_string(record.code) +
                           (record.extraMessage[0] != '\0' ? std::string(":") + record.extraMessage
                                                           : std::string()));
        }
    }
    return seen;
}

}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
