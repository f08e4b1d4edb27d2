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

// Every wait of the library goes through here. It blocks the calling thread for at least the
// given time, unless a pause handler is set (it then runs instead), or a loaded library has
// offered its clock (see below).
void PauseMilliseconds(uint32_t milliseconds);

// A handler that takes the place of every pause (a test whose clock the pauses move on, so
// that minutes of heating pass at once); nullptr restores the clock underneath. Returns the
// handler it replaced. It takes precedence over an offered clock.
using PauseHandler = void (*)(uint32_t milliseconds);
PauseHandler SetPauseHandler(PauseHandler handler);

// The name of the function a shared library may export to carry the pauses itself: a
// simulated bench whose clock the waits advance, so that they cost no wall time and a run's
// simulated time stays its real duration on a line. A library without it changes nothing, so
// a library built against real siblings sleeps as it always did. The export has the
// PauseHandler signature and C linkage.
inline constexpr const char kOfferedClockExport[] = "QuorPortable_PauseMilliseconds";

// Takes the clock the library offers, when it exports kOfferedClockExport and no clock was
// offered before (the first one stays until it is withdrawn). Returns whether it is the one
// the pauses now run on.
bool AdoptOfferedClock(void* library);
// The same for a clock itself; null takes nothing.
bool AdoptClock(PauseHandler clock);
// Drops the clock this library offered, if it is the one taken, so that the pauses sleep
// again once the library is unloaded; returns the clock dropped, or null.
PauseHandler WithdrawOfferedClock(void* library);

}  // namespace QUORCalibrationLibrary
