#include "handle/exports/frequency_filter.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "foundation/ini/ini_file_filter.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/library_handle.h"

namespace QUORCalibrationLibrary {

namespace {

[[noreturn]] void ThrowFilterError(QUORCalibrationLibrary_HANDLE& handle, const char* caller,
                                   const std::string& text) {
    CQuorErrorStatus status(3000, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                            text.c_str());
    LogError(handle.GetHandleId(), "%s() %s", caller, status.GetStatusText());
    throw status;
}

}  // namespace

void FilterByFrequencies(QUORCalibrationLibrary_HANDLE& handle, const char* caller, int count,
                         const S_TEST_FREQUENCY* frequencies) {
    const uint32_t id = handle.GetHandleId();
    try {
        handle.CheckTestRatInfo(id, count, frequencies);
        handle.LoadConfiguration(handle.GetStartConfig().Path(StartConfigImage::kCfgPath), nullptr,
                                 nullptr, nullptr);
        auto* cfg = dynamic_cast<TIniFileFilter*>(handle.GetCfg());
        if (cfg == nullptr) {
            throw std::runtime_error("the CFG file is not loaded");
        }
        if (count > 0 && frequencies != nullptr) {
            cfg->FilterTestCases(count, frequencies,
                                 handle.GetStartConfig().Flag(START_FLAG_GGE_NSFT_LIST_MODE));
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (const std::exception& e) {
        const std::string text = e.what() != nullptr && e.what()[0] != '\0'
                                     ? e.what()
                                     : "An exception happened without explanatory information";
        LogError(id, "%s", text.c_str());
        ThrowFilterError(handle, caller, text);
    } catch (...) {
        ThrowFilterError(handle, caller, "There is unknown error when handle test frequency.");
    }
}

}  // namespace QUORCalibrationLibrary
