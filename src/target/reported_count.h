#pragma once
// Counts that the phone reports for lists it writes into records of fixed room: a count above
// the room would read past the list, so it is cut to the room, with a warning.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// `count` cut to `room`; a cut logs "<caller>: <what> count <n> exceeds the record's room <m>,
// clamped" as a warning.
size_t ClampReportedCount(uint32_t handleId, const char* caller, const char* what, size_t count,
                          size_t room);

}  // namespace QUORCalibrationLibrary
