#pragma once
// Time helpers of the logger and the items: the local-time stamp of log lines and report
// headers, the millisecond of the day, elapsed milliseconds within a day, and rounding half
// away from zero. Calendar fields are the eight-field arrays of
// portable/platform_time.h.

#include <cstddef>
#include <cstdint>

#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

// x > 0: floor(x + 0.5); x <= 0: ceil(x - 0.5).
double RoundHalfAwayFromZero(double x);

// ((hour * 60 + minute) * 60 + second) * 1000 + millisecond.
uint32_t GetMillisecondOfDay(const uint16_t time[kTimeFieldCount]);

// Millisecond of day of end minus that of start, plus one day when the end lies before the
// start (a run across midnight). The dates are ignored: spans of a day or more are not
// measured.
uint32_t GetElapsedMilliseconds(const uint16_t start[kTimeFieldCount],
                                const uint16_t end[kTimeFieldCount]);

// Reads the local time and writes its stamp "YYYY/MM/DD hh:mm:ss.mmm " (with the trailing
// blank). The calendar part is worked out once per second and kept, so stamping a line costs
// a clock read and a few digits. One stamper serves one thread at a time.
class LocalTimeStamper {
  public:
    // Length of a stamp for years 0 to 9999, without the terminator.
    static constexpr size_t kStampLength = 24;

    // The current local time into fields (day of week included) and its stamp into text
    // (terminated; at most size bytes). Returns the stamp length, or 0 with an empty text when
    // the clock or the formatting fails or the stamp does not fit.
    size_t Stamp(uint16_t fields[kTimeFieldCount], char* text, size_t size);

  private:
    int64_t m_second = INT64_MIN;
    uint16_t m_fields[kTimeFieldCount] = {};
    char m_prefix[64] = {};  // "YYYY/MM/DD hh:mm:ss."
    size_t m_prefixLength = 0;
};

}  // namespace QUORCalibrationLibrary
