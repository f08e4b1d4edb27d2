#pragma once
// What the calibration-data export tests share: a request over a list of item ids, the
// statuses the caller received for one item, and a transfer with one phone call failing.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include "QUORCalibrationLibrary.h"

#include "handle/start_test_support.h"
#include "quorsim/control.h"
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

// The calls the handle made to the stand-ins, each once, oldest first, without `except`.
inline std::vector<std::string> DistinctCallsOf(uint32_t handle,
                                                const std::vector<std::string>& except = {}) {
    std::vector<std::string> calls;
    for (const std::string& call : CallsOf(static_cast<int>(handle))) {
        if (std::find(except.begin(), except.end(), call) == except.end() &&
            std::find(calls.begin(), calls.end(), call) == calls.end()) {
            calls.push_back(call);
        }
    }
    return calls;
}

// A read and then a write of the request's items while `call` of the handle fails: true
// when either of them failed.
inline bool TransferFailsWith(uint32_t handle, const std::string& call,
                              const S_CAL_DATA_OPERATION_T& request) {
    quorsim::FailureSpec spec;
    spec.function = call;
    spec.handle = static_cast<int>(handle);
    spec.errorText = "injected";
    quorsim::failures::Inject(spec);
    const int32_t read = QUORCalibrationLibrary_ReadCalDataFromTarget(handle, &request, 0, nullptr);
    const int32_t written =
        QUORCalibrationLibrary_WriteCalDataToTarget(handle, &request, 0, nullptr);
    quorsim::failures::Clear();
    return read != 0 || written != 0;
}

}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
