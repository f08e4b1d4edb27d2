#pragma once
// Wall-clock and interval time. Local time travels as a file-time count (100 ns units since
// 1601-01-01) and, for display, as the eight calendar fields year, month, day of week
// (0 Sunday), day, hour, minute, second, millisecond.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Positions of the calendar fields in their eight-field array.
enum : int {
    kTimeFieldYear = 0,
    kTimeFieldMonth = 1,
    kTimeFieldDayOfWeek = 2,
    kTimeFieldDay = 3,
    kTimeFieldHour = 4,
    kTimeFieldMinute = 5,
    kTimeFieldSecond = 6,
    kTimeFieldMillisecond = 7,
    kTimeFieldCount = 8,
};

// The local time now as a file-time count; false for a null output.
bool GetLocalFileTime(uint64_t* out);

// The calendar fields of a file-time count; false for a null argument or a count above
// 0x7FFFFFFFFFFFFFFF.
bool FileTimeToSystemTimeFields(const uint64_t* fileTime, uint16_t out[kTimeFieldCount]);

// The file-time count of calendar fields (the day of week is not read); false when a field is
// out of its range (year 1601 to 30827, a day the month has, and so on).
bool SystemTimeFieldsToFileTime(const uint16_t fields[kTimeFieldCount], uint64_t* out);

// end - start in milliseconds; 0 when either set of fields does not convert.
int64_t ElapsedMsBetween(const uint16_t start[kTimeFieldCount],
                         const uint16_t end[kTimeFieldCount]);

// A steady high-resolution counter in nanoseconds; only differences mean anything.
uint64_t QueryPerformanceCount();

// Blocks the calling thread for at least the given time, or runs the pause handler instead
// when one is set.
void PauseMilliseconds(uint32_t milliseconds);

// A handler that takes the place of every pause (a simulated bench whose clock the pauses
// move on, so that minutes of heating pass at once); nullptr restores the real pause. Returns
// the handler it replaced.
using PauseHandler = void (*)(uint32_t milliseconds);
PauseHandler SetPauseHandler(PauseHandler handler);

}  // namespace QUORCalibrationLibrary
