// Stop handling: the caller stops a run by writing a stop value into its stop flag; items and
// the instrument library's abort query turn it into error 6002 at their next check.

#include "handle/library_handle.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kAbortByUser = 6002;
}  // namespace

bool QUORCalibrationLibrary_HANDLE::IsStopValue(int32_t value) {
    for (const int32_t stop : kStopValues) {
        if (value == stop) {
            return true;
        }
    }
    return false;
}

void QUORCalibrationLibrary_HANDLE::CheckIfUserTerminate() {
    if (m_stopFlag == nullptr) {
        return;
    }
    // The caller writes the flag from its own thread; one aligned read sees old or new.
    const int32_t value = __atomic_load_n(m_stopFlag, __ATOMIC_RELAXED);
    if (!IsStopValue(value)) {
        return;
    }
    CQuorErrorStatus status(kAbortByUser, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                            nullptr);
    LogAt(LOG_LEVEL_ERROR, "%s() %s",
          "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::CheckIfUserTerminate",
          status.GetStatusText());
    throw status;
}

int QUORCalibrationLibrary_HANDLE::IsUserTerminate(QUORCalibrationLibrary_HANDLE* handle) {
    if (handle == nullptr) {
        return 0;
    }
    try {
        handle->CheckIfUserTerminate();
        return 0;
    } catch (const CQuorErrorStatus& status) {
        return status.GetCode() == kAbortByUser ? 1 : 0;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        return code == E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER ? 1 : 0;
    } catch (...) {
        // The instrument library calls this from its own code: nothing may pass.
        return 0;
    }
}

}  // namespace QUORCalibrationLibrary
