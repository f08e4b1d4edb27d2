/*
 * A count equal to the room passes unchanged and without a log line, while 9 for a room of 8 logs
 * the warning and returns 8.
 */
#include "target/reported_count.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

size_t ClampReportedCount(uint32_t handleId, const char* caller, const char* what, size_t count,
                          size_t room) {
    if (count <= room) {
        return count;
    }
    LogWarning(handleId, "%s: %s count %u exceeds the record's room %u, clamped", caller, what,
               static_cast<unsigned>(count), static_cast<unsigned>(room));
    return room;
}

}  // namespace QUORCalibrationLibrary
