/*
 * Moves calibration data between the phone at handle 0 and a file, or lists the items the phone
 * has. RunCalDataMode brings the handle up, hooks the error printer to it and takes it down after
 * Run. Run fetches the item list first in each mode, so a phone that cannot tell its items ends
 * the run before a transfer starts. One request record serves both library calls of a transfer,
 * and the second call is made only when the first returned 0.
 */
#include "cal_data_mode.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "dut_runner.h"
#include "wide_text.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

constexpr uint32_t kHandle = 0;

// Drops a null record and every kind but 2. Both texts are read with strnlen bounded by their
// arrays, so a text that fills its array without a terminator is still read within it.
void QUORCAL_CALL PrintErrorStatus(S_ERROR_STATUS_RECORD* status) {
    if (status == nullptr || status->kind != 2) {
        return;
    }
    std::string line =
        "quorcal_run: error " + std::to_string(status->code) + " " +
        std::string(status->itemText, strnlen(status->itemText, sizeof status->itemText));
    const std::string detail(status->extraMessage,
                             strnlen(status->extraMessage, sizeof status->extraMessage));
    if (!detail.empty()) {
        line += ": " + detail;
    }
    PrintLine(stderr, line);
}

std::string Field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// The items of the phone, in id order; false when the phone cannot tell.
bool ListItems(const LibraryExports& exports, std::vector<S_CAL_DATA_ITEM_T>* items) {
    const int32_t count = exports.getTargetCalDataItemCount(kHandle);
    if (count < 0) {
        PrintLine(stderr, "quorcal_run: the phone serves no calibration data (" +
                              std::to_string(count) + ")");
        return false;
    }
    // The count sizes the buffer and goes back in as its capacity. With a count of 0 the second
    // call is skipped and the empty list is a success.
    items->assign(static_cast<size_t>(count), S_CAL_DATA_ITEM_T{});
    int32_t capacity = count;
    return count == 0 || exports.getTargetCalDataItemArray(kHandle, &capacity, items->data()) == 0;
}

int Run(const LibraryExports& exports, const RunOptions& options) {
    std::vector<S_CAL_DATA_ITEM_T> items;
    if (!ListItems(exports, &items)) {
        return 1;
    }
    if (options.calDataMode == "list") {
        PrintLine(stdout,
                  "quorcal_run: " + std::to_string(items.size()) + " calibration-data items");
        for (const S_CAL_DATA_ITEM_T& item : items) {
            PrintLine(stdout, "  " + std::to_string(item.itemId) + "  " +
                                  Field(item.name, sizeof item.name) + " [" +
                                  Field(item.category, sizeof item.category) + "] " +
                                  Field(item.description, sizeof item.description));
        }
        return 0;
    }
    // An empty selection means every item the phone listed, in the order it listed them.
    std::vector<uint8_t> ids = options.calDataItems;
    if (ids.empty()) {
        for (const S_CAL_DATA_ITEM_T& item : items) {
            ids.push_back(item.itemId);
        }
    }
    const std::wstring log = options.logPath.empty() ? std::wstring() : Utf8ToWide(options.logPath);
    // The request holds bare pointers into log and ids, so both must outlive the library calls
    // below and ids must not grow from here on.
    S_CAL_DATA_OPERATION_T request{};
    request.logPath = log.empty() ? nullptr : log.c_str();
    request.itemCount = static_cast<uint32_t>(ids.size());
    request.itemIds = ids.data();
    const std::wstring file = Utf8ToWide(options.calDataFile);
    int32_t result = 0;
    if (options.calDataMode == "read") {
        result = exports.readCalDataFromTarget(kHandle, &request, 0, nullptr);
        if (result == 0) {
            result = exports.exportCalDataToFile(kHandle, file.c_str(), &request, 0, nullptr);
        }
    } else {
        // The import comes first, so after a file that fails to import the write to the phone is
        // not requested.
        result = exports.importCalDataFromFile(kHandle, file.c_str(), &request, 0, nullptr);
        if (result == 0) {
            result = exports.writeCalDataToTarget(kHandle, &request, 0, nullptr);
        }
    }
    PrintLine(stdout, "quorcal_run: calibration data " + options.calDataMode + " of " +
                          std::to_string(ids.size()) + " item(s) " +
                          (result == 0 ? "passed" : "FAILED") + ", file " + options.calDataFile);
    return result == 0 ? 0 : 1;
}

}  // namespace

int RunCalDataMode(const LibraryExports& exports, const RunOptions& options) {
    if (exports.init(kHandle) != 0) {
        PrintLine(stderr, "quorcal_run: handle 0 cannot be set up");
        return kExitSetupFailed;
    }
    // Registered before Run, so that errors raised while listing the items are printed too.
    exports.registerErrorCallback(kHandle, 0, &PrintErrorStatus);
    const int exitCode = Run(exports, options);
    exports.deInit(kHandle);
    return exitCode;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
