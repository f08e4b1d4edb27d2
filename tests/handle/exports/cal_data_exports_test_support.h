#pragma once
// What the calibration-data export tests share: a request over a list of item ids, the
// statuses the caller received for one item, and a transfer with one phone call failing.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include "QUORCalibrationLibrary.h"

#include "handle/start_test_support.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"
#include "target/quor_target_information.h"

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

// Whether the phone's calibration-data item list names each of `ids`, in their order; none when
// the list cannot be read.
inline std::vector<bool> ListedItems(uint32_t handle, std::initializer_list<uint8_t> ids) {
    std::vector<bool> listed(ids.size(), false);
    std::vector<S_CAL_DATA_ITEM_T> items(QUORCAL_CAL_DATA_ITEM_COUNT);
    int32_t capacity = static_cast<int32_t>(items.size());
    if (QUORCalibrationLibrary_GetTargetCalDataItemCount(handle) <= 0 ||
        QUORCalibrationLibrary_GetTargetCalDataItemArray(handle, &capacity, items.data()) != 0) {
        ADD_FAILURE() << "the phone's item list could not be read";
        return listed;
    }
    for (int32_t k = 0; k < capacity; ++k) {
        size_t i = 0;
        for (uint8_t id : ids) {
            if (items[k].itemId == id) {
                listed[i] = true;
            }
            ++i;
        }
    }
    return listed;
}

// The handle the tests use, its slot occupied by Init with the log and status callbacks, and
// released (the bench reset) at the end.
class CalDataExportsTest : public ::testing::Test {
  public:
    static constexpr uint32_t kHandle = 0;

  protected:
    void TearDown() override {
        QUORCalibrationLibrary_RegisterCallBack(kHandle, nullptr);
        QUORCalibrationLibrary_StatusCallBackRegister(kHandle, 0, nullptr);
        QUORCalibrationLibrary_DeInit(kHandle);
        quorsim::ResetBench();
    }
    void Init() {
        ASSERT_EQ(QUORCalibrationLibrary_Init(kHandle), 0);
        QUORCalibrationLibrary_RegisterCallBack(kHandle, &OnLine);
        QUORCalibrationLibrary_StatusCallBackRegister(kHandle, 0, &OnError);
    }
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};
    TemporaryFolder folder_;
};

// Each of `calls`, failed on its own on a bench `prepare` sets up anew, fails a read and then
// a write of the request's items: one of them fails, and the failed transfer reached the call.
inline void ExpectEachCallFailsATransfer(uint32_t handle,
                                         const std::vector<testing_support::JournalCall>& calls,
                                         const S_CAL_DATA_OPERATION_T& request,
                                         const std::function<void()>& prepare) {
    testing_support::EachCallFails sweep;
    sweep.handle = static_cast<int>(handle);
    sweep.errorText = "injected";
    sweep.reset = prepare;
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        const int32_t read =
            QUORCalibrationLibrary_ReadCalDataFromTarget(handle, &request, 0, nullptr);
        const int32_t written =
            QUORCalibrationLibrary_WriteCalDataToTarget(handle, &request, 0, nullptr);
        EXPECT_TRUE(read != 0 || written != 0) << "read " << read << ", written " << written;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
