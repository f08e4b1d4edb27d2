/*
 * Turns clock readings into log stamps and millisecond counts. The stamper caches the calendar
 * fields and the text up to the seconds, rebuilds them when the second changes, and writes the
 * milliseconds anew for each stamp. The free functions keep no state.
 */
#include "handle_view/log_time.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace QUORCalibrationLibrary {

namespace {
constexpr uint32_t kMillisecondsPerDay = 86400000u;
}  // namespace

// 2.5 gives 3 and -2.5 gives -3; 0 takes the ceil branch and gives a negative zero, which compares
// equal to 0.
double RoundHalfAwayFromZero(double x) {
    return x > 0.0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

uint32_t GetMillisecondOfDay(const uint16_t time[kTimeFieldCount]) {
    return ((static_cast<uint32_t>(time[kTimeFieldHour]) * 60u + time[kTimeFieldMinute]) * 60u +
            time[kTimeFieldSecond]) *
               1000u +
           time[kTimeFieldMillisecond];
}

uint32_t GetElapsedMilliseconds(const uint16_t start[kTimeFieldCount],
                                const uint16_t end[kTimeFieldCount]) {
    const uint32_t from = GetMillisecondOfDay(start);
    const uint32_t to = GetMillisecondOfDay(end);
    // From 23:59:59.900 (86399900) to 00:00:00.100 (100) this is 100 + 86400000 - 86399900 = 200.
    // Adding the day first keeps the unsigned result from wrapping.
    return to >= from ? to - from : to + kMillisecondsPerDay - from;
}

size_t LocalTimeStamper::Stamp(uint16_t fields[kTimeFieldCount], char* text, size_t size) {
    if (size > 0) {
        text[0] = '\0';
    }
    // Outputs are cleared before the clock is read, so a failed clock or calendar call leaves zero
    // fields and an empty text.
    std::memset(fields, 0, sizeof(uint16_t) * kTimeFieldCount);
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return 0;
    }
    // Tested for inequality, so a clock set back also rebuilds the cache; the initial INT64_MIN
    // makes the first call build it.
    if (now.tv_sec != m_second) {
        const time_t seconds = now.tv_sec;
        tm local{};
        if (localtime_r(&seconds, &local) == nullptr) {
            return 0;
        }
        m_fields[kTimeFieldYear] = static_cast<uint16_t>(local.tm_year + 1900);
        m_fields[kTimeFieldMonth] = static_cast<uint16_t>(local.tm_mon + 1);
        m_fields[kTimeFieldDayOfWeek] = static_cast<uint16_t>(local.tm_wday);
        m_fields[kTimeFieldDay] = static_cast<uint16_t>(local.tm_mday);
        m_fields[kTimeFieldHour] = static_cast<uint16_t>(local.tm_hour);
        m_fields[kTimeFieldMinute] = static_cast<uint16_t>(local.tm_min);
        m_fields[kTimeFieldSecond] = static_cast<uint16_t>(local.tm_sec);
        const int length = std::snprintf(
            m_prefix, sizeof m_prefix, "%04d/%02d/%02d %02d:%02d:%02d.", local.tm_year + 1900,
            local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        if (length < 0 || static_cast<size_t>(length) >= sizeof m_prefix) {
            // The cached fields are already overwritten here, so the cache is marked stale to
            // force a rebuild on the next call.
            m_second = INT64_MIN;
            return 0;
        }
        m_prefixLength = static_cast<size_t>(length);
        m_second = now.tv_sec;
    }
    const unsigned millisecond = static_cast<unsigned>(now.tv_nsec / 1000000);
    std::memcpy(fields, m_fields, sizeof m_fields);
    fields[kTimeFieldMillisecond] = static_cast<uint16_t>(millisecond);

    // A 20-character prefix plus three digits and a blank makes 24, so the buffer needs 25 bytes.
    // When the stamp does not fit, the fields are still filled although 0 is returned.
    const size_t length = m_prefixLength + 4;
    if (length >= size) {
        return 0;
    }
    std::memcpy(text, m_prefix, m_prefixLength);
    char* digits = text + m_prefixLength;
    // Millisecond 45 becomes "045".
    digits[0] = static_cast<char>('0' + millisecond / 100);
    digits[1] = static_cast<char>('0' + millisecond / 10 % 10);
    digits[2] = static_cast<char>('0' + millisecond % 10);
    digits[3] = ' ';
    digits[4] = '\0';
    return length;
}

}  // namespace QUORCalibrationLibrary
